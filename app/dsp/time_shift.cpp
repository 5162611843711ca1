/*
 * Time shifts of the trace rows: a zero-filled shift by a time, a circular shift, and shifts read
 * from the interactive edit's shift table, matched either by receiver position or by trace index.
 * Each routine checks the store and the intervals before changing anything and may push an undo
 * level. It then marks the traces as moved in time and rewrites each row in place from a scratch
 * copy of its old samples. The anonymous helpers hold the shared rules: which traces the component
 * filter picks, which intervals are valid, how far a sample shift may reach, and the per-row copy
 * with zero fill.
 */
#include "app/dsp/time_shift.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/workspace.h"

namespace velk {

namespace {

bool EditsTrace(const Workspace& ws, const CTraceHeader& h)
{
    // -1 picks every trace; any other value picks only the traces whose header component equals
    // it.
    return ws.componentToEdit == -1 || h.component == ws.componentToEdit;
}

// Refuses zero, negative, NaN and infinite intervals; a NaN fails the comparison.
bool ValidInterval(float dt) { return dt > 0.0f && std::isfinite(dt); }

// A sample count from a shift quotient, kept where an index can reach without overflow.
long long ClampedShift(double q) { return static_cast<long long>(std::clamp(q, -1.0e12, 1.0e12)); }

// The first n samples of the row moved d samples earlier (later for a negative d), zero fill.
void ShiftRowEarlier(std::span<float> row, int n, long long d, std::vector<float>& old)
{
    // The copy lets the row be overwritten while it is read; with d = 2 and n = 5, [a,b,c,d,e]
    // becomes [c,d,e,0,0].
    old.assign(row.begin(), row.begin() + n);
    for (int m = 0; m < n; ++m) {
        // For a negative d, from goes below 0: with d = -1, sample 0 becomes 0 and sample m takes
        // old sample m - 1.
        const long long from = d + m;
        row[static_cast<size_t>(m)] = from >= 0 && from < n ? old[static_cast<size_t>(from)] : 0.0f;
    }
}

}  // namespace

long long ShiftedTraceLength(const Workspace& ws, float timeMs)
{
    const WaveformStore& store = ws.store;
    // Returns 0 when lengths do not change or the time is not finite, so callers have nothing to
    // refuse.
    if (ws.settings.changeDataLength != 1 || !std::isfinite(timeMs)) return 0;
    const int rowLength = store.RowLength();
    long long longest = 0;
    for (int i = 0; i < store.TraceCount(); ++i) {
        const CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Header intervals are in microseconds and the times here are in ms, hence the 0.001.
        const float dt = h.intervalUs * 0.001f;
        if (!EditsTrace(ws, h) || !ValidInterval(dt)) continue;
        const float q = timeMs / dt;
        // Rounded half away from zero: q = 2.5 gives 3 and q = -2.5 gives -3.
        const long long shift = ClampedShift(q > 0.0f ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f));
        // The count left is samples minus the shift, so a negative shift lengthens the trace: 1000
        // samples shifted by -20 give 1020. This value is not clamped to the maximum, so the
        // caller can compare it with the limit.
        longest = std::max(longest, std::clamp(h.samples, 0, rowLength) - shift);
    }
    return longest;
}

int ShiftTraces(Workspace& ws, float timeMs, int pushUndo)
{
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) return 0;
    const int traces = store.TraceCount();
    for (int i = 0; i < traces; ++i) {
        const CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Every trace to be shifted is checked before any change, so one bad interval leaves the
        // whole record untouched.
        if (EditsTrace(ws, h) && !ValidInterval(h.intervalUs * 0.001f)) return 0;
    }
    if (!std::isfinite(timeMs)) return 0;
    if (pushUndo == 1) store.PushUndo();
    // The moved mark is set only for a non-zero time; a zero shift leaves the flag as it was.
    if (timeMs != 0.0f) store.MarkTracesMovedInTime();
    const int rowLength = store.RowLength();
    std::vector<float> old;
    for (int i = 0; i < traces; ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        if (!EditsTrace(ws, h)) continue;
        const float dt = h.intervalUs * 0.001f;
        const float q = timeMs / dt;
        const long long shift = ClampedShift(q > 0.0f ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f));
        // The header count is clamped to the row, so the copy below never reads past the row.
        const int oldCount = std::clamp(h.samples, 0, rowLength);
        int newCount = oldCount;
        if (ws.settings.changeDataLength == 1) {
            // A negative shift lengthens the trace, a shift beyond its length empties it: both
            // stay within what the readers take back (the commands refuse longer ones first).
            newCount = static_cast<int>(std::clamp<long long>(oldCount - shift, 0, std::min(rowLength, store.MaxSample())));
            h.samples = newCount;
        }
        const auto row = store.current.rows.Row(i);
        // old holds only the old count. A longer new count reads k at or above oldCount for the
        // extra samples, and they become 0.
        old.assign(row.begin(), row.begin() + oldCount);
        for (int j = 0; j < newCount; ++j) {
            const long long k = shift + j;
            row[static_cast<size_t>(j)] = k >= 0 && k < oldCount ? old[static_cast<size_t>(k)] : 0.0f;
        }
    }
    return 1;
}

int ShiftTracesCircular(Workspace& ws, float timeMs, int pushUndo)
{
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) return 0;
    // The circular shift uses the store's single interval, taken in ms as it stands, not each
    // header's microsecond interval.
    const float interval = store.Params().sampleInterval;
    if (!ValidInterval(interval) || !std::isfinite(timeMs)) return 0;
    if (pushUndo == 1) store.PushUndo();
    const long long n = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    // Truncated toward zero; a time that is a whole number of samples up to float rounding
    // (a lag times the interval) counts as that number, not one less.
    const double q = static_cast<double>(timeMs) / static_cast<double>(interval);
    // q = 2.99997 lies within 1e-4 of 3 and counts as 3; q = 2.7 truncates to 2 and q = -2.7 to
    // -2.
    const double k = std::fabs(q - std::round(q)) < 1e-4 ? std::round(q) : std::trunc(q);
    // With no samples there is nothing to rotate; this still returns 1, after any undo level was
    // pushed.
    if (n == 0) return 1;
    // fmod keeps the sign of k, so the shift lies in -(n-1) .. n-1: k = 1005 with n = 1000 gives
    // 5, and k = -3 gives -3.
    const long long shift = static_cast<long long>(std::fmod(k, static_cast<double>(n)));
    if (shift != 0) store.MarkTracesMovedInTime();
    const int traces = store.TraceCount();
    std::vector<float> old;
    for (int i = 0; i < traces; ++i) {
        if (!EditsTrace(ws, store.current.headers[static_cast<size_t>(i)])) continue;
        const auto row = store.current.rows.Row(i);
        // Beyond a trace's own samples the row counts as zero.
        const long long own = std::clamp<long long>(store.current.headers[static_cast<size_t>(i)].samples, 0, n);
        old.assign(static_cast<size_t>(n), 0.0f);
        std::copy(row.begin(), row.begin() + own, old.begin());
        for (long long j = 0; j < n; ++j) {
            // The double modulo maps a negative sum into 0 .. n - 1: j = 0, shift = -3 and n =
            // 1000 give 997.
            const long long m = ((j + shift) % n + n) % n;
            row[static_cast<size_t>(j)] = old[static_cast<size_t>(m)];
        }
    }
    return 1;
}

int ShiftTracesByReceiverTable(Workspace& ws, int count)
{
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) return 0;
    const float interval = store.Params().sampleInterval;
    if (!ValidInterval(interval)) return 0;
    const ReceiverShiftTable& table = ws.interactiveEdit.shiftTable;
    // The count is bounded by the table's capacity, so positions and shifts are read only inside
    // it.
    count = std::clamp(count, 0, table.Capacity());
    // The undo level and the moved mark are taken even when no trace matches any pair.
    store.PushUndo();
    store.MarkTracesMovedInTime();
    const int n = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const int traces = store.TraceCount();
    std::vector<float> old;
    for (int k = 0; k < count; ++k) {
        const float position = table.positions[static_cast<size_t>(k)];
        const float shift = table.shifts[static_cast<size_t>(k)];
        if (!std::isfinite(shift)) continue;
        // shift / interval is divided in float, then truncated toward zero: a 1.3 ms shift at 0.5
        // ms gives d = 2.
        const long long d = ClampedShift(std::trunc(static_cast<double>(shift / interval)));
        for (int i = 0; i < traces; ++i) {
            // Within 0.1 m, compared in hundredths; the position is taken as the decimal it
            // was written as, so 0.1 m away does not match whatever the float rounding.
            const double receiver = store.current.headers[static_cast<size_t>(i)].receiverHundredths;
            // The negated test also skips a NaN position. Receiver 1234 hundredths against 12.3 m
            // differs by 4, below 9.999, so it matches; against 12.24 m the difference is 10, so
            // it does not.
            if (!(std::fabs(receiver - static_cast<double>(position) * 100.0) < 10.0 - 1e-3)) continue;
            ShiftRowEarlier(store.current.rows.Row(i), n, d, old);
        }
    }
    return 1;
}

int ShiftTracesByTraceTable(Workspace& ws, int count)
{
    WaveformStore& store = ws.store;
    if (!store.IsAllocated()) return 0;
    const float interval = store.Params().sampleInterval;
    if (!ValidInterval(interval)) return 0;
    const ReceiverShiftTable& table = ws.interactiveEdit.shiftTable;
    // The count is bounded by both the table and the trace count, so row i always names an
    // existing trace.
    count = std::clamp(count, 0, std::min(table.Capacity(), store.TraceCount()));
    store.PushUndo();
    store.MarkTracesMovedInTime();
    const int n = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    std::vector<float> old;
    for (int i = 0; i < count; ++i) {
        const float shift = table.shifts[static_cast<size_t>(i)];
        if (!std::isfinite(shift)) continue;
        // Rounded like the receiver table: the float quotient is truncated toward zero, then
        // clamped.
        ShiftRowEarlier(store.current.rows.Row(i), n, ClampedShift(std::trunc(static_cast<double>(shift / interval))), old);
    }
    return 1;
}

}  // namespace velk
