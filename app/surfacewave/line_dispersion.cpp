// The file group's dispersion analyses: common source, one CMP and every CMP of the line
// (declared with the group's seams in surfacewave_seams.h).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <vector>

#include "app/dsp/data_kind.h"
#include "app/formats/document.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/line_curves.h"
#include "app/surfacewave/record_shots.h"
#include "app/surfacewave/surfacewave_seams.h"
#include "app/survey/exchange_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/workspace.h"
#include "formats/eight_header.h"
#include "formats/format_support.h"
#include "formats/seg2.h"
#include "platform/atomic_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "surfacewave/cmp_dispersion.h"
#include "surfacewave/cmp_phase_velocity_dlg.h"
#include "surfacewave/phase_difference.h"
#include "surfacewave/phase_velocity.h"
#include "surfacewave/phase_velocity_curve_dlg.h"
#include "surfacewave/phase_velocity_dlg.h"
#include "survey/file_group.h"
#include "survey/olvenar_link.h"
#include "survey/sibling_launch.h"
#include "traveltime/traveltime_set.h"

namespace velk {

namespace {

// The group counts as loaded only when dataLoaded is exactly 1.
bool Loaded(const Workspace& ws) { return ws.fileGroup.dataLoaded == 1; }

std::string WorkingPath(const Workspace& ws, const std::string& name)
{
    return (std::filesystem::path(ws.workingFolder) / name).string();
}

// Writes text through an atomic file; a failure is reported and the caller goes on either way.
void WriteText(Workspace& ws, UiHost& ui, const std::string& name, const std::string& text)
{
    const std::string path = WorkingPath(ws, name);
    AtomicFileWriter out(path);
    if (!out.Failed()) {
        out.Write(text);
        if (out.Commit()) return;
    }
    ui.Message(FileSaveFailedMessage(ws.startup.language, path, out), MsgButtons::Ok, MsgIcon::Error);
}

// Dialog 225 with the bin size (and, for one CMP, the CMP distance); false on Cancel.
bool AskCmpDialog(UiHost& ui, int language, bool oneCmp, CCmpPhaseVelocityDlg& dlg)
{
    // The CMP-distance caption is shown only for one CMP; the third field has no caption.
    dlg.captions = {Msg(language, "Bin size (CMP interval)", "ビンサイズ (CMP間隔)"),
                    oneCmp ? Msg(language, "CMP distance", "CMP距離") : std::string(), std::string()};
    // Defaults are set on each call: bin 4, CMP distance 0 and the cross-correlation method.
    dlg.values = {4.0f, 0.0f, 0.0f};
    dlg.method = kCmpCrossCorrelation;
    DialogRequest r = dlg.Request(language);
    return ui.RunDialog(r);
}

// Dialog 205 over the phase-difference parameters, with the resolution and separations of a
// CMP analysis; false on Cancel.
bool AskPairCurveDialog(UiHost& ui, int language, PhaseDifferenceParameters& p, int maxSeparation,
                        CPhaseVelocityCurveDlg& dlg)
{
    // The dialog starts from p, then its resolution and separation range are set for a CMP
    // analysis.
    dlg.Load(p);
    dlg.resolution = 1;
    dlg.minSeparation = 1;
    // The largest separation offered is held to 1..400: a group of 600 members offers 400, an
    // empty one 1.
    dlg.maxSeparation = std::clamp(maxSeparation, 1, 400);
    DialogRequest r = dlg.Request(language);
    if (!ui.RunDialog(r)) return false;
    // p is updated only after OK, so Cancel leaves it as it was.
    dlg.Store(p);
    return true;
}

CmpPairOptions PairOptions(const CCmpPhaseVelocityDlg& cmp, const PhaseDifferenceParameters& p)
{
    CmpPairOptions o;
    // The method is held to 0..2; offsets 0 and 1e7 leave the CMP offset range open, while the
    // pair minimum comes from the dialog.
    o.method = std::clamp(cmp.method, 0, 2);
    o.bin = cmp.values[0];
    o.minimumOffset = 0.0;
    o.maximumOffset = 1.0e7;
    o.pairMinimumOffset = p.minimumOffset;
    return o;
}

// Rows and headers into the store from trace 0 (the caller has pushed undo).
void StoreTraces(Workspace& ws, const std::vector<std::vector<float>>& traces, const std::vector<CTraceHeader>& headers,
                 float intervalMs)
{
    WaveformStore& store = ws.store;
    // Traces past the store's capacity are dropped; callers warn about them.
    const int n = std::min(static_cast<int>(traces.size()), store.MaxTraces());
    int samples = 0;
    for (int i = 0; i < n; ++i) {
        const auto row = store.current.rows.Row(store.current.rows.RowLow() + i);
        // Each row is cleared first so a shorter trace leaves no old samples behind.
        std::fill(row.begin(), row.end(), 0.0f);
        const auto& t = traces[static_cast<size_t>(i)];
        const size_t m = std::min(t.size(), row.size());
        std::copy_n(t.begin(), m, row.begin());
        CTraceHeader h = headers[static_cast<size_t>(i)];
        // Each header keeps the number of samples actually copied, and the record's trace length
        // becomes the longest of them.
        h.samples = static_cast<int32_t>(m);
        store.current.headers[static_cast<size_t>(i)] = h;
        samples = std::max(samples, static_cast<int>(m));
    }
    CParameterSet& p = store.Params();
    // traceCount becomes n, so rows left from an earlier record lie outside the count.
    p.traceCount = n;
    p.samplesPerTrace = samples;
    p.sampleInterval = intervalMs;
    store.dataKind() = kTimeDomain;
    store.ComputeTraceMaxima();
}

// For its lifetime, the members of the group whose traces hold less than one period of the end
// frequency after the shot are out of a CMP analysis (their cells unused, so that no pair takes
// them); they are named with why, as the line analyses name theirs.
class TooShortMembersLeftOut {
public:
    TooShortMembersLeftOut(Workspace& ws, UiHost& ui) : g_(ws.fileGroup)
    {
        const int language = ws.startup.language;
        // held keeps, per file, the longest time after the shot over its used traces.
        std::map<int, double> held;  // file index -> ms after the shot
        for (const auto& row : g_.table) {
            for (const CTraceEntry& e : row) {
                // Only used entries with samples and a file index take part.
                if (e.use != 1 || e.hasSamples != 1 || e.fileIndex < 0) continue;
                const double end = HeldAfterShotMs(e.samples, e.header, 0, 0.0);
                // A trace whose time after the shot is NaN is ignored, so a file with only such
                // traces is never left out.
                if (std::isnan(end)) continue;
                const auto [at, added] = held.emplace(e.fileIndex, end);
                // A repeated file keeps its largest time, so a file is out only when even its
                // longest trace is short.
                if (!added) at->second = std::max(at->second, end);
            }
        }
        std::vector<std::string> named;
        for (const auto& [file, ms] : held) {
            if (!ShorterThanOnePeriod(ms, ws.contour.endFrequency)) continue;
            // An index inside the entry list gives the member's file name; any other is shown as
            // '#' with the one-based index.
            const std::string name = file < std::min(g_.entryCount, CFileGroup::kMaxFiles)
                                         ? FileNameOf(g_.entries[static_cast<size_t>(file)].fileName)
                                         : FormatC("#%d", file + 1);
            named.push_back(name + " (" + TooShortReason(language, ms) + ")");
            for (auto& row : g_.table) {
                for (CTraceEntry& e : row) {
                    // Every used entry of the file is switched off and remembered, so that exactly
                    // those are restored.
                    if (e.use == 1 && e.fileIndex == file) e.use = 0, unused_.push_back(&e);
                }
            }
        }
        if (!named.empty()) {
            WarnFilesLeftOut(ui, language, "%d of %d files are left out of the CMPs:", "%d / %d 個のファイルは CMP に含まれていません:",
                             g_.entryCount, named);
        }
    }
    ~TooShortMembersLeftOut()
    {
        // Only the entries switched off here are turned back on; the remembered pointers require
        // the table's entries to stay in place while the object lives.
        for (CTraceEntry* e : unused_) e->use = 1;
    }
    // Not copyable, so each switched-off entry is restored once.
    TooShortMembersLeftOut(const TooShortMembersLeftOut&) = delete;
    TooShortMembersLeftOut& operator=(const TooShortMembersLeftOut&) = delete;

private:
    CFileGroup& g_;
    std::vector<CTraceEntry*> unused_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Common source


int CommonSourceDispersion(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    CFileGroup& g = ws.fileGroup;
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    // At most kMaxShots members are analysed; the rest are counted for TellSourcesLeftOut.
    const int files = std::min(g.entryCount, static_cast<int>(CTraveltimeSet::kMaxShots));
    // Nothing is analysed or written when the group is not loaded, the store is not allocated or
    // the list is refused.
    if (files <= 0 || !Loaded(ws) || !store.IsAllocated() || RefuseUnfitList(ws, ui, false)) return 0;

    PhaseDifferenceParameters parameters;
    const LaunchServices launch = LaunchServicesOf(ws, ui);
    PairCurveContext dc{ui, language, &progress, ws.olvenarLink.get(), &ws.programPaths.quessil, &launch};
    Matrix2D<float> rows(0, store.MaxTraces() - 1, 0, store.RowLength() - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(store.MaxTraces()));
    std::vector<float> velocities, frequencies;
    bool stopped = false;  // a shot gather beyond the trace capacity
    // Each member from its own traces, as "Phase velocity (2D : automatic)" does, one curve per
    // shot it holds; per curve its file and why it has none.
    const GroupReadContext read = MakeGroupReadContext(ws, ui);
    std::vector<LineCurve> curves;
    std::vector<std::string> names, why;
    bool asked = false;  // dialog 205 was shown
    for (int n = 0; n < files; ++n) {
        progress.SetText(FormatC("source=%d", n));
        bool full = false;
        std::string path;
        // full tells that the gather went beyond the trace capacity; one such member is enough for
        // the warning at the end.
        const int count = g.ShotRecordGather(n, rows, headers, &path, read, &full);
        stopped = stopped || full;
        std::vector<RecordShot> shots = ShotsOfRecord(headers, count);
        // A member that gave no shot still adds one curve without points, so it is counted as
        // giving none.
        if (shots.empty()) shots.emplace_back();  // not read: counted without a curve
        for (const RecordShot& shot : shots) {
            // curves, names and why grow together, one entry per shot, so index k gives the file
            // and reason of curves[k].
            LineCurve& c = curves.emplace_back();
            names.push_back(FileNameOf(path));
            std::string& reason = why.emplace_back();
            c.position = static_cast<float>(shot.source);
            // Fewer than two traces give no curve and no reason, so the shot is counted but not
            // listed.
            if (shot.traces.size() < 2) continue;
            // The phase difference of neighbouring traces is of one time window.
            if (!shot.startTogether) {
                reason = StartApartReason(language);
                continue;
            }
            Matrix2D<float> own;
            std::vector<CTraceHeader> ownHeaders;
            const int traces = CopyShotTraces(rows, headers, shot, own, ownHeaders);
            std::vector<int> used(static_cast<size_t>(traces));
            std::iota(used.begin(), used.end(), 0);
            // A non-empty reason from TooShortReasonOf leaves the shot without a curve but with
            // that reason.
            reason = TooShortReasonOf(language, own, ownHeaders, used, ws.contour.endFrequency);
            if (!reason.empty()) continue;
            // The bin count follows the first trace's sample count, at least 1.
            const int bins = PhaseDifferenceBins(std::max(ownHeaders[0].samples, 1));
            velocities.assign(static_cast<size_t>(bins), 0.0f);
            frequencies.assign(static_cast<size_t>(bins), 0.0f);
            // The last argument is 0 only until the first dialog has been shown; every later shot
            // passes 1.
            const int kept = PhaseDifferenceCurve(dc, parameters, own, ownHeaders, traces, kCommonSourceFileName,
                                                  velocities, frequencies, asked ? 1 : 0);
            if (!asked && kept == 0) return 0;  // Cancel on the first dialog
            asked = true;
            // Only bins with a positive velocity become points, each with code 1 and F 0.
            for (int k = 0; k < std::min(kept, bins); ++k) {
                if (velocities[static_cast<size_t>(k)] > 0.0f) {
                    c.points.push_back({frequencies[static_cast<size_t>(k)], velocities[static_cast<size_t>(k)], 1, 0.0f});
                }
            }
        }
    }
    // PutLineCurves keeps only curves with points; the filled set is then written as
    // kCommonSourceFileName in the result folder.
    PutLineCurves(ws.curveSet, curves);
    WriteLineCurves(ws, ui, kCommonSourceFileName);
    TellSharedPositions(ui, language, curves, names);
    if (stopped) ui.Message(GatherTooLargeText(language, store.MaxTraces()), MsgButtons::Ok, MsgIcon::Warning);
    const auto empty = std::count_if(curves.begin(), curves.end(), [](const LineCurve& c) { return c.points.empty(); });
    // Members beyond the curves' capacity, and shots beyond it.
    const int made = static_cast<int>(curves.size()) - static_cast<int>(empty);
    // The argument makes sources − kMaxShots equal the members beyond those analysed plus the
    // curves beyond capacity: with 9 members left out and made within capacity it is kMaxShots +
    // 9, so 9 are reported.
    TellSourcesLeftOut(ui, language,
                       CTraveltimeSet::kMaxShots + g.entryCount - files + std::max(0, made - CTraveltimeSet::kMaxShots));
    TellCurvesMissing(ui, language, curves, names, why, false);
    // Returns the number of members analysed, even when some gave no curve.
    return files;
}

// ---------------------------------------------------------------------------------------------
// One CMP


int OneCmpDispersion(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    CFileGroup& g = ws.fileGroup;
    const int language = ws.startup.language;
    if (!Loaded(ws) || !ws.store.IsAllocated() || RefuseUnfitList(ws, ui, true)) return 0;
    CCmpPhaseVelocityDlg cmpDlg;
    // Cancel on either dialog returns 0 before any member is left out or anything is written.
    if (!AskCmpDialog(ui, language, true, cmpDlg)) return 0;
    PhaseDifferenceParameters parameters;
    CPhaseVelocityCurveDlg curveDlg;
    if (!AskPairCurveDialog(ui, language, parameters, g.entryCount, curveDlg)) return 0;

    // Too-short members stay out of the pairs until the function returns, when their entries are
    // switched back on.
    const TooShortMembersLeftOut tooShort(ws, ui);
    CmpPairOptions options = PairOptions(cmpDlg, parameters);
    // Pair traces are kept so each separation's gather can be written and stored below.
    options.keepPairTraces = true;
    // The CMP is the entered distance less half a bin: distance 20 m with bin 4 m gives 18 m.
    const double cmp = cmpDlg.values[1] - cmpDlg.values[0] / 2.0;
    const CmpSpectra spectra(g, curveDlg.resolution);
    // Separations run from 1 to the dialog's largest; the analysis's progress text is passed on to
    // the sink.
    const MultiSeparationResult result = MultiSeparationCurve(
        g, spectra, cmp, 1, curveDlg.maxSeparation, options, [&progress](const std::string& t) { progress.SetText(t); });
    // The analysis log is written even when no point was found.
    WriteText(ws, ui, kMultiSeparationFileName, result.log);

    if (parameters.showPhaseVelocityCurve != 0 && !result.points.empty()) {
        std::vector<float> x, y, z;
        for (const CmpCurvePoint& p : result.points) {
            // At most kMaxCmpCurvePoints points are sent, each as frequency and velocity with z 0.
            if (static_cast<int>(x.size()) >= kMaxCmpCurvePoints) break;
            x.push_back(p.frequency), y.push_back(p.velocity), z.push_back(0.0f);
        }
        SendCurveToQuessilNamed(ws.programPaths.quessil, static_cast<int>(x.size()), x, y, z, " ",
                                kMultiSeparationFileName, LaunchServicesOf(ws, ui));
    }
    // The phase-difference method has no pair gathers, so it ends here, as does a result with no
    // separation kept.
    if (options.method == kCmpPhaseDifference || result.kept.empty()) return 0;

    // Per separation its pair gather (one trace per pair, then the mean trace).
    const float intervalUs = static_cast<float>(spectra.IntervalMs() * 1000.0);
    std::vector<std::vector<float>> traces;
    std::vector<CTraceHeader> headers;
    // traces and headers are cleared for each separation, so after the loop they hold the last
    // separation's gather.
    for (const CmpSeparationGather& s : result.kept) {
        traces.clear(), headers.clear();
        const CmpPairGatherResult& r = s.gather;
        const int samples = static_cast<int>(r.meanTrace.size());
        for (size_t i = 0; i < r.pairTraces.size(); ++i) {
            traces.push_back(r.pairTraces[i]);
            headers.push_back(CmpPairTraceHeader(cmp, static_cast<int>(i), samples, intervalUs));
        }
        traces.push_back(r.meanTrace);
        headers.push_back(CmpMeanTraceHeader(cmp, samples, intervalUs));
        const int nt = static_cast<int>(traces.size());
        // The gather matrix has one row per pair plus the mean trace, and at least one sample.
        Matrix2D<float> rows(0, nt - 1, 0, std::max(samples, 1) - 1);
        for (int i = 0; i < nt; ++i) std::copy(traces[static_cast<size_t>(i)].begin(), traces[static_cast<size_t>(i)].end(), rows.Row(i).begin());
        const bool coherence = options.method == kCmpCoherence;
        // %f writes the CMP with six decimals, e.g. 'cmp18.000000_separation3.coh'.
        const std::string name = FormatC(coherence ? "cmp%f_separation%d.coh" : "cmp%f_separation%d.8hd", cmp, s.separation);
        const std::string path = WorkingPath(ws, name);
        // Coherence gathers go to SEG2, others to the eight-header format; a failed file is
        // reported and the next separation still runs.
        const WriteStatus status = coherence ? WriteSeg2File(path, rows, headers, nt, 4, 1.0f)
                                             : WriteEightHeaderFile(path, rows, headers, nt);
        if (!status.ok) {
            ui.Message(FileSaveFailedMessage(language, path, status), MsgButtons::Ok, MsgIcon::Error);
        }
    }
    // The store keeps the last gather (the caller has pushed undo).
    if (static_cast<int>(traces.size()) > ws.store.MaxTraces()) {
        ui.Message(TracesTooLargeText(language, ws.store.MaxTraces()), MsgButtons::Ok, MsgIcon::Warning);
    }
    StoreTraces(ws, traces, headers, static_cast<float>(spectra.IntervalMs()));
    // Returns the number of traces now in the store.
    return ws.store.TraceCount();
}

// ---------------------------------------------------------------------------------------------
// Every CMP


int CmpDispersion(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    CFileGroup& g = ws.fileGroup;
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    // Besides a loaded group, at least one CDP position is needed.
    if (!Loaded(ws) || !store.IsAllocated() || g.cdpCount <= 0 || RefuseUnfitList(ws, ui, true)) {
        return 0;
    }
    CCmpPhaseVelocityDlg cmpDlg;
    if (!AskCmpDialog(ui, language, false, cmpDlg)) return 0;
    PhaseDifferenceParameters parameters;
    CPhaseVelocityCurveDlg curveDlg;
    // Passing 1 makes the dialog's largest separation start at 1.
    if (!AskPairCurveDialog(ui, language, parameters, 1, curveDlg)) return 0;

    // Too-short members are out of every CMP until the function returns.
    const TooShortMembersLeftOut tooShort(ws, ui);
    const CmpPairOptions options = PairOptions(cmpDlg, parameters);
    const CmpSpectra spectra(g, curveDlg.resolution);
    const std::vector<double> positions =
        CmpPositions(g.cdpPositions[0] * 0.01, g.cdpPositions[static_cast<size_t>(g.cdpCount - 1)] * 0.01, options.bin);
    const std::vector<CmpLineCurve> lines =
        CmpLineCurves(g, spectra, positions, curveDlg.minSeparation, std::max(curveDlg.minSeparation, curveDlg.maxSeparation),
                      options, parameters.minimumFrequency, parameters.maximumFrequency);

    // Store traces and curves are numbered apart: a CMP without points has neither.
    const float intervalUs = static_cast<float>(spectra.IntervalMs() * 1000.0);
    std::vector<std::vector<float>> traces;
    std::vector<CTraceHeader> headers;
    std::vector<LineCurve> curves;
    bool tooMany = false;
    int cmpsLeftOut = 0;  // CMPs with a curve beyond the table's capacity
    double firstLeftOut = 0.0;
    int withoutCurve = 0;  // CMPs whose pairs gave no point
    for (size_t i = 0; i < lines.size(); ++i) {
        const CmpLineCurve& line = lines[i];
        // A CMP without points gives neither a trace nor a curve and is only counted.
        if (line.points.empty()) {
            ++withoutCurve;
            continue;
        }
        // Once the curves reach kMaxShots, further CMPs with points are only counted, and the
        // first one's position is kept for the message.
        if (static_cast<int>(curves.size()) >= CTraveltimeSet::kMaxShots) {
            if (cmpsLeftOut++ == 0) firstLeftOut = line.cmp;
            continue;
        }
        progress.SetText(FormatC("CMP=%fm nt=%d     ", line.cmp, static_cast<int>(line.points.size())));
        if (!line.trace.empty()) {
            // A trace is kept only while the store has room; later traces set tooMany, while their
            // curves are still kept.
            if (static_cast<int>(traces.size()) < store.MaxTraces()) {
                CTraceHeader h = CmpMeanTraceHeader(line.cmp, static_cast<int>(line.trace.size()), intervalUs);
                // With cross-correlation the header keeps the CMP's index among all positions,
                // which differs from its store index once a CMP has been skipped.
                if (options.method == kCmpCrossCorrelation) h.traceNumber = static_cast<int32_t>(i);
                traces.push_back(line.trace);
                headers.push_back(h);
            } else {
                tooMany = true;
            }
        }
        LineCurve c;
        c.position = static_cast<float>(line.cmp);
        for (const CmpCurvePoint& p : line.points) c.points.push_back({p.frequency, p.velocity, 1, 0.0f});
        curves.push_back(std::move(c));
    }
    // Missing curves are reported before the early return, so a line with no curve still gets the
    // message.
    TellCurvesMissing(ui, language, withoutCurve, static_cast<int>(lines.size()), true);
    // With no curve the store and the curve set are left as they were.
    if (curves.empty()) return 0;
    if (!traces.empty()) {
        store.PushUndo();  // the CMP traces replace the record
        StoreTraces(ws, traces, headers, static_cast<float>(spectra.IntervalMs()));
    }
    // The curve set is replaced and written even when no trace went to the store.
    PutLineCurves(ws.curveSet, curves);
    WriteLineCurves(ws, ui, kCmpFileName);
    if (tooMany) ui.Message(TracesTooLargeText(language, store.MaxTraces()), MsgButtons::Ok, MsgIcon::Warning);
    if (cmpsLeftOut > 0) {
        ui.Message(FormatC(Msg(language,
                               "The CMP curves hold at most %d CMPs: %d CMPs from %.2f m on were not stored.",
                               "CMP の曲線は %d 個までです: %d 個の CMP (%.2f m 以降) は保存されませんでした。")
                               .c_str(),
                           CTraveltimeSet::kMaxShots, cmpsLeftOut, firstLeftOut),
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    // Returns the number of CMP curves stored.
    return static_cast<int>(curves.size());
}

}  // namespace velk
