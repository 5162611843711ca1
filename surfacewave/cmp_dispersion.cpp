/*
 * Builds Fourier spectra for a file group's traces and turns pairs of receivers that share a
 * common midpoint (CMP) into phase-velocity curves. CmpSpectra is built first. It caches the
 * spectra of as many source rows as a byte budget allows and recomputes the others on request.
 * CmpPairGather reads it through Get for one CMP and one receiver separation, and averages phase
 * differences, normalised cross-correlations or coherences over the matching pairs.
 * MultiSeparationCurve calls CmpPairGather once per separation and merges the phases into one
 * velocity curve. CmpLineCurves runs that for every CMP position in parallel.
 */
#include "surfacewave/cmp_dispersion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "dsp/correlation.h"
#include "dsp/fourier.h"
#include "dsp/velocity_parallel.h"
#include "platform/numtext.h"
#include "surfacewave/spac_kernels.h"
#include "survey/file_group.h"

namespace velk {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Caps both the bins of one gather and the points kept per line curve.
constexpr int kMaxCurvePoints = 256;

// A trace counts only when both flags equal exactly 1.
bool HasSamples(const CTraceEntry& e) { return e.use == 1 && e.hasSamples == 1; }

// Returns null for any index outside either the declared counts or the table's real sizes, since
// the two may disagree.
const CTraceEntry* Cell(const CFileGroup& g, int s, int r)
{
    if (s < 0 || r < 0 || s >= g.sourceCount || r >= g.receiverCount) return nullptr;
    if (static_cast<size_t>(s) >= g.table.size() || static_cast<size_t>(r) >= g.table[static_cast<size_t>(s)].size()) {
        return nullptr;
    }
    return &g.table[static_cast<size_t>(s)][static_cast<size_t>(r)];
}

// Work arrays of one thread.
struct PairWork {
    // re1/im1 take the nearer trace's spectrum, re2/im2 the farther's, and zr/zi their cross
    // spectrum. They are reused from pair to pair so that one gather allocates them once.
    std::vector<double> re1, im1, re2, im2, zr, zi;
    std::vector<float> normalised;
};

// Phase of bins 1 .. bins-1 of a real trace of `length` values (zero-padded to L).
void TracePhase(const std::vector<float>& trace, int L, int bins, std::vector<float>& phase)
{
    // A trace longer than L is cut to L. With bins of 1 or less the phase comes back empty. Each
    // phase lies in atan2's range of minus pi to pi.
    std::vector<double> re(static_cast<size_t>(L), 0.0), im(static_cast<size_t>(L), 0.0);
    std::copy_n(trace.begin(), std::min(trace.size(), re.size()), re.begin());
    CFourier::Fft(re.data(), im.data(), L, 0, 0);
    phase.assign(static_cast<size_t>(std::max(0, bins - 1)), 0.0f);
    for (int k = 1; k < bins; ++k) {
        const double p = std::atan2(im[static_cast<size_t>(k)], re[static_cast<size_t>(k)]);
        phase[static_cast<size_t>(k - 1)] = static_cast<float>(p);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Spectra

std::vector<std::string> MixedIntervalFiles(const CFileGroup& group)
{
    std::map<int, float> intervals;  // file index -> the interval of its first trace with samples
    for (const auto& row : group.table) {
        for (const CTraceEntry& e : row) {
            if (HasSamples(e) && e.fileIndex >= 0) intervals.emplace(e.fileIndex, e.header.intervalUs);
        }
    }
    std::vector<std::string> lines;
    // Intervals are compared exactly against the lowest-numbered file's. A single file or no
    // traces at all gives no lines.
    const bool mixed = std::any_of(intervals.begin(), intervals.end(),
                                   [&](const auto& f) { return f.second != intervals.begin()->second; });
    if (!mixed) return lines;
    for (const auto& [index, intervalUs] : intervals) {
        // A file index past the named entries is labelled 1-based, so index 4 reads "#5".
        const std::string name = index < std::min(group.entryCount, CFileGroup::kMaxFiles)
                                     ? group.entries[static_cast<size_t>(index)].fileName
                                     : FormatC("#%d", index + 1);
        // Microseconds to milliseconds: 250 µs prints as "0.25 ms".
        lines.push_back(FormatC("%s: %g ms", name.c_str(), intervalUs * 0.001));
    }
    return lines;
}

CmpSpectra::CmpSpectra(const CFileGroup& group, int resolution, size_t budgetBytes, int threads) : group_(group)
{
    // Rows and receivers are limited to what the table really holds, here and in every loop below.
    const int S = std::min<int>(group.sourceCount, static_cast<int>(group.table.size()));
    kept_.resize(static_cast<size_t>(std::max(0, S)));
    for (int s = 0; s < S; ++s) {
        const auto& row = group.table[static_cast<size_t>(s)];
        const int R = std::min<int>(group.receiverCount, static_cast<int>(row.size()));
        for (int r = 0; r < R; ++r) {
            const CTraceEntry& e = row[static_cast<size_t>(r)];
            if (!HasSamples(e)) continue;
            // samples_ ends as the longest usable trace in any cell. The interval is taken from
            // the first cell that reports a positive one.
            samples_ = std::max(samples_, std::min<int>(e.header.samples, static_cast<int>(e.samples.size())));
            if (intervalMs_ <= 0.0 && e.header.intervalUs > 0.0f) intervalMs_ = e.header.intervalUs * 0.001;
        }
    }
    // With no usable samples the constructor stops before sizing anything, so nothing is cached.
    if (samples_ <= 0) return;
    length_ = ResolutionFftLength(samples_, resolution);

    // Which rows are kept: from the first while the budget lasts.
    const size_t perCell = static_cast<size_t>(length_ / 2 + 1) * 2 * sizeof(float);
    size_t used = 0;
    std::vector<int> rows;
    for (int s = 0; s < S; ++s) {
        const auto& row = group.table[static_cast<size_t>(s)];
        const int R = std::min<int>(group.receiverCount, static_cast<int>(row.size()));
        const auto cells = static_cast<size_t>(std::count_if(row.begin(), row.begin() + R, HasSamples));
        // A row that does not fit is skipped rather than ending the search, so a later, smaller
        // row may still be cached.
        if (cells == 0 || used + cells * perCell > budgetBytes) continue;
        used += cells * perCell;
        rows.push_back(s);
        // Sized here, on the calling thread, so that the memory comes from one heap.
        auto& kept = kept_[static_cast<size_t>(s)];
        kept.resize(static_cast<size_t>(R));
        for (int r = 0; r < R; ++r) {
            if (HasSamples(row[static_cast<size_t>(r)])) kept[static_cast<size_t>(r)].resize(perCell / sizeof(float));
        }
    }
    cachedRows_ = static_cast<int>(rows.size());
    // Each worker range fills only its own rows of kept_, which were already sized above, so the
    // workers never resize shared vectors.
    velocity_detail::ParallelFor(
        cachedRows_, static_cast<int64_t>(length_) * 24 * 16,
        [&](int first, int last) {
            std::vector<double> re, im;
            for (int i = first; i < last; ++i) {
                const int s = rows[static_cast<size_t>(i)];
                const int R = std::min<int>(group.receiverCount, static_cast<int>(group.table[static_cast<size_t>(s)].size()));
                auto& cells = kept_[static_cast<size_t>(s)];
                for (int r = 0; r < R; ++r) {
                    auto& to = cells[static_cast<size_t>(r)];
                    // Cells without samples were left empty and are skipped. A failed transform
                    // leaves the cell zero-filled.
                    if (to.empty() || !Transform(s, r, re, im)) continue;
                    for (size_t k = 0; k < re.size(); ++k) {
                        to[2 * k] = static_cast<float>(re[k]);
                        to[2 * k + 1] = static_cast<float>(im[k]);
                    }
                }
            }
        },
        threads);
}

// Zero-pads the trace to length_, transforms it, and keeps only bins 0 .. length_/2, which is all
// a real trace needs.
bool CmpSpectra::Transform(int s, int r, std::vector<double>& re, std::vector<double>& im) const
{
    const CTraceEntry* e = Cell(group_, s, r);
    if (e == nullptr || !HasSamples(*e) || length_ <= 0) return false;
    re.assign(static_cast<size_t>(length_), 0.0);
    im.assign(static_cast<size_t>(length_), 0.0);
    const int n = std::min<int>({e->header.samples, static_cast<int>(e->samples.size()), length_});
    for (int k = 0; k < n; ++k) re[static_cast<size_t>(k)] = e->samples[static_cast<size_t>(k)];
    CFourier::Fft(re.data(), im.data(), length_, 0, 0);
    re.resize(static_cast<size_t>(length_ / 2 + 1));
    im.resize(re.size());
    // Each trace referred to its shot's time zero (the spectrum, transform e^-i, turned by
    // e^(-i 2 pi f delay)), so that a pair of traces that start apart keeps its true lag.
    const double delay = e->header.delayUs * 1e-6;
    if (delay != 0.0 && std::isfinite(delay) && intervalMs_ > 0.0) {
        // Hz per bin, with the interval in ms. For L = 1024 and 0.5 ms this is 1000 / 512 ≈ 1.95
        // Hz. Bin 0 is left alone because its frequency is zero.
        const double df = 1000.0 / (length_ * intervalMs_);
        for (size_t b = 1; b < re.size(); ++b) {
            const double turn = -2.0 * std::numbers::pi * static_cast<double>(b) * df * delay;
            const double c = std::cos(turn), sn = std::sin(turn);
            const double r = re[b], m = im[b];
            // A complex multiply by cos(turn) + i sin(turn).
            re[b] = r * c - m * sn;
            im[b] = r * sn + m * c;
        }
    }
    return true;
}

// Cached rows are unpacked from floats, so they carry float precision. Other rows are transformed
// anew at full double precision. Both paths give length_/2 + 1 bins.
bool CmpSpectra::Get(int s, int r, std::vector<double>& re, std::vector<double>& im) const
{
    if (length_ <= 0 || s < 0 || r < 0) return false;
    if (static_cast<size_t>(s) < kept_.size() && static_cast<size_t>(r) < kept_[static_cast<size_t>(s)].size()) {
        const auto& from = kept_[static_cast<size_t>(s)][static_cast<size_t>(r)];
        if (!from.empty()) {
            re.resize(from.size() / 2);
            im.resize(re.size());
            for (size_t k = 0; k < re.size(); ++k) {
                re[k] = from[2 * k];
                im[k] = from[2 * k + 1];
            }
            return true;
        }
    }
    return Transform(s, r, re, im);
}

// ---------------------------------------------------------------------------------------------
// One CMP and separation

CmpPairGatherResult CmpPairGather(const CFileGroup& group, const CmpSpectra& spectra, double cmp, int separation,
                                  const CmpPairOptions& options, const CmpProgress& progress)
{
    CmpPairGatherResult result;
    const int L = spectra.Length();
    // The result stays empty when there are no spectra, the separation is below 1, or the interval
    // is not positive (or NaN).
    if (L <= 0 || separation < 1 || !(spectra.IntervalMs() > 0.0)) return result;
    // One eighth of L, capped at 256. L = 1024 gives 128 bins, L = 4096 would give 512 and is
    // capped to 256.
    result.bins = L / 8 > 255 ? kMaxCurvePoints : L / 8;
    result.df = 1000.0 / (L * spectra.IntervalMs());
    const int n = result.bins;
    // The coherence trace is as long as the recorded samples, at most L. The correlation trace
    // keeps all L lags.
    const int traceLength = options.method == kCmpCoherence ? std::min(spectra.Samples(), L) : L;

    std::vector<double> phaseSum(static_cast<size_t>(n), 0.0);
    std::vector<double> traceSum(static_cast<size_t>(traceLength), 0.0);
    double distanceSum = 0.0;
    PairWork w;
    // Half the CMP bin plus 1 cm, so a midpoint lying exactly on a bin edge still counts.
    const double tolerance = options.bin / 2.0 + 0.01;
    const int S = std::min<int>(group.sourceCount, static_cast<int>(group.table.size()));
    for (int s = 0; s < S; ++s) {
        const int R = std::min<int>(group.receiverCount, static_cast<int>(group.table[static_cast<size_t>(s)].size()));
        for (int j = 0; j + separation < R; ++j) {
            // Both cells exist because s < S and j + separation < R, so Cell cannot return null
            // here.
            const CTraceEntry& a = *Cell(group, s, j);
            const CTraceEntry& b = *Cell(group, s, j + separation);
            if (!HasSamples(a) || !HasSamples(b)) continue;
            const double ra = a.header.receiverHundredths, rb = b.header.receiverHundredths;
            // Hundredths to metres, halved. Receivers at 1000 and 1200 give a midpoint of 11.0 m.
            const double midpoint = (ra + rb) * 0.005;
            const double oa = (ra - a.header.sourceHundredths) * 0.01;
            const double ob = (rb - b.header.sourceHundredths) * 0.01;
            if (std::fabs(oa) < options.minimumOffset || std::fabs(oa) > options.maximumOffset) continue;
            if (std::fabs(ob) < options.minimumOffset || std::fabs(ob) > options.maximumOffset) continue;
            if (std::fabs(midpoint - cmp) > tolerance) continue;
            // Both traces must lie strictly beyond the pair minimum offset.
            if (!(std::fabs(oa) > options.pairMinimumOffset && std::fabs(ob) > options.pairMinimumOffset)) continue;
            // Both receivers must be on the same side of the source.
            if ((oa > 0.0) != (ob > 0.0)) continue;
            const double distance = std::fabs(rb - ra) * 0.01;
            if (progress) {
                progress(FormatC("CMP=%f Separation=%d distance=%f offset=%f", cmp, separation, distance,
                                 std::min(std::fabs(oa), std::fabs(ob))));
            }
            // The nearer trace first.
            const bool aFirst = std::fabs(oa) <= std::fabs(ob);
            spectra.Get(s, aFirst ? j : j + separation, w.re1, w.im1);
            spectra.Get(s, aFirst ? j + separation : j, w.re2, w.im2);
            ++result.pairs;
            distanceSum += distance;

            // The phase of each bin is wrapped to minus pi .. pi before it is summed, so summing
            // does no unwrapping.
            if (options.method == kCmpPhaseDifference) {
                w.zr.resize(static_cast<size_t>(n));
                w.zi.resize(static_cast<size_t>(n));
                CCorrelationDlg::CrossSpectrumRect(n, w.re1.data(), w.im1.data(), w.re2.data(), w.im2.data(),
                                                   w.zr.data(), w.zi.data());
                for (int k = 0; k < n; ++k) {
                    phaseSum[static_cast<size_t>(k)] += std::atan2(w.zi[static_cast<size_t>(k)], w.zr[static_cast<size_t>(k)]);
                }
                continue;
            }
            // The pair's trace: its correlation (all L lags) or its coherence (the first bins).
            w.normalised.resize(static_cast<size_t>(traceLength));
            // Bins above L/2 follow from those below (real traces): Z(L - k) = conj Z(k), and the
            // coherence is the same at both.
            const int half = L / 2;
            if (options.method == kCmpCrossCorrelation) {
                w.zr.resize(static_cast<size_t>(L));
                w.zi.resize(static_cast<size_t>(L));
                CCorrelationDlg::CrossSpectrumRect(half + 1, w.re1.data(), w.im1.data(), w.re2.data(), w.im2.data(),
                                                   w.zr.data(), w.zi.data());
                // Fills bins above L/2 as conjugates of their mirror bins. For L = 8 bin 5 copies
                // bin 3 with its imaginary part negated.
                for (int k = half + 1; k < L; ++k) {
                    w.zr[static_cast<size_t>(k)] = w.zr[static_cast<size_t>(L - k)];
                    w.zi[static_cast<size_t>(k)] = -w.zi[static_cast<size_t>(L - k)];
                }
                CFourier::Fft(w.zi.data(), w.zr.data(), L, 0, 1);  // parts swapped: zr holds the lags
                for (int k = 0; k < L; ++k) w.normalised[static_cast<size_t>(k)] = static_cast<float>(w.zr[static_cast<size_t>(k)]);
            } else {
                // Only bins below direct are computed, and any longer trace mirrors them. For L =
                // 1024 and 1500 samples, direct = 513 and entries 513..1023 copy 511..1. With 300
                // samples nothing is mirrored.
                const int direct = std::min(traceLength, half + 1);
                CoherencyFromSpectra(direct, w.re1, w.im1, w.re2, w.im2, w.normalised);
                for (int k = direct; k < traceLength; ++k) {
                    w.normalised[static_cast<size_t>(k)] = w.normalised[static_cast<size_t>(L - k)];
                }
            }
            // Scales by the largest value, not the largest magnitude, so the peak becomes 1. A
            // trace with no positive value becomes all zeros.
            const float largest = *std::max_element(w.normalised.begin(), w.normalised.end());
            for (float& v : w.normalised) v = largest > 0.0f ? v / largest : 0.0f;
            const std::vector<float>& normalised = w.normalised;
            for (int k = 0; k < traceLength; ++k) traceSum[static_cast<size_t>(k)] += normalised[static_cast<size_t>(k)];
            if (options.keepPairTraces) result.pairTraces.push_back(normalised);
        }
    }
    // With no pairs the result keeps bins and df, but distance, phase and meanTrace stay empty.
    if (result.pairs == 0) return result;
    result.distance = distanceSum / result.pairs;
    if (options.method == kCmpPhaseDifference) {
        // Bin 0 is dropped, so phase[k-1] is the mean phase of bin k.
        result.phase.assign(static_cast<size_t>(std::max(0, n - 1)), 0.0f);
        for (int k = 1; k < n; ++k) {
            result.phase[static_cast<size_t>(k - 1)] = static_cast<float>(phaseSum[static_cast<size_t>(k)] / result.pairs);
        }
        return result;
    }
    result.meanTrace.resize(static_cast<size_t>(traceLength));
    for (int k = 0; k < traceLength; ++k) {
        result.meanTrace[static_cast<size_t>(k)] = static_cast<float>(traceSum[static_cast<size_t>(k)] / result.pairs);
    }
    // The phase of the averaged trace, over the same bins 1 .. n-1 as the phase-difference method.
    TracePhase(result.meanTrace, L, n, result.phase);
    return result;
}

// ---------------------------------------------------------------------------------------------
// One CMP, several separations

MultiSeparationResult MultiSeparationCurve(const CFileGroup& group, const CmpSpectra& spectra, double cmp, int s1,
                                           int s2, const CmpPairOptions& options, const CmpProgress& progress)
{
    MultiSeparationResult out;
    int largestBins = 0;
    // No pair is further apart than the table's receivers.
    for (int s = s1; s <= std::min(s2, group.receiverCount - 1); ++s) {
        CmpPairGatherResult g = CmpPairGather(group, spectra, cmp, s, options, progress);
        // largestBins only feeds the log line. That line holds the separation, largestBins, the
        // pair count, the number kept before this one, and the distance times 100.
        largestBins = std::max(largestBins, static_cast<int>(g.phase.size()));
        out.log += FormatC("%d %d %d %d dist=%f\n", s, largestBins, g.pairs, static_cast<int>(out.kept.size()),
                           g.distance * 100.0);
        // Separations run in increasing order. The first one kept therefore becomes the reference
        // below.
        if (g.pairs > 0 && g.distance > 0.0) out.kept.push_back({s, std::move(g)});
    }
    if (out.kept.empty()) return out;

    // d0 and df come from the smallest kept separation. points is the shortest phase curve among
    // the kept ones.
    const double d0 = out.kept.front().gather.distance;
    const double df = out.kept.front().gather.df;
    size_t points = out.kept.front().gather.phase.size();
    for (const CmpSeparationGather& k : out.kept) points = std::min(points, k.gather.phase.size());
    // Once a separation is dropped at one frequency it stays out at every higher frequency.
    std::vector<char> dropped(out.kept.size(), 0);
    for (size_t i = 0; i < points; ++i) {
        const double f = static_cast<double>(i + 1) * df;
        double sum = 0.0;
        int count = 0;
        for (size_t k = 0; k < out.kept.size(); ++k) {
            if (dropped[k]) continue;
            const double dk = out.kept[k].gather.distance;
            const double phi = out.kept[k].gather.phase[i];
            // Beyond 0.45 of the wavelength (a phase of 0 gives an infinite wavelength).
            if (phi != 0.0 && f > 5.0 && 2.0 * dk * f > 0.9 * std::fabs(kTwoPi * f * dk / phi)) {
                dropped[k] = 1;
                continue;
            }
            // The phase is rescaled to the reference distance d0 so that separations of different
            // distance can be averaged.
            sum += phi * d0 / dk;
            ++count;
        }
        if (count == 0) continue;
        const double mean = sum / count;
        if (mean == 0.0) continue;
        // v = 2 pi f d0 / mean phase, taken as positive. Entry i holds bin i + 1, so f = (i + 1)
        // df.
        out.points.push_back({static_cast<float>(f), static_cast<float>(std::fabs(kTwoPi * d0 * f / mean))});
    }
    return out;
}

std::vector<double> CmpPositions(double first, double last, double bin)
{
    std::vector<double> positions;
    // A bin that is not positive, or a non-finite end, gives no positions. So does first > last.
    if (!(bin > 0.0) || !std::isfinite(first) || !std::isfinite(last)) return positions;
    for (int i = 0;; ++i) {
        const double x = first + i * bin;
        // The 1e-6 slack keeps a last position that rounding puts just past `last`. The loop stops
        // after 1,000,001 positions at most.
        if (x > last + 1e-6 || i > 1000000) break;
        positions.push_back(x);
    }
    return positions;
}

std::vector<CmpLineCurve> CmpLineCurves(const CFileGroup& group, const CmpSpectra& spectra,
                                        const std::vector<double>& positions, int s1, int s2,
                                        const CmpPairOptions& options, float minimumFrequency,
                                        float maximumFrequency, int threads)
{
    std::vector<CmpLineCurve> curves(positions.size());
    CmpPairOptions o = options;
    // Line curves never use the pair traces, so they are not kept.
    o.keepPairTraces = false;
    const int64_t cost = static_cast<int64_t>(spectra.Length()) * 64 * std::max(1, group.sourceCount);
    velocity_detail::ParallelFor(
        static_cast<int>(positions.size()), cost,
        [&](int first, int last) {
            // Each position writes only its own entry of curves. The group and spectra are only
            // read.
            for (int i = first; i < last; ++i) {
                CmpLineCurve& c = curves[static_cast<size_t>(i)];
                c.cmp = positions[static_cast<size_t>(i)];
                MultiSeparationResult r = MultiSeparationCurve(group, spectra, c.cmp, s1, s2, o);
                for (const CmpCurvePoint& p : r.points) {
                    // At most 256 points are kept, and only those with positive velocity inside
                    // the frequency band, bounds included.
                    if (static_cast<int>(c.points.size()) >= kMaxCurvePoints) break;
                    if (p.velocity > 0.0f && p.frequency >= minimumFrequency && p.frequency <= maximumFrequency) {
                        c.points.push_back(p);
                    }
                }
                // The separation and trace are those of the smallest kept separation. With the
                // phase-difference method that trace is empty.
                if (!r.kept.empty()) {
                    c.separation = r.kept.front().separation;
                    c.trace = std::move(r.kept.front().gather.meanTrace);
                }
            }
        },
        threads);
    return curves;
}

CTraceHeader CmpPairTraceHeader(double cmp, int index, int samples, float intervalUs)
{
    CTraceHeader h;
    // cmp * 100 + 0.5, truncated, rounds a non-negative cmp to hundredths: 12.346 gives 1235.
    h.Set(index + 1, 100 * index, static_cast<int32_t>(std::trunc(cmp * 100.0 + 0.5)), 10, 1, 0.0f, intervalUs, samples);
    return h;
}

CTraceHeader CmpMeanTraceHeader(double cmp, int samples, float intervalUs)
{
    CTraceHeader h;
    // Same as the pair header, but the rounded CMP goes in the second field and the third is 0.
    h.Set(1, static_cast<int32_t>(std::trunc(cmp * 100.0 + 0.5)), 0, 10, 1, 0.0f, intervalUs, samples);
    return h;
}

}  // namespace velk
