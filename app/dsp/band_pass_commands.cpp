/*
 * Filtering and spectrum commands over the store's traces: slope or cosine-taper band-pass by FFT,
 * a precise variant on a doubled length, DFT band-pass, band-pass of complex frequency data,
 * integration, differentiation, and power and phase spectra. Each command checks the record and
 * its intervals, asks the dialog where needed, and pushes undo before it touches any row. The rows
 * are rewritten in place, then display factors are reset and maxima recomputed. Band-pass work is
 * queued as RealRowJobs for FilterRealRows. The spectra also rewrite headers and display
 * parameters, so the rows then read as frequency-domain data.
 */
#include "app/dsp/band_pass_commands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/dsp/data_kind.h"
#include "app/dsp/fourier_commands.h"
#include "app/operations.h"
#include "app/workspace.h"
#include "dsp/band_pass.h"
#include "dsp/fourier.h"
#include "dsp/real_row_filter.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/thread_pool.h"
#include "platform/uihost.h"

namespace velk {

namespace {

constexpr int kLongTransform = 2048;  // longer transforms report progress per trace

bool SelectedOnly(const Workspace& ws) { return ws.display.selectedOnly == 1; }

// With selection on, a trace counts only when its flag is 1. Traces past the end of the flag
// vector are skipped.
bool IsProcessed(const Workspace& ws, int trace)
{
    if (!SelectedOnly(ws)) {
        return true;
    }
    const std::vector<int32_t>& flags = ws.store.Params().selectionFlags;
    return static_cast<size_t>(trace) < flags.size() && flags[static_cast<size_t>(trace)] == 1;
}

// Every processed trace has a usable interval; otherwise the message, and false.
bool CheckProcessedIntervals(Workspace& ws, UiHost& ui, bool selectedOnly)
{
    const int traces = ws.store.TraceCount();
    for (int i = 0; i < traces; ++i) {
        // With selectedOnly false every trace is checked. The first refused interval ends the
        // loop, after CheckIntervalUs has shown its message.
        if ((!selectedOnly || IsProcessed(ws, i)) &&
            !CheckIntervalUs(ws, ui, ws.store.current.headers[static_cast<size_t>(i)].intervalUs)) {
            return false;
        }
    }
    return true;
}

// The dialog preset with the given corners and the remembered slopes; true after OK (the
// accept flag set), with the values in dlg.
bool AskCorners(Workspace& ws, UiHost& ui, CBandPassDlg& dlg, float lowCut, float highCut)
{
    dlg.lowCut = lowCut;
    dlg.highCut = highCut;
    dlg.lowSlope = ws.settings.bpfLowSlope;
    dlg.highSlope = ws.settings.bpfHighSlope;
    // The dialog writes its outcome into ws.bandPassAccepted, and WasAccepted reads it back from
    // there.
    RunBandPassDialog(ui, dlg, ws.bandPassAccepted);
    return CBandPassDlg::WasAccepted(ws.bandPassAccepted) == 1;
}

// The start of a band-pass over every trace at once: the record's samples per trace, or 0 when
// there is nothing to filter, `step` (the interval, or the spectrum's frequency step) is refused
// or the dialog is cancelled.
int AskCornersForRecord(Workspace& ws, UiHost& ui, float step, CBandPassDlg& dlg)
{
    // The header's sample count is clamped to 0..row length, so a count larger than the rows
    // cannot index past them.
    const int n = std::clamp(ws.store.Params().samplesPerTrace, 0, ws.store.RowLength());
    if (ws.store.TraceCount() == 0 || n == 0 || !CheckIntervalMs(ws, ui, step)) {
        return 0;
    }
    return AskCorners(ws, ui, dlg, ws.settings.bpfLowCut, ws.settings.bpfHighCut) ? n : 0;
}

void RememberCorners(Workspace& ws, const CBandPassDlg& dlg)
{
    ws.settings.bpfLowCut = dlg.lowCut;
    ws.settings.bpfHighCut = dlg.highCut;
    ws.settings.bpfLowSlope = dlg.lowSlope;
    ws.settings.bpfHighSlope = dlg.highSlope;
}

// Runs the jobs in batches, showing the progress text of each trace (store index in
// traces[k]) before its batch; without progress, in one go.
void RunJobs(std::vector<RealRowJob>& jobs, const std::vector<int>& traces, int n, ProgressSink* progress)
{
    if (!progress) {
        FilterRealRows(jobs, n);
        return;
    }
    // Each batch holds twice the shared pool's thread count, and at least two jobs. For example, 4
    // threads give batches of 8 traces.
    const size_t batch = std::max<size_t>(2, 2 * static_cast<size_t>(ThreadPool::Shared().Threads()));
    for (size_t first = 0; first < jobs.size(); first += batch) {
        const size_t count = std::min(batch, jobs.size() - first);
        for (size_t k = first; k < first + count; ++k) {
            // The texts of a batch are set one after another, so the batch's last trace is the one
            // left showing while the batch runs.
            progress->SetText(BandPassProgressText(traces[k] + 1));
        }
        FilterRealRows(std::span<const RealRowJob>(jobs.data() + first, count), n);
    }
}

void FinishFilter(Workspace& ws, const std::vector<int>& traces)
{
    for (int i : traces) {
        // Filtered traces get a display factor of 1. Indices past the factor vector are skipped.
        if (static_cast<size_t>(i) < ws.store.displayFactor.size()) {
            ws.store.displayFactor[static_cast<size_t>(i)] = 1.0f;
        }
    }
    // All traces: the record maximum is the largest of them, processed or not.
    ws.store.ComputeTraceMaxima();
}

// Samples of a trace that enter a transform: its own count, at most `limit`.
int InputCount(const WaveformStore& store, int trace, int limit)
{
    return std::min(store.TraceSamples(trace), limit);
}

}  // namespace

std::string BandPassProgressText(int trace) { return FormatC(" BPF calculation : trace = %d ", trace); }

// ---------------------------------------------------------------------------------------------
// BPF, BPF(cos function taper)

bool BandPassPass(Workspace& ws, ProgressSink& progress, int taperMode, float lowCut, float highCut, float lowSlope,
                  float highSlope)
{
    WaveformStore& store = ws.store;
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    // count is the number of bins 0..n/2 of a real transform of length n. For example, n = 1024
    // gives a curve of 513 values.
    const int n = PowerOfTwoLength(samples, 1);
    const int count = n / 2 + 1;
    const int traces = store.TraceCount();

    // One curve per run of traces with the same interval: the cosine taper rewrites
    // "filter.txt" whenever the interval changes, so the file ends with the last trace's curve.
    std::vector<std::vector<double>> curves;
    std::vector<RealRowJob> jobs;
    std::vector<int> processed;
    float lastInterval = -1.0f;
    for (int i = 0; i < traces; ++i) {
        if (!IsProcessed(ws, i)) {
            continue;
        }
        const float dt = store.current.headers[static_cast<size_t>(i)].intervalUs * 0.001f;
        // A new curve is built only when the interval differs from the previous processed trace's.
        // Earlier jobs keep pointing at their own curves: when the outer vector grows, the inner
        // vectors are moved and keep their buffers.
        if (curves.empty() || dt != lastInterval) {
            std::vector<double> curve(static_cast<size_t>(count));
            if (taperMode == 1) {
                // A false return from the cosine-taper builder, which is given the working folder,
                // ends the pass before any row is changed.
                if (!CBandPassDlg::MakeCosineTaperFilter(count, dt, lowCut, highCut, curve.data(),
                                                         ws.workingFolder)) {
                    return false;
                }
            } else {
                CBandPassDlg::MakeSlopeFilter(count, dt, lowCut, highCut, lowSlope, highSlope, curve.data());
            }
            curves.push_back(std::move(curve));
            lastInterval = dt;
        }
        jobs.push_back({store.current.rows.Row(i).data(), InputCount(store, i, n), samples, curves.back().data(),
                        count});
        processed.push_back(i);
    }
    RunJobs(jobs, processed, n, n > kLongTransform ? &progress : nullptr);
    FinishFilter(ws, processed);
    return true;
}

int ApplyBandPass(Workspace& ws, UiHost& ui, ProgressSink& progress, int taperMode, int keepCorners, float lowCut,
                  float highCut)
{
    // Passing true limits the check to the traces the pass will filter: the selected ones when
    // selection is on, otherwise all of them.
    if (ws.store.TraceCount() == 0 || !CheckProcessedIntervals(ws, ui, true)) {
        return 0;
    }
    CBandPassDlg dlg;
    if (!AskCorners(ws, ui, dlg, lowCut, highCut)) {
        return 0;
    }
    // Undo is pushed only after OK, so a cancel leaves no undo entry. A pass that fails afterwards
    // changes no rows, but the entry stays.
    ws.store.PushUndo();
    // A nonzero keepCorners leaves the remembered corners untouched; integration uses this with
    // its fixed corners. The slopes are remembered in either case.
    if (keepCorners == 0) {
        ws.settings.bpfLowCut = dlg.lowCut;
        ws.settings.bpfHighCut = dlg.highCut;
    }
    ws.settings.bpfLowSlope = dlg.lowSlope;
    ws.settings.bpfHighSlope = dlg.highSlope;
    if (!BandPassPass(ws, progress, taperMode, dlg.lowCut, dlg.highCut, dlg.lowSlope, dlg.highSlope)) {
        ui.Message(Msg(ws.startup.language, "Wrong filter parameters !", "フィルターのパラメータが正しくありません !"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// BPF(Precise)

int OnBandPassPrecise(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    WaveformStore& store = ws.store;
    const float interval = store.Params().sampleInterval;
    if (store.TraceCount() == 0 || !CheckIntervalMs(ws, ui, interval)) {
        return 0;
    }
    CBandPassDlg dlg;
    if (!AskCorners(ws, ui, dlg, ws.settings.bpfLowCut, ws.settings.bpfHighCut)) {
        return 0;
    }
    store.PushUndo();
    RememberCorners(ws, dlg);
    // The transform is twice the power-of-two length, so each row is filtered with zero padding.
    // The curve has m + 1 points, which is n/2 + 1 of the doubled transform. For example, m = 1024
    // gives n = 2048 and 1025 points.
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const int m = PowerOfTwoLength(samples, 1);
    const int n = 2 * m;
    std::vector<double> curve(static_cast<size_t>(m) + 1);
    CBandPassDlg::MakeSlopeFilter(m + 1, interval, dlg.lowCut, dlg.highCut, dlg.lowSlope, dlg.highSlope,
                                  curve.data());
    std::vector<RealRowJob> jobs;
    std::vector<int> processed;
    // Every trace is filtered here, whatever the selection, with a single curve built on the
    // record's interval.
    for (int i = 0; i < store.TraceCount(); ++i) {
        jobs.push_back({store.current.rows.Row(i).data(), InputCount(store, i, samples), samples, curve.data(), m + 1});
        processed.push_back(i);
    }
    RunJobs(jobs, processed, n, n > kLongTransform ? &progress : nullptr);
    FinishFilter(ws, processed);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// BPF(DFT), BPF of complex Fourier data

int CWaveOperations::BandPassDft()
{
    WaveformStore& store = ws.store;
    const float interval = store.Params().sampleInterval;
    CBandPassDlg dlg;
    // A return of 0 covers an empty record, a refused interval or a cancelled dialog. Otherwise n
    // is the clamped samples per trace, used as the DFT length as it stands.
    const int n = AskCornersForRecord(ws, ui, interval, dlg);
    if (n == 0) {
        return 0;
    }
    const int traces = store.TraceCount();
    // The DFT calls are used with 1-based arrays: samples go into x[1..n], the filter gets re + 1
    // and im + 1, and x[0] stays unused.
    std::vector<double> x(static_cast<size_t>(n) + 1);
    const int count = n / 2 + 1;
    std::vector<double> curve(static_cast<size_t>(count));
    ws.fftWork.Reserve(static_cast<size_t>(n) + 1);
    store.PushUndo();
    RememberCorners(ws, dlg);
    RaiseSampleCounts(ws, n);
    CBandPassDlg::MakeSlopeFilter(count, interval, dlg.lowCut, dlg.highCut, dlg.lowSlope, dlg.highSlope, curve.data());
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    std::vector<int> processed;
    for (int i = 0; i < traces; ++i) {
        // Unlike RunJobs, this loop sets the progress text for every trace, whatever the length.
        progress.SetText(FormatC(" BPF(DFT) calculation : trace = %d ", i + 1));
        const auto row = store.current.rows.Row(i);
        for (int j = 0; j < n; ++j) {
            x[static_cast<size_t>(j) + 1] = row[static_cast<size_t>(j)];
        }
        Dft(x.data(), re, im, n);
        CBandPassDlg::FilterSymmetric(curve.data(), re + 1, im + 1, n, count);
        InverseDft(x.data(), re, im, n);
        for (int j = 0; j < n; ++j) {
            row[static_cast<size_t>(j)] = static_cast<float>(x[static_cast<size_t>(j) + 1]);
        }
        processed.push_back(i);
    }
    // Every trace is in processed, so the display factors of all traces are reset.
    FinishFilter(ws, processed);
    return 1;
}

int CWaveOperations::FourierBandPass()
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    if (!IsComplexKind(store.dataKind())) {
        ui.Message(Msg(language, "Not frequency domain data", "周波数領域のデータではありません"), MsgButtons::Ok,
                   MsgIcon::Warning);
        return 0;
    }
    const float df = store.Params().sampleInterval;  // the spectrum's frequency step, Hz
    CBandPassDlg dlg;
    const int n = AskCornersForRecord(ws, ui, df, dlg);
    if (n == 0) {
        return 0;
    }
    const int traces = store.TraceCount();
    ws.fftWork.Reserve(static_cast<size_t>(n));
    store.PushUndo();
    RememberCorners(ws, dlg);
    RaiseSampleCounts(ws, n);
    // Bin k lies at k x df: the curve is built on the time-domain interval whose spectrum has
    // that step, 1000 / (n df) ms, so that its own step is df.
    const int count = n / 2 + 1;
    // The count - 1 = n/2 bins reach the Nyquist frequency 500 / intervalMs, which gives this
    // formula. For example, n = 1024 and df = 2 Hz give 500 / 1024 ≈ 0.488 ms. A single bin falls
    // back to 1 ms.
    const float intervalMs = count > 1 ? 500.0f / (df * static_cast<float>(count - 1)) : 1.0f;
    std::vector<double> curve(static_cast<size_t>(count));
    CBandPassDlg::MakeSlopeFilter(count, intervalMs, dlg.lowCut, dlg.highCut, dlg.lowSlope, dlg.highSlope,
                                  curve.data());
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    for (int i = 0; i < traces; ++i) {
        progress.SetText(BandPassProgressText(i + 1));
        const auto row = store.current.rows.Row(i);
        const auto imag = store.current.imag.Row(i);
        for (int j = 0; j < n; ++j) {
            re[j] = row[static_cast<size_t>(j)];
            im[j] = imag[static_cast<size_t>(j)];
        }
        // Here FilterSymmetric gets 0-based arrays, unlike the DFT path, because the rows were
        // copied in from index 0.
        CBandPassDlg::FilterSymmetric(curve.data(), re, im, n, count);
        for (int j = 0; j < n; ++j) {
            row[static_cast<size_t>(j)] = static_cast<float>(re[j]);
            imag[static_cast<size_t>(j)] = static_cast<float>(im[j]);
        }
    }
    // Maxima come from the complex rows, so ComputeComplexMaxima is used instead of
    // ComputeTraceMaxima.
    ComputeComplexMaxima(ws);
    ResetDisplayFactors(ws);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Integration, differential

int OnIntegration(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    WaveformStore& store = ws.store;
    const int traces = store.TraceCount();
    if (traces == 0 || !CheckProcessedIntervals(ws, ui, false)) {
        return 0;
    }
    // ApplyBandPass pushes its own undo after its dialog, so two entries are pushed when that
    // dialog is accepted.
    store.PushUndo();
    // The preset is a cosine taper with the corners kept, from 0.1 to 5000. The result is not
    // checked, so a cancelled dialog still integrates the unfiltered record.
    ApplyBandPass(ws, ui, progress, 1, 1, 0.1f, 5000.0f);
    for (int i = 0; i < traces; ++i) {
        // The interval is converted from microseconds to seconds. The running sum is kept in long
        // double so that rounding builds up less over long traces.
        const long double dt = static_cast<long double>(store.current.headers[static_cast<size_t>(i)].intervalUs) * 1e-6L;
        const auto row = store.current.rows.Row(i);
        const int n = store.TraceSamples(i);
        long double sum = 0.0L;
        // Each sample becomes dt times the sum of samples 0..k. For example, samples 1, 2, 3 at
        // 1000 µs become 0.001, 0.003, 0.006.
        for (int k = 0; k < n; ++k) {
            sum += dt * static_cast<long double>(row[static_cast<size_t>(k)]);
            row[static_cast<size_t>(k)] = static_cast<float>(sum);
        }
    }
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

int OnDifferential(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int traces = store.TraceCount();
    if (traces == 0 || !CheckProcessedIntervals(ws, ui, false)) {
        return 0;
    }
    store.PushUndo();
    for (int i = 0; i < traces; ++i) {
        const double dt = static_cast<double>(store.current.headers[static_cast<size_t>(i)].intervalUs) * 1e-6;
        const auto row = store.current.rows.Row(i);
        const int n = store.TraceSamples(i);
        // A forward difference done in place: sample k+1 still holds its original value when
        // sample k is overwritten. For example, 1, 3, 6 at 1000 µs give 2000, 3000, 3000.
        for (int k = 0; k + 1 < n; ++k) {
            const double d = (static_cast<double>(row[static_cast<size_t>(k) + 1]) - row[static_cast<size_t>(k)]) / dt;
            row[static_cast<size_t>(k)] = static_cast<float>(d);
        }
        // The last sample has no successor, so it repeats the one before it. A single-sample trace
        // becomes 0.
        if (n == 1) {
            row[0] = 0.0f;
        } else if (n > 1) {
            row[static_cast<size_t>(n) - 1] = row[static_cast<size_t>(n) - 2];
        }
    }
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Power spectrum, phase spectrum

namespace {

// The transform length of the record when its whole spectrum fits the rows; else 0 after
// the refusal.
int SpectrumLength(Workspace& ws, UiHost& ui)
{
    // A negative sample count reads as 0. The whole transform must fit in a row, because the
    // spectrum is written back into it.
    const int samples = std::max(ws.store.Params().samplesPerTrace, 0);
    const int n = PowerOfTwoLength(samples, 1);
    if (samples > ws.store.RowLength() || n > ws.store.RowLength()) {
        ui.Message(SamplesTooLargeText(ws.startup.language, ws.store.MaxSample()), MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    return n;
}

bool RefuseNonTime(Workspace& ws, UiHost& ui)
{
    if (ws.store.dataKind() == kTimeDomain) {
        return false;
    }
    ui.Message(Msg(ws.startup.language, "Not time domain data", "時間領域のデータではありません"), MsgButtons::Ok,
               MsgIcon::Warning);
    return true;
}

// The common start of the spectra: time-domain traces (the spectrum of complex or spectral rows
// read as if they were samples, with a frequency axis made from a frequency step, means
// nothing), a transform length, intervals the caller accepts, then undo pushed and the work rows
// ready. The length, or 0 when refused.
int StartSpectrum(Workspace& ws, UiHost& ui, const std::function<bool()>& intervalsOk)
{
    WaveformStore& store = ws.store;
    if (RefuseNonTime(ws, ui) || store.TraceCount() == 0) {
        return 0;
    }
    const int n = SpectrumLength(ws, ui);
    if (n == 0 || !intervalsOk()) {
        return 0;
    }
    store.PushUndo();
    // samplesShown is capped at n, so the display never runs past the transform.
    store.Params().samplesShown = std::min(store.Params().samplesShown, n);
    ws.fftWork.Reserve(static_cast<size_t>(n));
    return n;
}

}  // namespace

int OnPowerSpectrum(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    // The power spectrum uses each trace's own header interval, so every trace's interval is
    // checked.
    const int n = StartSpectrum(ws, ui, [&] { return CheckProcessedIntervals(ws, ui, false); });
    if (n == 0) {
        return 0;
    }
    const int traces = store.TraceCount();
    const int samples = p.samplesPerTrace;
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    float df = 0.0f;
    for (int i = 0; i < traces; ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        const float dt = h.intervalUs * 0.001f;
        p.sampleInterval = dt;
        // dt is in ms, so df is in Hz. For example, n = 1024 and dt = 0.5 ms give ≈ 1.953 Hz. Each
        // trace overwrites df, and the last trace's value becomes the record's step.
        df = 1000.0f / (static_cast<float>(n) * dt);
        if (n > kLongTransform) {
            progress.SetText(FourierProgressText(i + 1, n));
        }
        const auto row = store.current.rows.Row(i);
        CBandPassDlg::PackRowComplex(row, InputCount(store, i, samples), n, re, im);
        CFourier::Fft(re, im, n, 0, 0);
        for (int k = 0; k < n; ++k) {
            // All n magnitudes are written back, though the headers then count only the first n/2.
            row[static_cast<size_t>(k)] = static_cast<float>(std::hypot(re[k], im[k]));
        }
        h.samples = n / 2;
        // The frequency step goes into intervalUs scaled by 1000, the same scale as ms to µs.
        h.intervalUs = df * 1000.0f;
    }
    p.samplesPerTrace = n / 2;
    p.sampleInterval = df;
    p.tracesShown = traces;
    store.dataKind() = kRealSpectrum;
    // An eighth of the n/2 bins is shown from zero: n/16 bins spanning n/16 × df Hz.
    p.samplesShown = n / 16;
    p.shownTime = static_cast<float>(n / 16) * df;
    p.timeAxisStart = 0.0f;
    p.windowStartTime = 0.0f;
    ws.display.firstSampleShown = 0;
    ws.display.spectrumAxisKind = 0;
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

int OnPhaseSpectrum(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const float dt = p.sampleInterval;
    // The phase spectrum uses the record's one interval for every trace, so only that interval is
    // checked.
    const int n = StartSpectrum(ws, ui, [&] { return CheckIntervalMs(ws, ui, dt); });
    if (n == 0) {
        return 0;
    }
    const int traces = store.TraceCount();
    const int samples = p.samplesPerTrace;
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    for (int i = 0; i < traces; ++i) {
        const auto row = store.current.rows.Row(i);
        CBandPassDlg::PackRowComplex(row, InputCount(store, i, samples), n, re, im);
        CFourier::Fft(re, im, n, 0, 0);
        for (int k = 0; k < n; ++k) {
            // atan2 gives each bin's phase in radians, within -π..π.
            row[static_cast<size_t>(k)] = static_cast<float>(std::atan2(im[k], re[k]));
        }
    }
    // There is one df for all traces, taken from the record's interval. For example, n = 1024 and
    // dt = 1 ms give ≈ 0.977 Hz.
    const float df = 1000.0f / (static_cast<float>(n) * dt);
    for (int i = 0; i < traces; ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Only n/8 bins are kept and n/64 shown, a narrower band than the power spectrum's n/2 and
        // n/16.
        h.samples = n / 8;
        h.intervalUs = df * 1000.0f;
    }
    p.samplesPerTrace = n / 8;
    ResetDisplayFactors(ws);
    // The maxima are computed after samplesPerTrace has been cut to n/8.
    store.ComputeTraceMaxima();
    p.samplesShown = n / 64;
    p.sampleInterval = df;
    p.timeAxisStart = 0.0f;
    p.windowStartTime = 0.0f;
    ws.display.firstSampleShown = 0;
    p.tracesShown = traces;
    store.dataKind() = kRealSpectrum;
    p.shownTime = df * static_cast<float>(n / 64);
    return 1;
}

}  // namespace velk
