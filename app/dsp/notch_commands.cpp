/*
 * Removes periodic hum from time-domain traces in three ways. Each way takes one undo snapshot,
 * changes the trace rows in place and then recomputes the trace maxima. OnNotchFilter zeroes the
 * spectral bins of a chosen frequency, and optionally its harmonics, in each trace's transform and
 * then transforms back. OnLsqNotchFilter fits sinusoids by least squares to the samples before
 * each trace's first-arrival pick and subtracts them from the whole trace; it can also refine one
 * common frequency over several passes. OnCutDominantFrequency fits and subtracts each trace's own
 * strongest spectral component without a dialog, using the fit settings stored in ws.notch.
 */
#include "app/dsp/notch_commands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/dsp/data_kind.h"
#include "app/formats/load_setup.h"
#include "app/picking/pick_matching.h"
#include "app/workspace.h"
#include "dsp/band_pass.h"
#include "dsp/fourier.h"
#include "dsp/notch.h"
#include "formats/format_support.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "dsp/least_squares.h"

namespace velk {

namespace {

// Warning shown when no trace had at least 10 samples before its pick, so nothing could be fitted.
constexpr const char* kPickFirst = "初動を読み取って下さい";

// The spectrum of the first `length` samples of trace i, zero-filled beyond the trace.
void TraceSpectrum(const WaveformStore& store, int i, int length, double* re, double* im)
{
    // re and im must hold at least length values; the callers reserve them in ws.fftWork before
    // calling.
    CBandPassDlg::PackRowComplex(store.current.rows.Row(i), std::min(store.TraceSamples(i), length), length, re, im);
    CFourier::Fft(re, im, length, 0, 0);
}

}  // namespace

std::string NotchProgressText(int trace) { return FormatC(" Calculating notch filter : trace = %d ", trace); }

std::string NotchFrequencyRefusal(int language, double nyquistHz)
{
    // %g prints the limit compactly, e.g. 1000 for a 0.5 ms interval.
    return FormatC(Msg(language, "The notch frequency must lie above 0 Hz and below the Nyquist frequency (%g Hz) !",
                       "ノッチ周波数は 0 Hz より大きく、ナイキスト周波数 (%g Hz) より小さくしてください !")
                       .c_str(),
                   nyquistHz);
}

int OnNotchFilter(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    // The formulas below treat dt as milliseconds: Nyquist is 500/dt Hz and the bin width is
    // 1000/(n dt) Hz.
    const float dt = store.Params().sampleInterval;
    if (!TimeDomainWithInterval(ws, ui)) {
        return 0;
    }
    CNotchFilterDlg dlg;
    dlg.otherFrequency = ws.notch.humFrequency;
    dlg.choice = ws.notch.frequencyChoice;
    dlg.deleteHarmonics = ws.notch.deleteHarmonics;
    DialogRequest request = dlg.Request();
    if (!ui.RunDialog(request)) {
        return 0;
    }
    // The dialog's choices are stored in ws.notch before the frequency is checked, so a refused
    // frequency still reappears next time.
    ws.notch.humFrequency = dlg.otherFrequency;
    ws.notch.frequencyChoice = dlg.choice;
    ws.notch.deleteHarmonics = dlg.deleteHarmonics;
    const double f0 = dlg.Frequency();
    const double nyquist = 500.0 / static_cast<double>(dt);
    // The negated test also refuses a NaN frequency. With dt = 0.5 ms the Nyquist frequency is
    // 1000 Hz, so 1000 Hz itself is refused.
    if (!(f0 > 0.0 && f0 < nyquist)) {
        ui.Message(NotchFrequencyRefusal(ws.startup.language, nyquist), MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }

    const int samples = RecordSamples(store);
    const int n = PowerOfTwoLength(samples, 2);
    // Bin spacing in Hz. For example, n = 1024 and dt = 0.5 ms give about 1.95 Hz, so a 50 Hz
    // notch falls near bin 25.6.
    const double df = 1000.0 / (static_cast<double>(n) * static_cast<double>(dt));
    ws.fftWork.Reserve(static_cast<size_t>(n));
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    // The snapshot is taken only after every refusal, so cancelling leaves the undo history
    // unchanged.
    store.PushUndo();
    for (int i = 0; i < store.TraceCount(); ++i) {
        const std::span<float> row = store.current.rows.Row(i);
        CBandPassDlg::PackRowComplex(row, samples, n, re, im);
        CFourier::Fft(re, im, n, 0, 0);
        // The last argument selects whether harmonics of f0 are notched too.
        ZeroNotchBins(re, im, n, f0, df, dlg.deleteHarmonics == 1);
        CFourier::Fft(re, im, n, 0, 1);
        // Only the first samples real values go back into the row; imaginary parts and padding are
        // discarded.
        CBandPassDlg::UnpackRowReal(row, samples, re);
    }
    store.ComputeTraceMaxima();
    return 1;
}

int OnLsqNotchFilter(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const double dt = p.sampleInterval;
    if (!TimeDomainWithInterval(ws, ui)) {
        return 0;
    }
    const int traces = store.TraceCount();
    const int samples = RecordSamples(store);
    // 512 points serve the starting-frequency transforms and the 64- or 128-point harmonic
    // transforms below.
    ws.fftWork.Reserve(512);
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();

    // The starting frequency: the mean strongest bin of the first 512 samples.
    double sum = 0.0;
    for (int i = 0; i < traces; ++i) {
        TraceSpectrum(store, i, 512, re, im);
        // The bin index becomes Hz through the 512-point spacing. With dt = 1 ms, bin 26 gives
        // about 50.8 Hz.
        sum += LargestBin(re, im, 256) * 1000.0 / (dt * 512.0);
    }
    // Stored so the dialog opens with this estimate as its initial frequency.
    ws.notch.humFrequency = static_cast<float>(sum / traces);

    CLsqNotchDlg dlg;
    dlg.mode = ws.notch.mode;
    dlg.harmonics = ws.notch.harmonics;
    dlg.coarseSampling = ws.notch.coarseSampling;
    dlg.alpha = ws.notch.alpha;
    dlg.beta = ws.notch.beta;
    dlg.iterations = ws.notch.iterations;
    dlg.commonFrequency = ws.notch.commonFrequency;
    dlg.initialFrequency = ws.notch.humFrequency;
    DialogRequest request = dlg.Request();
    if (!ui.RunDialog(request)) {
        return 0;
    }
    ws.notch.mode = dlg.mode;
    ws.notch.harmonics = dlg.harmonics;
    ws.notch.coarseSampling = dlg.coarseSampling;
    ws.notch.alpha = dlg.alpha;
    ws.notch.beta = dlg.beta;
    ws.notch.iterations = dlg.iterations;
    ws.notch.commonFrequency = dlg.commonFrequency;
    // Modes 1 and 2 fix the hum at 50 or 60 Hz; any other mode keeps the frequency typed in the
    // dialog.
    ws.notch.humFrequency = dlg.mode == 1 ? 50.0f : dlg.mode == 2 ? 60.0f : dlg.initialFrequency;
    store.PushUndo();

    const bool automatic = dlg.mode == 0;
    // Automatic fitting with a common frequency runs 11 passes. Passes 0 to 9 only refine the
    // shared frequency as the mean of the fitted ones, and pass 10 subtracts. Every other setting
    // runs a single pass that subtracts at once.
    const int lastPass = automatic && dlg.commonFrequency == 1 ? 10 : 0;
    // Kept at 1 or more, so a harmonics value of 0 also takes the one-harmonic branch.
    const int harmonics = std::max(dlg.harmonics, 1);
    int fitted = 0;
    std::string lsmText;
    bool logged = false;
    std::vector<double> window;
    for (int pass = 0; pass <= lastPass; ++pass) {
        // Reset each pass, so after the loop it counts the traces windowed in the last pass.
        fitted = 0;
        int frequencies = 0;
        double frequencySum = 0.0;
        // Fixed for the whole pass; the per-pass mean is applied only after every trace has been
        // fitted.
        const double hum = ws.notch.humFrequency;
        for (int i = 0; i < traces; ++i) {
            progress.SetText(NotchProgressText(i + 1));
            const size_t t = static_cast<size_t>(i);
            const double pick = t < p.pickTimes.size() ? p.pickTimes[t] : 0.0;
            // The pre-arrival part of the trace, never beyond its samples: a pick is a time from its
            // shot, the trace's samples start at its own delay.
            const double onTrace = pick > 0.0 ? pick - PickTimeOffset(ws, i) : pick;
            // A zero or negative pick yields an arrival below 10, and clamping to the trace length
            // keeps the window inside the row.
            const double arrival = std::min(std::trunc(onTrace / dt), static_cast<double>(store.TraceSamples(i)));
            // Written negated so a NaN arrival is also skipped. Traces with fewer than 10
            // pre-arrival samples are neither fitted nor changed.
            if (!(arrival >= 10.0)) {
                continue;
            }
            const int k = static_cast<int>(arrival);
            const int count = std::min(k, 100);
            // Coarse sampling spreads the at most 100 window points over the whole pre-arrival
            // part. For example, k = 350 gives step 3 and samples 0, 3, ..., 297, all before
            // sample 350.
            const int step = dlg.coarseSampling == 1 ? std::max(1, k / 100) : 1;
            const std::span<float> row = store.current.rows.Row(i);
            window.assign(static_cast<size_t>(count), 0.0);
            // The largest absolute window value seeds the amplitude fit and is never below 0.1.
            double start = 0.1;
            for (int j = 0; j < count; ++j) {
                window[static_cast<size_t>(j)] = row[static_cast<size_t>(j) * static_cast<size_t>(step)];
                start = std::max(start, std::fabs(window[static_cast<size_t>(j)]));
            }
            ++fitted;
            // Spacing of the window points in ms; the fits use this instead of dt.
            const double windowStep = step * dt;

            // Code 0 means the fit succeeded. The code stays 1 when no fit runs, and that blocks
            // subtraction.
            int code = 1;
            double f = hum;
            std::vector<double> amplitudes;
            std::vector<double> phases;
            if (automatic) {
                CLeastSquaresDlg::SinusoidFit fit;
                code = CLeastSquaresDlg::FitSinusoids(start, 0.0, hum, window, windowStep, dlg.iterations, dlg.alpha,
                                                      dlg.beta, fit);
                // Only successful automatic fits replace f and feed the frequency mean.
                if (code == 0) {
                    amplitudes = {fit.amplitude};
                    phases = {fit.phase};
                    f = fit.frequency;
                    frequencySum += f;
                    ++frequencies;
                }
            } else if (harmonics == 1) {
                double a = 0.0;
                double phase = 0.0;
                double rms = 0.0;
                code = CLeastSquaresDlg::FitSinusoidsIterative(a, phase, start, 0.0, hum, window, windowStep, rms);
                amplitudes = {a};
                phases = {phase};
            } else {
                // Starting values from the trace's first 128 (or 64) samples: the transform
                // (scaled 1/length) holds A/2 e^(i (phase - pi/2)) of A sin(w t + phase) at
                // the sinusoid's bin. Harmonics at or above that transform's Nyquist
                // frequency are left out.
                const int length = count < 64 ? 64 : 128;
                TraceSpectrum(store, i, length, re, im);
                const double dfn = 1000.0 / (length * dt);
                for (int h = 1; h <= harmonics; ++h) {
                    // With dt = 1 ms and length 128, dfn is about 7.81 Hz, so 50 Hz hum lands in
                    // bin 6 (6.4 truncated) and its second harmonic in bin 12. The loop stops at
                    // the first harmonic that reaches bin 64.
                    const double bin = std::trunc(h * hum / dfn);
                    if (!(bin >= 0.0 && bin < length / 2)) {
                        break;
                    }
                    const size_t b = static_cast<size_t>(bin);
                    amplitudes.push_back(2.0 * std::hypot(re[b], im[b]));
                    phases.push_back(std::atan2(im[b], re[b]) + std::numbers::pi / 2.0);
                }
                // When no harmonic lies below the transform's Nyquist frequency, no fit runs and
                // the trace is left unchanged.
                if (!amplitudes.empty()) {
                    double rms = 0.0;
                    code = CLeastSquaresDlg::FitSinusoidsLogged(amplitudes, phases, hum, window, windowStep, rms,
                                                                &lsmText);
                    // Each logged fit appends to one text, which is written once after all passes.
                    logged = true;
                }
            }
            // With a common frequency, only the final pass subtracts, using each trace's own
            // fitted frequency from that pass.
            if (code == 0 && (!automatic || dlg.commonFrequency != 1 || pass == lastPass)) {
                // Subtraction covers the record's samples, not only the fitted window.
                SubtractSinusoids(row, samples, dt, f, amplitudes, phases);
            }
        }
        if (pass < lastPass && frequencies > 0) {
            // A pass with no successful fit keeps the previous frequency.
            ws.notch.humFrequency = static_cast<float>(frequencySum / frequencies);
        }
    }
    if (logged) {
        DiagnosticLog(ws).Rewrite("lsm.txt", lsmText);
    }
    // Only the last pass's count is checked; the undo snapshot remains even when this returns 0.
    if (fitted == 0) {
        ui.Message(MsgJa(kPickFirst), MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    store.ComputeTraceMaxima();
    return 1;
}

int OnCutDominantFrequency(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    // No dialog here: the fit reuses the iteration count, alpha and beta that the least-squares
    // notch dialog stored.
    const double dt = store.Params().sampleInterval;
    if (!TimeDomainWithInterval(ws, ui)) {
        return 0;
    }
    const int samples = RecordSamples(store);
    ws.fftWork.Reserve(256);
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    store.PushUndo();
    for (int i = 0; i < store.TraceCount(); ++i) {
        const std::span<float> row = store.current.rows.Row(i);
        const int own = std::min(store.TraceSamples(i), samples);
        // The starting amplitude is the largest absolute value among the first 256 samples; it can
        // be 0 when the trace starts silent.
        double start = 0.0;
        for (int j = 0; j < std::min(own, 256); ++j) {
            start = std::max(start, std::fabs(static_cast<double>(row[static_cast<size_t>(j)])));
        }
        TraceSpectrum(store, i, 256, re, im);
        const int k = LargestBin(re, im, 128);
        // For example, dt = 0.5 ms and k = 13 give 13 × 1000 / 128 ≈ 101.6 Hz.
        const double frequency = k * 1000.0 / (dt * 256.0);
        // Overwritten for each trace, so afterwards it holds the last trace's frequency.
        ws.notch.humFrequency = static_cast<float>(frequency);
        // The fit window is up to the first 100 samples, taken at the full interval dt.
        const std::vector<double> window(row.begin(), row.begin() + std::min(own, 100));
        CLeastSquaresDlg::SinusoidFit fit;
        // The starting phase comes from bin k of the same 256-point transform.
        if (CLeastSquaresDlg::FitSinusoids(start, std::atan2(im[k], re[k]), frequency, window, dt,
                                           ws.notch.iterations, ws.notch.alpha, ws.notch.beta, fit) == 0) {
            const double a[] = {fit.amplitude};
            const double phase[] = {fit.phase};
            SubtractSinusoids(row, samples, dt, fit.frequency, a, phase);
        }
    }
    store.ComputeTraceMaxima();
    return 1;
}

}  // namespace velk
