/*
 * Builds phase-velocity images of a record by two methods, and works out the receiver spacing,
 * stack direction and frequency step they rely on. PhaseShiftImage picks the used traces and
 * transforms each one to a spectrum referred to the first used trace's time zero. It hands the
 * spectra to PhaseShiftStack, which for each trial velocity undoes each trace's travel-time phase
 * over its distance and stacks the result. SpacImage instead evaluates SpacCellValue per frequency
 * row and velocity column. It works on coherence rows it computes from a copy of the record, or on
 * a record that already holds them. Both check the grid against the capacity before any work, set
 * a refusal and return 0 when they cannot build, and finish with per-row headers and ImageMaxima.
 */
#include "surfacewave/phase_velocity.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "dsp/fourier.h"
#include "dsp/velocity_parallel.h"
#include "surfacewave/spac_kernels.h"

namespace velk {

namespace {

// Absorbs float rounding in the velocity divisions: a quotient that should be whole but lands a
// hair below it, say 99.99999 for 100, still truncates to 100.
constexpr double kColumnTolerance = 1e-4;
// Upper bound of FrequencyDecimation's power-of-two factor, so an image can still exceed the trace
// capacity after the largest decimation.
constexpr int kMaxDecimation = 64;

// Checks the index against the matrix's own row bounds, which need not start at 0.
bool HasRow(const Matrix2D<float>& rows, int i) { return i >= rows.RowLow() && i <= rows.RowHigh(); }

// Truncates toward zero, gives 0 for NaN (v == v is false only for NaN), and saturates at the
// int32 limits instead of casting an out-of-range value.
int32_t Trunc32(double v)
{
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Trunc of a count that must stay in int range; -1 for nonsense.
int CountOf(double v)
{
    // Infinite, NaN and negative quotients give -1, which callers read as a bad axis; large ones
    // stop at 2e9 so the cast stays within int.
    if (!std::isfinite(v) || v < 0.0) return -1;
    return static_cast<int>(std::min(std::trunc(v), 2.0e9));
}

// The kept words of image trace k: the record's header of that index when there is one.
CTraceHeader KeptHeader(const SurfaceWaveRecord& record, int k)
{
    // Indices past the record's headers get a default header numbered k + 1, so an image may have
    // more rows than the record has traces.
    if (k >= 0 && static_cast<size_t>(k) < record.headers.size()) return record.headers[static_cast<size_t>(k)];
    CTraceHeader h;
    h.traceNumber = k + 1;
    return h;
}

// For an image whose rows are frequencies, the receiver word carries the row's frequency in
// hundredths of Hz, rounded: df 0.25 Hz, decimation 2 and row 3 give 1.5 Hz and 150. The interval
// word and storeInterval carry the velocity step times 1e6 and 1000.
void FrequencyTraceHeaders(const SurfaceWaveRecord& record, const CContourSettings& s, PhaseVelocityImage& image)
{
    image.headers.resize(static_cast<size_t>(image.traceCount));
    for (int k = 0; k < image.traceCount; ++k) {
        CTraceHeader h = KeptHeader(record, k);
        // The row's own frequency, from the exact step (the millihertz word would lose up to
        // one step in a thousand per row).
        h.receiverHundredths = Trunc32(image.df * k * image.decimation * 100.0 + 0.5);
        h.intervalUs = static_cast<float>(static_cast<double>(s.velocityInterval) * 1e6);
        h.samples = image.samples;
        h.component = 1;
        image.headers[static_cast<size_t>(k)] = h;
    }
    image.storeInterval = s.velocityInterval * 1000.0f;
}

// Guards every velocity-count division: the step must be finite and positive, and both ends
// finite.
bool ValidVelocityAxis(const CContourSettings& s)
{
    return std::isfinite(s.velocityInterval) && s.velocityInterval > 0.0f && std::isfinite(s.endVelocity) &&
           std::isfinite(s.startVelocity);
}

}  // namespace

// Both values start from the first pair and the first-to-last span, in metres. Then every ordered
// pair among the first traceCount - 1 traces with a nonzero separation may lower the minimum or
// raise the maximum; receivers at 0, 2 and 4 m give 2 and 4. Fewer than two traces give 0 and 0.
void ReceiverSpacingRange(int traceCount, std::span<const CTraceHeader> headers, CContourSettings& s)
{
    traceCount = std::min(traceCount, static_cast<int>(headers.size()));
    if (traceCount < 2) {
        s.minimumReceiverSpacing = 0.0f;
        s.maximumReceiverSpacing = 0.0f;
        return;
    }
    auto at = [&](int i) { return static_cast<double>(headers[static_cast<size_t>(i)].receiverHundredths); };
    double minimum = std::fabs(at(1) - at(0)) * 0.01;
    double maximum = std::fabs(at(traceCount - 1) - at(0)) * 0.01;
    for (int i = 0; i + 1 < traceCount; ++i) {
        for (int j = 0; j + 1 < traceCount; ++j) {
            if (i == j) continue;
            const double a = std::fabs(at(i) - at(j)) * 0.01;
            if (a > 0.0) {
                minimum = std::min(minimum, a);
                maximum = std::max(maximum, a);
            }
        }
    }
    s.minimumReceiverSpacing = static_cast<float>(minimum);
    s.maximumReceiverSpacing = static_cast<float>(maximum);
}

// Gives the first header's source in metres only when it lies strictly between the lowest and
// highest receiver of the first traceCount traces. A source on or beyond either end, or fewer than
// two traces, gives no value.
std::optional<double> SourceInsideSpread(int traceCount, std::span<const CTraceHeader> headers)
{
    traceCount = std::min(traceCount, static_cast<int>(headers.size()));
    if (traceCount < 2) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(headers.begin(), headers.begin() + traceCount, [](const CTraceHeader& a, const CTraceHeader& b) {
        return a.receiverHundredths < b.receiverHundredths;
    });
    const int32_t source = headers.front().sourceHundredths;
    if (source <= lo->receiverHundredths || source >= hi->receiverHundredths) return std::nullopt;
    return source * 0.01;
}

// With a source inside the spread, the largest separation becomes the farthest receiver's distance
// from the source, since each side is measured from it. Otherwise the settings keep what they had.
void InsideSourceSpacingRange(int traceCount, std::span<const CTraceHeader> headers, CContourSettings& s)
{
    const std::optional<double> source = SourceInsideSpread(traceCount, headers);
    if (!source) return;
    double largest = 0.0;
    for (int i = 0; i < traceCount; ++i) {
        largest = std::max(largest, std::fabs(headers[static_cast<size_t>(i)].receiverHundredths * 0.01 - *source));
    }
    if (largest > 0.0) s.maximumReceiverSpacing = static_cast<float>(largest);
}

// Reads each receiver word as a separation in its own right and takes the smallest and largest
// positive |value| in metres. Zero and NaN entries are skipped, and with none left both are 0.
void SeparationRange(int traceCount, std::span<const CTraceHeader> headers, CContourSettings& s)
{
    traceCount = std::clamp(traceCount, 0, static_cast<int>(headers.size()));
    double minimum = 0.0, maximum = 0.0;
    for (int i = 0; i < traceCount; ++i) {
        const double r = std::fabs(static_cast<double>(headers[static_cast<size_t>(i)].receiverHundredths)) * 0.01;
        if (!(r > 0.0)) continue;
        // A minimum of 0 means none seen yet, so the first positive value seeds it.
        minimum = minimum > 0.0 ? std::min(minimum, r) : r;
        maximum = std::max(maximum, r);
    }
    s.minimumReceiverSpacing = static_cast<float>(minimum);
    s.maximumReceiverSpacing = static_cast<float>(maximum);
}

// Returns 0 or 1 for the stack direction. With guidedType3 the source is compared with the
// midpoint of the first and last receiver: receivers at 0 and 46 m give a midpoint word of 2300,
// so a source at -5 m gives 0. Otherwise the result is 0 when peaks[0] exceeds peaks[traceCount -
// 2]. Too few traces or peaks give 0.
int AutomaticDirection(bool guidedType3, int traceCount, std::span<const CTraceHeader> headers,
                       std::span<const float> peaks)
{
    traceCount = std::min(traceCount, static_cast<int>(headers.size()));
    if (traceCount < 2) return 0;
    if (guidedType3) {
        // Sums in 64 bits so two large words cannot overflow before halving.
        const int64_t mean = (static_cast<int64_t>(headers[0].receiverHundredths) +
                              headers[static_cast<size_t>(traceCount - 1)].receiverHundredths) /
                             2;
        return headers[0].sourceHundredths < mean ? 0 : 1;
    }
    if (peaks.size() < static_cast<size_t>(traceCount)) return 0;
    return peaks[0] > peaks[static_cast<size_t>(traceCount - 2)] ? 0 : 1;
}

int ShotDirection(std::span<const CTraceHeader> headers)
{
    if (headers.empty()) return 0;
    // The stack measures distances from the first trace (forward) or the last (backward), in
    // the record's own trace order: the source's side decides, whichever way the traces run.
    const int64_t source = headers.front().sourceHundredths;
    const int64_t toFirst = std::llabs(source - headers.front().receiverHundredths);
    const int64_t toLast = std::llabs(source - headers.back().receiverHundredths);
    // A tie, such as a source midway, keeps the forward direction.
    return toLast < toFirst ? 1 : 0;
}

double ExactFrequencyStep(float headerWord, float storeInterval)
{
    const double exact = storeInterval;
    if (std::isfinite(exact) && exact > 0.0 && std::fabs(std::trunc(exact * 1000.0) - headerWord) <= 1.0) return exact;
    return headerWord * 0.001;
}

bool HasImageRanges(const CContourSettings& s)
{
    const bool finite = std::isfinite(s.startVelocity) && std::isfinite(s.endVelocity) &&
                        std::isfinite(s.startFrequency) && std::isfinite(s.endFrequency);
    return finite && s.endVelocity > s.startVelocity && s.endFrequency > s.startFrequency;
}

// Rows cover bins 0 .. rows - 1, one more than the band width in steps and never beyond nfft: 0 to
// 50 Hz at df 0.5 gives 101. A non-positive step or an inverted band gives -1.
int FrequencyRows(const CContourSettings& s, double df, int nfft)
{
    if (!(df > 0.0)) return -1;
    const int rows = CountOf((static_cast<double>(s.endFrequency) - s.startFrequency) / df);
    if (rows < 0) return -1;
    return std::min(rows + 1, nfft);
}

// Picks the smallest power of two from 2 up that brings rows within maxTraces, stopping at
// kMaxDecimation. 5000 rows against 1000 try 2 (2500), then 4 (1250), and settle on 8 (625). Rows
// that already fit, or no capacity, give 1.
int FrequencyDecimation(int rows, int maxTraces)
{
    if (rows <= maxTraces || maxTraces <= 0) return 1;
    int d = 2;
    while (rows / d > maxTraces && d < kMaxDecimation) d *= 2;
    return d;
}

// Columns run from velocity 0 in steps of the interval, so the count is end / interval. Columns
// below FirstVelocityColumn are left for the caller to skip.
int VelocityColumns(const CContourSettings& s)
{
    if (!ValidVelocityAxis(s)) return -1;
    return CountOf(static_cast<double>(s.endVelocity) / s.velocityInterval + kColumnTolerance);
}

// Columns below this one lie under the start velocity. The tolerance keeps a start that is an
// exact multiple of the step, say 0.1 over 0.01, at column 10 rather than 11 after rounding.
int FirstVelocityColumn(const CContourSettings& s)
{
    if (!ValidVelocityAxis(s) || s.startVelocity <= 0.0f) return 0;
    return CountOf(std::ceil(static_cast<double>(s.startVelocity) / s.velocityInterval - kColumnTolerance));
}

// Counts the traces of a one-trace-per-velocity image from the start velocity.
int VelocityTraces(const CContourSettings& s)
{
    if (!ValidVelocityAxis(s)) return -1;
    return CountOf((static_cast<double>(s.endVelocity) - s.startVelocity) / s.velocityInterval + kColumnTolerance);
}

// For each trial velocity v and bin frequency f, sums each used trace's spectrum times e^(i 2 pi f
// x / v), x being its distance, and stores |sum| / used. With normalised spectra, traces in phase
// at the true velocity give values near 1. The spectra hold `bins` values per used trace in
// positions' order; too few of them, or no positions, write nothing.
void PhaseShiftStack(std::span<const double> spectraRe, std::span<const double> spectraIm, int bins,
                     std::span<const double> positions, const CContourSettings& s, PhaseVelocityImage& image,
                     int threads, std::optional<double> source)
{
    const int used = static_cast<int>(positions.size());
    if (used <= 0 || bins <= 0 || spectraRe.size() < static_cast<size_t>(used) * bins ||
        spectraIm.size() < static_cast<size_t>(used) * bins) {
        return;
    }
    // The stacked terms: the spectra, normalised by their moduli when asked.
    std::vector<std::complex<double>> u(static_cast<size_t>(used) * bins);
    for (size_t i = 0; i < u.size(); ++i) {
        std::complex<double> z(spectraRe[i], spectraIm[i]);
        if (s.normalisation == 1) {
            const double m = std::abs(z);
            z = m > 0.0 ? z / m : std::complex<double>(0.0, 0.0);
        }
        u[i] = z;
    }
    std::vector<double> distance(static_cast<size_t>(used));
    for (int q = 0; q < used; ++q) {
        // Measures distance from the inside source when given (a split spread), else from the last
        // position for direction 1 or the first otherwise. It is absolute, so both sides of a
        // source count alike.
        const double x = source                ? positions[static_cast<size_t>(q)] - *source
                         : s.direction == 1 ? positions[static_cast<size_t>(used - 1)] - positions[static_cast<size_t>(q)]
                                            : positions[static_cast<size_t>(q)] - positions[0];
        distance[static_cast<size_t>(q)] = std::fabs(x);
    }

    // yAxis 0 lays the image out as one trace per velocity holding frequency samples. Otherwise
    // there is one row per frequency holding velocity samples, and the columns below the start
    // velocity stay 0.
    const bool velocityTraces = s.yAxis == 0;
    const int rows = velocityTraces ? image.samples : image.traceCount;
    const int firstColumn = velocityTraces ? 0 : FirstVelocityColumn(s);
    const int columns = velocityTraces ? image.traceCount : image.samples;
    const int d = image.decimation;
    const double df = image.df;
    const double interval = s.velocityInterval;
    const double start = velocityTraces ? static_cast<double>(s.startVelocity) : 0.0;
    const int count = std::max(columns - firstColumn, 0);
    // Each call handles columns first .. last - 1 with its own sum buffer, and different columns
    // write different cells. The cost hint is about eight operations per trace and row.
    velocity_detail::ParallelFor(
        count, static_cast<int64_t>(used) * rows * 8,
        [&](int first, int last) {
            std::vector<std::complex<double>> sum(static_cast<size_t>(rows));
            for (int c = first; c < last; ++c) {
                const int j = c + firstColumn;
                double v = (j * interval + start) * 1000.0;
                // Velocity 0 (column 0 when the start is 0) would divide by zero, so it is
                // replaced by 0.1 and tau stays finite.
                if (v == 0.0) v = 0.1;
                std::fill(sum.begin(), sum.end(), std::complex<double>(0.0, 0.0));
                for (int q = 0; q < used; ++q) {
                    // The phase grows by the same angle from row to row: rotate instead of a
                    // cosine and sine per term.
                    const double tau = distance[static_cast<size_t>(q)] / v;
                    // The turn per row step: 10 m at 200 m/s gives tau 0.05 s, and with d 1 and df
                    // 0.5 Hz the factor turns by 0.157 rad from row to row, starting at 1 for bin
                    // 0.
                    const double angle = 2.0 * std::numbers::pi * d * df * tau;
                    // Plain products: the library's complex product checks for infinities.
                    const double sr = std::cos(angle), si = std::sin(angle);
                    double tr = 1.0, ti = 0.0;
                    const std::complex<double>* spectrum = u.data() + static_cast<size_t>(q) * bins;
                    for (int k = 0; k < rows; ++k) {
                        const int b = k * d;
                        if (b >= bins) break;
                        const double ur = spectrum[b].real(), ui = spectrum[b].imag();
                        sum[static_cast<size_t>(k)] += std::complex<double>(ur * tr - ui * ti, ur * ti + ui * tr);
                        const double nr = tr * sr - ti * si;
                        ti = tr * si + ti * sr;
                        tr = nr;
                        // Renormalise now and then so the rotation keeps unit length.
                        if ((k & 63) == 63) {
                            const double m = std::hypot(tr, ti);
                            tr /= m;
                            ti /= m;
                        }
                    }
                }
                for (int k = 0; k < rows; ++k) {
                    const auto value = static_cast<float>(std::abs(sum[static_cast<size_t>(k)]) / used);
                    if (velocityTraces) {
                        image.values[static_cast<size_t>(j) * image.samples + static_cast<size_t>(k)] = value;
                    } else {
                        image.values[static_cast<size_t>(k) * image.samples + static_cast<size_t>(j)] = value;
                    }
                }
            }
        },
        threads);
}

namespace {

// Whether the used traces are too short for any frequency of the image (see HeldAfterShotMs).
// Traces of zeros alone are not judged here: they give an empty image.
bool TooShortForImage(const SurfaceWaveRecord& record, const std::vector<int>& used, const CContourSettings& s,
                      float& heldAfterShotMs)
{
    // Stores the latest end of held signal for the caller's report, 0 when every used trace is
    // zeros; a NaN end compares as not short.
    const double after = HeldAfterShotMs(record.rows, record.headers, used, record.samples, record.intervalMs);
    heldAfterShotMs = std::isnan(after) ? 0.0f : static_cast<float>(after);
    return ShorterThanOnePeriod(after, s.endFrequency);
}

}  // namespace

// Gives the time in ms from the shot to the last nonzero sample, with trailing zeros trimmed and
// the trace's delay added. 1000 samples whose last 200 are zero, at 0.5 ms with a 10000 us delay,
// give 10 + 800 x 0.5 = 410 ms. A samples argument of 0 or less uses the header's count, and a
// non-positive interval the header's.
double HeldAfterShotMs(std::span<const float> row, const CTraceHeader& h, int samples, double intervalMs)
{
    int held = std::clamp(samples > 0 ? samples : h.samples, 0, static_cast<int>(row.size()));
    while (held > 0 && row[static_cast<size_t>(held - 1)] == 0.0f) --held;
    if (held == 0) return std::numeric_limits<double>::quiet_NaN();
    const double delayMs = h.delayUs * 0.001;
    const double dt = intervalMs > 0.0 ? intervalMs : h.intervalUs * 0.001;
    // A non-finite delay counts as 0.
    return (std::isfinite(delayMs) ? delayMs : 0.0) + held * dt;
}

// Takes the latest end over the used traces, whose indices count from the matrix's first row.
// Indices without a header or row are skipped.
double HeldAfterShotMs(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, std::span<const int> used,
                       int samples, double intervalMs)
{
    double after = std::numeric_limits<double>::quiet_NaN();  // ms; none while every trace holds zeros
    for (const int i : used) {
        if (i < 0 || static_cast<size_t>(i) >= headers.size() || !HasRow(rows, rows.RowLow() + i)) continue;
        const double end = HeldAfterShotMs(rows.Row(rows.RowLow() + i), headers[static_cast<size_t>(i)], samples, intervalMs);
        if (!std::isnan(end)) after = std::isnan(after) ? end : std::max(after, end);
    }
    return after;
}

// 1000 / endFrequency ms is one period at the top frequency: 400 ms held against 2 Hz gives 800 <
// 1000, so the traces are too short.
bool ShorterThanOnePeriod(double heldMs, double endFrequency) { return heldMs * endFrequency < 1000.0; }

// Returns nfft, or 0 with image.refusal set. The image is reset first, so a refusal leaves only
// the fields filled before it, such as the wanted grid of an oversized image.
int PhaseShiftImage(const SurfaceWaveRecord& record, const CContourSettings& s, ImageCapacity capacity,
                    PhaseVelocityImage& image, const TransformProgress& progress)
{
    image = PhaseVelocityImage{};
    auto refuse = [&](ImageRefusal why) {
        image.refusal = why;
        return 0;
    };
    if (!HasImageRanges(s)) return refuse(ImageRefusal::BadAxis);
    const int traceCount = std::min(record.traceCount, static_cast<int>(record.headers.size()));
    if (record.samples <= 0) return refuse(ImageRefusal::NoSamples);
    if (!(record.intervalMs > 0.0f) || !std::isfinite(record.intervalMs)) return refuse(ImageRefusal::BadAxis);
    const int nfft = ResolutionFftLength(record.samples, s.frequencyResolution);
    // Converts to Hz from an interval in ms: nfft 4096 at 0.5 ms gives 1000 / 2048, about 0.488
    // Hz.
    const double df = 1000.0 / (static_cast<double>(nfft) * record.intervalMs);
    const int frequencyRows = FrequencyRows(s, df, nfft);
    if (frequencyRows <= 0) return refuse(ImageRefusal::BadAxis);
    image.nfft = nfft;
    image.df = df;

    // The grid, checked before any work.
    if (s.yAxis == 0) {
        image.decimation = 1;
        image.traceCount = VelocityTraces(s);
        image.samples = frequencyRows;
    } else {
        // Image row k stands for bin k x decimation, and the row count is frequencyRows /
        // decimation, truncated.
        image.decimation = FrequencyDecimation(frequencyRows, capacity.maxTraces);
        image.traceCount = frequencyRows / image.decimation;
        image.samples = VelocityColumns(s);
    }
    // Kept before the capacity checks so a refusal can still report the wanted grid.
    image.wantedTraces = image.traceCount;
    image.wantedSamples = image.samples;
    if (image.traceCount <= 0 || image.samples <= 0) return refuse(ImageRefusal::BadAxis);
    if (image.traceCount > capacity.maxTraces) return refuse(ImageRefusal::TooManyTraces);
    if (image.samples > capacity.maxSamples) return refuse(ImageRefusal::TooManySamples);

    // The used traces.
    std::vector<int> used;
    std::vector<double> positions;
    // A skip of 0 or less means every trace.
    const int skip = std::max(s.traceSkip, 1);
    for (int i = 0; i < traceCount; ++i) {
        if (i % skip != 0 || !HasRow(record.rows, i)) continue;
        const CTraceHeader& h = record.headers[static_cast<size_t>(i)];
        // Mode 1 takes the receiver word itself as the offset; other modes take its distance from
        // the source.
        const double offset =
            s.mode == 1 ? h.receiverHundredths * 0.01
                        : std::fabs(static_cast<double>(h.receiverHundredths) - h.sourceHundredths) * 0.01;
        if (offset < s.minimumOffset || offset > s.maximumOffset) continue;
        used.push_back(i);
        positions.push_back(h.receiverHundredths * 0.01);
    }
    if (used.empty()) return refuse(ImageRefusal::NoUsedTrace);
    if (TooShortForImage(record, used, s, image.heldAfterShotMs)) return refuse(ImageRefusal::TooShort);
    image.usedTraces = static_cast<int>(used.size());

    // Spectra: bins 0 .. F-1 of each used trace.
    const int bins = frequencyRows;
    std::vector<double> spectraRe(used.size() * static_cast<size_t>(bins));
    std::vector<double> spectraIm(spectraRe.size());
    std::vector<double> re(static_cast<size_t>(nfft)), im(static_cast<size_t>(nfft));
    const double zeroUs = record.headers[static_cast<size_t>(used.front())].delayUs;
    for (size_t u = 0; u < used.size(); ++u) {
        // Progress text appears only for transforms longer than 2048 points.
        if (progress && nfft > 2048) {
            char text[96];
            std::snprintf(text, sizeof text, " Calculating Fourier spectrum : trace = %d %d", used[u] + 1,
                          static_cast<int>(u) + 1);
            progress(text);
        }
        const std::span<const float> row = record.rows.Row(used[u]);
        CFourier::PackRowNormalized(row, record.samples, nfft, re.data(), im.data());
        CFourier::Fft(re.data(), im.data(), nfft, 0, 0);
        // A trace that starts later than the first used trace is referred to the first one's
        // time zero: its spectrum (transform e^-i) turns by e^(-i 2 pi f delay).
        const double late =
            (static_cast<double>(record.headers[static_cast<size_t>(used[u])].delayUs) - zeroUs) * 1e-6;
        if (late != 0.0 && std::isfinite(late)) {
            // Bin 0 has f = 0 and needs no turn.
            for (int b = 1; b < bins; ++b) {
                const double turn = -2.0 * std::numbers::pi * b * df * late;
                const double c = std::cos(turn), sn = std::sin(turn);
                const double r = re[static_cast<size_t>(b)], m = im[static_cast<size_t>(b)];
                re[static_cast<size_t>(b)] = r * c - m * sn;
                im[static_cast<size_t>(b)] = r * sn + m * c;
            }
        }
        std::copy_n(re.begin(), bins, spectraRe.begin() + static_cast<std::ptrdiff_t>(u * bins));
        std::copy_n(im.begin(), bins, spectraIm.begin() + static_cast<std::ptrdiff_t>(u * bins));
    }

    // Zeroed, so cells the stack skips, such as velocity columns below the start, read 0.
    image.values.assign(static_cast<size_t>(image.traceCount) * image.samples, 0.0f);
    // A split spread: the traces on either side of the source by their offsets from it.
    std::optional<double> inside;
    // Mode 1 reads positions as separations, so no split spread is sought there. Otherwise the
    // source comes from the first used trace and must lie strictly between the outermost
    // positions.
    if (s.mode != 1) {
        const double source = record.headers[static_cast<size_t>(used.front())].sourceHundredths * 0.01;
        const auto [lo, hi] = std::minmax_element(positions.begin(), positions.end());
        if (source > *lo && source < *hi) inside = source;
    }
    PhaseShiftStack(spectraRe, spectraIm, bins, positions, s, image, 0, inside);

    if (s.yAxis == 0) {
        // The step in millihertz, truncated: 0.48828 Hz gives 488, while storeInterval keeps the
        // exact value beside it.
        const int dfm = Trunc32(df * 1000.0);
        image.headers.resize(static_cast<size_t>(image.traceCount));
        for (int j = 0; j < image.traceCount; ++j) {
            CTraceHeader h = KeptHeader(record, j);
            // In single precision, as the settings hold the velocities: 7.5 m/s is 750.
            const float velocity = static_cast<float>(j) * s.velocityInterval + s.startVelocity;
            h.receiverHundredths = Trunc32(velocity * 100000.0f);
            h.intervalUs = static_cast<float>(dfm);
            h.samples = image.samples;
            h.component = 1;
            image.headers[static_cast<size_t>(j)] = h;
        }
        image.storeInterval = static_cast<float>(df);  // Hz per sample, exact beside the header word
    } else {
        FrequencyTraceHeaders(record, s, image);
    }
    // Fills the per-row and overall maxima, leaving the values unnormalised.
    ImageMaxima(image, false);
    return nfft;
}

// Returns the number of velocity columns, or 0 with image.refusal set. Unlike PhaseShiftImage, it
// caps the frequency rows at the trace capacity instead of refusing, and its row count is the band
// width in steps without the extra row.
int SpacImage(const SurfaceWaveRecord& record, bool recordIsImage, const CContourSettings& s, ImageCapacity capacity,
              PhaseVelocityImage& image)
{
    image = PhaseVelocityImage{};
    auto refuse = [&](ImageRefusal why) {
        image.refusal = why;
        return 0;
    };
    if (!HasImageRanges(s)) return refuse(ImageRefusal::BadAxis);
    const int traceCount = std::min(record.traceCount, static_cast<int>(record.headers.size()));
    if (traceCount <= 0 || record.samples <= 0) return refuse(ImageRefusal::NoUsedTrace);

    // The coherence rows: the image's own, or the SPAC of the record on a copy.
    Matrix2D<float> scratch;
    // A copy of the first traceCount headers, handed to SpacSpectra and SpacCellValue in place of
    // the record's own.
    std::vector<CTraceHeader> headers(record.headers.begin(), record.headers.begin() + traceCount);
    const Matrix2D<float>* rows = &record.rows;
    double df = 0.0;
    if (recordIsImage) {
        // A record that is already an image carries its step in the first header's interval word,
        // checked against the kept step.
        df = ExactFrequencyStep(headers[0].intervalUs, record.intervalMs);
    } else {
        if (!(record.intervalMs > 0.0f) || !std::isfinite(record.intervalMs)) return refuse(ImageRefusal::BadAxis);
        // Fills rows 0 .. traceCount - 1 whatever the record's own row bounds; short or missing
        // rows leave zeros.
        scratch = Matrix2D<float>(0, traceCount - 1, 0, record.samples - 1);
        for (int t = 0; t < traceCount; ++t) {
            if (!HasRow(record.rows, t)) continue;
            const std::span<const float> from = record.rows.Row(t);
            const size_t n = std::min(from.size(), static_cast<size_t>(record.samples));
            std::copy_n(from.begin(), n, scratch.Row(t).begin());
        }
        const int nfft = SpacSpectra(traceCount, record.samples, scratch, headers, s.frequencyResolution);
        image.nfft = nfft;
        df = 1000.0 / (static_cast<double>(nfft) * record.intervalMs);
        rows = &scratch;
    }
    if (!(df > 0.0) || !std::isfinite(df)) return refuse(ImageRefusal::BadAxis);
    image.df = df;
    // The band width in steps: 50 Hz at 0.5 Hz gives 100 rows, counted from bin 0.
    const int bandRows = CountOf((static_cast<double>(s.endFrequency) - s.startFrequency) / df);
    if (bandRows < 0) return refuse(ImageRefusal::BadAxis);
    image.decimation = FrequencyDecimation(bandRows, capacity.maxTraces);
    image.traceCount = std::min(bandRows / image.decimation, capacity.maxTraces);
    image.samples = VelocityColumns(s);
    image.wantedTraces = image.traceCount;
    image.wantedSamples = image.samples;
    if (image.traceCount <= 0 || image.samples <= 0) return refuse(ImageRefusal::BadAxis);
    if (image.samples > capacity.maxSamples) return refuse(ImageRefusal::TooManySamples);

    image.values.assign(static_cast<size_t>(image.traceCount) * image.samples, 0.0f);
    const int firstColumn = FirstVelocityColumn(s);
    const int dimension = s.spacDimension;
    // Row k reads bin k x decimation at f = df x bin. Columns below the start velocity stay 0, and
    // velocity 0 becomes 0.1 as in the phase-shift stack. The cost hint is about 20 per cell and
    // trace.
    velocity_detail::ParallelFor(image.traceCount, static_cast<int64_t>(image.samples) * traceCount * 20,
                                 [&](int first, int last) {
                                     for (int k = first; k < last; ++k) {
                                         const int bin = k * image.decimation;
                                         const double f = df * bin;
                                         std::span<float> out = image.Row(k);
                                         for (int j = firstColumn; j < image.samples; ++j) {
                                             double v = j * static_cast<double>(s.velocityInterval) * 1000.0;
                                             if (v == 0.0) v = 0.1;
                                             out[static_cast<size_t>(j)] =
                                                 SpacCellValue(traceCount, bin, f, *rows, headers, v, dimension);
                                         }
                                     }
                                 });
    FrequencyTraceHeaders(record, s, image);
    ImageMaxima(image, false);
    return image.samples;
}

// Records each row's largest |value| and the largest of all. With normalise, every value and row
// maximum is divided by that largest, which becomes 1. An all-zero or NaN maximum leaves the
// values as they are.
void ImageMaxima(PhaseVelocityImage& image, bool normalise)
{
    image.traceMaxima.assign(static_cast<size_t>(image.traceCount), 0.0f);
    image.maximum = 0.0f;
    for (int k = 0; k < image.traceCount; ++k) {
        float peak = 0.0f;
        for (const float v : image.Row(k)) peak = std::max(peak, std::fabs(v));
        image.traceMaxima[static_cast<size_t>(k)] = peak;
        image.maximum = std::max(image.maximum, peak);
    }
    if (!normalise || !(image.maximum > 0.0f)) return;
    const float m = image.maximum;
    for (float& v : image.values) v /= m;
    for (float& v : image.traceMaxima) v /= m;
    image.maximum = 1.0f;
}

}  // namespace velk
