/*
 * Three commands that turn the current record's traces into a phase-velocity curve, and their
 * registration in the command table. The two-trace command takes the pair that
 * SelectedTraceIndices returns, refuses a pair from different shots, a bad interval or a pair too
 * short, and passes the whole record with the two indices to ShowPhaseDifference. The two
 * averaging commands build a RecordForAnalysis over the first shot, which may refuse the record or
 * tell the user it is the first shot, and then run the curve over it. Each command builds
 * LaunchServices and a ViewProgressText as locals before ContextOf, because the context keeps
 * their addresses.
 */
#include "app/surfacewave/trace_pair_commands.h"

#include <algorithm>
#include <vector>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/operations.h"
#include "app/picking/auto_picking.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/record_shots.h"
#include "app/survey/exchange_commands.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "dsp/fourier.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "surfacewave/phase_difference.h"
#include "surfacewave/phase_velocity_dlg.h"

namespace velk {

namespace {

// The curve's services over the workspace; the launch services must outlive it.
PairCurveContext ContextOf(Workspace& ws, UiHost& ui, ProgressSink& progress, const LaunchServices& services)
{
    // The context holds pointers to progress and services, not copies, so both must stay alive in
    // the caller's scope for as long as the context is used.
    return PairCurveContext{ui, ws.startup.language, &progress, ws.olvenarLink.get(), &ws.programPaths.quessil,
                            &services};
}

bool CheckInterval(Workspace& ws, UiHost& ui, const CTraceHeader& first)
{
    // The header's intervalUs is scaled by 0.001 before the check, so 500 is tested as 0.5; on
    // failure the error is shown and the caller stops.
    if (IsValidInterval(first.intervalUs * 0.001f)) return true;
    ui.Message(InvalidIntervalMessage(ws.startup.language), MsgButtons::Ok, MsgIcon::Error);
    return false;
}

}  // namespace

int OnPhaseFromTwoTraces(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    const int traces = store.Params().CountInCapacity();
    const std::vector<int32_t>& flags = store.Params().selectionFlags;
    // The selection flags are cut to the record's trace count, so flags past the loaded traces are
    // never counted.
    int pair[2] = {0, 0};
    const int selected =
        traces > 0 ? SelectedTraceIndices(pair, std::span<const int32_t>(flags.data(),
                                                                           std::min(flags.size(), static_cast<size_t>(traces))))
                   : 0;
    if (selected < 2) {
        ctx.ui.Message(Msg(ws.startup.language, " Select 2 traces ! ", " トレースを2本選んでください ! "));
        return 0;
    }
    const CTraceHeader& a = store.current.headers[static_cast<size_t>(pair[0])];
    const CTraceHeader& b = store.current.headers[static_cast<size_t>(pair[1])];
    // The exact integer hundredths are compared, so 1250 and 1251 count as different shots; the
    // message shows them as 12.50 m and 12.51 m.
    if (a.sourceHundredths != b.sourceHundredths) {
        // A phase difference is of one wave: two traces of one shot.
        ctx.ui.Message(FormatC(Msg(ws.startup.language,
                                   "The selected traces are of different shots (sources %.2f m and %.2f m): select 2 "
                                   "traces of one shot !",
                                   "選択したトレースは別のショットのものです (震源 %.2f m と %.2f m): 同じショットの"
                                   "トレースを2本選んでください !")
                                   .c_str(),
                               a.sourceHundredths * 0.01, b.sourceHundredths * 0.01),
                       MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    if (!CheckInterval(ws, ctx.ui, a)) return 0;
    // The pair's samples are read as times from the shot: the kernel refers each trace to its own
    // start; a pair too short for one period of the end frequency gives no curve.
    const std::string tooShort =
        TooShortReasonOf(ws.startup.language, store.current.rows, store.current.headers, pair, ws.contour.endFrequency);
    if (!tooShort.empty()) {
        ctx.ui.Message(NotAnalysedText(ws.startup.language, tooShort), MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    // Clamping to RowLength keeps a header sample count larger than the stored row from reading
    // past it; a negative count becomes 0.
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const LaunchServices services = LaunchServicesOf(ws, ctx.ui);
    ViewProgressText progress(ctx.view);
    PairCurveContext dc = ContextOf(ws, ctx.ui, progress, services);
    ShowPhaseDifference(dc, store.current.rows, store.current.headers, samples, store.Params().sampleInterval, pair[0],
                        pair[1], ws.contour.nShift, ctx.doc.currentFileName);
    return 0;
}

int OnCrossCorrelationAverage(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    const int traces = store.Params().CountInCapacity();
    // The short-circuit order matters: headers[0] is read only after a positive trace count is
    // confirmed.
    if (traces <= 0 || !CheckInterval(ws, ctx.ui, store.current.headers[0])) return 0;
    CPhaseVelocityDlg holder;  // only its phase-difference parameters are used
    const LaunchServices services = LaunchServicesOf(ws, ctx.ui);
    ViewProgressText progress(ctx.view);
    PairCurveContext dc = ContextOf(ws, ctx.ui, progress, services);
    // These are fixed 256-entry output buffers for the curve, unlike the phase-difference average,
    // which sizes them from the first header's sample count.
    std::vector<float> velocities(256), frequencies(256);
    // The pairs of one shot on one time base: the first shot of several; traces that start apart
    // are refused.
    const RecordForAnalysis shot(store.current.rows, store.current.headers, traces, ShotNeed::FirstShotOneStart);
    if (shot.Refused(ws.startup.language, ctx.ui, ws.contour.endFrequency)) return 0;
    shot.TellFirstShot(ws.startup.language, ctx.ui);
    CrossCorrelationAverageCurve(dc, holder.phaseDifference, shot.Rows(), shot.Headers(), shot.Traces(),
                                 ctx.doc.currentFileName, velocities, frequencies, false);
    return 0;
}

int OnPhaseDifferenceAverage(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    const int traces = store.Params().CountInCapacity();
    // A transformed record keeps the waveforms it came from as undo level 1.
    const DataSet& source = store.dataKind() == kTimeDomain ? store.current : store.level1;
    // Taking the smaller of the count and the header vector's size keeps headers[0] and the shot
    // inside the vector even when the parameters claim more traces.
    const int sourceTraces = std::min(source.params.CountInCapacity(), static_cast<int>(source.headers.size()));
    if (traces <= 0 || sourceTraces <= 0 || !CheckInterval(ws, ctx.ui, source.headers[0])) return 0;

    CPhaseVelocityDlg holder;
    const LaunchServices services = LaunchServicesOf(ws, ctx.ui);
    ViewProgressText progress(ctx.view);
    PairCurveContext dc = ContextOf(ws, ctx.ui, progress, services);
    std::vector<float> velocities(static_cast<size_t>(PhaseDifferenceBins(source.headers[0].samples)));
    std::vector<float> frequencies(velocities.size());
    const RecordForAnalysis shot(source.rows, source.headers, sourceTraces, ShotNeed::FirstShotOneStart);
    if (shot.Refused(ws.startup.language, ctx.ui, ws.contour.endFrequency)) return 0;
    shot.TellFirstShot(ws.startup.language, ctx.ui);
    const int bins = PhaseDifferenceCurve(dc, holder.phaseDifference, shot.Rows(), shot.Headers(), shot.Traces(),
                                          ctx.doc.currentFileName, velocities, frequencies, 0);
    // When no bins are produced, the command returns before touching the record's picks.
    if (bins <= 0) return 0;

    // Bin k into trace k, as far as the record has traces.
    std::vector<float>& picks = store.Params().pickTimes;
    // Example: 40 bins, 24 traces, 48 pick slots and 64 velocities copy 24 velocities, so bins 24
    // to 39 are dropped.
    const int count = std::min({bins, traces, static_cast<int>(picks.size()), static_cast<int>(velocities.size())});
    std::copy_n(velocities.begin(), count, picks.begin());

    // In automatic refraction mode the new picks go straight to RunAutoPicking; otherwise the
    // display is switched to phaseVelocityFileMode 1.
    if (ws.display.automaticProcessing == 1 && ws.automatic.mode == AutomaticProcessingState::kRefraction) {
        RunAutoPicking(ws, 0);
    } else {
        ws.display.phaseVelocityFileMode = 1;
    }
    return 1;
}

void AddTracePairCommands(CommandTable& t)
{
    // Each row is filed under "surfacewave"; the orders 50 to 52 fix where the three entries sit.
    const auto add = [&t](int id, double order, const char* english, const char* japanese, CommandAction action,
                          int rule) {
        t.Add(MakeRow(id, "surfacewave", order, english, japanese, std::move(action), rule));
    };
    add(cmd::kPhaseFromTwoTraces, 50, "From two traces(cross correlation)", "2トレースから(相互相関)",
        OnPhaseFromTwoTraces, kRuleAlways);
    add(cmd::kCrossCorrelationAverage, 51, "From all traces (cross correlation average)", "全トレースから(相互相関平均)",
        OnCrossCorrelationAverage, kRuleTracesLoaded);
    add(cmd::kPhaseDifferenceAverage, 52, "From all traces (phase difference average)", "全トレースから(位相差平均)",
        OnPhaseDifferenceAverage, kRuleMoreThanOneTrace);
    // The three-or-more-trace rule for the average command is defined here; the other two rules
    // are only referred to.
    t.SetRule(kRuleMoreThanOneTrace, [](const Workspace& ws, const RecentFileList&) { return ws.store.TraceCount() > 1; });
}

}  // namespace velk
