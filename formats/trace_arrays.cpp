/*
 * Reorders seismic traces by receiver position and keeps every per-trace array in step, reads and
 * writes key files that renumber, drop and place traces, and finds peak times and durations on
 * trace rows. ReceiverOrder builds one permutation in which order[i] is the old index that moves
 * to position i. ApplyOrderToHeaders, ApplyOrderToRows and ApplyTraceOrder then apply that same
 * permutation to headers, sample rows and parallel arrays. A key file goes through ParseKeyText
 * and then ApplyKeyLines, which packs the kept traces and sorts them by receiver. PickPeakTimes
 * and MedianSmoothPicks fill and then smooth one time per trace.
 */
#include "formats/trace_arrays.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>

#include "base/waveform_store.h"
#include "platform/numtext.h"

namespace velk {

namespace {

// Limits a caller's trace count to [0, size], so a negative count or one past the span's end reads
// no header outside it.
int Clamp(int count, size_t size) { return std::clamp(count, 0, static_cast<int>(size)); }

// Samples of trace i that the row holds: its count word within [0, row length].
int SamplesOf(const CTraceHeader& h, const Matrix2D<float>& rows)
{
    return std::clamp(h.samples, 0, static_cast<int>(rows.Cols()));
}

// Row i is usable only if the matrix is non-empty and i lies within its row bounds.
bool HasRow(const Matrix2D<float>& rows, int i) { return !rows.Empty() && i >= rows.RowLow() && i <= rows.RowHigh(); }

}  // namespace

// Returns the first count indices ordered by receiver. For example, receivers 300, 100, 200 give
// order 1, 2, 0. The sort is stable, so traces at the same receiver keep their recorded order.
std::vector<int> ReceiverOrder(int count, std::span<const CTraceHeader> headers)
{
    count = Clamp(count, headers.size());
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return headers[static_cast<size_t>(a)].receiverHundredths < headers[static_cast<size_t>(b)].receiverHundredths;
    });
    return order;
}

// Position i takes the header that was at order[i], but keeps the trace number position i already
// had, so trace numbers still run in place order after the move. The copy "old" is needed because
// order reads positions that the loop has already overwritten. A header span shorter than the
// order leaves every header untouched.
void ApplyOrderToHeaders(std::span<const int> order, std::span<CTraceHeader> headers)
{
    if (headers.size() < order.size()) return;
    std::vector<CTraceHeader> old(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        CTraceHeader moved = old[static_cast<size_t>(order[i])];
        moved.traceNumber = old[i].traceNumber;
        headers[i] = moved;
    }
}

// The same reordering for the extended records: the content moves, and the trace number stays at
// its position.
void ApplyOrderToHeaders(std::span<const int> order, std::span<CTraceHeaderEx> headers)
{
    if (headers.size() < order.size()) return;
    std::vector<CTraceHeaderEx> old(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        CTraceHeaderEx moved = old[static_cast<size_t>(order[i])];
        moved.traceNumber = old[i].traceNumber;
        headers[i] = moved;
    }
}

// Reorders the rows in place so that row i receives the old row order[i]. This needs one row of
// scratch, not a copy of the matrix. Only the first and last rows are checked, so the order must
// be a permutation of 0..size-1 over contiguous rows.
void ApplyOrderToRows(std::span<const int> order, Matrix2D<float>& rows)
{
    if (order.empty() || !HasRow(rows, 0) || !HasRow(rows, static_cast<int>(order.size()) - 1)) return;
    // Follow each cycle of the permutation with one row of scratch.
    std::vector<float> scratch(rows.Cols());
    std::vector<char> done(order.size(), 0);
    for (size_t start = 0; start < order.size(); ++start) {
        // Fixed points and rows already placed by an earlier cycle are only marked as done.
        if (done[start] || order[start] == static_cast<int>(start)) {
            done[start] = 1;
            continue;
        }
        std::span<float> first = rows.Row(static_cast<int>(start));
        std::copy(first.begin(), first.end(), scratch.begin());
        size_t i = start;
        // Walks one cycle. For order 1, 2, 0 from start 0, row 0 takes row 1 and row 1 takes row
        // 2. Row 2 then takes the scratch copy of the old row 0. Each source row is read before
        // its own turn to be overwritten.
        while (true) {
            done[i] = 1;
            const size_t from = static_cast<size_t>(order[i]);
            std::span<float> dest = rows.Row(static_cast<int>(i));
            if (from == start) {
                std::copy(scratch.begin(), scratch.end(), dest.begin());
                break;
            }
            std::span<const float> src = rows.Row(static_cast<int>(from));
            std::copy(src.begin(), src.end(), dest.begin());
            i = from;
        }
    }
}

// The receiver sort without a station-record callback.
std::vector<int> SortTracesByReceiver(int count, std::span<CTraceHeader> headers, Matrix2D<float>& rows,
                                      std::span<float> peaks, std::span<CTraceHeaderEx> records)
{
    return SortTracesWithStationRecords(count, headers, rows, peaks, {}, records);
}

std::vector<int> SortTracesWithStationRecords(int count, std::span<CTraceHeader> headers, Matrix2D<float>& rows,
                                              std::span<float> peaks,
                                              const std::function<void(std::span<const int>)>& moveStationRecords,
                                              std::span<CTraceHeaderEx> records)
{
    // One trace or none needs no order. The empty result tells the caller that nothing moved.
    if (count <= 1) return {};
    // The headers are reordered only after the order is built from them. Every other array then
    // takes that same order, so all of them stay aligned trace for trace.
    const std::vector<int> order = ReceiverOrder(count, headers);
    ApplyOrderToHeaders(order, headers);
    ApplyOrderToRows(order, rows);
    ApplyTraceOrder<float>(order, peaks);
    ApplyOrderToHeaders(order, records);
    if (moveStationRecords) moveStationRecords(order);
    return order;
}

// Sorts the current data set and every per-trace array the store holds, limiting count to both the
// store's trace capacity and the header count.
std::vector<int> SortStoreByReceiver(WaveformStore& store, int count,
                                     const std::function<void(std::span<const int>)>& moveStationRecords)
{
    DataSet& set = store.current;
    count = std::clamp(count, 0, std::min<int>(store.MaxTraces(), static_cast<int>(set.headers.size())));
    if (count <= 1) return {};
    CParameterSet& p = set.params;
    const std::vector<int> order = SortTracesWithStationRecords(count, set.headers, set.rows, p.traceMaxima,
                                                                moveStationRecords, store.headersEx);
    ApplyTraceOrder<float>(order, p.pickTimes);
    ApplyTraceOrder<int32_t>(order, p.layerCodes);
    ApplyTraceOrder<int32_t>(order, p.selectionFlags);
    ApplyTraceOrder<float>(order, store.displayFactor);
    ApplyTraceOrder<int32_t>(order, store.mark);
    ApplyTraceOrder<float>(order, store.pickAmplitude);
    ApplyTraceOrder<float>(order, store.timeShift);
    // The imaginary rows exist only for complex data, and they must move with the real rows.
    if (IsComplexKind(set.dataKind)) ApplyOrderToRows(order, set.imag);
    return order;
}

// Returns 1 when two of the first count traces share both receiver and source. For example,
// (100,0), (200,0), (100,0) sorts to (100,0), (100,0), (200,0), and adjacent_find finds the match.
int HasRepeatedConfiguration(int count, std::span<const CTraceHeader> headers)
{
    count = Clamp(count, headers.size());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    pairs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CTraceHeader& h = headers[static_cast<size_t>(i)];
        pairs.emplace_back(h.receiverHundredths, h.sourceHundredths);
    }
    std::sort(pairs.begin(), pairs.end());
    return std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end() ? 1 : 0;
}

void ReorderTracesByKey(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int count)
{
    if (count <= 1) return;
    const std::vector<int> order = ReceiverOrder(count, headers);
    ApplyOrderToHeaders(order, headers);
    ApplyOrderToRows(order, rows);
}

// Reads key lines until kMaxKeyLines have been read or a line lacks six integers. Such a line ends
// the read, and the lines before it are kept. Each line fills two candidates: its first four
// numbers, and its last four numbers.
std::vector<KeyLine> ParseKeyText(std::string_view text)
{
    std::vector<KeyLine> lines;
    std::vector<KeyLine> written;
    bool savedLayout = true;
    size_t pos = 0;
    while (pos < text.size() && lines.size() < static_cast<size_t>(kMaxKeyLines)) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        TextScanner scan(line);
        if (scan.AtEnd()) {
            // A blank line ends the key lines only at the end of the file.
            if (pos >= text.size()) break;
            continue;
        }
        int32_t v[6] = {};
        bool ok = true;
        for (int32_t& value : v) ok = ok && scan.ReadInt(value);
        if (!ok) break;
        lines.push_back({v[0], v[1], v[2], v[3]});
        written.push_back({v[2], v[3], v[4], v[5]});
        // The saved layout holds only while every line begins 1 1 and the third number equals the
        // line's position. For example, "1 1 1 250 0 3" followed by "1 1 2 500 0 3" keeps it. A
        // line whose third value is 5 on the second line drops it.
        savedLayout = savedLayout && v[0] == 1 && v[1] == 1 && v[2] == static_cast<int32_t>(lines.size());
    }
    // "Save Key file" writes "1 1 trace receiver source component": a file whose every line starts
    // with 1 1 and whose third values count 1..n is read in that layout.
    if (savedLayout && !lines.empty()) return written;
    return lines;
}

// Writes the saved layout that ParseKeyText recognises, with the position counted from 1 in the
// third column. A written file therefore reads back as receiver, source and component per trace.
std::string KeyFileText(std::span<const CTraceHeader> headers, int count)
{
    count = Clamp(count, headers.size());
    std::string text;
    for (int i = 0; i < count; ++i) {
        const CTraceHeader& h = headers[static_cast<size_t>(i)];
        text += FormatC("%d %d %d %d %d %d \n", 1, 1, i + 1, h.receiverHundredths, h.sourceHundredths, h.component);
    }
    return text;
}

// Rebuilds the first count traces from key lines and returns how many were kept, or 0 if the rows
// do not cover them. Trace b (1-based) is kept only if some line names it, and the first such line
// wins. Kept traces are packed in trace order, then sorted by receiver. Headers and rows past the
// kept count are left as they were.
int ApplyKeyLines(std::span<const KeyLine> lines, Matrix2D<float>& rows, std::span<CTraceHeader> headers, int count)
{
    count = Clamp(count, headers.size());
    if (count <= 0 || !HasRow(rows, count - 1) || !HasRow(rows, 0)) return 0;
    // Interval and sample count come from the first trace for every rebuilt header.
    const CTraceHeader first = headers[0];
    // The headers as they were: a key names a trace's place, not its start time, so each kept
    // trace keeps the delay it was recorded with.
    const std::vector<CTraceHeader> was(headers.begin(), headers.begin() + count);
    // The rows as they were: the kept traces are written over them in place.
    std::vector<float> old(static_cast<size_t>(count) * rows.Cols());
    for (int b = 0; b < count; ++b) {
        std::span<const float> row = rows.Row(b);
        std::copy(row.begin(), row.end(), old.begin() + static_cast<std::ptrdiff_t>(b) * static_cast<std::ptrdiff_t>(rows.Cols()));
    }
    // j counts kept traces. For example, with count 3 and lines for traces 3 and 1, trace 1 goes
    // to position 0 and trace 3 to position 1, and j ends at 2. Lines naming a trace outside
    // 1..count are never matched.
    int j = 0;
    for (int b = 1; b <= count; ++b) {
        const auto line = std::find_if(lines.begin(), lines.end(), [b](const KeyLine& l) { return l.trace == b; });
        if (line == lines.end()) continue;
        CTraceHeader& h = headers[static_cast<size_t>(j)];
        h.Set(j, line->receiver, line->source, 1, line->component, was[static_cast<size_t>(b - 1)].delayUs, first.intervalUs,
              first.samples);
        const auto from = old.begin() + static_cast<std::ptrdiff_t>(b - 1) * static_cast<std::ptrdiff_t>(rows.Cols());
        std::span<float> dest = rows.Row(j);
        std::copy(from, from + static_cast<std::ptrdiff_t>(rows.Cols()), dest.begin());
        ++j;
    }
    ReorderTracesByKey(rows, headers, j);
    return j;
}

// A file that cannot be opened changes nothing and reports 0 traces.
int ApplyKeyFile(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int count, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<KeyLine> lines = ParseKeyText(text);
    return ApplyKeyLines(lines, rows, headers, count);
}

// Divides each trace's first samples by its largest value, not its largest magnitude. For example,
// -4, 2, 1 becomes -2, 1, 0.5. A trace with no positive sample is left unscaled. The loop stops at
// the first trace with no row.
void NormalizeTracesByMax(Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count)
{
    count = Clamp(count, headers.size());
    for (int i = 0; i < count && HasRow(rows, i); ++i) {
        std::span<float> row = rows.Row(i).first(static_cast<size_t>(SamplesOf(headers[static_cast<size_t>(i)], rows)));
        float largest = 0.0f;
        for (float v : row) largest = std::max(largest, v);
        // Written as a negated comparison so that a NaN maximum also skips the division.
        if (!(largest > 0.0f)) continue;
        for (float& v : row) v /= largest;
    }
}

// 0 when count is zero or negative.
int MaxSampleCount(int count, std::span<const CTraceHeader> headers)
{
    count = Clamp(count, headers.size());
    int largest = 0;
    for (int i = 0; i < count; ++i) largest = std::max(largest, headers[static_cast<size_t>(i)].samples);
    return largest;
}

// Gives each trace the time of its largest absolute sample, in ms. For example, sample 50 at 250
// µs gives 12.5. The strict comparison keeps the earliest of equal peaks. An all-zero trace, or
// one with no row, keeps kNoPeakTime and flag 0.
void PeakTimePerTrace(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count,
                      std::span<float> times, std::span<int32_t> flags)
{
    // Count is also limited by both output spans, so neither is written past its end.
    count = std::min({Clamp(count, headers.size()), static_cast<int>(times.size()), static_cast<int>(flags.size())});
    for (int i = 0; i < count; ++i) {
        const CTraceHeader& h = headers[static_cast<size_t>(i)];
        times[static_cast<size_t>(i)] = kNoPeakTime;
        flags[static_cast<size_t>(i)] = 0;
        if (!HasRow(rows, i)) continue;
        std::span<const float> row = rows.Row(i).first(static_cast<size_t>(SamplesOf(h, rows)));
        float best = 0.0f;
        int at = -1;
        for (size_t k = 0; k < row.size(); ++k) {
            if (std::fabs(row[k]) > best) {
                best = std::fabs(row[k]);
                at = static_cast<int>(k);
            }
        }
        if (at < 0) continue;
        times[static_cast<size_t>(i)] = static_cast<float>(at) * h.intervalUs * 0.001f;
        flags[static_cast<size_t>(i)] = 1;
    }
}

// Mode 1 sets ratio limits of 2 and a minimum offset of 5. Any other mode sets 4 and 2. A distance
// unit containing "ft" raises the minimum time, which is in seconds and is turned into ms by
// PickPeakTimes.
void LoadPeakPickDefaults(PeakPickParameters& p)
{
    const bool feet = p.distanceUnit.find("ft") != std::string::npos;
    if (p.mode == 1) {
        p.ratioLimit1 = 2.0f;
        p.ratioLimit2 = 2.0f;
        p.minimumOffset = 5.0f;
        p.minimumTime = feet ? 0.1f : 0.035f;
    } else {
        p.ratioLimit1 = 4.0f;
        p.ratioLimit2 = 4.0f;
        p.minimumOffset = 2.0f;
        p.minimumTime = feet ? 0.2f : 0.07f;
    }
}

int PickPeakTimes(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count,
                  std::span<float> times, std::span<int32_t> flags, std::span<float> offsets,
                  std::span<float> out, PeakPickParameters& parameters, bool ask, const PeakPickDialog& dialog)
{
    count = std::min({Clamp(count, headers.size()), static_cast<int>(times.size()), static_cast<int>(flags.size()),
                      static_cast<int>(offsets.size()), static_cast<int>(out.size())});
    // With a dialog, first use loads the defaults before showing it. A false answer counts a use,
    // smooths the times already held if smoothing is on, and returns 0 without picking.
    if (ask && dialog) {
        if (parameters.firstUse == 0) LoadPeakPickDefaults(parameters);
        if (!dialog(parameters)) {
            ++parameters.firstUse;
            if (parameters.medianSmoothing) MedianSmoothPicks(count, times, parameters.medianWindow);
            return 0;
        }
    }
    if (count <= 0) return 0;
    // Trace 0 is never picked. Its time stays kNoPeakTime, and MedianSmoothPicks also leaves it
    // out.
    times[0] = kNoPeakTime;
    flags[0] = 1;
    out[0] = 0.0f;
    offsets[0] = static_cast<float>(headers[0].receiverHundredths * 0.01);
    const double minimumTimeMs = parameters.minimumTime * 1000.0;
    for (int i = 1; i < count; ++i) {
        const CTraceHeader& h = headers[static_cast<size_t>(i)];
        const auto at = static_cast<size_t>(i);
        // Receiver hundredths give the offset, so 1250 becomes 12.5. Every trace gets flag 1
        // whether or not a time is accepted.
        const double offset = h.receiverHundredths * 0.01;
        offsets[at] = static_cast<float>(offset);
        times[at] = kNoPeakTime;
        flags[at] = 1;
        out[at] = 0.0f;
        if (offset < parameters.minimumOffset || !HasRow(rows, i)) continue;
        const double step = h.intervalUs * 0.001;  // ms
        std::span<const float> row = rows.Row(i).first(static_cast<size_t>(SamplesOf(h, rows)));
        float best = 0.0f;
        int found = -1;
        for (size_t k = 0; k < row.size(); ++k) {
            // Samples at or before the minimum time are skipped. For example, minimumTime 0.035
            // gives 35 ms, and with a 0.25 ms step the search begins at sample 141.
            if (static_cast<double>(k) * step <= minimumTimeMs) continue;
            if (std::fabs(row[k]) > best) {
                best = std::fabs(row[k]);
                found = static_cast<int>(k);
            }
        }
        // A peak on the last sample is rejected, since the peak may lie past the row's end.
        if (found < 0 || found == static_cast<int>(row.size()) - 1) continue;
        const double time = found * step;
        // A maximumTime of zero or less means the full trace length, row size × step, in ms.
        const double maximumTime = parameters.maximumTime > 0.0f ? parameters.maximumTime : row.size() * step;
        // The amplitude is reported even when the time or ratio tests below then reject the pick.
        out[at] = best;
        if (!(time > 0.0) || !(time < maximumTime)) continue;
        // The time/offset ratio is checked against both thresholds after division by its limit. A
        // zero limit turns that side's test off.
        if (parameters.ratioCheck && offset != 0.0) {
            const double ratio = time / offset;
            if (parameters.ratioLimit1 != 0.0f && ratio / parameters.ratioLimit1 > parameters.ratioUpperThreshold) continue;
            if (parameters.ratioLimit2 != 0.0f && ratio / parameters.ratioLimit2 < parameters.ratioLowerThreshold) continue;
        }
        times[at] = static_cast<float>(time);
    }
    if (parameters.medianSmoothing) MedianSmoothPicks(count, times, parameters.medianWindow);
    return count;
}

// Replaces each time from trace 1 on with the median of a window taken from a snapshot, so a
// smoothed value never feeds a later window. The window shrinks at both ends, and trace 0 is never
// inside it. Times that are not ≥ 0, including NaN, are left unchanged, though they still appear
// in their neighbours' windows.
void MedianSmoothPicks(int count, std::span<float> times, int window)
{
    count = Clamp(count, times.size());
    if (count <= 1 || window <= 0) return;
    const std::vector<float> before(times.begin(), times.begin() + count);
    const int half = window / 2;
    std::vector<float> values;
    for (int i = 1; i < count; ++i) {
        if (!(before[static_cast<size_t>(i)] >= 0.0f)) continue;
        values.clear();
        const int low = std::max(1, i - half);
        const int high = std::min(count - 1, i - half + window - 1);
        for (int k = low; k <= high; ++k) values.push_back(before[static_cast<size_t>(k)]);
        // Sorted descending, index (size-1)/2 is the middle value, or the larger middle value when
        // the size is even. For example, window 3 at i=2 reads 5, 9, 7, sorts them to 9, 7, 5, and
        // takes 7.
        std::sort(values.begin(), values.end(), std::greater<float>());
        times[static_cast<size_t>(i)] = values[(values.size() - 1) / 2];
    }
}

// Seconds between the first and last samples whose magnitude exceeds fraction × peak. For example,
// samples 10 to 410 at 250 µs give 400 × 250e-6 = 0.1 s. An all-zero trace has no sample above its
// zero threshold, so it returns 0, as does a single sample over the threshold.
double DurationTime(float intervalUs, int count, float fraction, std::span<const float> samples)
{
    count = Clamp(count, samples.size());
    float peak = 0.0f;
    for (int k = 0; k < count; ++k) peak = std::max(peak, std::fabs(samples[static_cast<size_t>(k)]));
    const float threshold = peak * fraction;
    int first = -1;
    int last = -1;
    for (int k = 0; k < count; ++k) {
        if (std::fabs(samples[static_cast<size_t>(k)]) > threshold) {
            if (first < 0) first = k;
            last = k;
        }
    }
    if (first < 0) return 0.0;
    return (last - first) * static_cast<double>(intervalUs) * 1e-6;
}

}  // namespace velk
