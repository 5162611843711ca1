/*
 * Two commands on the loaded record's source and receiver key. SaveKeyFile writes the header
 * positions as key text with an atomic file write. MakeTraceHeaderKey takes a source, first
 * receiver, receiver interval and sample count from a dialog and rewrites every header and row
 * behind one undo step. AddKeyFileCommands puts both under the "edit.keys" menu, where they are
 * enabled only while traces are loaded. Every early exit returns 0, and only a rewritten record
 * returns 1.
 */
#include "app/formats/key_file_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/picking/several_shots.h"
#include "app/view/interactive_edit.h"
#include "app/workspace.h"
#include "base/position.h"
#include "formats/trace_arrays.h"
#include "formats/trace_header_key_dlg.h"
#include "platform/atomic_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

int SaveKeyFile(Workspace& ws, UiHost& ui)
{
    const WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (n == 0) return 0;
    FileRequest request;
    request.title = "Key file(*.*)";
    request.filters = {{"Key file(*.*)", "*.*"}};
    request.initialName = "*.*";
    const std::optional<std::string> path = ui.SaveFile(request);
    // Cancel in the save dialog gives no path, so nothing is written.
    if (!path) return 0;
    // A failed write only shows the error message; the command still returns 0.
    if (!WriteFileAtomically(*path, KeyFileText(store.current.headers, n))) {
        ui.Message(Msg(ws.startup.language, "error in opening file", "ファイルを開けません"), MsgButtons::Ok,
                   MsgIcon::Error);
    }
    return 0;
}

int MakeTraceHeaderKey(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (n == 0) return 0;
    SayRecordTakenAsOneShot(ws, ui);  // the key gives every trace one source
    const int language = ws.startup.language;
    CTraceHeaderKeyDlg dlg;
    dlg.source = ws.display.sourcePosition;
    dlg.firstReceiver = ws.display.firstReceiver;
    dlg.receiverInterval = ws.geometry.receiverInterval;
    dlg.dataLength = store.current.headers[0].samples;
    DialogRequest request = dlg.Request(language);
    // Cancel returns before anything in the workspace changes.
    if (!ui.RunDialog(request)) return 0;

    // The bound is the smaller of the store's sample limit and its row length, so the fill below
    // stays inside each row.
    const int maxSample = std::min(store.MaxSample(), store.RowLength());
    if (dlg.dataLength < 1 || dlg.dataLength > maxSample) {
        ui.Message(FormatC(Msg(language, "The number of samples must be between 1 and %d !",
                               "サンプル数は 1 から %d の間にしてください !")
                               .c_str(),
                           maxSample),
                   MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    // Every position is converted before anything is written. If the source or any receiver has no
    // int32 value in hundredths, the loop stops and the warning leaves the workspace unchanged.
    // For example, first receiver 10 and interval 2 put trace 3 at 16 m.
    const std::optional<int32_t> source = MetresToHundredths(dlg.source);
    std::vector<int32_t> receivers(static_cast<size_t>(n));
    bool fits = source.has_value();
    for (int i = 0; i < n && fits; ++i) {
        const std::optional<int32_t> r =
            MetresToHundredths(static_cast<double>(i) * dlg.receiverInterval + dlg.firstReceiver);
        fits = r.has_value();
        if (fits) receivers[static_cast<size_t>(i)] = *r;
    }
    if (!fits) {
        ui.Message(Msg(language, " The source or receiver positions are out of range ! ",
                       " 震源または受振点の位置が範囲外です ! "),
                   MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }

    // The dialog's values reach the workspace only after both checks have passed.
    ws.display.sourcePosition = dlg.source;
    ws.display.firstReceiver = dlg.firstReceiver;
    ws.geometry.receiverInterval = dlg.receiverInterval;
    // The undo step is pushed before any header or row changes.
    store.PushUndo();
    for (int i = 0; i < n; ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Samples from the old count up to the new length are zeroed. With an old count of 500 and
        // a new length of 1000, samples 500..999 become 0. With an old count of 1200, oldCount
        // clamps to 1000 and nothing is filled.
        const int oldCount = std::clamp(h.samples, 0, dlg.dataLength);
        const auto row = store.current.rows.Row(i);
        std::fill(row.begin() + oldCount, row.begin() + dlg.dataLength, 0.0f);
        h.receiverHundredths = receivers[static_cast<size_t>(i)];
        h.sourceHundredths = *source;
        h.samples = dlg.dataLength;
    }
    // The display range is read back from the stored hundredths, so it shows exactly what the
    // headers hold.
    ws.display.firstReceiver = static_cast<float>(store.current.headers[0].receiverHundredths * 0.01);
    ws.display.lastReceiver = static_cast<float>(store.current.headers[static_cast<size_t>(n - 1)].receiverHundredths * 0.01);
    ws.survey.applyShift = 0;
    OnShowEditHeaders(ws, ui);
    return 1;
}

void AddKeyFileCommands(CommandTable& t)
{
    t.AddMenuIfMissing({"edit.keys", "edit", "Edit sorce/receiver locations (with key)", "震源・受振点位置の編集 (キー)",
                        kInAllMenus, 150});
    // Each row shares the menu id and the traces-loaded rule. The plain function pointer is
    // wrapped to take its workspace and UI from the command context.
    auto row = [&t](int id, double order, const char* en, const char* ja, int (*f)(Workspace&, UiHost&),
                    const char* accelerator = "") {
        CommandRow r = MakeRow(id, "edit.keys", order, en, ja, [f](CommandContext& c) { return f(c.ws, c.ui); },
                               kRuleTracesLoaded);
        r.accelerator = accelerator;
        t.Add(std::move(r));
    };
    row(cmd::kSaveKeyFile, 20, "Save Key file", "キーファイルの保存", SaveKeyFile);
    row(cmd::kMakeTraceHeaderKey, 30, "Make Key(&K)...", "キーの作成(&K)...", MakeTraceHeaderKey, "Ctrl+K");
}

}  // namespace velk
