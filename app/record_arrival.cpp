#include "app/record_arrival.h"

#include <algorithm>
#include <vector>

#include "app/acquisition/record_saving.h"
#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/picking/pick_matching.h"
#include "app/shell_services.h"
#include "app/store_commands.h"
#include "app/workspace.h"
#include "formats/file_roads.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

namespace {

// The status bar's pane that names the record's file (the acquisition screen uses it for its
// own texts).
constexpr int kFilePane = 5;

constexpr int kPendingTitle = 1;
constexpr int kPendingUntitled = 2;
constexpr int kPendingCleared = 3;

// Step 5: the document as the arrival says, then the frame's title and file pane.
void NameRecord(Workspace& ws, CVelkarineDoc& doc, FrameServices* frame, int title)
{
    // A gather of a project file is still the project's: Save keeps writing the project.
    if (title == kPendingUntitled && doc.fileType != kFileProject) doc.AdoptPath("", kFileSeg2);
    // An emptied screen (a new line) stands for no file of the last line, a project's neither.
    if (title == kPendingCleared) doc.AdoptPath("", kFileSeg2);
    if (!frame) return;
    // An image made in memory is untitled (Save asks for a name) but keeps the name it was made
    // from in the frame's title.
    const bool image = ws.store.Params().recordKind == 1 || ws.store.Params().recordKind == 2;
    const bool named = image && ws.display.drawing.secondFileNameFlag == 1 && ws.store.TraceCount() > 0;
    frame->DocumentTitleChanged(doc.Title().empty() && named ? RecordTitleText(ws, "") : doc.Title());
    StatusPanes* status = frame->Status();
    if (status && ws.startup.acquisitionMode == 0) status->SetPaneText(kFilePane, doc.currentFileName);
}

}  // namespace

void ShowStoredPicksBesideKept(Workspace& ws)
{
    CParameterSet& p = ws.store.Params();
    const PickHome home = RecordPickHome(ws);
    if (home != PickHome::Shot && home != PickHome::ShotsOfTraces) return;
    const std::vector<float> kept = p.pickTimes;
    const std::vector<int32_t> keptCodes = p.layerCodes;
    MatchPicksToTraces(ws);
    const auto traces = static_cast<size_t>(ws.store.TraceCount());
    for (size_t i = 0; i < traces && i < kept.size() && i < p.pickTimes.size(); ++i) {
        if (!(kept[i] > 0.0f)) continue;
        p.pickTimes[i] = kept[i];
        if (i < keptCodes.size() && i < p.layerCodes.size()) p.layerCodes[i] = keptCodes[i];
    }
}

void ShowRecordView(Workspace& ws)
{
    DisplayState& d = ws.display;
    if (d.displayMode == 1) {
        const int recordKind = ws.store.Params().recordKind;
        d.plotMode = recordKind == 1 || recordKind == 2 ? 0 : -2;
        d.plotSubFlag = 0;
    }
    d.displayMode = 0;
    ShowPlotModeOfRecord(ws);
}

void ShowPlotModeOfRecord(Workspace& ws)
{
    DisplayState& d = ws.display;
    const int recordKind = ws.store.Params().recordKind;
    const bool image = recordKind == 1 || recordKind == 2;
    const bool wiggles = d.plotMode == -3 || d.plotMode == -2;
    if (image && wiggles) {
        d.waveformPlotMode = d.plotMode;
        d.plotMode = 0;
        d.plotSubFlag = 0;
    } else if (!image && d.waveformPlotMode != 0) {
        d.plotMode = d.waveformPlotMode;
        d.plotSubFlag = 0;
        d.waveformPlotMode = 0;
    }
    if (!image) d.drawing.secondFileNameFlag = 0;  // the names an image was made from
    // The picks drawn and saved are of the record's kind: a phase-velocity curve on a dispersion
    // image, first arrivals on waveforms (a coherence image leaves the choice as it was).
    if (recordKind == kRecordDispersion) d.phaseVelocityFileMode = 1;
    if (recordKind == kRecordWaveform) d.phaseVelocityFileMode = 0;
}

void BeforeRecordReplaced(Workspace& ws)
{
    // A road about to replace the record starts afresh: what it commits tells whether it appends.
    ws.store.readFrom = -1;
    if (ws.store.TraceCount() > 0 && ws.display.editMode == 1) MergeRecordPicks(ws);
}

std::string RecordTitleText(const Workspace& ws, const std::string& documentTitle)
{
    const bool jp = IsJapanese(ws.startup.language);
    const int kind = ws.store.Params().recordKind;
    const DisplayState& d = ws.display;
    std::string name = documentTitle;
    if (kind != 0 && d.drawing.secondFileNameFlag == 1 && (!jp || name.empty())) name = d.drawing.secondFileName;
    if (kind == 1) return (jp ? "分散曲線 : " : "Dispersion curve : ") + name;
    if (kind == 2) return (jp ? "コヒーレンス : " : "Coherence : ") + name;
    return name;
}

void RecordBecomesPanel(Workspace& ws)
{
    BeforeRecordReplaced(ws);
    ws.store.Params().pickShape = kPicksOfNoShot;
    MatchPicksToTraces(ws);  // clears the record's picks: none are found for no shot
    ws.pendingRecordTitle = std::max(ws.pendingRecordTitle, kPendingUntitled);
}

RecordDomain RecordDomainOf(const Workspace& ws) { return {ws.store.Params().arrival, ws.store.dataKind()}; }

void AfterCommandRan(Workspace& ws, const RecordDomain& before)
{
    const RecordDomain now = RecordDomainOf(ws);
    // A record that arrived has had its title from its own road.
    if (now.arrival != before.arrival || before.dataKind != kTimeDomain || now.dataKind == kTimeDomain) return;
    ws.pendingRecordTitle = std::max(ws.pendingRecordTitle, kPendingUntitled);
}

RecordArrival ListMemberArrival(const Workspace& ws, RecordTitle title)
{
    if (ws.fileGroup.cmpList == 1) return BuiltArrival(title);
    return ShotArrival(title);
}

int RecordPickShape(const Workspace& ws, int claimed, const std::string& fileName)
{
    const WaveformStore& store = ws.store;
    if (store.Params().recordKind != kRecordWaveform) return kPicksOfNoShot;
    if (claimed != kPicksOfOneShot) return claimed;
    // A CMP gather's traces are gathered at a midpoint, not shot from it, whatever road opened it.
    if (!fileName.empty() && ws.fileGroup.IsCmpGatherName(fileName)) return kPicksOfNoShot;
    const int traces = std::min<int>(store.TraceCount(), static_cast<int>(store.current.headers.size()));
    for (int i = 1; i < traces; ++i) {
        if (store.current.headers[i].sourceHundredths != store.current.headers[0].sourceHundredths) return kPicksPerTrace;
    }
    return kPicksOfOneShot;
}

void AfterRecordReplaced(Workspace& ws, CVelkarineDoc* doc, FrameServices* frame, RecordArrival arrival)
{
    WaveformStore& store = ws.store;
    ++store.loadCounter;
    LeaveAcquiredDisplayScale(ws);
    // Traces read after the ones held: appended, whatever the road says. The record is then none
    // of the files it was read from, and it keeps the picks it held.
    const bool appended = !arrival.restored && store.readFrom > 0 && store.readFrom < store.TraceCount();
    store.readFrom = -1;
    // The file the record was read from: a road that kept the document names it there (for an
    // append, the file appended).
    const std::string fileName = doc && arrival.title == RecordTitle::Kept ? doc->currentFileName : std::string();
    if (appended) arrival.title = RecordTitle::Untitled;
    CParameterSet& p = store.Params();
    if (!arrival.restored) {
        p.arrival = store.loadCounter;
        // A shot read from a file is that file (the document names it).
        const bool shotFile = doc && arrival.title == RecordTitle::Kept && arrival.pickShape == kPicksOfOneShot;
        ws.recordFile = {p.arrival, shotFile ? doc->Path() : std::string()};
    }
    const bool keepPicks = appended || arrival.restored;
    // A CMP gather's traces appended stand for no shot, and neither does the record that holds them.
    const bool gatherAppended = std::any_of(arrival.appendedFiles.begin(), arrival.appendedFiles.end(),
                                            [&](const std::string& name) { return ws.fileGroup.IsCmpGatherName(name); });
    const auto shape = [&](int claimed) { return gatherAppended ? kPicksOfNoShot : RecordPickShape(ws, claimed, fileName); };
    if (!keepPicks) {
        p.pickShape = shape(arrival.pickShape);
    } else if (appended && (p.pickShape == kPicksOfOneShot || (gatherAppended && p.pickShape != kPicksOfNoShot))) {
        // Traces appended to a shot from other sources: the kept picks are each trace's own.
        const int now = shape(kPicksOfOneShot);
        // A shot that stops standing for its shot leaves its picks in the set first, as on every road.
        if (now == kPicksOfNoShot) RecordBecomesPanel(ws);
        p.pickShape = now;
    }
    if (store.TraceCount() > 0) {
        TakeRecordSourcePosition(ws);
        // Picks are times from the shot whatever road brought the record (a file, a list's
        // member, a gather): a record recorded before its trigger is picked from it.
        if (!keepPicks) {
            ws.display.displayTimeOffset = store.current.headers[0].delayUs * 0.001f;
            MatchPicksToTraces(ws);
        } else {
            ShowStoredPicksBesideKept(ws);
        }
    }
    ShowRecordView(ws);

    const int title = arrival.title == RecordTitle::Untitled ? kPendingUntitled : kPendingTitle;
    if (!doc) {
        ws.pendingRecordTitle = std::max(ws.pendingRecordTitle, title);
        return;
    }
    ws.pendingRecordTitle = 0;
    NameRecord(ws, *doc, frame, title);
}

void AfterRecordReplaced(CommandContext& ctx, RecordArrival arrival)
{
    AfterRecordReplaced(ctx.ws, &ctx.doc, ctx.frame, arrival);
}

RecordOnShow RecordOnShowOf(const DataSet& record) { return {record.params.arrival, record.params.recordKind}; }

RecordOnShow RecordOnShowOf(const Workspace& ws) { return RecordOnShowOf(ws.store.current); }

namespace {

// A pick of the record on show that the snapshot coming back does not hold on the same trace.
struct PickMadeSince {
    int trace = 0;
    TraceShot shot;
    float time = 0.0f;
    int32_t code = 0;
};

bool HomeOfShots(PickHome home) { return home == PickHome::Shot || home == PickHome::ShotsOfTraces; }

bool SameShot(TraceShot a, TraceShot b) { return a.source == b.source && a.receiver == b.receiver; }

// The picks of the record on show (a record of shots) made since `coming` was taken: a pick above
// 0 where `coming` holds another time or code on that trace, or has no such trace. A pick the
// snapshot holds on the same trace is its own, whatever the step changed in the trace's header
// (a corrected source taken back brings the picks back with the old source).
std::vector<PickMadeSince> PicksMadeSince(const Workspace& ws, const DataSet& coming)
{
    const WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    std::vector<PickMadeSince> since;
    if (!HomeOfShots(RecordPickHome(ws))) return since;
    const int count = std::min({store.TraceCount(), static_cast<int>(p.pickTimes.size()), static_cast<int>(p.layerCodes.size())});
    const CParameterSet& old = coming.params;
    const int held = std::min({old.traceCount, static_cast<int>(old.pickTimes.size()), static_cast<int>(old.layerCodes.size())});
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<size_t>(i);
        if (!(p.pickTimes[u] > 0.0f)) continue;
        if (i < held && old.pickTimes[u] == p.pickTimes[u] && old.layerCodes[u] == p.layerCodes[u]) continue;
        since.push_back({i, ShotOfTrace(store.current.headers[u], p.pickShape), p.pickTimes[u], p.layerCodes[u]});
    }
    return since;
}

// Whether `coming` has a trace at the pick's shot and receiver.
bool HasTraceOf(const DataSet& coming, const PickMadeSince& pick)
{
    if (!HomeOfShots(PickHomeOf(coming))) return false;
    const int count = std::min(coming.params.traceCount, static_cast<int>(coming.headers.size()));
    for (int j = 0; j < count; ++j)
        if (SameShot(ShotOfTrace(coming.headers[static_cast<size_t>(j)], coming.params.pickShape), pick.shot)) return true;
    return false;
}

// The picks made since that no trace of `coming` will show go to their shots in the traveltime
// set, from the record on show before it is replaced.
void FilePicksWithoutTrace(Workspace& ws, const DataSet& coming, const std::vector<PickMadeSince>& since)
{
    std::vector<float>& times = ws.store.Params().pickTimes;
    std::vector<float> filed(times.size(), 0.0f);
    bool any = false;
    for (const PickMadeSince& pick : since) {
        if (HasTraceOf(coming, pick)) continue;
        filed[static_cast<size_t>(pick.trace)] = pick.time;
        any = true;
    }
    if (!any) return;
    std::swap(times, filed);
    MergeRecordPicks(ws);
    std::swap(times, filed);  // the record on show keeps them: it becomes an undo level
}

// The picks made since onto the traces of the record brought back at their shots and receivers.
void PlacePicksMadeSince(Workspace& ws, const std::vector<PickMadeSince>& since)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    if (since.empty() || !HomeOfShots(RecordPickHome(ws))) return;
    const int count = std::min({store.TraceCount(), static_cast<int>(p.pickTimes.size()), static_cast<int>(p.layerCodes.size())});
    for (int j = 0; j < count; ++j) {
        const TraceShot shot = ShotOfTrace(store.current.headers[static_cast<size_t>(j)], p.pickShape);
        for (const PickMadeSince& pick : since) {
            if (!SameShot(shot, pick.shot)) continue;
            p.pickTimes[static_cast<size_t>(j)] = pick.time;
            p.layerCodes[static_cast<size_t>(j)] = pick.code;
        }
    }
}

// Yes when the user takes the picks made since back with a step that moved the traces in time.
bool TakeBackPicksOfMovedTraces(Workspace& ws, size_t picks)
{
    const std::string text = FormatC(Msg(ws.startup.language,
                                         "This step moves the traces in time: the %d picks made since would no longer "
                                         "lie on their arrivals.\nTake those picks back as well ? (No keeps them at their times.)",
                                         "この操作でトレースが時間方向に移動します: その後に読み取った %d 点の走時は"
                                         "初動の位置からずれます。\nそれらの走時も取り消しますか ? (いいえ: その時刻のまま残します)")
                                         .c_str(),
                                     static_cast<int>(picks));
    return ws.ui().AskBeforeReplacing(text) == MsgResult::Yes;
}

}  // namespace

bool RestoreSnapshot(Workspace& ws, bool redo)
{
    WaveformStore& store = ws.store;
    if (redo ? store.undone != 1 : store.undoDepth <= 0) return false;
    const DataSet& coming = redo ? store.level2 : store.level1;
    const bool sameRecord = RecordOnShowOf(coming) == RecordOnShowOf(ws);
    std::vector<PickMadeSince> since;
    if (sameRecord) {
        since = PicksMadeSince(ws, coming);
        // The step's own mark: the state it made is the one on show (Undo) or the one coming (Redo).
        const bool moved = (redo ? coming : store.current).timeMoved == 1;
        if (moved && !since.empty() && TakeBackPicksOfMovedTraces(ws, since.size())) since.clear();
        FilePicksWithoutTrace(ws, coming, since);
    } else {
        BeforeRecordReplaced(ws);
    }
    if (!(redo ? store.Redo() : RestoreUndo(ws))) return false;
    if (!sameRecord) {
        AfterRecordReplaced(ws, nullptr, nullptr, RestoredArrival());
        return true;
    }
    // The same record as it was before a change of its own (its source words among them).
    TakeRecordSourcePosition(ws);
    ShowPlotModeOfRecord(ws);
    PlacePicksMadeSince(ws, since);
    return true;
}

void AfterRecordCleared(Workspace& ws) { ws.pendingRecordTitle = kPendingCleared; }

void ApplyPendingRecordTitle(CommandContext& ctx)
{
    const int title = ctx.ws.pendingRecordTitle;
    if (title == 0) return;
    ctx.ws.pendingRecordTitle = 0;
    NameRecord(ctx.ws, ctx.doc, ctx.frame, title);
}

}  // namespace velk
