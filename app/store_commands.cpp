/*
 * Store edits of the edit menu: undo restores the last snapshot, the component choice records the
 * component that edits apply to, and the dimension command changes the store's trace and sample
 * capacity. ApplyDimensionSize checks the sizes, allocates the new curves and the FFT work area,
 * and then resizes the store; the workspace curves, settings and view offsets change only once the
 * resize succeeds, and the user is told to restart.
 */
#include "app/store_commands.h"

#include <new>
#include <optional>
#include <utility>

#include "app/record_arrival.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/uihost.h"

namespace velk {

bool RestoreUndo(Workspace& ws)
{
    // A failed restore leaves the display as it was; the plot mode and spectrum axis are reset
    // only after a successful one.
    if (!ws.store.RestoreUndo()) {
        return false;
    }
    ws.display.plotMode = -2;
    ws.display.plotSubFlag = 0;
    ws.display.spectrumAxisKind = 0;
    return true;
}

bool CanUndo(const Workspace& ws) { return ws.store.undoDepth > 0; }

int OnEditUndo(Workspace& ws)
{
    // No undo level: the display filter is left untouched.
    if (!CanUndo(ws)) {
        return 0;
    }
    // The filter is reset before the restore and stays reset even if the restore fails.
    ResetDisplayFilter(ws.displayFilter);
    return RestoreSnapshot(ws, false) ? 1 : 0;
}

int OnSelectComponent(Workspace& ws, int component)
{
    // Only -1 and 1..6 are taken; any other value keeps the previous choice, and the result is 0
    // either way.
    if (component == -1 || (component >= 1 && component <= 6)) {
        ws.componentToEdit = component;
    }
    return 0;
}

bool IsComponentChecked(const Workspace& ws, int component)
{
    return ws.componentToEdit == component;
}

DialogRequest CDimensionSizeDlg::Request(int language)
{
    // Japanese titles go through Msg; every other language gets kTitle as it is.
    DialogRequest req(kClass, IsJapanese(language) ? Msg(language, kTitle, "プロパティ") : kTitle);
    req.Int(kMaxSamples, maxSamples);
    req.Int(kMaxTraces, maxTraces);
    req.Bool(kChange, changeDimension);
    return req;
}

int OnDimensionSize(Workspace& ws, UiHost& ui)
{
    CDimensionSizeDlg dlg;
    // The dialog opens with the store's current capacity.
    dlg.maxSamples = ws.store.MaxSample();
    dlg.maxTraces = ws.store.MaxTraces();
    DialogRequest req = dlg.Request(ws.startup.language);
    // Cancel changes nothing.
    if (!ui.RunDialog(req)) {
        return 0;
    }
    return ApplyDimensionSize(ws, ui, dlg);
}

int ApplyDimensionSize(Workspace& ws, UiHost& ui, const CDimensionSizeDlg& values)
{
    const int language = ws.startup.language;
    // Without the change box set the values are dropped silently.
    if (values.changeDimension == 0) {
        return 0;
    }
    const std::string unchanged =
        Msg(language, "The dimension size was not changed.", "配列サイズは変更されていません。");
    // Zero or negative sizes are refused before anything is allocated.
    if (values.maxSamples < 1 || values.maxTraces < 1) {
        ui.Message(Msg(language,
                       "Maximum samples and maximum traces must be 1 or more.",
                       "最大サンプル数と最大トレース数は 1 以上にしてください。") +
                       "\n\n" + unchanged,
                   MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // The view's per-trace curves are made at the new capacity first, so that nothing smaller
    // than the capacity survives the swap.
    CTheoreticalTraveltime theoretical;
    // An empty text means the sizes are acceptable; any text becomes the reason shown.
    std::string error = WaveformStore::CheckCapacity(values.maxTraces, values.maxSamples);
    if (error.empty()) {
        try {
            theoretical = CTheoreticalTraveltime(values.maxTraces);
            // Grows only, so reserving before the swap leaves nothing to undo on failure.
            ws.fftWork.Reserve(static_cast<size_t>(StoreRowLength(values.maxSamples)));
        } catch (const std::bad_alloc&) {
            // A failed allocation of either kind becomes the error, and the store is not resized.
            error = Msg(language, "Not enough memory.", "メモリが足りません。");
        }
    }
    // Resize can fail as well and fill the error; on every failure the workspace curves and
    // settings keep their old values.
    if (!error.empty() || !ws.store.Resize(values.maxTraces, values.maxSamples, &error)) {
        ui.Message(error + "\n\n" + unchanged, MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // Only the curve parameters carry over to the new curves; shown is reset to 0.
    const CTheoreticalTraveltime& old = ws.theoretical;
    theoretical.mode = old.mode;
    theoretical.shown = 0;
    theoretical.curveCount = old.curveCount;
    theoretical.modifiedParameter = old.modifiedParameter;
    theoretical.v1 = old.v1;
    theoretical.v2 = old.v2;
    theoretical.depth = old.depth;
    ws.theoretical = std::move(theoretical);
    ws.settings.maxTraces = values.maxTraces;
    ws.settings.maxSample = values.maxSamples;
    // The view offsets go back to 0, since the old ones may lie beyond a smaller capacity.
    ws.display.firstTraceShown = 0;
    ws.display.firstSampleShown = 0;
    ui.Message(Msg(language, kMemoryChangedText,
                   "メモリサイズが変更されました！ \n\n プログラムを再起動してください"),
               MsgButtons::Ok, MsgIcon::Info);
    return 1;
}

}  // namespace velk
