/*
 * Changes the sampling of the loaded traces in time or across traces. OnSplineResample and
 * OnTimeInterpolation change every trace's sample interval, by spline or by doubling in the
 * frequency domain, and update headers and parameters to the new length. The FK interpolations
 * first check counts and receiver positions and copy the old picks. They then push one undo
 * snapshot, transform the traces into frequency rows held in Spectra, interpolate across traces
 * per frequency, transform back into the store and rewrite headers and picks. The FX interpolation
 * appends midpoint traces and sorts them into place, and OnTraceThinning keeps every other trace.
 * Each changing handler ends with FinishTraces.
 */
#include "app/dsp/resampling_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/position.h"
#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/operations.h"
#include "app/picking/several_shots.h"
#include "app/workspace.h"
#include "dsp/band_pass.h"
#include "dsp/fourier.h"
#include "dsp/resampling.h"
#include "formats/trace_arrays.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

namespace {

constexpr int kLongTransform = 2048;  // longer transforms report progress per trace

// Every refusal in this file is shown as a warning with an OK button.
void Tell(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

// Clamped so that a header count below zero or beyond the row length cannot index outside a row.
int Samples(const WaveformStore& store) { return std::clamp(store.Params().samplesPerTrace, 0, store.RowLength()); }

bool TooManyTraces(Workspace& ws, UiHost& ui, int wanted)
{
    // wanted is the trace count after the operation; a message is shown and the operation refused
    // when it exceeds the store's capacity.
    if (wanted <= ws.store.MaxTraces()) {
        return false;
    }
    Tell(ui, FormatC("The number of traces was too large ! \n Maximum trace number is %d", ws.store.MaxTraces()));
    return true;
}

void FinishTraces(Workspace& ws, int traces)
{
    WaveformStore& store = ws.store;
    // Also bounded by displayFactor's size, so traces beyond its entries keep their factor.
    for (int i = 0; i < traces && static_cast<size_t>(i) < store.displayFactor.size(); ++i) {
        store.displayFactor[static_cast<size_t>(i)] = 1.0f;
    }
    store.ComputeTraceMaxima();
}

// Complex rows of N points: the time spectra of the traces (forward, scaled 1/N) and room for
// more rows.
struct Spectra {
    // Rows are stored one after another, N values each, and all start at zero. ForwardTime relies
    // on that zero for imaginary parts and for samples beyond a short trace.
    Spectra(int rows, int n) : N(n), re(static_cast<size_t>(rows) * n, 0.0), im(re.size(), 0.0) {}
    double* Re(int row) { return re.data() + static_cast<size_t>(row) * N; }
    double* Im(int row) { return im.data() + static_cast<size_t>(row) * N; }
    int N;
    std::vector<double> re, im;
};

void ForwardTime(const WaveformStore& store, int traces, Spectra& s)
{
    for (int i = 0; i < traces; ++i) {
        const auto row = store.current.rows.Row(i);
        // Only min(trace samples, N) values are copied and the rest of the row keeps its initial
        // zero, so s must be freshly constructed.
        const int count = std::min(store.TraceSamples(i), s.N);
        double* re = s.Re(i);
        for (int k = 0; k < count; ++k) {
            re[k] = row[static_cast<size_t>(k)];
        }
        // Transforms in place; rows at n and above are not touched here and stay zero.
        CBandPassDlg::Fft(re, s.Im(i), s.N, 0, 0);
    }
}

// Inverse time transforms of rows 0..traces-1; the first `samples` real parts into the store.
void InverseTime(WaveformStore& store, int traces, int samples, Spectra& s)
{
    for (int i = 0; i < traces; ++i) {
        // Transforms in place, so afterwards the spectrum row holds time samples; only real parts
        // are kept.
        CBandPassDlg::Fft(s.Re(i), s.Im(i), s.N, 0, 1);
        const auto row = store.current.rows.Row(i);
        const double* re = s.Re(i);
        for (int k = 0; k < samples; ++k) {
            row[static_cast<size_t>(k)] = static_cast<float>(re[k]);
        }
    }
}

// Receiver words trunc(j x dx / 2 + x0), j < count, through the checked helper; nullopt when
// one does not fit.
std::optional<std::vector<int32_t>> HalfSpacingReceivers(int count, int32_t x0, int32_t dx)
{
    std::vector<int32_t> words(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        // The position is passed in metres, i.e. hundredths divided by 100. For example, x0 = 1000
        // and dx = 200 give 1300 hundredths for j = 3, passed as 13.0. Even j land on x0 + (j/2)
        // dx; odd j land midway between.
        const auto w = MetresToHundredthsTruncated((static_cast<double>(j) * dx / 2.0 + x0) / 100.0);
        if (!w) {
            return std::nullopt;
        }
        words[static_cast<size_t>(j)] = *w;
    }
    return words;
}

// Headers and picks of `count` interpolated traces from the n old ones (copies).
void SetInterpolatedHeaders(Workspace& ws, int count, int n, const std::vector<int32_t>& receivers,
                            const std::vector<float>& picks, const std::vector<int32_t>& codes, int samples)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    // Trace 1's header is copied before the loop overwrites header 0, so every new trace starts
    // from the original first header.
    const CTraceHeader first = store.current.headers[0];
    for (int j = 0; j < count; ++j) {
        CTraceHeader h = first;
        h.traceNumber = j + 1;
        h.receiverHundredths = receivers[static_cast<size_t>(j)];
        h.samples = samples;
        store.current.headers[static_cast<size_t>(j)] = h;
        const size_t sj = static_cast<size_t>(j);
        // Headers are always rewritten, but picks and codes only where pickTimes has room.
        if (sj >= p.pickTimes.size()) {
            continue;
        }
        const int a = j / 2;
        // Even j sits on old trace j/2; odd j sits between old traces a and a+1, or past the last
        // one. With picks 10, 14 and 20, j = 0..5 get 10, 12, 14, 17, 20 and 23, the last
        // extrapolated by half the final step.
        if (j % 2 == 0) {
            p.pickTimes[sj] = picks[static_cast<size_t>(a)];
        } else if (a + 1 < n) {
            p.pickTimes[sj] = 0.5f * (picks[static_cast<size_t>(a)] + picks[static_cast<size_t>(a + 1)]);
        } else {
            const float last = picks[static_cast<size_t>(n - 1)];
            // With a single old trace the step is zero, so the last pick is repeated.
            const float before = n >= 2 ? picks[static_cast<size_t>(n - 2)] : last;
            p.pickTimes[sj] = last + (last - before) / 2.0f;
        }
        // Layer codes are not interpolated: each odd trace takes the code of the trace before it,
        // clamped to the last old trace.
        p.layerCodes[sj] = codes[static_cast<size_t>(std::min(a, n - 1))];
    }
    p.traceCount = count;
    p.tracesShown = count;
}

// Time-domain data with at least two traces, or the message.
bool TimeDomainTraces(Workspace& ws, UiHost& ui, const char* en, const char* ja)
{
    // No traces means a silent refusal; the caller supplies the not-time-domain message in both
    // languages.
    if (ws.store.TraceCount() == 0) {
        return false;
    }
    if (ws.store.dataKind() != kTimeDomain) {
        Tell(ui, Msg(ws.startup.language, en, ja));
        return false;
    }
    if (ws.store.TraceCount() < 2) {
        Tell(ui, Msg(ws.startup.language, "At least two traces are needed !", "2トレース以上必要です !"));
        return false;
    }
    return true;
}

int PowerOfTwoAtLeast(int n)
{
    // Smallest power of two at or above n. For example, n ≤ 1 gives 1 and 300 gives 512.
    int d = 1;
    while (d < n) {
        d *= 2;
    }
    return d;
}

// Everything the trace interpolations need before the undo push: picks, codes, receivers.
struct OldTraces {
    // Trace count before interpolation.
    int n = 0;
    // One pick per old trace, 0 where pickTimes is shorter.
    std::vector<float> picks;
    // One layer code per old trace, 1 where layerCodes is shorter.
    std::vector<int32_t> codes;
    // Receiver words for all new traces.
    std::vector<int32_t> receivers;
};

bool PrepareHalfSpacing(Workspace& ws, UiHost& ui, int count, OldTraces& old)
{
    const WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    // Copied first because SetInterpolatedHeaders overwrites the same pick and code arrays it
    // would otherwise read from.
    old.n = store.TraceCount();
    for (int i = 0; i < old.n; ++i) {
        const size_t s = static_cast<size_t>(i);
        old.picks.push_back(s < p.pickTimes.size() ? p.pickTimes[s] : 0.0f);
        old.codes.push_back(s < p.layerCodes.size() ? p.layerCodes[s] : 1);
    }
    const int32_t x0 = store.current.headers[0].receiverHundredths;
    // Spacing from the first two receivers, subtracted in 64 bits; the callers' two-trace check
    // guarantees that header 1 exists.
    const int32_t dx = static_cast<int32_t>(static_cast<int64_t>(store.current.headers[1].receiverHundredths) - x0);
    auto words = HalfSpacingReceivers(count, x0, dx);
    // A position that does not fit refuses the whole command before anything changes.
    if (!words) {
        Tell(ui, Msg(ws.startup.language, "Receiver positions are out of range !", "受振点の位置が範囲外です !"));
        return false;
    }
    old.receivers = std::move(*words);
    return true;
}

}  // namespace

std::string ResamplingProgressText(int trace) { return FormatC(" Resampling : trace = %d ", trace); }
std::string TimeInterpolationProgressText(int trace) { return FormatC(" Time interpolation : Trace = %d ", trace); }
std::string UnaliasedProgressText(int trace) { return FormatC(" Unaliased interpolation : Trace = %d ", trace); }

// ---------------------------------------------------------------------------------------------

int OnSplineResample(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    // Resamples every trace to the dialog's interval by spline interpolation. All new lengths are
    // checked before the undo push, so a refusal changes nothing.
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    CResamplingDlg dlg;
    dlg.samplingTime = p.sampleInterval;
    DialogRequest request = dlg.Request();
    if (!ui.RunDialog(request)) {
        return 0;
    }
    const float newDt = dlg.samplingTime;
    if (!CheckIntervalMs(ws, ui, newDt)) {
        return 0;
    }
    const int traces = store.TraceCount();
    const int n = Samples(store);
    // Every trace's length at the new interval, checked before anything changes.
    std::vector<int> lengths(static_cast<size_t>(traces));
    for (int i = 0; i < traces; ++i) {
        const float intervalUs = store.current.headers[static_cast<size_t>(i)].intervalUs;
        if (!CheckIntervalUs(ws, ui, intervalUs)) {
            return 0;
        }
        // The new length is old interval / new interval × n, truncated. For example, 250 µs
        // headers (0.25 ms) resampled to 0.125 ms with n = 1000 give 2000.
        const double m = std::trunc(static_cast<double>(intervalUs * 0.001f) / newDt * n);
        // Negated so NaN is refused too; a huge or NaN length is passed as INT64_MAX instead of
        // being converted.
        if (!(m <= store.MaxSample())) {
            CheckRecordFitsMaxSample(ws, ui, m < 1e15 ? static_cast<int64_t>(m) : INT64_MAX);
            return 0;
        }
        lengths[static_cast<size_t>(i)] = static_cast<int>(m);
    }
    store.PushUndo();
    // One extra point holds the appended end sample.
    std::vector<double> x(static_cast<size_t>(n) + 1), y(x.size());
    std::vector<double> outX(static_cast<size_t>(store.RowLength())), outY(outX.size());
    int m = 0;
    for (int i = 0; i < traces; ++i) {
        progress.SetText(ResamplingProgressText(i + 1));
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Each trace uses its own header interval as its input spacing, not the shared parameter.
        const double dt = h.intervalUs * 0.001f;
        // The shared interval holds this trace's interval while it is resampled and becomes newDt
        // once all traces are done.
        p.sampleInterval = static_cast<float>(dt);
        const auto row = store.current.rows.Row(i);
        for (int j = 0; j < n; ++j) {
            x[static_cast<size_t>(j)] = j * dt;
            y[static_cast<size_t>(j)] = row[static_cast<size_t>(j)];
        }
        if (n > 0) {
            // The last sample is repeated one interval later, so the spline covers the full record
            // length n × dt.
            x[static_cast<size_t>(n)] = x[static_cast<size_t>(n - 1)] + dt;
            y[static_cast<size_t>(n)] = y[static_cast<size_t>(n - 1)];
        }
        m = lengths[static_cast<size_t>(i)];
        // Produces m samples at newDt spacing into outY.
        CResamplingDlg::Resample(x.data(), y.data(), n + 1, outX.data(), outY.data(), m, newDt);
        for (int j = 0; j < m; ++j) {
            row[static_cast<size_t>(j)] = static_cast<float>(outY[static_cast<size_t>(j)]);
        }
        // Header intervals are in microseconds, hence the factor of 1000.
        h.intervalUs = newDt * 1000.0f;
        h.samples = m;
    }
    p.sampleInterval = newDt;
    if (traces > 0) {
        // The shared length takes the last trace's new length.
        p.samplesPerTrace = m;
        p.samplesShown = m;
    }
    FinishTraces(ws, traces);
    return 1;
}

int OnTimeInterpolation(Workspace& ws, UiHost& ui, ProgressSink& progress, bool unaliased)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const int traces = store.TraceCount();
    // Refuses with no traces or a bad interval, before the undo push.
    if (traces == 0 || !CheckIntervalMs(ws, ui, p.sampleInterval)) {
        return 0;
    }
    const int samples = Samples(store);
    // The doubled length must fit; it is computed in 64 bits.
    if (!CheckRecordFitsMaxSample(ws, ui, 2 * static_cast<int64_t>(samples))) {
        return 0;
    }
    store.PushUndo();
    const int N = PowerOfTwoLength(samples, 1);
    const int N2 = 2 * N;
    const float newDt = p.sampleInterval * 0.5f;
    std::vector<double> re(static_cast<size_t>(N2)), im(static_cast<size_t>(N2));
    for (int i = 0; i < traces; ++i) {
        // Progress text is shown only for transforms longer than kLongTransform.
        if (N > kLongTransform) {
            progress.SetText(TimeInterpolationProgressText(i + 1));
        }
        const auto row = store.current.rows.Row(i);
        const int count = std::min(store.TraceSamples(i), samples);
        // Both arrays are cleared for each trace so the padding is zero and the previous trace's
        // imaginary parts do not carry over.
        std::fill(re.begin(), re.end(), 0.0);
        std::fill(im.begin(), im.end(), 0.0);
        for (int k = 0; k < count; ++k) {
            re[static_cast<size_t>(k)] = row[static_cast<size_t>(k)];
        }
        if (unaliased) {
            CBandPassDlg::InterpolateMidpoints(N2, re.data());
            for (double& v : re) {
                v *= 0.5;  // InterpolateMidpoints doubles the amplitude
            }
        } else {
            CBandPassDlg::Fft(re.data(), im.data(), N, 0, 0);
            // Bins N/2 .. N-1 move to the top of the 2N spectrum, the middle becomes zero.
            for (int k = N - 1; k >= N / 2; --k) {
                re[static_cast<size_t>(k + N)] = re[static_cast<size_t>(k)];
                im[static_cast<size_t>(k + N)] = im[static_cast<size_t>(k)];
                re[static_cast<size_t>(k)] = 0.0;
                im[static_cast<size_t>(k)] = 0.0;
            }
            CBandPassDlg::Fft(re.data(), im.data(), N2, 0, 1);
        }
        // Writes 2 × samples values into the row, the doubled length that CheckRecordFitsMaxSample
        // allowed.
        for (int k = 0; k < 2 * samples; ++k) {
            row[static_cast<size_t>(k)] = static_cast<float>(re[static_cast<size_t>(k)]);
        }
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        h.samples = 2 * samples;
        h.intervalUs = newDt * 1000.0f;
    }
    p.sampleInterval = newDt;
    p.samplesPerTrace = 2 * samples;
    // The shown length doubles but stays within the old record.
    p.samplesShown = 2 * std::min(p.samplesShown, samples);
    FinishTraces(ws, traces);
    return 1;
}

int OnTraceInterpolationFk(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    if (!TimeDomainTraces(ws, ui, "This wave forms are not in time domain", "時間領域の波形ではありません")) {
        return 0;
    }
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    // FK produces 2n traces: the n originals with one new trace after each.
    if (TooManyTraces(ws, ui, 2 * n)) {
        return 0;
    }
    // Asked before the undo push, so a refusal leaves everything as it was.
    if (!AskRecordTakenAsOneShot(ws, ui)) {  // new traces take trace 1's header
        return 0;
    }
    OldTraces old;
    if (!PrepareHalfSpacing(ws, ui, 2 * n, old)) {
        return 0;
    }
    store.PushUndo();
    const int samples = Samples(store);
    const int N = PowerOfTwoLength(samples, 1);
    const int cap = store.MaxTraces();
    // The spatial transform length comes from the store's capacity, raised to a power of two
    // covering n. For example, a capacity of 200 gives 128, and n = 150 then raises it to 256.
    // Rows n..D-1 stay zero as padding.
    int D = cap <= 128 ? 64 : cap <= 256 ? 128 : cap <= 512 ? 256 : 512;
    if (D < n) {
        D = PowerOfTwoAtLeast(n);
    }
    const int D2 = 2 * D;
    // 2D rows: the first D hold trace spectra going in, and all 2D receive the interpolated ones.
    Spectra s(D2, N);
    progress.SetText(" Forward Fourier transform ");
    ForwardTime(store, n, s);
    std::vector<double> cr(static_cast<size_t>(D2)), ci(static_cast<size_t>(D2));
    // Each frequency column is interpolated across traces independently of the others.
    for (int f = 0; f < N; ++f) {
        std::fill(cr.begin(), cr.end(), 0.0);
        std::fill(ci.begin(), ci.end(), 0.0);
        for (int j = 0; j < D; ++j) {
            cr[static_cast<size_t>(j)] = s.Re(j)[f];
            ci[static_cast<size_t>(j)] = s.Im(j)[f];
        }
        CBandPassDlg::Fft(cr.data(), ci.data(), D, 0, 0);
        // Wavenumbers D/2 .. D-1 to the top of 2D, zeros between: half the trace spacing.
        for (int k = D - 1; k >= D / 2; --k) {
            cr[static_cast<size_t>(k + D)] = cr[static_cast<size_t>(k)];
            ci[static_cast<size_t>(k + D)] = ci[static_cast<size_t>(k)];
            cr[static_cast<size_t>(k)] = 0.0;
            ci[static_cast<size_t>(k)] = 0.0;
        }
        CBandPassDlg::Fft(cr.data(), ci.data(), D2, 0, 1);
        // Output row j lies at j/2 of the old spacing, so even rows reproduce old traces and odd
        // rows fall between them.
        for (int j = 0; j < D2; ++j) {
            s.Re(j)[f] = cr[static_cast<size_t>(j)];
            s.Im(j)[f] = ci[static_cast<size_t>(j)];
        }
    }
    progress.SetText(" Inverse Fourier transform ");
    // Rows 0..2n-1 overwrite the old traces in the store; their spectra were already copied into
    // s.
    InverseTime(store, 2 * n, samples, s);
    // The header and pick layout relies on the even/odd row order produced above.
    SetInterpolatedHeaders(ws, 2 * n, n, old.receivers, old.picks, old.codes, samples);
    FinishTraces(ws, 2 * n);
    return 1;
}

int OnTraceInterpolationFkUnaliased(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    // The same refusal text serves both languages.
    const char* refusal = "時間領域の波形ではありません";
    if (!TimeDomainTraces(ws, ui, refusal, refusal)) {
        return 0;
    }
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    // 2n - 1 traces: one between each pair of neighbours and none past the last.
    if (TooManyTraces(ws, ui, 2 * n - 1)) {
        return 0;
    }
    if (!AskRecordTakenAsOneShot(ws, ui)) {  // new traces take trace 1's header
        return 0;
    }
    OldTraces old;
    if (!PrepareHalfSpacing(ws, ui, 2 * n - 1, old)) {
        return 0;
    }
    store.PushUndo();
    const int samples = Samples(store);
    const int N = PowerOfTwoLength(samples, 1);
    // The working length depends on n alone, not on the store's capacity; the buffer holds 2C
    // points.
    const int C = n <= 256 ? 256 : n <= 512 ? 512 : 1024;
    Spectra s(2 * C, N);
    progress.SetText(" Forward Fourier transform ");
    ForwardTime(store, n, s);
    std::vector<double> cr(static_cast<size_t>(2 * C)), ci(static_cast<size_t>(2 * C));
    for (int f = 0; f < N; ++f) {
        std::fill(cr.begin(), cr.end(), 0.0);
        std::fill(ci.begin(), ci.end(), 0.0);
        for (int j = 0; j < n; ++j) {
            cr[static_cast<size_t>(j)] = s.Re(j)[f];
            ci[static_cast<size_t>(j)] = s.Im(j)[f];
        }
        // Real and imaginary parts are interpolated separately, each over the 2C buffer whose
        // first n entries hold this frequency's trace values.
        CBandPassDlg::InterpolateMidpoints(2 * C, cr.data());
        CBandPassDlg::InterpolateMidpoints(2 * C, ci.data());
        // The first 2n - 1 entries are taken as the traces at half spacing.
        for (int j = 0; j < 2 * n - 1; ++j) {
            s.Re(j)[f] = 0.5 * cr[static_cast<size_t>(j)];  // InterpolateMidpoints doubles
            s.Im(j)[f] = 0.5 * ci[static_cast<size_t>(j)];
        }
    }
    progress.SetText(" Inverse Fourier transform ");
    InverseTime(store, 2 * n - 1, samples, s);
    SetInterpolatedHeaders(ws, 2 * n - 1, n, old.receivers, old.picks, old.codes, samples);
    FinishTraces(ws, 2 * n - 1);
    return 1;
}

int OnTraceInterpolationFxUnaliased(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    if (!TimeDomainTraces(ws, ui, "Not the time-domain", "時間領域の波形ではありません")) {
        return 0;
    }
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (TooManyTraces(ws, ui, 2 * n - 1)) {
        return 0;
    }
    if (!AskRecordTakenAsOneShot(ws, ui)) {  // new traces take trace 1's header
        return 0;
    }
    // There is no receiver check here because new receivers are midpoints computed below, so the
    // undo push follows the count check and the one-shot question.
    store.PushUndo();
    const int samples = Samples(store);
    const int N = PowerOfTwoLength(samples, 1);
    // Rows 0..n-1 hold the original traces and rows n..2n-2 the interpolated spectra.
    Spectra s(2 * n - 1, N);
    ForwardTime(store, n, s);
    const CTraceHeader first = store.current.headers[0];
    for (int i = 0; i + 1 < n; ++i) {
        progress.SetText(UnaliasedProgressText(i + 1));
        // Each new spectrum comes from traces i and i+1 and goes to row n + i, after all the
        // originals.
        CBandPassDlg::ComplexGeometricMean(N, s.Re(i), s.Im(i), s.Re(i + 1), s.Im(i + 1), s.Re(n + i),
                                           s.Im(n + i));
        CTraceHeader h = first;
        h.traceNumber = n + i + 1;
        // Midpoint of the two receivers, summed in 64 bits: 1000 and 1200 give 1100.
        h.receiverHundredths = static_cast<int32_t>(
            (static_cast<int64_t>(store.current.headers[static_cast<size_t>(i)].receiverHundredths) +
             store.current.headers[static_cast<size_t>(i + 1)].receiverHundredths) /
            2);
        h.samples = samples;
        store.current.headers[static_cast<size_t>(n + i)] = h;
    }
    progress.SetText(" Inverse Fourier transform               ");
    InverseTime(store, 2 * n - 1, samples, s);
    CParameterSet& p = store.Params();
    p.traceCount = 2 * n - 1;
    p.tracesShown = 2 * n - 1;
    // Sorting by receiver moves each appended trace between its two neighbours, keeping rows,
    // headers, maxima and extended headers together.
    SortTracesByReceiver(2 * n - 1, store.current.headers, store.current.rows, p.traceMaxima, store.headersEx);
    FinishTraces(ws, 2 * n - 1);
    return 1;
}

int OnTraceThinning(Workspace& ws, UiHost&)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    // With no traces there is nothing to do and no undo entry.
    if (n == 0) {
        return 0;
    }
    store.PushUndo();
    CParameterSet& p = store.Params();
    // Traces 1, 3, 5, ... (counting from 1) are kept and an odd last trace is dropped: n = 5 keeps
    // originals 1 and 3. A single trace leaves none.
    const int kept = n / 2;
    const int samples = Samples(store);
    // Copying forward in place is safe in this order: source 2j is never below j, so no source is
    // overwritten before it is read.
    for (int j = 0; j < kept; ++j) {
        const int from = 2 * j;
        const auto src = store.current.rows.Row(from);
        const auto dst = store.current.rows.Row(j);
        std::copy(src.begin(), src.begin() + samples, dst.begin());
        CTraceHeader h = store.current.headers[static_cast<size_t>(from)];
        h.traceNumber = j + 1;
        store.current.headers[static_cast<size_t>(j)] = h;
        // Extended headers, picks and codes move only where the source index exists in them.
        if (static_cast<size_t>(from) < store.headersEx.size()) {
            CTraceHeaderEx ex = store.headersEx[static_cast<size_t>(from)];
            ex.traceNumber = j + 1;
            store.headersEx[static_cast<size_t>(j)] = ex;
        }
        if (static_cast<size_t>(from) < p.pickTimes.size()) {
            p.pickTimes[static_cast<size_t>(j)] = p.pickTimes[static_cast<size_t>(from)];
            p.layerCodes[static_cast<size_t>(j)] = p.layerCodes[static_cast<size_t>(from)];
        }
    }
    p.traceCount = kept;
    p.tracesShown = kept;
    FinishTraces(ws, kept);
    return 1;
}

// ---------------------------------------------------------------------------------------------

void AddResamplingCommands(CommandTable& t)
{
    // Menus another feature may have made already are reused.
    t.AddMenuIfMissing({"edit.resample", "edit", "Resample data", "データのリサンプル", kInAllMenus, 210});
    t.AddMenuIfMissing({"option.etc", "option", "etc.", "その他", kInAllMenus, 800});
    t.AddMenuIfMissing({"option.construction", "option", "Under construction", "工事中", kInAllMenus, 900});

    using Command = int (*)(Workspace&, UiHost&, ProgressSink&);
    // Wraps a handler so it reports progress through the view of the context it runs in.
    auto withProgress = [](Command command) -> CommandAction {
        return [command](CommandContext& c) {
            ViewProgressText progress(c.view);
            return command(c.ws, c.ui, progress);
        };
    };
    // Binds the unaliased flag, so one handler serves both time interpolation menu items.
    auto timeInterpolation = [](bool unaliased) -> CommandAction {
        return [unaliased](CommandContext& c) {
            ViewProgressText progress(c.view);
            return OnTimeInterpolation(c.ws, c.ui, progress, unaliased);
        };
    };
    // Spline resampling is always enabled; every other command needs loaded traces.
    t.Add(cmd::kSplineResample, "edit.resample", 100, "Re-sampling (use spline interpolatiopn)",
        "リサンプリング(スプライン補間)", withProgress(OnSplineResample), kRuleAlways);
    t.Add(cmd::kTimeInterpolation, "edit.resample", 110, "Time interpolation(Freq. domain)", "時間補間(周波数領域)",
        timeInterpolation(false), kRuleTracesLoaded);
    t.Add(cmd::kTraceInterpolationFk, "option.etc", 70, "Trace interpolation(FK)", "トレース補間(FK)",
        withProgress(OnTraceInterpolationFk), kRuleTracesLoaded);
    // Thinning reports no progress, so it is wrapped directly.
    t.Add(cmd::kTraceThinning, "option.etc", 71, "Trace thinning out", "トレースの間引き",
        [](CommandContext& c) { return OnTraceThinning(c.ws, c.ui); }, kRuleTracesLoaded);
    t.Add(cmd::kTimeInterpolationUnaliased, "option.construction", 60, "Time interpolation(Freq. domain, Unaliased)",
        "時間補間(周波数領域, エイリアスなし)", timeInterpolation(true), kRuleTracesLoaded);
    t.Add(cmd::kTraceInterpolationFkUnaliased, "option.construction", 61, "Trace interpolation(FK, Unaliased)",
        "トレース補間(FK, エイリアスなし)", withProgress(OnTraceInterpolationFkUnaliased), kRuleTracesLoaded);
    t.Add(cmd::kTraceInterpolationFxUnaliased, "option.construction", 62, "Trace interpolation(FX, Unaliased)",
        "トレース補間(FX, エイリアスなし)", withProgress(OnTraceInterpolationFxUnaliased), kRuleTracesLoaded);
}

}  // namespace velk
