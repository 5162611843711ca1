/*
 * Hands the workspace's parts to the acquisition device's save and header calls. It tracks whether
 * the store holds the instrument's record by comparing against the store's load counter.
 * ComputeAcquiredDisplayScale and LeaveAcquiredDisplayScale work as a pair: the first keeps the
 * user's time scale before putting in the instrument's, and the second puts the kept scale back
 * only if nothing has changed the scale since.
 */
#include "app/acquisition/record_saving.h"

#include <filesystem>
#include <system_error>

#include "app/workspace.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

int SaveAcquiredRecord(Workspace& ws, UiHost& ui, std::string& savedPath)
{
    if (!ws.acquisitionManager) return 0;
    const CAcquisitionDevice::SaveTarget target{ws.fileGroup, *ws.acquisitionManager, ws.profile(), ui,
                                                ws.startup.language, ws.geometry.receiverInterval};
    const int saved = ws.acquisitionDevice.SaveRecord(ws.store.current.rows, ws.store.current.headers,
                                                      ws.store.TraceCount(), target, savedPath);
    // The arrival value and path are remembered so that AskBeforeSavingAgain can recognise this
    // record later.
    if (saved == 1) ws.recordFile = {ws.store.Params().arrival, savedPath};
    return saved;
}

bool AskBeforeSavingAgain(Workspace& ws, UiHost& ui, const std::string& dataFolder)
{
    const Workspace::RecordFile& file = ws.recordFile;
    std::error_code ec;
    // A different arrival, an empty or missing path, or a file outside dataFolder lets the save go
    // ahead without a question. With ec, filesystem errors do not throw, and a failed check reads
    // as false.
    if (file.arrival != ws.store.Params().arrival || file.path.empty() || !std::filesystem::exists(file.path, ec) ||
        !std::filesystem::equivalent(std::filesystem::path(file.path).parent_path(), dataFolder, ec)) {
        return true;
    }
    const int language = ws.startup.language;
    const std::string question =
        FormatC(Msg(language, "The record on show is already saved as %s.\nSave it again as the line's next shot?",
                    "表示中の記録は既に %s として保存されています。\n測線の次のショットとしてもう一度保存しますか?")
                    .c_str(),
                file.path.c_str());
    return ui.AskBeforeReplacing(question) == MsgResult::Yes;
}

int MakeAcquiredTraceHeaders(Workspace& ws)
{
    MarkAcquiredRecord(ws);
    return ws.acquisitionDevice.MakeTraceHeaders(ws.store.current.headers, ws.geometry.receiverInterval);
}

// The record counts as the instrument's only while the store's load counter still holds this
// value.
void MarkAcquiredRecord(Workspace& ws) { ws.display.acquiredRecordLoad = ws.store.loadCounter; }

bool AcquiredRecordShown(const Workspace& ws) { return ws.display.acquiredRecordLoad == ws.store.loadCounter; }

void ComputeAcquiredDisplayScale(Workspace& ws)
{
    if (!AcquiredRecordShown(ws)) return;
    DisplayState& d = ws.display;
    float& hscale = ws.store.Params().hscale;
    // Only the first call after leaving keeps the user's scale. Without this check, a repeated
    // call would store the instrument's scale as the kept one.
    if (d.instrumentScaleShown == 0) d.keptTimeScale = hscale;
    ws.acquisitionDevice.ComputeDisplayScale(ws.geometry.receiverInterval, d.layout.distanceMinimum,
                                             d.layout.distanceMaximum, hscale);
    d.instrumentTimeScale = hscale;
    d.instrumentScaleShown = 1;
}

void LeaveAcquiredDisplayScale(Workspace& ws)
{
    DisplayState& d = ws.display;
    if (d.instrumentScaleShown == 0) return;
    float& hscale = ws.store.Params().hscale;
    // If hscale no longer equals the instrument's value, something else has set it since, and it
    // is left as it is.
    if (hscale == d.instrumentTimeScale) hscale = d.keptTimeScale;
    d.instrumentScaleShown = 0;
}

}  // namespace velk
