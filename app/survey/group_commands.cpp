/*
 * Runs the group (file list) menu commands: reading geometry and waveforms, building shot,
 * receiver, CDP, offset, spacing and all-trace gathers into the waveform store, a
 * constant-velocity CDP stack, and the surface-wave analyses over the line. Most record-replacing
 * commands follow one order: check that the store is allocated, run any dialog, call
 * BeforeRecordReplaced and often PushUndo, write into store.current rows and headers, warn about
 * capacity or interval problems, then call AfterRecordReplaced with an arrival that describes the
 * new record. The surface-wave analyses go through GroupSurfaceWaveOps, whose default methods
 * forward to free functions in velk. AddGroupCommands registers enable and check rules read from
 * Workspace state, and the menu rows that call these commands.
 */
#include "app/survey/group_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/command_table.h"
#include "app/dsp/nmo_commands.h"
#include "app/dsp/trace_edit_commands.h"
#include "app/operations.h"
#include "app/record_arrival.h"
#include "app/store_commands.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/surfacewave_seams.h"
#include "app/survey/file_list_commands.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "base/display_filter.h"
#include "app/dsp/velocity_filter_commands.h"
#include "app/formats/next_file.h"
#include "dsp/taup.h"
#include "formats/trace_arrays.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/recent_files.h"
#include "platform/uihost.h"
#include "surfacewave/taup_velocity_range_dlg.h"
#include "survey/file_list_dialogs.h"
#include "traveltime/modelling_dialogs.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// The seams as the default operations

bool GroupSurfaceWaveOps::PhaseVelocityDialog(Workspace& ws, UiHost& ui) { return RunPhaseVelocityDialog(ws, ui); }
int GroupSurfaceWaveOps::CommonSourceDispersion(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    // The velk:: qualification is needed in each forwarder: unqualified, the name would find this
    // member in class scope and the method would call itself.
    return velk::CommonSourceDispersion(ws, ui, progress);
}
int GroupSurfaceWaveOps::OneCmpDispersion(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    return velk::OneCmpDispersion(ws, ui, progress);
}
int GroupSurfaceWaveOps::CmpDispersion(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    return velk::CmpDispersion(ws, ui, progress);
}
// The offsets and velocityMode pass through unchanged; GroupTauPVelocity passes mode 1 and
// GroupTauPSlowness passes mode 0.
int GroupSurfaceWaveOps::TauPStack(Workspace& ws, UiHost& ui, ProgressSink& progress, float minimumOffset,
                                   float maximumOffset, int velocityMode)
{
    return velk::TauPStack(ws, ui, progress, minimumOffset, maximumOffset, velocityMode);
}
int GroupSurfaceWaveOps::CrossCorrelationGathers(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    return velk::CrossCorrelationGathers(ws, ui, progress);
}
int GroupSurfaceWaveOps::ForwardFourierAll(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    return velk::ForwardFourierAll(ws, ui, progress);
}
// GroupMamGeometryFromGps passes the workspace's coordinateMode setting as zone.
bool GroupSurfaceWaveOps::WriteGpsGeometry(Workspace& ws, UiHost& ui, int zone)
{
    return velk::WriteGpsGeometry(ws, ui, zone);
}

// Msg picks the English or Japanese text by language, and capacity fills both %d fields; with
// capacity 96 the second line reads "MAXTRACES = 96: the gather's traces beyond the first 96 were
// left out."
std::string GatherTooLargeText(int language, int capacity)
{
    return Msg(language, "Number of traces is larger than dimension size !", "トレース数が配列サイズより大きいです !") +
           FormatC(Msg(language, "\n MAXTRACES = %d: the gather's traces beyond the first %d were left out.",
                       "\n MAXTRACES = %d: ギャザーの最初の %d トレースより後は取り込まれませんでした。")
                       .c_str(),
                   capacity, capacity);
}

namespace {

// The startup language, passed to Msg and to each dialog's Request.
int Language(const CommandContext& c) { return c.ws.startup.language; }

// Goes straight to the command's own host, so these OK messages are never filtered by
// TellOnceUiHost.
void Tell(CommandContext& c, const std::string& text, MsgIcon icon = MsgIcon::Info)
{
    c.ui.Message(text, MsgButtons::Ok, icon);
}

// The gather builders set stopped when a gather holds more traces than the store can take; the
// warning names the store's MaxTraces.
void TellIfStopped(CommandContext& c, bool stopped)
{
    if (stopped) Tell(c, GatherTooLargeText(Language(c), c.ws.store.MaxTraces()), MsgIcon::Warning);
}

// Called with the result of GetStoreSetUp-style checks (GatherStoreSetUp, RecalcRecordExtents); a
// false result gives a warning but the command still goes on.
void TellIfInvalid(CommandContext& c, bool validInterval)
{
    if (!validInterval) Tell(c, InvalidIntervalMessage(Language(c)), MsgIcon::Warning);
}

// Only the value 1 counts as loaded; every menu rule and gather command below tests this.
bool Loaded(const Workspace& ws) { return ws.fileGroup.dataLoaded == 1; }

// The receivers of the titles from the first and last trace.
void ReceiverRangeOfEnds(Workspace& ws)
{
    const int n = ws.store.TraceCount();
    // Guard for an empty store, so headers[0] is never read. Receivers are kept in hundredths, so
    // 1250 becomes 12.5.
    if (n == 0) return;
    ws.display.firstReceiver = static_cast<float>(ws.store.current.headers[0].receiverHundredths * 0.01);
    ws.display.lastReceiver =
        static_cast<float>(ws.store.current.headers[static_cast<size_t>(n - 1)].receiverHundredths * 0.01);
}

// Kind 0 shot, 1 receiver, 2 CDP: the index clamped to the kind's count, the gather cut into the
// store and set up. Returns 1 (an empty group shows an empty record).
int ShowGather(CommandContext& c, int kind)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    CFileGroup& g = ws.fileGroup;
    // With no store there is nothing to cut into; the command reports 0 and changes nothing.
    if (!store.IsAllocated()) return 0;
    // Indexed by kind. The receiver and CDP counts are capped at the class maxima, so the clamped
    // index stays inside the tables.
    const int counts[] = {g.TableSources(), std::min(g.receiverCount, CFileGroup::kMaxReceivers),
                          std::min(g.cdpCount, CFileGroup::kMaxCdps)};
    // This must run before gatherKind is overwritten, because it tests whether the record being
    // left is a shot gather.
    if (g.gatherKind == 0 && kind != 0) KeepMemberFileWindow(ws);
    g.gatherKind = kind;
    // Keeps the index inside the kind's count: with 10 gathers, index 12 becomes 9; with none,
    // max(-1, 0) gives index 0.
    g.gatherIndex = std::clamp(g.gatherIndex, 0, std::max(counts[kind] - 1, 0));
    // Called before the builders below overwrite store.current rows and headers.
    BeforeRecordReplaced(ws);
    bool stopped = false;
    auto& rows = store.current.rows;
    auto& headers = store.current.headers;
    // n is the number of traces the builder wrote; stopped is set if it hit the store's capacity.
    const int n = kind == 0   ? g.BuildGather(rows, headers, g.gatherIndex, &stopped)
                  : kind == 1 ? g.CommonReceiverGather(rows, headers, g.gatherIndex, &stopped)
                              : g.CdpGather(rows, headers, g.gatherIndex, &stopped);
    TellIfStopped(c, stopped);
    // The capacity warning comes first, then the warning from the set-up, which receives the
    // gather kind.
    TellIfInvalid(c, GatherStoreSetUp(ws, n, kind));
    // A receiver gather carries each trace's own source in its receiver word.
    AfterRecordReplaced(c, kind == 0   ? ShotArrival(RecordTitle::Untitled)
                           : kind == 1 ? ReceiverGatherArrival()
                                       : GatherArrival());
    // Returns 1 even when the gather has no traces.
    return 1;
}

// The set-up of the offset and spacing gathers: the gather's counts, extents, maxima and
// selection; the record is no longer a member file.
void OffsetGatherSetUp(CommandContext& c, int count, const RecordArrival& arrival)
{
    // Kind -1 tells the set-up that this record is none of the shot, receiver or CDP kinds.
    TellIfInvalid(c, GatherStoreSetUp(c.ws, count, -1));
    c.ws.fileGroup.active = 0;
    AfterRecordReplaced(c, arrival);
}

// Dialog "Offset" preset with the group's spacing; OK stores it.
bool AskSpacing(CommandContext& c)
{
    // On Cancel the spacing is left as it was and false is returned, so callers stop before taking
    // an undo snapshot.
    CFileGroup& g = c.ws.fileGroup;
    COffsetDlg dlg;
    dlg.offset = g.spacing;
    DialogRequest r = dlg.Request(Language(c));
    if (!c.ui.RunDialog(r)) return false;
    g.spacing = dlg.offset;
    return true;
}

// All samples divided by the largest absolute value (no undo: the command took it).
void NormalizeStoreToMax(WaveformStore& store)
{
    // Maxima are computed first so that recordMaximum matches the current samples.
    store.ComputeTraceMaxima();
    const float peak = store.Params().recordMaximum;
    // A zero, negative, NaN (which fails the > test) or infinite peak leaves the samples
    // unchanged.
    if (!(peak > 0.0f) || !std::isfinite(peak)) return;
    for (int i = 0; i < store.TraceCount(); ++i) {
        const auto row = store.current.rows.Row(i);
        // Each trace is limited to both its sample count and its row's length. With a peak of 4, a
        // sample of -2 becomes -0.5.
        const int n = std::min(store.TraceSamples(i), static_cast<int>(row.size()));
        for (int j = 0; j < n; ++j) row[static_cast<size_t>(j)] /= peak;
    }
    // Computed again so the stored maxima match the scaled data, which now has a record maximum of
    // 1.
    store.ComputeTraceMaxima();
}

// After a tau-p stack over the line.
int FinishTauP(CommandContext& c, int traces)
{
    Workspace& ws = c.ws;
    // An empty stack returns 1 without scaling, without a new data kind and without
    // AfterRecordReplaced.
    if (traces <= 0) return 1;
    NormalizeStoreToMax(ws.store);
    // The data kind and axis kind are set before AfterRecordReplaced, so the new record is handled
    // as a real spectrum.
    ws.store.dataKind() = kRealSpectrum;
    ws.display.spectrumAxisKind = 3;
    AfterRecordReplaced(c, BuiltArrival());
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry and waveforms

namespace {

// Passes every call on, but an OK-only message box whose text was shown already in this command
// is not shown again: the geometry and then the waveforms read every member, and a damaged one
// is named once.
class TellOnceUiHost : public ForwardingUiHost {
public:
    explicit TellOnceUiHost(UiHost& inner) : ForwardingUiHost(inner) {}

protected:
    // Requests with any buttons other than OK always pass through, because their answers matter. A
    // repeated OK text, compared exactly, gets DismissResult without being shown; a new text is
    // recorded and then shown.
    MsgResult DoMessage(const MessageRequest& request) override
    {
        if (request.buttons != MsgButtons::Ok) return inner_.Message(request);
        if (std::find(told_.begin(), told_.end(), request.text) != told_.end()) return DismissResult(request.buttons);
        told_.push_back(request.text);
        return inner_.Message(request);
    }

private:
    // Lives as long as the host object, which in SetUpGroupGeometry is one run of the command.
    std::vector<std::string> told_;
};

// The ui parameter lets SetUpGroupGeometry pass its TellOnceUiHost, so a damaged member already
// named during geometry reading is not named again while reading waveforms. Progress texts go to
// the view. Returns 1 whatever was loaded.
int ReadGroupWaveforms(CommandContext& c, UiHost& ui, bool showMessage)
{
    Workspace& ws = c.ws;
    CFileGroup& g = ws.fileGroup;
    ViewProgressText progress(c.view);
    const GroupReadContext gctx = MakeGroupReadContext(ws, ui);
    const int loaded =
        g.ReadWaveformData(gctx, true, [&progress](const std::string& text) { progress.SetText(text); });
    // The completion message goes through c.ui, not the ui parameter, so it is never filtered; it
    // reports success only when the read returned 1.
    if (showMessage) {
        Tell(c, loaded == 1 ? Msg(Language(c), "Wavefrom reading has been completed !", "波形の読み込みが完了しました !")
                            : Msg(Language(c), "Wavefrom reading has not been completed !",
                                  "波形の読み込みが完了していません !"));
    }
    return 1;
}

}  // namespace

int SetUpGroupGeometry(CommandContext& c)
{
    Workspace& ws = c.ws;
    CFileGroup& g = ws.fileGroup;
    ViewProgressText progress(c.view);
    // All file reading below, including the waveform read, goes through this one filter, so each
    // repeated OK message is shown once.
    TellOnceUiHost ui(c.ui);
    const GroupReadContext gctx = MakeGroupReadContext(ws, ui);
    // The second argument is true only when the startup acquisitionMode is 0.
    const int traces = g.BuildGeometry(gctx, ws.startup.acquisitionMode == 0,
                                       [&progress](const std::string& text) { progress.SetText(text); });
    // No traces: the group state and the display are left as they were.
    if (traces <= 0) return 1;
    g.active = 1;
    ws.display.displayMode = 3;
    // Asked through c.ui directly, because a question always needs an answer.
    const MsgResult answer = c.ui.Message(Msg(Language(c), "Set waveform data ?", "波形データを設定しますか ?"),
                                          MsgButtons::OkCancel, MsgIcon::Question);
    // On Cancel the geometry stays set without waveforms; the kRuleGroupGeometry rule then enables
    // "Set waveform data".
    if (answer == MsgResult::Ok) ReadGroupWaveforms(c, ui, false);
    return 1;
}

// Uses the plain host, so every OK message is shown.
int SetGroupWaveformData(CommandContext& c, bool showMessage) { return ReadGroupWaveforms(c, c.ui, showMessage); }

// ---------------------------------------------------------------------------------------------
// Gathers

int ShowCommonShotGather(CommandContext& c) { return ShowGather(c, 0); }
// Kinds 0, 1 and 2 are the ones ShowGather and the menu check rules use.
int ShowCommonReceiverGather(CommandContext& c) { return ShowGather(c, 1); }
int ShowCdpGather(CommandContext& c) { return ShowGather(c, 2); }

int ShowCdpStack(CommandContext& c)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    const int language = Language(c);
    // Only time-domain data can be stacked; other data kinds get a warning and 0.
    if (store.dataKind() != kTimeDomain) {
        Tell(c, Msg(language, "Data is not time domain ! ", "時間領域のデータではありません ! "), MsgIcon::Warning);
        return 0;
    }
    CMigrationVelocityDlg dlg;
    // The dialog is preset with the stored migration velocity. On OK the velocity is kept even
    // when the store turns out to be unallocated just after.
    dlg.velocity = ws.modelling.migrationVelocity;
    DialogRequest r = dlg.Request(language);
    if (!c.ui.RunDialog(r)) return 0;
    ws.modelling.migrationVelocity = dlg.velocity;
    if (!store.IsAllocated()) return 0;

    ViewProgressText progress(c.view);
    const GroupReadContext gctx = MakeGroupReadContext(ws, c.ui);
    // Bundles the host, progress, language, store capacity and read context for the stack.
    const GatherRun run{c.ui, progress, language, store.MaxTraces(), &gctx};
    BeforeRecordReplaced(ws);
    // Writes the stacked traces into store.current rows and headers and returns how many there
    // are.
    const int n = ConstantVelocityStack(ws.fileGroup, store.current.rows, store.current.headers, run, dlg.velocity);
    // Nothing stacked: returns 1 without the set-up and without AfterRecordReplaced.
    if (n <= 0) return 1;
    // The count is capped at capacity: 130 stacked traces with MaxTraces 96 give 96.
    store.Params().traceCount = std::min(n, store.MaxTraces());
    store.ComputeTraceMaxima();
    TellIfInvalid(c, RecalcRecordExtents(ws, 0));
    // Kind 3 is none of 0 to 2, so no gather item is checked and all three gather items become
    // enabled (their rules test gatherKind != kind).
    ws.fileGroup.gatherKind = 3;
    AfterRecordReplaced(c, BuiltArrival());
    return 1;
}

int ShowCommonOffsetGather(CommandContext& c)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    // AskSpacing runs only when the store is allocated; Cancel returns 0 before any snapshot.
    if (!store.IsAllocated() || !AskSpacing(c)) return 0;
    BeforeRecordReplaced(ws);
    // The undo snapshot is taken after BeforeRecordReplaced and before the gather overwrites the
    // record.
    store.PushUndo();
    ViewProgressText progress(c.view);
    const GroupReadContext gctx = MakeGroupReadContext(ws, c.ui);
    const GatherRun run{c.ui, progress, Language(c), store.MaxTraces(), &gctx};
    CFileGroup& g = ws.fileGroup;
    // With waveforms loaded, the offset traces are collected from them. Otherwise
    // BuildCommonOffsetGather builds the gather from the group, because the menu rule requires
    // only geometry.
    const int n = Loaded(ws) ? CollectOffsetTraces(g, store.current.rows, store.current.headers, run)
                             : BuildCommonOffsetGather(g, store.current.headers, store.current.rows, run);
    OffsetGatherSetUp(c, n, GatherArrival());
    return 1;
}

int ShowCommonSpacingGather(CommandContext& c)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    if (!store.IsAllocated() || !AskSpacing(c)) return 0;
    BeforeRecordReplaced(ws);
    store.PushUndo();
    // Without loaded waveforms the command stops here, after the snapshot, with only a message.
    if (!Loaded(ws)) {
        Tell(c, Msg(Language(c), "Under construction !", "準備中です !"));
        return 1;
    }
    bool stopped = false;
    const int n = ws.fileGroup.CommonSpacingGather(store.current.rows, store.current.headers, &stopped);
    TellIfStopped(c, stopped);
    // The trace count is reported every time, including 0.
    Tell(c, FormatC(Msg(Language(c), "The number of traces = %d", "トレース数 = %d").c_str(), n));
    // The traces' receiver words hold their shots' positions: no pick has its receiver.
    OffsetGatherSetUp(c, n, BuiltArrival());
    return 1;
}

int ShowAllTraces(CommandContext& c)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) return 0;
    // The record-replacement hooks run only when loaded; otherwise only the record already in the
    // store is sorted by receiver.
    if (Loaded(ws)) BeforeRecordReplaced(ws);
    store.PushUndo();
    if (Loaded(ws)) {
        bool stopped = false;
        const int n = ws.fileGroup.GatherAllTraces(store.current.rows, store.current.headers, &stopped);
        TellIfStopped(c, stopped);
        TellIfInvalid(c, GatherStoreSetUp(ws, n, -1));
    }
    // Sorting covers the store's current trace count, and the maxima are recomputed afterwards for
    // the new order.
    SortStoreByReceiver(store, store.TraceCount());
    store.ComputeTraceMaxima();
    if (Loaded(ws)) AfterRecordReplaced(c, GatherArrival());
    return 1;
}

int ExtrapolateGroupTraces(CommandContext& c)
{
    Workspace& ws = c.ws;
    // The count is reported even when nothing was filled; with 0 no gather is rebuilt.
    const int filled = ws.fileGroup.ExtrapolateMissingTraces();
    Tell(c, FormatC(Msg(Language(c), "%d traces were extrapolated !", "%d トレースを外挿しました !").c_str(), filled));
    if (filled <= 0) return 1;
    // The shot gather of the gather index, whatever kind is on show.
    const int kind = ws.fileGroup.gatherKind;
    // ShowGather sets gatherKind to 0; putting the saved kind back keeps the menu checks on the
    // kind that was on show.
    ShowGather(c, 0);
    ws.fileGroup.gatherKind = kind;
    return 1;
}

int ReverseGroupSpread(CommandContext& c)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) return 0;
    store.PushUndo();
    // After the order is reversed, the store is sorted by receiver, its maxima are recomputed and
    // the display's receiver range is read again from the first and last traces.
    ReverseTraceOrderInGroup(ws, ws.fileGroup);
    SortStoreByReceiver(store, store.TraceCount());
    store.ComputeTraceMaxima();
    ReceiverRangeOfEnds(ws);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Surface waves over the line

int ShowCrossCorrelationGathers(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    // The hooks and undo snapshot come before the analysis writes the record; if it returns 0 or
    // less, the command returns 0 without AfterRecordReplaced.
    BeforeRecordReplaced(c.ws);
    c.ws.store.PushUndo();
    ViewProgressText progress(c.view);
    if (ops.CrossCorrelationGathers(c.ws, c.ui, progress) <= 0) return 0;
    AfterRecordReplaced(c, BuiltArrival());
    return 1;
}

int GroupFourierSpectrum(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    BeforeRecordReplaced(c.ws);
    ViewProgressText progress(c.view);
    // No undo snapshot is taken here. The file count is shown, and the record is handed over, only
    // when at least one file was transformed.
    const int files = ops.ForwardFourierAll(c.ws, c.ui, progress);
    if (files > 0) AfterRecordReplaced(c, BuiltArrival());
    if (files > 0) Tell(c, FormatC(Msg(Language(c), "Number of files = %d", "ファイル数 = %d").c_str(), files));
    return 1;
}

int GroupMamGeometryFromGps(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    // The display mode changes only when the geometry was written.
    if (ops.WriteGpsGeometry(c.ws, c.ui, c.ws.settings.coordinateMode)) c.ws.display.displayMode = 4;
    return 1;
}

int GroupCommonSourceDispersion(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    Workspace& ws = c.ws;
    // A list the analysis cannot take is refused before its dialog, as the other line analyses do.
    if (RefuseUnfitList(ws, c.ui, false)) return 0;
    if (!ops.PhaseVelocityDialog(ws, c.ui)) return 0;
    // The snapshot is taken only after the dialog's OK, and the analysis result is not checked.
    ws.store.PushUndo();
    ViewProgressText progress(c.view);
    ops.CommonSourceDispersion(ws, c.ui, progress);
    // The display filter is reset and the snapshot restored, so the record on show goes back to
    // the one before the analysis.
    ResetDisplayFilter(ws.displayFilter);
    RestoreUndo(ws);
    return 1;
}

int GroupOneCmpDispersion(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    BeforeRecordReplaced(ws);
    store.PushUndo();
    ViewProgressText progress(c.view);
    // No CMP traces (a refused list, Cancel, no pair kept): the record on show stays as it was.
    if (ops.OneCmpDispersion(ws, c.ui, progress) <= 0) return 1;
    const int traces = store.TraceCount();
    // Shows the trace count and the first trace's sample count; 48 traces of 1024 samples give "48
    // 1024 ", and an empty store shows 0 samples.
    Tell(c, FormatC("%d %d ", traces, traces > 0 ? store.TraceSamples(0) : 0));
    TellIfInvalid(c, RecalcRecordExtents(ws, 0));
    AfterRecordReplaced(c, BuiltArrival());
    // Set after AfterRecordReplaced, so the hooks run before the record is marked as a CMP record.
    ws.display.cmpRecord = 1;
    return 1;
}

int GroupCmpDispersion(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    Workspace& ws = c.ws;
    // No undo snapshot is taken for this analysis.
    BeforeRecordReplaced(ws);
    ViewProgressText progress(c.view);
    if (ops.CmpDispersion(ws, c.ui, progress) <= 0) return 1;  // refused or cancelled: nothing replaced
    TellIfInvalid(c, RecalcRecordExtents(ws, 0));
    AfterRecordReplaced(c, BuiltArrival());
    return 1;
}

int GroupTauPVelocity(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    Workspace& ws = c.ws;
    CTauPVelocityRangeDlg dlg;
    // The dialog is preset from the stored tau-p settings. Cancel returns 0 with them unchanged;
    // OK stores them, given the store's capacity.
    dlg.Load(ws.tauP);
    DialogRequest r = dlg.Request(Language(c));
    if (!c.ui.RunDialog(r)) return 0;
    dlg.Store(ws.tauP, ws.store.MaxTraces());
    // The stack replaces the record: the snapshot keeps it.
    BeforeRecordReplaced(ws);
    ws.store.PushUndo();
    ViewProgressText progress(c.view);
    return FinishTauP(c, ops.TauPStack(ws, c.ui, progress, ws.tauP.minimumOffset, ws.tauP.maximumOffset, 1));
}

int GroupTauPSlowness(CommandContext& c, GroupSurfaceWaveOps& ops)
{
    Workspace& ws = c.ws;
    TauPSettings& settings = ws.tauP;
    CTauPTransformDlg dlg;
    // Cancel returns 0 before the settings are stored or the record is touched.
    if (!RunTauPDialog(dlg, settings, c.ui, Language(c))) return 0;
    StoreTauPDialog(dlg, settings);
    BeforeRecordReplaced(ws);
    ws.store.PushUndo();
    ViewProgressText progress(c.view);
    return FinishTauP(c, ops.TauPStack(ws, c.ui, progress, settings.minimumOffset, settings.maximumOffset, 0));
}

// ---------------------------------------------------------------------------------------------
// Menu rows

void AddGroupCommands(CommandTable& t)
{
    // Both menus are added only if missing; the reverse submenu has order 39, so it follows the
    // extrapolate row at 38.
    t.AddMenuIfMissing({"group", "", "&Group (File list)", "グループ (ファイルリスト)(&G)", kInFullMenus, 80});
    t.AddMenuIfMissing({"group.reverse", "group", "Reverse spread", "展開の反転", kInFullMenus, 39});

    using Pred = bool (*)(const Workspace&);
    // Adapts a one-argument predicate to SetRule's two-argument form, ignoring the recent-file
    // list. Each captureless lambda below converts to Pred.
    auto rule = [&t](int id, Pred p) { t.SetRule(id, [p](const Workspace& ws, const RecentFileList&) { return p(ws); }); };
    rule(kRuleGroupGeometry, [](const Workspace& ws) { return ws.fileGroup.geometryTraces > 0; });
    rule(kRuleGroupLoaded, [](const Workspace& ws) { return Loaded(ws); });
    rule(kRuleGroupGeometryLoaded, [](const Workspace& ws) { return ws.fileGroup.geometryTraces > 0 && Loaded(ws); });
    // A gather item is enabled only when waveforms are loaded and that kind is not already on
    // show; its check follows gatherKind alone.
    rule(kRuleShotGatherEnabled, [](const Workspace& ws) { return Loaded(ws) && ws.fileGroup.gatherKind != 0; });
    rule(kRuleShotGatherChecked, [](const Workspace& ws) { return ws.fileGroup.gatherKind == 0; });
    rule(kRuleReceiverGatherEnabled, [](const Workspace& ws) { return Loaded(ws) && ws.fileGroup.gatherKind != 1; });
    rule(kRuleReceiverGatherChecked, [](const Workspace& ws) { return ws.fileGroup.gatherKind == 1; });
    rule(kRuleCdpGatherEnabled, [](const Workspace& ws) { return Loaded(ws) && ws.fileGroup.gatherKind != 2; });
    rule(kRuleCdpGatherChecked, [](const Workspace& ws) { return ws.fileGroup.gatherKind == 2; });
    // Reversing needs loaded waveforms and at least 24 traces in the store, matching the "1 to 24"
    // item.
    rule(kRuleGroupReverseSpread, [](const Workspace& ws) { return Loaded(ws) && ws.store.TraceCount() >= 24; });
    rule(kRuleCrossCorrelationGather,
         [](const Workspace& ws) { return ws.fileGroup.entryCount > 0; });
    rule(kRuleGroupFourierSpectrum,
         [](const Workspace& ws) { return ws.fileGroup.entryCount > 0; });
    rule(kRuleGroupMamGeometry,
         [](const Workspace& ws) { return ws.fileGroup.entryCount > 0; });
    rule(kRuleGroupCommonSource, [](const Workspace& ws) { return Loaded(ws); });
    rule(kRuleGroupOneCmp, [](const Workspace& ws) { return Loaded(ws); });
    rule(kRuleGroupCmp, [](const Workspace& ws) { return Loaded(ws); });
    rule(kRuleGroupTauP, [](const Workspace& ws) { return Loaded(ws); });

    // With the default kRuleNone the row is a plain command; any other check rule makes it a check
    // item. Every row is shown only in full menus.
    auto row = [&t](int id, const char* menu, double order, const char* en, const char* ja, int enable,
                    CommandAction action, int check = kRuleNone) {
        CommandRow r = MakeRow(id, menu, order, en, ja, std::move(action), enable,
                               check == kRuleNone ? ItemKind::Command : ItemKind::Check, check);
        r.menus = kInFullMenus;
        t.Add(std::move(r));
    };
    auto separator = [&t](double order) {
        t.Add(SeparatorRow("group", order, kInFullMenus));
    };
    // Each call builds a fresh default GroupSurfaceWaveOps, so menu rows always use the forwarding
    // operations.
    auto surface = [](int (*f)(CommandContext&, GroupSurfaceWaveOps&)) -> CommandAction {
        return [f](CommandContext& c) {
            GroupSurfaceWaveOps ops;
            return f(c, ops);
        };
    };

    // The separators at 20, 30 and 60 come before the rows numbered from 21, 31 and 61.
    separator(20);
    row(cmd::kSetUpGeometry, "group", 21, "Set up geometry", "ジオメトリの設定", kRuleFileListNotEmpty,
        SetUpGroupGeometry);
    // The menu command reports completion, while SetUpGroupGeometry reads without the message.
    row(cmd::kSetWaveformData, "group", 22, "Set waveform data", "波形データの設定", kRuleGroupGeometry,
        [](CommandContext& c) { return SetGroupWaveformData(c, true); });
    separator(30);
    row(cmd::kCommonShotGather, "group", 31, "Common shot gather", "共通震源ギャザー", kRuleShotGatherEnabled,
        ShowCommonShotGather, kRuleShotGatherChecked);
    row(cmd::kCommonReceiverGather, "group", 32, "Common receiver gather", "共通受振点ギャザー",
        kRuleReceiverGatherEnabled, ShowCommonReceiverGather, kRuleReceiverGatherChecked);
    row(cmd::kCdpGather, "group", 33, "CDP gather", "CDP ギャザー", kRuleCdpGatherEnabled, ShowCdpGather,
        kRuleCdpGatherChecked);
    row(cmd::kCdpStack, "group", 34, "CDP stack (constant velocity)", "CDP 重合 (一定速度)", kRuleGroupLoaded,
        ShowCdpStack);
    row(cmd::kCommonOffsetGather, "group", 35, "Common offset gather", "共通オフセットギャザー", kRuleGroupGeometry,
        ShowCommonOffsetGather);
    row(cmd::kCommonSpacingGather, "group", 36, "Common spacing gather", "共通間隔ギャザー",
        kRuleGroupGeometryLoaded, ShowCommonSpacingGather);
    row(cmd::kReceiveSorting, "group", 37, "Receive sorting", "受振点ソート", kRuleGroupGeometryLoaded, ShowAllTraces);
    row(cmd::kExtrapolateGroupTraces, "group", 38, "Extrapolate CMPCC gathers", "CMPCC ギャザーの外挿",
        kRuleGroupLoaded, ExtrapolateGroupTraces);
    row(cmd::kReverseGroupSpread, "group.reverse", 10, "1 to 24", "1 から 24", kRuleGroupReverseSpread,
        ReverseGroupSpread);
    separator(60);
    row(cmd::kCrossCorrelationGather, "group", 61, "Cross-correlation gather", "相互相関ギャザー",
        kRuleCrossCorrelationGather, surface(ShowCrossCorrelationGathers));
    row(cmd::kGroupFourierSpectrum, "group", 62, "Fourier spectrum", "フーリエスペクトル", kRuleGroupFourierSpectrum,
        surface(GroupFourierSpectrum));
    row(cmd::kGroupMamGeometryFromGps, "group", 63, "Set up MAM geometry from GPS (for group)",
        "GPS から微動アレイのジオメトリを設定 (グループ)", kRuleGroupMamGeometry, surface(GroupMamGeometryFromGps));
    row(cmd::kGroupCommonSourceDispersion, "group", 64, "Phase velocity (common source)", "位相速度 (共通震源)",
        kRuleGroupCommonSource, surface(GroupCommonSourceDispersion));
    row(cmd::kGroupOneCmpDispersion, "group", 65, "Phase velocity (one CMP)", "位相速度 (1 CMP)", kRuleGroupOneCmp,
        surface(GroupOneCmpDispersion));
    row(cmd::kGroupCmpDispersion, "group", 66, "Phase velocity (CMP)", "位相速度 (CMP)", kRuleGroupCmp,
        surface(GroupCmpDispersion));
    row(cmd::kGroupTauPVelocity, "group", 67, "Velocity analysis (tau-p:constant velocity interval)",
        "速度解析 (tau-p:速度間隔一定)", kRuleGroupTauP, surface(GroupTauPVelocity));
    row(cmd::kGroupTauPSlowness, "group", 68, "Velocity analysis (tau-p:constant p interval)",
        "速度解析 (tau-p:p 間隔一定)", kRuleGroupTauP, surface(GroupTauPSlowness));
}

}  // namespace velk
