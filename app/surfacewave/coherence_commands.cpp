// The trace-pair operations of the processing menu and the group commands of the surface-wave
// subsystem: CWaveOperations::CorrelateWithReference and CoherenceSelected, CrossCorrelationGathers,
// ForwardFourierAll and WriteGpsGeometry (declared in surfacewave_seams.h), and the rows of the
// microtremor-array commands (spac_commands.h).

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/dsp/filter_test.h"
#include "app/formats/document.h"
#include "app/formats/load_setup.h"
#include "app/operations.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/record_shots.h"
#include "app/surfacewave/spac_commands.h"
#include "app/surfacewave/surfacewave_seams.h"
#include "app/survey/file_list_commands.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "base/shot_groups.h"
#include "dsp/band_pass.h"
#include "dsp/fourier.h"
#include "formats/format_support.h"
#include "formats/seg2.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "surfacewave/mam_geometry.h"
#include "surfacewave/spac_kernels.h"
#include "surfacewave/trace_pair_kernels.h"

namespace velk {

namespace {

// Shows text in a message box with only an OK button and the warning icon.
void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

// The first `count` samples of row i (within its length) into re, zeros to n; im zero.
void PackRow(const Matrix2D<float>& rows, int i, int count, int n, double* re, double* im)
{
    // Row i counts from the matrix's low row index, so i is a zero-based trace number whatever
    // that index is.
    const std::span<const float> row = rows.Row(rows.RowLow() + i);
    // own is count held to 0..min(n, row length), so a negative count packs nothing and neither
    // the row nor the n-element buffers are overrun; e.g. count 3000, n 2048 and a row of 4096
    // give own 2048.
    const int own = std::clamp(count, 0, std::min(n, static_cast<int>(row.size())));
    for (int j = 0; j < own; ++j) re[j] = row[static_cast<size_t>(j)];
    // Zero padding from own up to n makes the transform input exactly n values long; the imaginary
    // part is cleared in full because each caller reuses its buffers from trace to trace.
    std::fill(re + own, re + n, 0.0);
    std::fill(im, im + n, 0.0);
}

}  // namespace


// Replaces every trace with its cross-correlation against the first selected trace, computed with
// the tabled FFT over one-based arrays; each result keeps half of PowerOfTwoLength(samples, 1)
// lags, which becomes the new trace length. Returns 1 when done, 0 when refused.
int CWaveOperations::CorrelateWithReference()
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    const int reference = FirstSelectedTrace(ws);
    if (reference < 0) {
        Warn(ui, Msg(language, "No reference trace is selected !", "基本波形が指定されていません"));
        return 0;
    }
    // samples is the trace length held to the row length; the 4096 test below reads the unclamped
    // parameter, so a value above 4096 is refused even when rows are shorter.
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    if (store.Params().samplesPerTrace > 4096) {
        Warn(ui, Msg(language, "Cross correlation (up to 2048) takes records of at most 4096 samples !",
                     "相互相関 (2048まで) は 4096 サンプル以下の記録に限られます !"));
        return 0;
    }
    // half is both the number of samples each trace contributes and the number of lags kept; the
    // 2048 in the warning is half of the 4096 limit.
    const int half = PowerOfTwoLength(samples, 1) / 2;
    int n = 0, m = 0;
    // PowerOfTwoAtLeast sets n and m from half; n is the length of each transform, and the cosine
    // table is sized n/4 + 2 for BuildCosTable with m.
    CBandPassDlg::PowerOfTwoAtLeast(half, n, m);
    std::vector<double> table(static_cast<size_t>(n / 4 + 2));
    CBandPassDlg::BuildCosTable(m, table);

    // One-based arrays (elements 1..n).
    std::vector<double> ra(static_cast<size_t>(n) + 1), rp(static_cast<size_t>(n) + 1);
    std::vector<double> ta(static_cast<size_t>(n) + 1), tp(static_cast<size_t>(n) + 1);
    // The +1 offset lets the one-based FftTabled see the reference's first half samples at
    // elements 1..half, zero-padded to n.
    PackRow(store.current.rows, reference, half, n, ra.data() + 1, rp.data() + 1);
    CBandPassDlg::FftTabled(ra.data(), rp.data(), table, m, -1);
    // The reference spectrum is taken once, before the loop; after RectToPolar1 its first array is
    // multiplied and its second subtracted below, so they are used as amplitude and phase.
    CBandPassDlg::RectToPolar1(n, ra.data(), rp.data());

    // Undo is pushed before any row changes; taking the reference spectrum beforehand matters
    // because the loop overwrites the reference row itself when i reaches it.
    store.PushUndo();
    const int traces = store.TraceCount();
    for (int i = 0; i < traces; ++i) {
        progress.SetText(FormatC(" Correlation : trace = %d ", i + 1));
        PackRow(store.current.rows, i, half, n, ta.data() + 1, tp.data() + 1);
        CBandPassDlg::FftTabled(ta.data(), tp.data(), table, m, -1);
        CBandPassDlg::RectToPolar1(n, ta.data(), tp.data());
        // Multiplying amplitudes and subtracting the reference phase forms each trace spectrum
        // times the conjugate of the reference spectrum, whose inverse transform is the
        // cross-correlation with the reference.
        for (int k = 1; k <= n; ++k) {
            ta[static_cast<size_t>(k)] *= ra[static_cast<size_t>(k)];
            tp[static_cast<size_t>(k)] -= rp[static_cast<size_t>(k)];
        }
        CBandPassDlg::PolarToRect1(n, ta.data(), tp.data());
        // Sign +1 runs the inverse of the same tabled transform.
        CBandPassDlg::FftTabled(ta.data(), tp.data(), table, m, 1);
        const std::span<float> row = store.current.rows.Row(store.current.rows.RowLow() + i);
        // Clearing max(samples, half) samples, capped at the row size, removes the old waveform
        // beyond the lags written next.
        std::fill(row.begin(), row.begin() + std::min(row.size(), static_cast<size_t>(std::max(samples, half))), 0.0f);
        for (int j = 0; j < half && j < n && static_cast<size_t>(j) < row.size(); ++j) {
            // One-based output element j+1 goes to sample j with its sign inverted; only the first
            // half lags are kept.
            row[static_cast<size_t>(j)] = static_cast<float>(-ta[static_cast<size_t>(j) + 1]);
        }
        store.current.headers[static_cast<size_t>(i)].samples = half;
    }
    // The record's trace length becomes half, so the display and later operations see only the
    // lags; maxima are then recomputed from the new values.
    store.Params().samplesPerTrace = half;
    store.ComputeTraceMaxima();
    store.dataKind() = kTimeDomain;
    ClampDisplayWindow(ws);
    return 1;
}

// Replaces every trace with its coherency against the first selected trace as a real spectrum of
// n/2 samples, n being PowerOfTwoLength of the reference's sample count; interval fields then hold
// the frequency step. Returns 1 when done, 0 when refused.
int CWaveOperations::CoherenceSelected()
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    const int reference = FirstSelectedTrace(ws);
    if (reference < 0) {
        Warn(ui, Msg(language, "No trace is selected !", "トレースが選択されていません !"));
        return 0;
    }
    // Refused unless the record passes RecordForAnalysis for one shot with one start; Refused
    // gives the reason to the user.
    if (RecordForAnalysis(store.current.rows, store.current.headers, store.TraceCount(), ShotNeed::OneShotOneStart)
            .Refused(language, ui)) {
        return 0;
    }
    const int own = std::clamp(store.current.headers[static_cast<size_t>(reference)].samples, 0, store.RowLength());
    const int n = PowerOfTwoLength(own, 1);
    // The transform must fit inside a row, since up to n coherency values are copied back into it.
    if (n > store.RowLength()) {
        Warn(ui, SamplesTooLargeText(language, store.MaxSample()));
        return 0;
    }
    const float dt = store.Params().sampleInterval;
    if (!IsValidInterval(dt)) {
        Warn(ui, InvalidIntervalMessage(language));
        return 0;
    }
    // df is the frequency step of an n-point transform at interval dt, used for the headers and
    // the display window below.
    const double df = FrequencyStep(n, dt);
    const auto length = static_cast<size_t>(n);
    std::vector<double> ar(length), ai(length), br(length), bi(length);
    PackRow(store.current.rows, reference, own, n, ar.data(), ai.data());
    // The reference spectrum is computed once, before the undo push and the loop, so overwriting
    // the reference row when k reaches it does not change later traces.
    CFourier::Fft(ar.data(), ai.data(), n, 0, 0);

    store.PushUndo();
    const int traces = store.TraceCount();
    std::vector<float> rho(length);
    for (int k = 0; k < traces; ++k) {
        // Each trace contributes its own sample count held to 0..n, zero-padded to n.
        const int count = std::clamp(store.current.headers[static_cast<size_t>(k)].samples, 0, n);
        PackRow(store.current.rows, k, count, n, br.data(), bi.data());
        CFourier::Fft(br.data(), bi.data(), n, 0, 0);
        CoherencyFromSpectra(n, ar, ai, br, bi, rho);
        const std::span<float> row = store.current.rows.Row(store.current.rows.RowLow() + k);
        std::copy_n(rho.begin(), std::min(length, row.size()), row.begin());
        CTraceHeader& h = store.current.headers[static_cast<size_t>(k)];
        h.samples = n / 2;
        // Headers keep the step in thousandths, truncated: df 0.9766 gives 976, while the record
        // parameter below keeps df itself.
        h.intervalUs = static_cast<float>(std::trunc(df * 1000.0));
    }
    CParameterSet& p = store.Params();
    p.samplesPerTrace = n / 2;
    p.sampleInterval = static_cast<float>(df);
    // The window shows n/16 samples by integer division: n 1024 shows 64 samples spanning 64 × df.
    p.samplesShown = n / 16;
    p.shownTime = static_cast<float>(df * (n / 16));
    store.dataKind() = kRealSpectrum;
    store.ComputeTraceMaxima();
    ClampDisplayWindow(ws);
    return 1;
}

// Turns each record of the file group into a cross-correlation gather written beside it as
// <stem>_ccg.sg2; the workspace store is not changed and the result is always 0. Records with
// several shots, or whose traces start apart, are skipped and listed in one warning at the end.
int CrossCorrelationGathers(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    WaveformStore& store = ws.store;
    CFileGroup& group = ws.fileGroup;
    const int language = ws.startup.language;
    // Scratch matrix and headers sized to the store's capacity hold one file at a time; each
    // ReadNthFile overwrites them.
    Matrix2D<float> rows(0, store.MaxTraces() - 1, 0, store.RowLength() - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(store.MaxTraces()));
    std::vector<CTraceHeaderEx> extended(static_cast<size_t>(store.MaxTraces()));
    std::vector<float> peaks(static_cast<size_t>(store.MaxTraces()));
    const GroupReadContext read = MakeGroupReadContext(ws, ui);
    std::vector<std::string> leftOut;  // "name (why)"
    for (int f = 0; f < group.entryCount; ++f) {
        progress.SetText(FormatC("Calculating cross-correlation gathers : index = %d", f));
        std::string path;
        const int traces = group.ReadNthFile(f, rows, headers, extended, &path, read);
        // A member that reads no trace is skipped without being listed.
        if (traces <= 0) continue;
        // The pairs of one shot on one time base, as the gather of a record takes them.
        const std::vector<RecordShot> shots = ShotsOfRecord(headers, traces);
        // Only a record holding a single shot whose traces start together is used; the reason text
        // says which of the two tests failed.
        if (shots.size() > 1 || !shots.front().startTogether) {
            leftOut.push_back(FileNameOf(path) + " (" +
                              (shots.size() > 1 ? SeveralShotsReason(language, static_cast<int>(shots.size()))
                                                : StartApartReason(language)) +
                              ")");
            continue;
        }
        // CrossCorrelationGather takes the rows with their maxima and returns the number of gather
        // traces; none means nothing is written for that file.
        TraceMaxima(traces, peaks, rows, headers);
        const int count = CrossCorrelationGather(ui, language, traces, rows, headers, peaks);
        if (count <= 0) continue;
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // The extension is cut only when the last dot follows the last '/': '/data/rec.sg2' gives
        // '/data/rec', while '/d.v/rec' keeps its full path.
        const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                                         : path;
        const std::string target = stem + "_ccg.sg2";
        const WriteStatus written = WriteSeg2File(target, rows, headers, count, 4, 1.0f);
        // A failed write is reported for that file and the loop goes on with the next one.
        if (!written) ui.Message(FileSaveFailedMessage(language, target, written), MsgButtons::Ok, MsgIcon::Error);
    }
    if (!leftOut.empty()) {
        // The total in the message is the group's whole entry count; leftOut supplies the names
        // listed.
        WarnFilesLeftOut(ui, language, "%d of %d files gave no cross-correlation gather:",
                         "%d / %d 個のファイルは相互相関ギャザーを作れませんでした:", group.entryCount, leftOut);
    }
    return 0;
}

// Averages the amplitude spectra of every group file that matches the first usable one in trace
// count, transform length and interval (within 0.001), and stores the mean as a real spectrum of
// nfft/2 samples in place of the current record. Returns the number of files averaged; 0 leaves
// the store untouched.
int ForwardFourierAll(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    WaveformStore& store = ws.store;
    CFileGroup& group = ws.fileGroup;
    if (group.entryCount < 1) return 0;
    Matrix2D<float> rows(0, store.MaxTraces() - 1, 0, store.RowLength() - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(store.MaxTraces()));
    std::vector<CTraceHeaderEx> extended(static_cast<size_t>(store.MaxTraces()));
    const GroupReadContext read = MakeGroupReadContext(ws, ui);
    // Each trace owns one slice of sums with the row length as stride, so the sum of trace t
    // starts at t × stride.
    const auto stride = static_cast<size_t>(store.RowLength());
    std::vector<double> sums;
    std::vector<CTraceHeader> first;
    std::vector<double> re(stride), im(stride);
    int used = 0, traces = 0, nfft = 0;
    float interval = 0.0f;
    for (int f = 0; f < group.entryCount; ++f) {
        std::string path;
        const int count = group.ReadNthFile(f, rows, headers, extended, &path, read);
        if (count <= 0) continue;
        // The first trace's sample count decides the transform length for the whole file.
        const int samples = std::clamp(headers[0].samples, 0, store.RowLength());
        const int length = PowerOfTwoLength(samples, 1);
        const float dt = headers[0].intervalUs * 0.001f;
        // A file whose transform would not fit a row, or whose interval is invalid, is skipped and
        // never fixes the reference values.
        if (length > store.RowLength() || !IsValidInterval(dt)) continue;
        // After the first used file, every other must match it exactly in traces and length and
        // within 0.001 in interval; mismatching files are skipped without a message.
        if (used > 0 && (count != traces || length != nfft || std::fabs(dt - interval) > 0.001f)) continue;
        // The first usable file fixes traces, nfft and interval, sizes the sums and keeps its
        // headers for the result.
        if (used == 0) {
            traces = count;
            nfft = length;
            interval = dt;
            sums.assign(static_cast<size_t>(traces) * stride, 0.0);
            first.assign(headers.begin(), headers.begin() + traces);
        }
        for (int t = 0; t < traces; ++t) {
            progress.SetText(FormatC("Forward Fourier transform  index = %d trace=%d", f, t));
            const int own = std::clamp(headers[static_cast<size_t>(t)].samples, 0, samples);
            PackRow(rows, t, own, nfft, re.data(), im.data());
            CFourier::Fft(re.data(), im.data(), nfft, 0, 0);
            double* sum = sums.data() + static_cast<size_t>(t) * stride;
            // Amplitudes, not complex values, are summed, so phases of different files cannot
            // cancel.
            for (int j = 0; j < nfft; ++j) sum[j] += std::hypot(re[static_cast<size_t>(j)], im[static_cast<size_t>(j)]);
        }
        ++used;
    }
    // With no usable file nothing is pushed to undo and the store keeps its record.
    if (used == 0) return 0;

    store.PushUndo();
    const double df = FrequencyStep(nfft, interval);
    for (int t = 0; t < traces; ++t) {
        const std::span<float> row = store.current.rows.Row(store.current.rows.RowLow() + t);
        std::fill(row.begin(), row.end(), 0.0f);
        const double* sum = sums.data() + static_cast<size_t>(t) * stride;
        // The mean is sum / used: amplitudes 2, 4 and 6 from three files store 4.
        for (int j = 0; j < nfft; ++j) row[static_cast<size_t>(j)] = static_cast<float>(sum[j] / used);
        CTraceHeader& h = store.current.headers[static_cast<size_t>(t)];
        // Headers start from the first used file's, then take the frequency step in thousandths
        // and nfft/2 samples, as in CoherenceSelected.
        h = first[static_cast<size_t>(t)];
        h.intervalUs = static_cast<float>(std::trunc(df * 1000.0));
        h.samples = nfft / 2;
    }
    CParameterSet& p = store.Params();
    p.traceCount = traces;
    p.tracesShown = traces;
    p.samplesPerTrace = nfft / 2;
    p.sampleInterval = static_cast<float>(df);
    // The window shows nfft/8 samples here.
    p.samplesShown = nfft / 8;
    p.shownTime = static_cast<float>(df * (nfft / 8));
    p.recordKind = 0;
    store.dataKind() = kRealSpectrum;
    store.ComputeTraceMaxima();
    ClampDisplayWindow(ws);
    return used;
}

// Averages each channel's GPS latitude and longitude over the group's files, builds the array
// geometry from those means in the given zone and writes the readings and results to
// GeometryGPS.txt. Returns false when the group or store is empty, a file holds more traces than
// the store, or the geometry step fails.
bool WriteGpsGeometry(Workspace& ws, UiHost& ui, int zone)
{
    WaveformStore& store = ws.store;
    CFileGroup& group = ws.fileGroup;
    const int traces = store.TraceCount();
    if (group.entryCount < 1 || traces < 1) return false;
    Matrix2D<float> rows(0, store.MaxTraces() - 1, 0, store.RowLength() - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(store.MaxTraces()));
    std::vector<CTraceHeaderEx> extended(static_cast<size_t>(store.MaxTraces()));
    const GroupReadContext read = MakeGroupReadContext(ws, ui);
    std::vector<double> latitude(static_cast<size_t>(traces), 0.0), longitude(static_cast<size_t>(traces), 0.0);
    // seen counts, per channel, the readings that gave it a position; it is the divisor of that
    // channel's mean.
    std::vector<int> seen(static_cast<size_t>(traces), 0);
    std::string text;
    for (int f = 0; f < group.entryCount; ++f) {
        std::string path;
        // Extended headers are reset before each read, so a file without positions cannot reuse
        // those of the previous file.
        std::fill(extended.begin(), extended.end(), CTraceHeaderEx{});
        const int count = group.ReadNthFile(f, rows, headers, extended, &path, read);
        // A file with more traces than the current record aborts the whole step with nothing
        // written.
        if (count > traces) return false;
        for (int t = 0; t < count; ++t) {
            const CTraceHeaderEx& e = extended[static_cast<size_t>(t)];
            // Only readings with both coordinates above kUnknownDegrees count; others add nothing
            // to the sums or counts.
            if (!(e.latitude > CTraceHeaderEx::kUnknownDegrees && e.longitude > CTraceHeaderEx::kUnknownDegrees)) continue;
            latitude[static_cast<size_t>(t)] += e.latitude;
            longitude[static_cast<size_t>(t)] += e.longitude;
            ++seen[static_cast<size_t>(t)];
            text += FormatC("%d %d %f %f\n", f, t, static_cast<double>(e.latitude), static_cast<double>(e.longitude));
        }
    }
    // mean starts from the store's own extended headers, so fields other than latitude and
    // longitude are kept; a channel never seen gets 0 for both.
    std::vector<CTraceHeaderEx> mean(store.headersEx.begin(), store.headersEx.begin() + traces);
    for (size_t t = 0; t < mean.size(); ++t) {
        mean[t].latitude = seen[t] > 0 ? static_cast<float>(latitude[t] / seen[t]) : 0.0f;
        mean[t].longitude = seen[t] > 0 ? static_cast<float>(longitude[t] / seen[t]) : 0.0f;
    }
    CMamGeometry& g = ws.MamGeometry();
    g.ResetUsableChannels();
    // A GeometryFromGps result not above 0 returns false before the log is written or the display
    // changes.
    if (g.GeometryFromGps(traces, store.current.headers, mean, zone, ui, ws.startup.language) <= 0) return false;
    for (size_t t = 0; t < mean.size(); ++t) {
        // After the per-reading lines, one line per channel gives its mean latitude and longitude
        // and x and y as they stand after GeometryFromGps.
        text += FormatC("%d %f %f %f %f\n", static_cast<int>(t), static_cast<double>(mean[t].latitude),
                        static_cast<double>(mean[t].longitude), static_cast<double>(mean[t].x),
                        static_cast<double>(mean[t].y));
    }
    DiagnosticLog(ws).Rewrite("GeometryGPS.txt", text);
    ShowArrayGeometry(ws);
    ws.display.displayMode = 4;
    return true;
}

// ---------------------------------------------------------------------------------------------

void AddSpacCommands(CommandTable& t)
{
    // add forwards its arguments to MakeRow and adds the row; rule names the enable test set with
    // SetRule below.
    auto add = [&](int id, const char* menu, double order, const char* en, const char* ja, CommandAction action,
                   int rule) {
        t.Add(MakeRow(id, menu, order, en, ja, std::move(action), rule));
    };
    const char* s = "surfacewave";
    // A new coherence image fills the window.
    auto image = [](bool made, CommandContext& c) {
        if (!made) return 0;
        FitImageToWindow(c.ws, c.view, true);
        return 1;
    };
    // The two 1D SPAC commands are enabled only while the store's dispersion flag is 0.
    add(cmd::kSpac1DReferenceTrace, s, 30, "Spatial autocorrelation (1D SPAC based on 1 trace)",
        "空間自己相関 (1トレース基準の1D SPAC)",
        [image](CommandContext& c) { return image(Spac1DReferenceTrace(c.ws, c.ui, c.doc.currentFileName), c); }, kRuleWaveformRecordSpac);
    add(cmd::kSpac1DAllPairs, s, 31, "Spatial autocorrelation (1D SPAC)", "空間自己相関 (1D SPAC)",
        [image](CommandContext& c) { return image(Spac1DAllPairs(c.ws, c.ui, c.doc.currentFileName), c); }, kRuleWaveformRecordSpac);
    add(cmd::kSpac2DRecord, s, 32, "Spatial autocorrelation (2D SPAC:MAM)", "空間自己相関 (2D SPAC:MAM)",
        [image](CommandContext& c) {
            // Progress text goes to the view for the length of the run.
            ViewProgressText progress(c.view);
            return image(Spac2DRecord(c.ws, c.ui, progress, c.doc.currentFileName), c);
        },
        kRuleAlways);
    // Enabled only when the file group lists at least one entry.
    add(cmd::kSpac2DFileGroup, s, 33, "Spatial autocorrelation (MAM : SPAC)", "空間自己相関 (MAM : SPAC)",
        [image](CommandContext& c) {
            ViewProgressText progress(c.view);
            return image(Spac2DFileGroup(c.ws, c.ui, progress, c.doc.currentFileName), c);
        },
        kRuleFileGroupListed);
    add(cmd::kShowBesselFunction, s, 34, "Show Bessel function", "ベッセル関数を表示",
        [](CommandContext& c) {
            // Sending the coherence to the viewer changes nothing in the workspace, so the command
            // reports 0.
            SendCoherenceToViewer(c.ws, c.ui);
            return 0;
        },
        kRuleCoherenceImage);
    add(cmd::kCrossCorrelationGatherRecord, s, 40, "Cross correlation gather", "相互相関ギャザー",
        [](CommandContext& c) { return CrossCorrelationGatherRecord(c.ws, c.ui); }, kRuleTwoTracesLoaded);
    add(cmd::kPhaseSubtraction, s, 42, "From two traces (Phase subtraction)", "2トレースから (位相差)",
        [](CommandContext& c) { return PhaseSubtraction(c.ws, c.ui); }, kRuleAlways);
    add(cmd::kSuccessiveCrossCorrelation, s, 41, "Successive cross correlation", "連続相互相関",
        [](CommandContext& c) { return SuccessiveCrossCorrelation(c.ws, c.ui); }, kRuleAlways);
    add(cmd::kSetUpMamGeometry, s, 50, "Set up MAM geometry", "微動アレイのジオメトリを設定",
        [](CommandContext& c) { return ArrayGeometryDialog(c.ws, c.ui, c.doc.currentFileName) ? 1 : 0; },
        kRuleTracesLoaded);
    add(cmd::kSetUpMamGeometryFromGps, s, 51, "Set up MAM geometry from GPS", "GPS から微動アレイのジオメトリを設定",
        [](CommandContext& c) { return MamGeometryFromGps(c.ws, c.ui, c.ws.settings.coordinateMode) ? 1 : 0; },
        kRuleGpsPositions);
    // The menu is created only if missing, so a call when it already exists adds no duplicate.
    t.AddMenuIfMissing({"option.generate", "option", "Genarate waveform data", "波形データの生成", kInAllMenus, 720});
    add(cmd::kMicrotremorArrayData, "option.generate", 60, "Microtremor array data", "微動アレイデータ",
        [](CommandContext& c) { return GenerateMicrotremorArrayData(c.ws, c.ui) > 0 ? 1 : 0; }, kRuleAlways);

    // Rules are looked up by id; the SPAC rule needs dispersion flag 0 and the coherence-image
    // rule needs flag 2.
    t.SetRule(kRuleWaveformRecordSpac,
              [](const Workspace& ws, const RecentFileList&) { return ws.store.DispersionFlag() == 0; });
    t.SetRule(kRuleFileGroupListed,
              [](const Workspace& ws, const RecentFileList&) { return ws.fileGroup.entryCount > 0; });
    t.SetRule(kRuleCoherenceImage,
              [](const Workspace& ws, const RecentFileList&) { return ws.store.DispersionFlag() == 2; });
    t.SetRule(kRuleTwoTracesLoaded,
              [](const Workspace& ws, const RecentFileList&) { return ws.store.TraceCount() >= 2; });
    // The GPS rule needs at least one trace and a latitude above kUnknownDegrees on every trace;
    // longitude is not tested.
    t.SetRule(kRuleGpsPositions, [](const Workspace& ws, const RecentFileList&) {
        const int traces = ws.store.TraceCount();
        if (traces < 1) return false;
        for (int i = 0; i < traces; ++i) {
            if (!(ws.store.headersEx[static_cast<size_t>(i)].latitude > CTraceHeaderEx::kUnknownDegrees)) return false;
        }
        return true;
    });
}

}  // namespace velk
