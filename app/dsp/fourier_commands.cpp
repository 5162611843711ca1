/*
 * Runs the Fourier commands on the current record: forward and inverse FFT and DFT, DFT power and
 * decibel spectra, switching the shown part of complex data, reading and writing the
 * frequency-domain text file, and two commands that rescale amplitudes or relabel the sampling
 * time. Each transform command checks the data kind and sizes first and refuses with a message. It
 * then transforms every trace in place and ends in FinishTransform, which stores the new length,
 * kind, peaks and view. The forward commands set transformFlag to 0 for FFT and 1 for DFT. The
 * inverse commands check that flag, so a spectrum only goes back through the transform that made
 * it.
 */
#include "app/dsp/fourier_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/record_arrival.h"
#include "app/dsp/data_kind.h"
#include "app/operations.h"
#include "app/view/record_extents.h"
#include "app/store_commands.h"
#include "app/workspace.h"
#include "dsp/band_pass.h"
#include "dsp/fourier.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "formats/frequency_text.h"
#include "platform/language.h"
#include "platform/numtext.h"

namespace velk {

namespace {

// The test in FftEveryTrace compares this with the number of samples taken, not the padded length.
// The inverse FFT passes n for both, so it reports progress only when n exceeds 2048.
constexpr int kLongTransform = 2048;  // longer transforms report progress per trace

void Refuse(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

std::string NotFrequencyDomainJa() { return MsgJa("周波数領域の波形ではありません"); }
std::string NotTimeDomainJa() { return MsgJa("時間領域の波形ではありません"); }

std::string ErrorOpeningFile(int language)
{
    return Msg(language, "error in opening file", "ファイルを開けませんでした");
}

// The samples per trace of the current record, or 0 (with the refusal shown) when they do
// not fit the rows. A record without samples gives 0 silently.
int CheckedSamples(Workspace& ws, UiHost& ui)
{
    const int samples = ws.store.Params().samplesPerTrace;
    if (samples > ws.store.RowLength()) {
        Refuse(ui, SamplesTooLargeText(ws.startup.language, ws.store.MaxSample()));
        return 0;
    }
    // A negative samplesPerTrace also gives 0, so callers can treat 0 as the single "nothing to
    // do" value.
    return std::max(samples, 0);
}

// The transform length of n samples when it fits the rows, else 0 with the refusal shown.
int CheckedTransformLength(Workspace& ws, UiHost& ui, int n)
{
    // The refusal is decided by the padded length, not by n. A record whose samples fit the rows
    // can still be refused when its power-of-two length does not.
    const int length = PowerOfTwoLength(n, 1);
    if (length > ws.store.RowLength()) {
        Refuse(ui, SamplesTooLargeText(ws.startup.language, ws.store.MaxSample()));
        return 0;
    }
    return length;
}

// Headers of every trace: n samples at the interval (µs).
void SetHeaders(Workspace& ws, int n, float intervalUs)
{
    // Every caller passes a spectral step times 1000 here, so the intervalUs field holds the
    // frequency step in the same thousandfold unit that time intervals use.
    const int traces = ws.store.TraceCount();
    for (int i = 0; i < traces; ++i) {
        CTraceHeader& h = ws.store.current.headers[static_cast<size_t>(i)];
        h.samples = n;
        h.intervalUs = intervalUs;
    }
}

// The state every transform leaves: samples per trace, the store interval, the peaks, the
// display factors and the window over the whole result.
void FinishTransform(Workspace& ws, int n, float intervalMs, int kind)
{
    CParameterSet& p = ws.store.Params();
    p.samplesPerTrace = n;
    // The kind is set before the peaks are computed, because it decides between complex and real
    // maxima. The interval is set before ShowWholeTransform, which lays the view over n samples at
    // that step.
    ws.store.dataKind() = kind;
    if (IsComplexKind(kind)) {
        ComputeComplexMaxima(ws);
    } else {
        ws.store.ComputeTraceMaxima();
    }
    ResetDisplayFactors(ws);
    p.sampleInterval = intervalMs;
    ShowWholeTransform(ws, n, intervalMs);
}

enum class SpectrumKind { Power, Decibel };

int DftSpectrum(CWaveOperations& ops, SpectrumKind kind)
{
    Workspace& ws = ops.ws;
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    if (store.dataKind() != kTimeDomain) {
        Refuse(ops.ui, kind == SpectrumKind::Power
                           ? Msg(language, "Not the waveform in time domain", "時間領域の波形ではありません")
                           : NotTimeDomainJa());
        return 0;
    }
    const int traces = store.TraceCount();
    const int n = CheckedSamples(ws, ops.ui);
    // headers[0] is read only after the traces == 0 test has short-circuited, so an empty record
    // never touches the header array.
    if (traces == 0 || n == 0 || !CheckIntervalUs(ws, ops.ui, store.current.headers[0].intervalUs)) {
        return 0;
    }
    // The undo snapshot keeps the time-domain record. OnShowTimeDomain restores it for data of
    // kind kRealSpectrum, which this function leaves behind.
    store.PushUndo();
    RaiseSampleCounts(ws, n);
    const float interval = store.current.headers[0].intervalUs * 0.001f;
    // The interval is in milliseconds, so df comes out in Hz. For example, n = 1000 samples at 0.5
    // ms gives df = 1000 / 500 = 2 Hz.
    const float df = 1000.0f / (static_cast<float>(n) * interval);

    // Dft works one-based, so x and the work arrays hold n + 1 values, and index 0 is never
    // filled.
    std::vector<double> x(static_cast<size_t>(n) + 1);
    ops.ws.fftWork.Reserve(static_cast<size_t>(n) + 1);
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < traces; ++i) {
        ops.progress.SetText(DftProgressText(i + 1));
        const auto row = store.current.rows.Row(i);
        for (int j = 0; j < n; ++j) {
            x[static_cast<size_t>(j) + 1] = row[static_cast<size_t>(j)];
        }
        Dft(x.data(), re, im, n);
        if (kind == SpectrumKind::Power) {
            for (int j = 0; j < n; ++j) {
                const double a = re[j + 1], b = im[j + 1];
                // The power is stored negated, the same sign as the negated levels of the decibel
                // branch below.
                row[static_cast<size_t>(j)] = static_cast<float>(-(a * a + b * b));
            }
            continue;
        }
        // Levels in dB above the trace's quietest bin, negated. Bins more than 300 dB below
        // the peak count as 300 dB below it, so a silent bin gives no infinity; a silent
        // trace gives zeros.
        double peak = 0.0;
        for (int j = 0; j < n; ++j) {
            v[static_cast<size_t>(j)] = std::hypot(re[j + 1], im[j + 1]);
            peak = std::max(peak, v[static_cast<size_t>(j)]);
        }
        if (!(peak > 0.0) || !std::isfinite(peak)) {
            std::fill_n(row.begin(), n, 0.0f);
            continue;
        }
        const double floor = peak * 1e-15;
        double lowest = 10000.0;
        for (double& a : v) {
            // Levels are relative only through the floor. With peak 1, a bin of 0.5 gives about
            // -6.02 dB, and a zero bin gives exactly -300 dB.
            a = 20.0 * std::log10(std::max(a, floor));
            lowest = std::min(lowest, a);
        }
        for (int j = 0; j < n; ++j) {
            // lowest minus the level makes the quietest bin 0 and every louder bin negative. In
            // the example above, the 0.5 bin becomes -300 - (-6.02) = -293.98.
            row[static_cast<size_t>(j)] = static_cast<float>(lowest - v[static_cast<size_t>(j)]);
        }
    }
    // Only the low bins are kept: n = 200 keeps 100, while n = 1024 keeps 64. The values past kept
    // stay in the rows but fall outside samplesPerTrace.
    const int kept = n <= 256 ? n / 2 : n / 16;
    SetHeaders(ws, kept, df * 1000.0f);
    FinishTransform(ws, kept, df, kRealSpectrum);
    return 1;
}

// The receiver spacing the frequency-domain file records: trace 2 minus trace 1, in metres;
// 0 for a single trace.
float ReceiverSpacing(const WaveformStore& store)
{
    if (store.TraceCount() < 2) {
        return 0.0f;
    }
    // The difference is taken in 64 bits, so two extreme 32-bit positions cannot overflow.
    const int64_t d = static_cast<int64_t>(store.current.headers[1].receiverHundredths) -
                      store.current.headers[0].receiverHundredths;
    return static_cast<float>(static_cast<double>(d) * 0.01);
}

// The record's samples per trace and the FFT length for them, or nothing (after the message of
// the check that failed) without traces or samples, or when no transform length fits.
struct FftSize {
    int samples = 0;
    int n = 0;
};
std::optional<FftSize> CheckedFftSize(Workspace& ws, UiHost& ui)
{
    const int traces = ws.store.TraceCount();
    const int samples = CheckedSamples(ws, ui);
    if (traces == 0 || samples == 0) return std::nullopt;
    const int n = CheckedTransformLength(ws, ui, samples);
    if (n == 0) return std::nullopt;
    return FftSize{samples, n};
}

// Every trace through the FFT of length n, in place. Forward: a trace's first `taken` samples
// (zeros after them, no imaginary part) become its spectrum, real parts in the rows and
// imaginary parts in the imaginary rows. Inverse: the n bins give the trace back in the rows;
// the imaginary rows are left as they are (they are the second undo level's rows). Transforms
// longer than kLongTransform say which trace they are at.
void FftEveryTrace(Workspace& ws, ProgressSink& progress, int taken, int n, bool inverse)
{
    WaveformStore& store = ws.store;
    // The FFT works zero-based, so n work values suffice here, unlike the n + 1 of the DFT paths.
    ws.fftWork.Reserve(static_cast<size_t>(n));
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    for (int i = 0; i < store.TraceCount(); ++i) {
        if (taken > kLongTransform) progress.SetText(FourierProgressText(i + 1, taken));
        const auto row = store.current.rows.Row(i);
        const auto imag = store.current.imag.Row(i);
        if (inverse) {
            for (int j = 0; j < n; ++j) {
                re[j] = row[static_cast<size_t>(j)];
                im[j] = imag[static_cast<size_t>(j)];
            }
        } else {
            CBandPassDlg::PackRowComplex(row, taken, n, re, im);
        }
        // For an inverse transform the imaginary result is dropped, and only the real part returns
        // to the rows.
        CFourier::Fft(re, im, n, 0, inverse ? 1 : 0);
        for (int j = 0; j < n; ++j) {
            row[static_cast<size_t>(j)] = static_cast<float>(re[j]);
            if (!inverse) imag[static_cast<size_t>(j)] = static_cast<float>(im[j]);
        }
    }
}

// Every trace through the one-based DFT of n points, in place, each trace said in the progress
// line. Forward: the trace's n samples become its spectrum (negated, as the DFT's sign
// convention gives it), real parts in the rows and imaginary parts in the imaginary rows.
// Inverse: the n bins give the trace back in the rows; the imaginary rows are left as they are.
void DftEveryTrace(Workspace& ws, ProgressSink& progress, int n, bool inverse)
{
    WaveformStore& store = ws.store;
    std::vector<double> x(static_cast<size_t>(n) + 1);
    ws.fftWork.Reserve(static_cast<size_t>(n) + 1);
    double* re = ws.fftWork.Re();
    double* im = ws.fftWork.Im();
    for (int i = 0; i < store.TraceCount(); ++i) {
        progress.SetText(DftProgressText(i + 1));
        const auto row = store.current.rows.Row(i);
        const auto imag = store.current.imag.Row(i);
        for (int j = 0; j < n; ++j) {
            const auto u = static_cast<size_t>(j);
            if (inverse) {
                re[j + 1] = row[u];
                im[j + 1] = imag[u];
            } else {
                x[u + 1] = row[u];
            }
        }
        if (inverse) {
            InverseDft(x.data(), re, im, n);
        } else {
            Dft(x.data(), re, im, n);
        }
        for (int j = 0; j < n; ++j) {
            const auto u = static_cast<size_t>(j);
            // Both directions negate what they store. The inverse reads its result from x, the
            // forward from re and im, all one-based.
            row[u] = static_cast<float>(inverse ? -x[u + 1] : -re[j + 1]);
            if (!inverse) imag[u] = static_cast<float>(-im[j + 1]);
        }
    }
}

}  // namespace

std::string FourierProgressText(int trace, int length)
{
    return FormatC(" Calculating Fourier spectrum : trace = %d, Data length = %d", trace, length);
}

std::string DftProgressText(int trace) { return FormatC(" DFT calculation : trace = %d ", trace); }

// ---------------------------------------------------------------------------------------------
// FFT

int CWaveOperations::ForwardFft()
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    if (store.dataKind() != kTimeDomain) {
        Refuse(ui, Msg(language, "Not time-domain !", "時間領域のデータではありません !"));
        return 0;
    }
    const std::optional<FftSize> size = CheckedFftSize(ws, ui);
    if (!size || !CheckIntervalUs(ws, ui, store.current.headers[0].intervalUs)) {
        return 0;
    }
    const int samples = size->samples, n = size->n;
    store.PushUndo();
    const float interval = store.current.headers[0].intervalUs * 0.001f;
    // This interval is temporary: FinishTransform replaces sampleInterval with the frequency step
    // df.
    store.Params().sampleInterval = interval;
    RaiseSampleCounts(ws, samples);
    // df uses the padded length. For example, 1000 samples at 1 ms pad to n = 1024, giving df =
    // 1000 / 1024, about 0.977 Hz.
    const float df = 1000.0f / (static_cast<float>(n) * interval);

    FftEveryTrace(ws, progress, samples, n, false);
    // A flag of 0 marks FFT output; InverseFft accepts only this value, and ForwardDft sets 1
    // instead.
    store.current.transformFlag = 0;
    SetHeaders(ws, n, df * 1000.0f);
    FinishTransform(ws, n, df, kComplexShowReal);
    return 1;
}

int CWaveOperations::InverseFft()
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    if (!IsComplexKind(store.dataKind())) {
        Refuse(ui, Msg(language, "Not frequency domain data", "周波数領域のデータではありません"));
        return 0;
    }
    if (store.current.transformFlag != 0) {
        Refuse(ui, Msg(language, "The data was not transformed by FFT", "このデータは FFT で変換されていません"));
        return 0;
    }
    const std::optional<FftSize> size = CheckedFftSize(ws, ui);
    // After a forward transform, sampleInterval holds the frequency step df that FinishTransform
    // stored.
    const float df = store.Params().sampleInterval;
    if (!size || !CheckIntervalMs(ws, ui, df)) {
        return 0;
    }
    const int n = size->n;
    // A record that is not a power of two long (from a file) is completed with zeros.
    RaiseSampleCounts(ws, n);
    // This reverses the forward step: n = 1024 at df = 1000 / 1024 Hz gives dt = 1 ms again.
    const float dt = 1000.0f / (static_cast<float>(n) * df);

    // taken equals n here, so the whole n bins are read back, and no zero padding is added beyond
    // them.
    FftEveryTrace(ws, progress, n, n, true);
    SetHeaders(ws, n, dt * 1000.0f);
    FinishTransform(ws, n, dt, kTimeDomain);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// DFT

int CWaveOperations::ForwardDft()
{
    WaveformStore& store = ws.store;
    if (store.dataKind() != kTimeDomain) {
        Refuse(ui, NotTimeDomainJa());
        return 0;
    }
    const int traces = store.TraceCount();
    const int n = CheckedSamples(ws, ui);
    if (traces == 0 || n == 0 || !CheckIntervalUs(ws, ui, store.current.headers[0].intervalUs)) {
        return 0;
    }
    store.PushUndo();
    RaiseSampleCounts(ws, n);
    const float interval = store.current.headers[0].intervalUs * 0.001f;
    // The DFT uses exactly n points with no padding, so df = 1000 / (n · interval) for the
    // unpadded n.
    const float df = 1000.0f / (static_cast<float>(n) * interval);

    DftEveryTrace(ws, progress, n, false);
    // A flag of 1 lets InverseDftAll accept this result, and InverseFft refuses it.
    store.current.transformFlag = 1;
    SetHeaders(ws, n, df * 1000.0f);
    FinishTransform(ws, n, df, kComplexShowReal);
    return 1;
}

int CWaveOperations::InverseDftAll()
{
    WaveformStore& store = ws.store;
    if (!IsComplexKind(store.dataKind())) {
        Refuse(ui, NotFrequencyDomainJa());
        return 0;
    }
    if (store.current.transformFlag != 1) {
        Refuse(ui, MsgJa("DFTで変換されていません"));
        return 0;
    }
    const int traces = store.TraceCount();
    // The length comes back from samplesPerTrace, which ForwardDft set to n through
    // FinishTransform.
    const int n = CheckedSamples(ws, ui);
    const float df = store.Params().sampleInterval;
    if (traces == 0 || n == 0 || !CheckIntervalMs(ws, ui, df)) {
        return 0;
    }
    RaiseSampleCounts(ws, n);
    const float dt = 1000.0f / (static_cast<float>(n) * df);

    DftEveryTrace(ws, progress, n, true);
    SetHeaders(ws, n, dt * 1000.0f);
    FinishTransform(ws, n, dt, kTimeDomain);
    return 1;
}

int CWaveOperations::PowerSpectrumDft() { return DftSpectrum(*this, SpectrumKind::Power); }
int CWaveOperations::DecibelSpectrumDft() { return DftSpectrum(*this, SpectrumKind::Decibel); }

// ---------------------------------------------------------------------------------------------
// Showing parts and domains

namespace {

int ShowPart(Workspace& ws, UiHost& ui, int kind)
{
    if (!IsComplexKind(ws.store.dataKind())) {
        Refuse(ui, NotFrequencyDomainJa());
        return 0;
    }
    // Only the displayed part changes. The rows and imaginary rows stay as they are, and
    // non-complex data is refused.
    ws.store.dataKind() = kind;
    return 1;
}

}  // namespace

int OnShowRealPart(Workspace& ws, UiHost& ui) { return ShowPart(ws, ui, kComplexShowReal); }
int OnShowImaginaryPart(Workspace& ws, UiHost& ui) { return ShowPart(ws, ui, kComplexShowImag); }

int OnShowTimeDomain(Workspace& ws)
{
    // Only a DFT power or decibel spectrum (kRealSpectrum) is undone here. Complex spectra go back
    // through the inverse transforms.
    if (ws.store.dataKind() != kRealSpectrum) {
        return 0;
    }
    ResetDisplayFilter(ws.displayFilter);
    return RestoreUndo(ws) ? 1 : 0;
}

int OnShadeSpectrum(Workspace& ws)
{
    // Any value other than 1, such as 0, becomes 1, so the shading toggles between 1 and -1 from
    // then on.
    ws.display.spectrumShading = ws.display.spectrumShading == 1 ? -1 : 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The frequency-domain text file

int OnSaveFrequencyDomainData(Workspace& ws, UiHost& ui)
{
    const int language = ws.startup.language;
    WaveformStore& store = ws.store;
    if (!IsComplexKind(store.dataKind())) {
        Refuse(ui, NotFrequencyDomainJa());
        return 0;
    }
    FileRequest request;
    request.filters = {{"Frequency domain data file(*.*)", "*.*"}};
    request.initialName = "*.*";
    const std::optional<std::string> path = ui.SaveFile(request);
    if (!path || path->empty()) {
        Refuse(ui, ErrorOpeningFile(language));
        return 0;
    }
    // The count written per trace is limited to 0 through the row length, however large
    // samplesPerTrace is.
    const int values = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const float step = store.Params().sampleInterval;
    std::string error;
    int errorNumber = 0;
    if (!WriteFrequencyDomainFile(*path, store.current.rows, store.current.imag, store.TraceCount(), values, step,
                                  ReceiverSpacing(store), &error, &errorNumber)) {
        ui.Message(FileSaveFailedMessage(language, *path, error, errorNumber), MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // step is sampleInterval, which after a transform holds the frequency step, so the message
    // reports that step.
    ui.Message(FormatC(Msg(language, "Sampling frequency is %f Hz ", "サンプリング周波数は %f Hz です ").c_str(),
                       static_cast<double>(step)));
    // This returns 0 after a successful write as well as after every failure.
    return 0;
}

int OnOpenFrequencyDomainData(Workspace& ws, UiHost& ui)
{
    FileRequest request;
    request.filters = {{"周波数領域のﾃﾞｰﾀ(*.*)", "*.*"}};
    request.initialName = "*.*";
    const std::optional<std::string> path = ui.OpenFile(request);
    if (!path || path->empty()) {
        Refuse(ui, ErrorOpeningFile(ws.startup.language));
        return 0;
    }
    return OpenFrequencyDomainFile(ws, ui, *path);
}

int OpenFrequencyDomainFile(Workspace& ws, UiHost& ui, const std::string& path)
{
    const int language = ws.startup.language;
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) {
        return 0;
    }
    // The whole file is read and checked before the store is touched, so any error case below
    // leaves the current record as it was.
    FrequencyReadResult read = ReadFrequencyDomainFile(path, store.MaxTraces(), store.RowLength());
    switch (read.error) {
    case FrequencyReadError::None: break;
    case FrequencyReadError::CannotOpen: Refuse(ui, ErrorOpeningFile(language)); return 0;
    case FrequencyReadError::TooManyTraces: Refuse(ui, TracesTooLargeText(language, store.MaxTraces())); return 0;
    case FrequencyReadError::TooManyValues: Refuse(ui, SamplesTooLargeText(language, store.RowLength())); return 0;
    case FrequencyReadError::Short:
        Refuse(ui, Msg(language, "The frequency domain data file ends before all of its values.\nNothing was read.",
                       "周波数領域のデータファイルが途中で終わっています。\n何も読み込んでいません。"));
        return 0;
    default:
        Refuse(ui, Msg(language, "The frequency domain data file is not valid.\nNothing was read.",
                       "周波数領域のデータファイルが正しくありません。\n何も読み込んでいません。"));
        return 0;
    }

    // The file is complete: it becomes the record.
    BeforeRecordReplaced(ws);
    const FrequencyDomainData& d = read.data;
    CParameterSet& p = store.Params();
    const auto values = static_cast<size_t>(d.valuesPerTrace);
    ResetDisplayFilter(ws.displayFilter);
    for (int i = 0; i < d.traceCount; ++i) {
        const size_t at = static_cast<size_t>(i) * values;
        std::copy_n(d.re.begin() + static_cast<std::ptrdiff_t>(at), values, store.current.rows.Row(i).begin());
        std::copy_n(d.im.begin() + static_cast<std::ptrdiff_t>(at), values, store.current.imag.Row(i).begin());
        const int a = i + 1;
        // The receiver position of trace i is (i + 1) times the file's spacing, in hundredths. The
        // frequency step goes into the interval field times 1000, as SetHeaders does for
        // transforms.
        store.current.headers[static_cast<size_t>(i)].Set(a, a * d.spacingHundredths, 0, 1, 1, 1.0f,
                                                          d.frequencyStep * 1000.0f, d.valuesPerTrace);
    }
    p.traceCount = d.traceCount;
    p.recordKind = 0;
    p.timeAxisStart = 0.0f;
    p.plotscale = 50.0f;
    p.hscale = 25.0f;
    ws.display.firstReceiver = 1.0f;
    ws.display.lastReceiver = static_cast<float>(d.traceCount - 1);
    // FinishTransform stores the value count, marks the data complex showing the real part, and
    // recomputes peaks and the view from the copied rows.
    FinishTransform(ws, d.valuesPerTrace, d.frequencyStep, kComplexShowReal);
    ui.Message(FormatC(Msg(ws.startup.language, " Number of trace = %d \n Sampling time = %f \n Number of sample = %d ").c_str(),
                       d.traceCount, static_cast<double>(d.frequencyStep), d.valuesPerTrace));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Memory present amplitude, change sampling time

int OnMemoryPresentAmplitude(Workspace& ws)
{
    WaveformStore& store = ws.store;
    const int traces = store.TraceCount();
    if (traces == 0) {
        return 0;
    }
    store.PushUndo();
    const bool complex = IsComplexKind(store.dataKind());
    // Traces past the end of the gain list are scaled by 1, so a short or empty list leaves them
    // unchanged.
    const std::vector<float>& gains = ws.display.appliedGain;
    for (int i = 0; i < traces; ++i) {
        const float g = static_cast<size_t>(i) < gains.size() ? gains[static_cast<size_t>(i)] : 1.0f;
        const int n = store.TraceSamples(i);
        // The imaginary rows are scaled only for complex data, so both parts keep the same ratio
        // and the spectrum's phase is kept.
        for (Matrix2D<float>* m : {&store.current.rows, &store.current.imag}) {
            if (m == &store.current.imag && !complex) {
                continue;
            }
            const auto row = m->Row(i);
            for (int j = 0; j < n; ++j) {
                row[static_cast<size_t>(j)] *= g;
            }
        }
    }
    // The amplitudes are now stored scaled, so the peaks are recomputed and the display factors
    // reset to match them.
    if (complex) {
        ComputeComplexMaxima(ws);
    } else {
        store.ComputeTraceMaxima();
    }
    ResetDisplayFactors(ws);
    return 1;
}

int OnChangeSamplingTime(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const int traces = store.TraceCount();
    CSamplingTimeDlg dlg;
    // The dialog opens with the first trace's interval converted from µs to ms. With no traces it
    // falls back to the stored sampleInterval.
    dlg.interval = traces > 0 ? store.current.headers[0].intervalUs * 0.001f : p.sampleInterval;
    DialogRequest request = dlg.Request(ws.startup.language);
    if (!ui.RunDialog(request) || !CheckIntervalMs(ws, ui, dlg.interval)) {
        return 0;
    }
    p.sampleInterval = dlg.interval;
    // Only the time labels change: each header gets the new interval in µs, and the samples are
    // left untouched.
    for (int i = 0; i < traces; ++i) {
        store.current.headers[static_cast<size_t>(i)].intervalUs = dlg.interval * 1000.0f;
    }
    // The shown time is the new interval times the first trace's sample count, and 0 without
    // traces.
    p.shownTime = dlg.interval * static_cast<float>(traces > 0 ? store.TraceSamples(0) : 0);
    return 1;
}

DialogRequest CDataLengthDlg::Request(int language)
{
    // The language chooses between kTitle and the Japanese title, and the one integer field is
    // bound to length.
    DialogRequest request(kClass, Msg(language, kTitle, "データ長"));
    request.Int(kField, length).Label(Msg(language, "Data length = ", "データ長 = "));
    return request;
}

}  // namespace velk
