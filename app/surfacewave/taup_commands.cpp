/*
 * Runs the tau-p slant stack in two ways. TauPStack goes over the file group and writes one
 * semblance-energy trace per shot into the store. OnVelocityAnalysisTauP analyses the current
 * record, finds the slowness of largest semblance, writes the velocity file, can pass the curve to
 * the linked viewer, and reports the velocity. Both functions share the offset filter, the
 * range-end test and the reason texts. TauPStack makes every refusal check before it writes
 * anything, so a refused run leaves the store unchanged. AddTauPCommands registers the analysis
 * command.
 */
#include "app/surfacewave/taup_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <span>
#include <vector>

#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/dsp/velocity_command_support.h"
#include "app/dsp/velocity_filter_commands.h"
#include "app/formats/document.h"
#include "app/operations.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/record_shots.h"
#include "app/surfacewave/surfacewave_seams.h"
#include "app/survey/exchange_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/workspace.h"
#include "base/display_filter.h"
#include "dsp/taup.h"
#include "formats/format_support.h"
#include "platform/atomic_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "surfacewave/taup_settings.h"
#include "surfacewave/taup_stack.h"
#include "survey/file_group.h"
#include "survey/olvenar_link.h"

namespace velk {

namespace {

using velocity_support::CheckedRecord;
using velocity_support::ReceiverPositions;
using velocity_support::RecordShape;
using velocity_support::SourceReference;

// Shows a warning box with a single OK button.
void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

// The traces of a read file whose offset |receiver - source| lies in [minimum, maximum] m,
// moved to the front of rows and headers; returns their number.
int KeepOffsetRange(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int count, float minimum, float maximum)
{
    // Compacts the kept traces in place. Because kept never exceeds t, a copy only overwrites a
    // trace that has already been read. Example: offsets 5, 20 and 40 m with the range [10, 30]
    // move trace 1 to slot 0, and the function returns 1.
    int kept = 0;
    for (int t = 0; t < count; ++t) {
        const CTraceHeader& h = headers[static_cast<size_t>(t)];
        // Positions are in hundredths of a metre. For example, a receiver at 2500 and a source at
        // 500 give |2000| * 0.01 = 20 m.
        const double offset =
            std::fabs((static_cast<double>(h.receiverHundredths) - static_cast<double>(h.sourceHundredths)) * 0.01);
        // Both bounds are inclusive. A minimum above the maximum keeps nothing.
        if (offset < minimum || offset > maximum) continue;
        // While no trace has been dropped, each trace is already in its place and the copy is
        // skipped.
        if (kept != t) {
            const auto from = rows.Row(rows.RowLow() + t);
            std::copy(from.begin(), from.end(), rows.Row(rows.RowLow() + kept).begin());
            headers[static_cast<size_t>(kept)] = h;
        }
        ++kept;
    }
    return kept;
}

bool WriteVelocityFile(Workspace& ws, UiHost& ui, const std::vector<float>& velocity, const std::vector<float>& energy)
{
    // The file goes into the workspace's working folder under kVelocityFileName and is replaced on
    // every run.
    const std::string path = (std::filesystem::path(ws.workingFolder) / kVelocityFileName).string();
    std::string text;
    for (size_t i = 0; i < velocity.size(); ++i) {
        // Writes one line per slowness, the velocity and then the energy. energy must hold at
        // least as many values as velocity.
        text += FormatC("%f %f \n", static_cast<double>(velocity[i]), static_cast<double>(energy[i]));
    }
    // The text only reaches the file through Commit. A failure to open or to commit ends in the
    // same error message and returns false.
    AtomicFileWriter out(path);
    if (!out.Failed()) {
        out.Write(text);
        if (out.Commit()) return true;
    }
    ui.Message(FileSaveFailedMessage(ws.startup.language, path, out), MsgButtons::Ok, MsgIcon::Error);
    return false;
}

// Where the largest of `energy` lies at the first or last value of the range searched, which way
// to widen the range: -1 below its start, +1 above its end (a range of one value: its end); 0 when
// the largest lies within it. The first of equal values counts.
int RangeEnd(const std::vector<float>& energy)
{
    // Empty input gives 0, so the caller warns of nothing.
    if (energy.empty()) return 0;
    // max_element returns the first of several equal largest values, so a plateau counts from its
    // start.
    const auto best = std::max_element(energy.begin(), energy.end()) - energy.begin();
    // The last index is tested before the first, so a range of one value reports +1. Example: {3,
    // 5, 5} has its best at index 1 and returns 0, while {5, 3} returns -1.
    if (best == static_cast<std::ptrdiff_t>(energy.size()) - 1) return 1;
    return best == 0 ? -1 : 0;
}

}  // namespace

// Reason text for a shot left with one trace after the offset filter.
std::string OneTraceStackReason(int language)
{
    return Msg(language, "a stack of one trace is flat over every slowness", "1 本のトレースのスタックはどのスローネスでも平らです");
}

// value is printed as the end where the semblance peaks, and from as the bound to widen past. The
// sign of end chooses the wording, below or above.
std::string RangeEndReason(int language, int end, float value, float from)
{
    return FormatC(Msg(language,
                       end < 0 ? "the semblance is largest at the end of the range, %g, not at a peak within it: widen it below %g"
                               : "the semblance is largest at the end of the range, %g, not at a peak within it: widen it above %g",
                       end < 0 ? "センブランスは範囲の端 %g で最大で、範囲内にピークがありません: %g より小さい側へ広げてください"
                               : "センブランスは範囲の端 %g で最大で、範囲内にピークがありません: %g より大きい側へ広げてください")
                       .c_str(),
                   static_cast<double>(value), static_cast<double>(from));
}

// ---------------------------------------------------------------------------------------------
// The stack over the file list


int TauPStack(Workspace& ws, UiHost& ui, ProgressSink& progress, float minimumOffset, float maximumOffset,
              int velocityMode)
{
    WaveformStore& store = ws.store;
    CFileGroup& group = ws.fileGroup;
    const int language = ws.startup.language;
    // The file count is capped at the group's fixed capacity, whatever entryCount says.
    const int files = std::min<int>(group.entryCount, CFileGroup::kMaxFiles);
    // With no files or no allocated store, the run returns 0 without any message.
    if (files <= 0 || !store.IsAllocated()) return 0;
    // Every file yields at least one row, so more files than store traces can never fit.
    if (files > store.MaxTraces()) {
        Warn(ui, TracesTooLargeText(language, store.MaxTraces()));
        return 0;
    }
    const TauPSettings& settings = ws.tauP;
    const int np = TauPCount(settings);
    if (np <= 0) {
        Warn(ui, SlownessIntervalRefusal(language));
        return 0;
    }
    // A stacked trace holds one value per slowness, so np must fit both the sample limit and the
    // row length.
    if (np > store.MaxSample() || np > store.RowLength()) {
        Warn(ui, SamplesTooLargeText(language, store.MaxSample()));
        return 0;
    }

    // Each file is read and stacked in buffers of the run, one row per shot it holds (a member
    // not read, or a shot whose traces start apart, keeps an empty row in its place); the store
    // is written at the end.
    Matrix2D<float> work(0, store.MaxTraces() - 1, 0, store.RowLength() - 1);
    // Sized to the store's capacity so that ReadListedFile can fill any file the store could hold.
    std::vector<CTraceHeader> headers(static_cast<size_t>(store.MaxTraces()));
    std::vector<std::vector<float>> panel;
    std::vector<CTraceHeader> out;
    std::vector<std::string> leftOut;  // "name, x m (why)"
    std::vector<std::string> atEnd;    // shots whose largest semblance is at an end of the range
    // Header interval per slowness step: mode 1 scales by 1e6, other modes by 1000. The store's
    // sampleInterval later takes a thousandth of it. Example: a step of 0.01 in mode 0 gives 10 in
    // the header and 0.01 as the sample interval.
    const float intervalUs = settings.slownessStep * (velocityMode == 1 ? 1.0e6f : 1000.0f);
    const GroupReadContext read = MakeGroupReadContext(ws, ui);
    std::vector<float> energy, axis;
    for (int n = 0; n < files; ++n) {
        progress.SetText(FormatC("source=%d", n));
        group.currentIndex = n;
        // A negative read result counts as zero traces, so the shot split sees an empty file.
        const int traces = std::max(0, group.ReadListedFile(n, work, headers, read));
        std::vector<RecordShot> shots = ShotsOfRecord(headers, traces);
        // A file with no shots still gets one default shot, so each file keeps at least one row in
        // the panel.
        if (shots.empty()) shots.emplace_back();
        for (const RecordShot& shot : shots) {
            // The row is made zero-filled before any check. This keeps panel and out aligned with
            // every shot, whether or not it was stacked.
            std::vector<float>& row = panel.emplace_back(static_cast<size_t>(np), 0.0f);
            int32_t receiver = 0;
            // Builds "file, source m (why)". The entry's own name is used when it is in use, and
            // the group's pattern name otherwise.
            const auto named = [&](const std::string& why) {
                const auto& e = group.entries[static_cast<size_t>(n)];
                return FileNameOf(e.inUse == 1 ? e.fileName : group.PatternFileName(n)) +
                       FormatC(", %.2f m (", shot.source) + why + ")";
            };
            if (!shot.startTogether) {
                // A slant stack takes every trace's samples at one time base.
                leftOut.push_back(named(StartApartReason(language)));
            } else if (!shot.traces.empty()) {
                Matrix2D<float> rows;
                std::vector<CTraceHeader> own;
                const int count = CopyShotTraces(work, headers, shot, rows, own);
                // Only the traces within the offset range take part in the stack and in the
                // too-short test.
                const int kept = KeepOffsetRange(rows, own, count, minimumOffset, maximumOffset);
                std::vector<int> used(static_cast<size_t>(kept));
                std::iota(used.begin(), used.end(), 0);
                // A row that cannot hold a peak stays empty, named.
                const std::string tooShort = TooShortReasonOf(language, rows, own, used, ws.contour.endFrequency);
                // A single trace or a too-short record is named and keeps a zero row. With no
                // trace in range and no too-short reason, the zero row stays without a message.
                if (kept == 1 || !tooShort.empty()) {
                    leftOut.push_back(named(kept == 1 ? OneTraceStackReason(language) : tooShort));
                } else if (kept > 0) {
                    // The output receiver is the midpoint of the first and last kept receivers,
                    // summed in 64 bits. Example: 1000 and 5000 give 3000.
                    const int64_t first = own[0].receiverHundredths;
                    const int64_t last = own[static_cast<size_t>(kept - 1)].receiverHundredths;
                    receiver = static_cast<int32_t>((first + last) / 2);
                    TauPStackRecord(rows, own, kept, settings, energy, axis, velocityMode);
                    // At most np values are copied. Any shortfall in energy leaves zeros in the
                    // row.
                    std::copy_n(energy.begin(), std::min(energy.size(), row.size()), row.begin());
                    if (const int end = RangeEnd(energy); end != 0) {
                        // value is the slowness at the end where the peak lies, index 0 or np-1.
                        // It is given both as the value and as the bound to widen from.
                        const float value = TauPValue(settings, end < 0 ? 0 : np - 1);
                        atEnd.push_back(named(RangeEndReason(language, end, value, value)));
                    }
                }
            }
            // The header index is the row's position in the output. The header also carries the
            // receiver midpoint, the interval per slowness and np samples.
            const auto index = static_cast<int32_t>(out.size());
            out.emplace_back().Set(index, receiver, 0, 10, 1, 0.0f, intervalUs, np);
        }
    }
    const int stacked = static_cast<int>(panel.size());
    // Files of several shots can make more rows than files, so the capacity is checked again
    // before anything is written.
    if (stacked > store.MaxTraces()) {
        Warn(ui, TracesTooLargeText(language, store.MaxTraces()));
        return 0;
    }
    // Both summaries come after every file has been read. They only inform, and the store is
    // written regardless.
    if (!leftOut.empty()) {
        const char* english =
            leftOut.size() == 1 ? "%d shot of the list is left out of the stack:" : "%d shots of the list are left out of the stack:";
        Warn(ui, FormatC(Msg(language, english, "リストの %d ショットはスタックに含まれていません:")
                             .c_str(),
                         static_cast<int>(leftOut.size())) +
                     FileNamesText(language, leftOut));
    }
    if (!atEnd.empty()) {
        Warn(ui, FormatC(Msg(language, atEnd.size() == 1 ? "%d stacked shot has no peak of semblance within the range:"
                                                         : "%d stacked shots have no peak of semblance within the range:",
                             "%d ショットのスタックは範囲内にセンブランスのピークがありません:")
                             .c_str(),
                         static_cast<int>(atEnd.size())) +
                     FileNamesText(language, atEnd));
    }

    for (int n = 0; n < stacked; ++n) {
        const auto row = store.current.rows.Row(store.current.rows.RowLow() + n);
        // The whole row is cleared first, so samples beyond np from the previous data do not
        // remain.
        std::fill(row.begin(), row.end(), 0.0f);
        const std::vector<float>& from = panel[static_cast<size_t>(n)];
        std::copy(from.begin(), from.end(), row.begin());
        store.current.headers[static_cast<size_t>(n)] = out[static_cast<size_t>(n)];
    }
    // The parameters describe the stack: one trace per shot and one sample per slowness.
    store.Params().traceCount = stacked;
    store.Params().samplesPerTrace = np;
    store.Params().sampleInterval = intervalUs * 0.001f;
    store.ComputeTraceMaxima();
    // Settings are saved only when a stack was written.
    SaveTauPSettings(ws.profile(), settings);
    return stacked;
}

// ---------------------------------------------------------------------------------------------
// "Velocity analysis (tau-p)"

std::string TauPResultText(int language, float velocityMs, float averageSemblance)
{
    // A velocity of 0 is the code for p = 0, where no finite velocity exists.
    if (velocityMs == 0.0f) {
        return FormatC(Msg(language, "The semblance is largest at p = 0 (no finite velocity). \n Average semblance=%f",
                           "センブランスは p = 0 (有限の速度なし) で最大です。 \n 平均センブランス=%f")
                           .c_str(),
                       static_cast<double>(averageSemblance));
    }
    return FormatC(Msg(language, "The phase velocity of maximum semblance is %fm/s. \n Average semblance=%f",
                       "最大センブランスの位相速度は %fm/s です。 \n 平均センブランス=%f")
                       .c_str(),
                   static_cast<double>(velocityMs), static_cast<double>(averageSemblance));
}

std::string TauPRangeEndText(int language, int end, float firstP, float lastP, float velocityMs,
                             std::span<const double> positions, double source)
{
    // p is the slowness at the end where the semblance peaks. from starts there too and moves only
    // when the receivers are all on one side.
    const float p = end < 0 ? firstP : lastP;
    float from = p;
    // Receivers all on the side of the source the slownesses do not look to: the wave's p has
    // the other sign, whichever end the semblance is largest at; the range widens towards it.
    const bool ahead = std::all_of(positions.begin(), positions.end(), [source](double x) { return x > source; });
    const bool behind = std::all_of(positions.begin(), positions.end(), [source](double x) { return x < source; });
    // Example: firstP = 0.001 with every receiver behind the source sets end to -1 and from to
    // firstP, so the advice is to widen below the first slowness.
    const bool otherSign = (firstP > 0.0f && behind) || (lastP < 0.0f && ahead);
    if (otherSign) {
        end = firstP > 0.0f ? -1 : 1;
        from = end < 0 ? firstP : lastP;
    }
    std::string text = FormatC(Msg(language, "No phase velocity of maximum semblance (%.1f m/s at p = %g): ",
                                   "最大センブランスの位相速度は得られません (%.1f m/s, p = %g): ")
                                   .c_str(),
                               static_cast<double>(velocityMs), static_cast<double>(p));
    text += RangeEndReason(language, end, p, from) + " !";
    if (otherSign) {
        text += Msg(language, "\n The receivers lie on the other side of the source: its waves take p of the other sign.",
                    "\n 受振点は震源の反対側にあります: その波の p は逆の符号です。");
    }
    return text;
}

int OnVelocityAnalysisTauP(CommandContext& c)
{
    Workspace& ws = c.ws;
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    RecordShape r;
    // CheckedRecord fills r with the record's traces, samples and interval, or refuses with its
    // own message.
    if (!CheckedRecord(ws, c.ui, r)) return 0;

    TauPSettings& settings = ws.tauP;
    CTauPTransformDlg dlg;
    if (!RunTauPDialog(dlg, settings, c.ui, language)) return 0;
    // The dialog's values go into the workspace settings before the slowness count is taken from
    // the dialog.
    StoreTauPDialog(dlg, settings);
    const int slownesses = CTauPTransformDlg::NumberOfP(dlg.minP, dlg.maxP, dlg.interval);
    // Each slowness takes one panel row, so the count is capped at the store's trace limit.
    // Example: 3000 slownesses with a limit of 2048 analyse 2048 and report 952 more.
    const int np = std::min(slownesses, store.MaxTraces());
    if (np <= 0) {
        Warn(c.ui, SlownessIntervalRefusal(language));
        return 0;
    }

    // A copy of the record (its first shot when it holds several), each trace scaled to its own
    // peak; the record is only read. A slant stack takes every trace at one time base: traces
    // that start apart are refused.
    // A record too short for one period of the end frequency, or a shot of one trace, holds no
    // peak of semblance at any slowness.
    const RecordForAnalysis shot(store.current.rows, store.current.headers, r.traces, ShotNeed::FirstShotOneStart);
    // Refused shows its own message when the record cannot be analysed.
    if (shot.Refused(language, c.ui, ws.contour.endFrequency)) return 0;
    const bool firstShot = shot.FirstShotOnly();
    // When only the first shot is analysed, the trace count shrinks to that shot's traces.
    if (firstShot) r.traces = shot.Traces();
    if (r.traces < 2) {
        Warn(c.ui, NotAnalysedText(language, OneTraceStackReason(language)));
        return 0;
    }
    const Matrix2D<float>& rows = shot.Rows();
    Matrix2D<float> input(0, r.traces - 1, 0, r.samples - 1);
    for (int t = 0; t < r.traces; ++t) {
        const auto from = rows.Row(rows.RowLow() + t);
        const auto to = input.Row(t);
        float peak = 0.0f;
        // The peak is the largest absolute sample. A trace that is all zero stays zero instead of
        // being divided by zero.
        for (int k = 0; k < r.samples; ++k) peak = std::max(peak, std::fabs(from[static_cast<size_t>(k)]));
        for (int k = 0; k < r.samples; ++k) {
            to[static_cast<size_t>(k)] = peak > 0.0f ? from[static_cast<size_t>(k)] / peak : 0.0f;
        }
    }
    std::vector<double> positions;
    ReceiverPositions(ws, r.traces, positions);
    double source = SourceReference(ws);
    if (firstShot) {
        // The first shot's own receiver positions and source replace the workspace's, converting
        // hundredths to metres.
        for (int t = 0; t < r.traces; ++t) positions[static_cast<size_t>(t)] = shot.Headers()[static_cast<size_t>(t)].receiverHundredths * 0.01;
        source = shot.Source();
    }
    ViewProgressText progress(c.view);
    progress.SetText(kTauPTransformText);
    Matrix2D<float> panel(0, np - 1, 0, r.samples - 1);
    CTauPTransformDlg::SlantStack(input, panel, dlg.minP, dlg.interval, np, r.samples, r.traces, r.interval, positions,
                                  source, dlg.method, 0);

    // velocity: 1/p in km/s, metres: 1000/p in m/s; both 0 at p = 0 (no finite velocity).
    std::vector<float> energy(static_cast<size_t>(np)), velocity(static_cast<size_t>(np)), metres(static_cast<size_t>(np));
    int best = 0;
    for (int i = 0; i < np; ++i) {
        double sum = 0.0;
        // Energy is the mean square of the stacked row. A non-finite result counts as 0 so it
        // cannot win the search.
        for (const float v : panel.Row(i)) sum += static_cast<double>(v) * v;
        const auto e = static_cast<float>(sum / r.samples);
        energy[static_cast<size_t>(i)] = std::isfinite(e) ? e : 0.0f;
        const float p = dlg.minP + static_cast<float>(i) * dlg.interval;
        velocity[static_cast<size_t>(i)] = p != 0.0f ? 1.0f / p : 0.0f;
        metres[static_cast<size_t>(i)] = p != 0.0f ? 1000.0f / p : 0.0f;
        // The strict comparison keeps the first of equal energies, matching RangeEnd.
        if (energy[static_cast<size_t>(i)] > energy[static_cast<size_t>(best)]) best = i;
    }
    const float largest = energy[static_cast<size_t>(best)];
    double sum = 0.0;
    for (float& e : energy) {
        // Dividing by the largest energy makes the best slowness 1. When every energy is 0, the
        // values stay as they are. The average is taken of the normalised values.
        if (largest > 0.0f) e /= largest;
        sum += e;
    }
    const auto average = static_cast<float>(sum / np);
    progress.SetText({});

    // The result is not checked because WriteVelocityFile reports its own failure, and the
    // analysis goes on.
    WriteVelocityFile(ws, c.ui, velocity, energy);
    if (ws.olvenarLink) {
        std::vector<float> x, y;
        // At most kCurvePoints points are sent. The p = 0 entry is skipped, so the curve may hold
        // fewer than np points.
        for (int i = 0; i < np && static_cast<int>(x.size()) < COlvenarLink::kCurvePoints; ++i) {
            if (metres[static_cast<size_t>(i)] == 0.0f) continue;  // p = 0: no finite velocity
            x.push_back(metres[static_cast<size_t>(i)]);
            y.push_back(energy[static_cast<size_t>(i)]);
        }
        ws.olvenarLink->PutCurve(static_cast<int>(x.size()), x.data(), y.data(), kTauPVelocityLabel,
                                 kTauPSemblanceLabel);
        ws.olvenarLink->Launch(kTauPViewerData, "", LaunchServicesOf(ws, c.ui));
    }

    ResetDisplayFilter(ws.displayFilter);
    store.PushUndo();
    // Warns about the part of the slowness range that the cap on np cut off.
    if (slownesses > np) {
        // One slowness a trace of the store: the rest of the range is not analysed.
        Warn(c.ui, FormatC(Msg(language,
                               "The analysis holds at most %d slownesses (MAXTRACES): %d slownesses from p = %f on "
                               "were not analysed.",
                               "解析できるスローネスは %d 個まで (MAXTRACES) です: %d 個 (p = %f 以降) は解析されません"
                               "でした。")
                               .c_str(),
                           np, slownesses - np, static_cast<double>(dlg.minP + static_cast<float>(np) * dlg.interval)));
    }
    shot.TellFirstShot(language, c.ui);
    // A largest semblance at the first or last slowness is the edge of the range, not an answer.
    if (const int end = RangeEnd(energy); end != 0) {
        Warn(c.ui, TauPRangeEndText(language, end, dlg.minP, dlg.minP + static_cast<float>(np - 1) * dlg.interval,
                                    metres[static_cast<size_t>(best)], positions, source));
        return 1;
    }
    c.ui.Message(TauPResultText(language, metres[static_cast<size_t>(best)], average), MsgButtons::Ok,
                 MsgIcon::Info);
    return 1;
}

void AddTauPCommands(CommandTable& t)
{
    // Registers the analysis under "surfacewave" at position 40, with English and Japanese titles,
    // and always enabled.
    t.Add(cmd::kVelocityAnalysisTauP, "surfacewave", 40, "Velocity analysis (tau-p)", "速度解析 (tau-p)",
          OnVelocityAnalysisTauP, kRuleAlways);
}

}  // namespace velk
