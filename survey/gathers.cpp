// The gathers the file group takes from its trace table: shot, common receiver, CDP, offset and
// common-spacing gathers, the extrapolation of missing cells, and a row stored back.

#include <algorithm>
#include <optional>
#include <utility>

#include "base/position.h"
#include "survey/file_group.h"
#include "survey/trace_table_cells.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// Gathers

namespace {

// Copies taken cells into the caller's rows and headers from 0, at most `capacity` of them.
// A cell offered after the capacity was reached is not taken and marks the gather as stopped.
struct GatherWriter {
    // The destination matrix; the k-th taken trace goes to row RowLow()+k.
    Matrix2D<float>& rows;
    std::span<CTraceHeader> headers;
    int capacity;
    // When set, each taken cell gets mark 1, which records which table cells make up the current
    // gather.
    bool mark;
    int count = 0;
    bool stopped = false;

    // False when the capacity is reached (the cell is not taken).
    bool Take(CTraceEntry& cell)
    {
        // This check comes before any write, so headers and rows are never indexed past capacity.
        // GatherCapacity keeps capacity within both of them.
        if (count >= capacity) {
            stopped = true;
            return false;
        }
        CTraceHeader& h = headers[static_cast<size_t>(count)];
        h = cell.GetHeader();
        const std::span<float> row = rows.Row(rows.RowLow() + count);
        // The row is zeroed first, so a trace shorter than the row leaves zeros after its samples.
        std::fill(row.begin(), row.end(), 0.0f);
        // The header's sample count is the number that GetSamples reports, not the stored header
        // value.
        h.samples = cell.GetSamples(row);
        if (mark) cell.mark = 1;
        ++count;
        return true;
    }
    // Valid only after at least one successful Take.
    CTraceHeader& Last() { return headers[static_cast<size_t>(count - 1)]; }
    int Finish(bool* stoppedOut) const
    {
        if (stoppedOut) *stoppedOut = stopped;
        return count;
    }
};

// The difference is taken in 64 bits, so two hundredths values near the int32 limits cannot
// overflow.
int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

}  // namespace

int CFileGroup::TableSources() const
{
    // The usable source rows are the smallest of sourceCount, the table rows and the source
    // positions, never negative. For example 12, 10 and 11 give 10.
    return std::max(0, std::min({sourceCount, static_cast<int32_t>(table.size()), static_cast<int32_t>(sourcePositions.size())}));
}

int CFileGroup::TableReceivers(int row) const
{
    // A row outside the table gives 0 receivers, so the loops over it do nothing.
    if (row < 0 || row >= static_cast<int>(table.size())) return 0;
    return std::max(0, std::min({receiverCount, static_cast<int32_t>(table[static_cast<size_t>(row)].size()),
                                 static_cast<int32_t>(receiverPositions.size())}));
}

int CFileGroup::GatherCapacity(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers) const
{
    // An empty table gives capacity 0, so every gather returns 0 even when the buffers are large.
    if (table.empty()) return 0;
    return static_cast<int>(std::min(headers.size(), rows.Rows()));
}

int CFileGroup::ShotGatherSize(int sourceIndex) const
{
    const int sources = TableSources();
    if (sources <= 0) return 0;
    // The index is clamped: -1 gives the first shot, and an index too large gives the last one.
    const int s = std::clamp(sourceIndex, 0, sources - 1);
    const auto& row = table[static_cast<size_t>(s)];
    const int receivers = TableReceivers(s);
    // Counts the same cells that BuildGather takes, so the two agree whenever BuildGather is not
    // stopped.
    return static_cast<int>(std::count_if(row.begin(), row.begin() + receivers,
                                          [](const CTraceEntry& c) { return c.hasSamples == 1; }));
}

int CFileGroup::BuildGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int sourceIndex, bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    const int sources = TableSources();
    if (capacity == 0 || sources <= 0) return 0;
    const int s = std::clamp(sourceIndex, 0, sources - 1);
    // Marks are cleared over the whole table first, so that only this gather's cells stay marked.
    ClearMarks();
    GatherWriter out{rows, headers, capacity, true};
    auto& row = table[static_cast<size_t>(s)];
    for (int j = 0; j < TableReceivers(s); ++j) {
        CTraceEntry& cell = row[static_cast<size_t>(j)];
        // Cells without samples are skipped; the first refused Take ends the gather with stopped
        // set.
        if (cell.hasSamples == 1 && !out.Take(cell)) break;
    }
    return out.Finish(stopped);
}

int CFileGroup::ShotRecordGather(int fileIndex, Matrix2D<float>& rows, std::span<CTraceHeader> headers,
                                 std::string* pathOut, const GroupReadContext& ctx, bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    // A valid file index must be below both entryCount and kMaxFiles; otherwise nothing is taken
    // and the path is not set.
    if (capacity <= 0 || fileIndex < 0 || fileIndex >= std::min(entryCount, kMaxFiles)) return 0;
    // The path is the entry's own name when inUse is 1, else the name made from the naming
    // pattern.
    if (pathOut && static_cast<size_t>(fileIndex) < entries.size()) {
        const FileListEntry& e = entries[static_cast<size_t>(fileIndex)];
        *pathOut = e.inUse == 1 ? e.fileName : PatternFileName(fileIndex);
    }
    // A member with no tracesOutsideTable entry, or with a zero one, is served from the table.
    // Otherwise its file is read again.
    const bool whole = static_cast<size_t>(fileIndex) >= tracesOutsideTable.size() ||
                       tracesOutsideTable[static_cast<size_t>(fileIndex)] == 0;
    if (whole) {
        // The table holds every trace of the member: its cells, as edited, in receiver order.
        ClearMarks();
        GatherWriter out{rows, headers, capacity, true};
        for (int s = 0; s < TableSources(); ++s) {
            auto& row = table[static_cast<size_t>(s)];
            for (int j = 0; j < TableReceivers(s); ++j) {
                CTraceEntry& cell = row[static_cast<size_t>(j)];
                if (cell.fileIndex == fileIndex && cell.hasSamples == 1 && !out.Take(cell)) return out.Finish(stopped);
            }
        }
        return out.Finish(stopped);
    }
    const int maxTraces = std::max(ctx.maxTraces, 1);
    // The read buffer holds maxTraces rows (at least 1). Its width is at least the caller's row
    // width, so a trace that fits the caller's rows is never cut here.
    Matrix2D<float> read(0, maxTraces - 1, 0, std::max(std::max(ctx.maxSample, 1), static_cast<int>(rows.Cols())) - 1);
    std::vector<CTraceHeader> readHeaders(static_cast<size_t>(maxTraces));
    std::vector<CTraceHeaderEx> records(static_cast<size_t>(maxTraces));
    const int n = ReadNthFile(fileIndex, read, readHeaders, records, pathOut, ctx);
    // A failed or empty read gives 0, and stopped stays false.
    if (n <= 0) return 0;
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) order[static_cast<size_t>(k)] = k;
    // As the table lays a member out: by source, then receiver; a cell met twice keeps its first
    // trace (a member of several shots keeps every shot's traces at a shared receiver).
    const auto cell = [&](int k) {
        const CTraceHeader& h = readHeaders[static_cast<size_t>(k)];
        return std::pair{h.sourceHundredths, h.receiverHundredths};
    };
    // The stable sort keeps file order among traces with the same source and receiver, so the
    // first trace in the file is the one kept below.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cell(a) < cell(b); });
    int count = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const CTraceHeader& h = readHeaders[static_cast<size_t>(order[k])];
        // A trace with the same source and receiver hundredths as the one before it is skipped. It
        // is skipped before the capacity test, so duplicates never set stopped.
        if (k > 0 && cell(order[k - 1]) == cell(order[k])) continue;
        if (count >= capacity) {
            if (stopped) *stopped = true;
            break;
        }
        headers[static_cast<size_t>(count)] = h;
        const std::span<const float> from = read.Row(read.RowLow() + order[k]);
        const std::span<float> to = rows.Row(rows.RowLow() + count);
        std::fill(to.begin(), to.end(), 0.0f);
        // Copies as many samples as both rows hold; the rest of the destination row stays zero.
        std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(from.size(), to.size())), to.begin());
        ++count;
    }
    return count;
}

int CFileGroup::CommonReceiverGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int receiverIndex,
                                     bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    const int sources = TableSources();
    // The receiver count here is the table-wide one, not per row; rows too short for r are skipped
    // below.
    const int receivers = std::max(0, std::min(receiverCount, static_cast<int32_t>(receiverPositions.size())));
    if (capacity == 0 || sources <= 0 || receivers <= 0) return 0;
    const int r = std::clamp(receiverIndex, 0, receivers - 1);
    ClearMarks();
    GatherWriter out{rows, headers, capacity, true};
    for (int s = 0; s < sources; ++s) {
        if (r >= TableReceivers(s)) continue;
        CTraceEntry& cell = table[static_cast<size_t>(s)][static_cast<size_t>(r)];
        if (cell.hasSamples != 1) continue;
        if (!out.Take(cell)) break;
        // Reciprocity: the common receiver stands where the source of a shot record stands.
        CTraceHeader& h = out.Last();
        // Only the copied header is swapped; the table cell keeps its own positions.
        std::swap(h.sourceHundredths, h.receiverHundredths);
    }
    return out.Finish(stopped);
}

int CFileGroup::CdpGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int midpointIndex, bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    // A midpoint index outside cdpCount, kMaxCdps or cdpPositions gives an empty gather.
    if (capacity == 0 || midpointIndex < 0 || midpointIndex >= std::min(cdpCount, kMaxCdps) ||
        midpointIndex >= static_cast<int>(cdpPositions.size())) {
        return 0;
    }
    const int32_t midpoint = cdpPositions[static_cast<size_t>(midpointIndex)];
    ClearMarks();
    GatherWriter out{rows, headers, capacity, true};
    for (int s = 0; s < TableSources(); ++s) {
        for (int j = 0; j < TableReceivers(s); ++j) {
            CTraceEntry& cell = table[static_cast<size_t>(s)][static_cast<size_t>(j)];
            // A cell joins the gather only when the midpoint of its source and receiver positions
            // equals the chosen CDP position exactly.
            if (cell.hasSamples != 1 ||
                MidpointOf(sourcePositions[static_cast<size_t>(s)], receiverPositions[static_cast<size_t>(j)]) !=
                    midpoint) {
                continue;
            }
            if (!out.Take(cell)) return out.Finish(stopped);
        }
    }
    return out.Finish(stopped);
}

int CFileGroup::CdpFold(int midpointIndex) const
{
    if (midpointIndex < 0 || midpointIndex >= std::min(cdpCount, kMaxCdps) ||
        midpointIndex >= static_cast<int>(cdpPositions.size())) {
        return 0;
    }
    const int32_t midpoint = cdpPositions[static_cast<size_t>(midpointIndex)];
    int fold = 0;
    for (int s = 0; s < TableSources(); ++s) {
        for (int j = 0; j < TableReceivers(s); ++j) {
            const CTraceEntry& cell = table[static_cast<size_t>(s)][static_cast<size_t>(j)];
            // Uses the same test as CdpGather but with no capacity, so the fold equals the gather
            // size unless the gather was stopped.
            fold += cell.hasSamples == 1 && MidpointOf(sourcePositions[static_cast<size_t>(s)],
                                                        receiverPositions[static_cast<size_t>(j)]) == midpoint
                        ? 1
                        : 0;
        }
    }
    return fold;
}

int CFileGroup::TakeTracesByOffset(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int sourceIndex,
                                   double minimumOffset, double maximumOffset, bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    const int sources = TableSources();
    // An offset that MetresToHundredths cannot convert gives an empty gather.
    const std::optional<int32_t> low = MetresToHundredths(minimumOffset);
    const std::optional<int32_t> high = MetresToHundredths(maximumOffset);
    if (capacity == 0 || sources <= 0 || !low || !high) return 0;
    const int s = std::clamp(sourceIndex, 0, sources - 1);
    ClearMarks();
    GatherWriter out{rows, headers, capacity, true};
    auto& row = table[static_cast<size_t>(s)];
    for (int j = 0; j < TableReceivers(s); ++j) {
        CTraceEntry& cell = row[static_cast<size_t>(j)];
        if (cell.hasSamples != 1) continue;
        // The offset comes from the cell's own header positions and is taken as an absolute value;
        // both bounds are inclusive. For example 1 m to 5 m becomes 100..500, and a receiver at
        // 1250 with its source at 1000 gives 250, which is taken.
        const int64_t offset = Distance(cell.header.receiverHundredths, cell.header.sourceHundredths);
        if (offset < *low || offset > *high) continue;
        if (!out.Take(cell)) break;
    }
    return out.Finish(stopped);
}

int CFileGroup::GatherAllTraces(Matrix2D<float>& rows, std::span<CTraceHeader> headers, bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    if (capacity == 0) return 0;
    // Marks are neither cleared nor set here, so those left by an earlier gather remain.
    GatherWriter out{rows, headers, capacity, false};
    for (int s = 0; s < TableSources(); ++s) {
        for (int j = 0; j < TableReceivers(s); ++j) {
            CTraceEntry& cell = table[static_cast<size_t>(s)][static_cast<size_t>(j)];
            if (cell.hasSamples == 1 && !out.Take(cell)) return out.Finish(stopped);
        }
    }
    return out.Finish(stopped);
}

int CFileGroup::CommonSpacingGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, bool* stopped)
{
    if (stopped) *stopped = false;
    const int capacity = GatherCapacity(rows, headers);
    const std::optional<int32_t> target = MetresToHundredths(spacing);
    if (capacity == 0 || !target) return 0;
    ClearMarks();
    GatherWriter out{rows, headers, capacity, true};
    for (int s = 0; s < TableSources(); ++s) {
        CTraceEntry* best = nullptr;
        int64_t bestDistance = 0;
        for (int j = 0; j < TableReceivers(s); ++j) {
            CTraceEntry& cell = table[static_cast<size_t>(s)][static_cast<size_t>(j)];
            if (cell.hasSamples != 1) continue;
            // The nearest receiver in the row to the target is kept, and on a tie the first one
            // wins.
            const int64_t d = Distance(receiverPositions[static_cast<size_t>(j)], *target);
            if (!best || d < bestDistance) {
                best = &cell;
                bestDistance = d;
            }
        }
        // A shot is taken only if its best receiver is within 1 m (100 hundredths). For example,
        // with target 1000 and receivers at 950 and 1080, the receiver at 950 (distance 50) is
        // taken.
        if (!best || bestDistance >= 100) continue;
        if (!out.Take(*best)) break;
        // Laid out along the shots.
        out.Last().receiverHundredths = sourcePositions[static_cast<size_t>(s)];
    }
    return out.Finish(stopped);
}

int CFileGroup::ExtrapolateMissingTraces()
{
    const int sources = TableSources();
    const int positioned = std::max(0, std::min(receiverCount, static_cast<int32_t>(receiverPositions.size())));
    int receivers = positioned;
    // Limited to the shortest row, so every row below can be indexed up to receivers-1.
    for (int s = 0; s < sources; ++s) receivers = std::min(receivers, TableReceivers(s));
    if (sources <= 0 || receivers <= 0) return 0;
    // The search limit is a quarter of the last positioned receiver's position. For example 4000
    // (40 m) gives 1000 (10 m).
    const int64_t limit = receiverPositions[static_cast<size_t>(positioned - 1)] / 4;
    // The cells present before this run; cells filled now give nothing to others.
    std::vector<std::vector<char>> present(static_cast<size_t>(sources), std::vector<char>(static_cast<size_t>(receivers)));
    for (int i = 0; i < sources; ++i) {
        for (int j = 0; j < receivers; ++j) {
            CTraceEntry& cell = table[static_cast<size_t>(i)][static_cast<size_t>(j)];
            // Positions from the position arrays are written into every cell's header, filled or
            // not, before any distances are measured.
            cell.header.sourceHundredths = sourcePositions[static_cast<size_t>(i)];
            cell.header.receiverHundredths = receiverPositions[static_cast<size_t>(j)];
            // This snapshot keeps the cells filled during this run from being used as donors.
            present[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell.hasSamples == 1 ? 1 : 0;
        }
    }
    int filled = 0;
    for (int i = 0; i < sources; ++i) {
        for (int j = 0; j < receivers; ++j) {
            if (present[static_cast<size_t>(i)][static_cast<size_t>(j)]) continue;
            CTraceEntry& cell = table[static_cast<size_t>(i)][static_cast<size_t>(j)];
            const int32_t c = cell.header.sourceHundredths;
            int donor = -1;
            // The starting value acts as a ceiling; a donor is found only below it.
            int64_t nearest = 1000000000;
            for (int k = 0; k < sources; ++k) {
                if (!present[static_cast<size_t>(k)][static_cast<size_t>(j)]) continue;
                const int64_t d = Distance(c, table[static_cast<size_t>(k)][static_cast<size_t>(j)].header.sourceHundredths);
                if (d < nearest) {
                    nearest = d;
                    donor = k;
                }
            }
            // With no donor, or with the nearest one at the limit or farther, the cell is left
            // empty. For example, with limit 1000 a donor exactly 1000 away is rejected.
            if (donor < 0 || nearest >= limit) continue;
            const CTraceEntry& from = table[static_cast<size_t>(donor)][static_cast<size_t>(j)];
            CTraceHeader h = from.header;
            // The donor's header is reused with this row's source position; the receiver column is
            // the same.
            h.sourceHundredths = c;
            cell.SetTrace(from.samples, h);
            ++filled;
        }
    }
    return filled;
}

int CFileGroup::StoreRow(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int sourceIndex,
                         int traceCount)
{
    // A source index outside the usable rows stores nothing.
    if (sourceIndex < 0 || sourceIndex >= TableSources()) return 0;
    // At most min(headers, rows, traceCount) traces are consumed, and a negative traceCount gives
    // 0.
    const int capacity = static_cast<int>(
        std::min({headers.size(), rows.Rows(), static_cast<size_t>(std::max(traceCount, 0))}));
    auto& row = table[static_cast<size_t>(sourceIndex)];
    int k = 0;
    for (int j = 0; j < TableReceivers(sourceIndex) && k < capacity; ++j) {
        CTraceEntry& cell = row[static_cast<size_t>(j)];
        // Only cells with samples take a trace, in receiver order, which is the same order
        // BuildGather hands them out. A shot gather edited in place can therefore be stored back
        // cell for cell.
        if (cell.hasSamples != 1) continue;
        const CTraceHeader& h = headers[static_cast<size_t>(k)];
        const std::span<const float> from = rows.Row(rows.RowLow() + k);
        // The header's sample count is clamped to 0..row length before the samples are put.
        const size_t n = std::min(static_cast<size_t>(std::max(h.samples, 0)), from.size());
        cell.header = h;
        cell.PutSamples(from, static_cast<int>(n));
        ++k;
    }
    return k;
}

int CFileGroup::ClearMarks()
{
    int cleared = 0;
    // Bounds come from sourceCount and the row sizes rather than the position arrays, so this can
    // clear more cells than the gathers visit. It returns the number of cells it visited.
    const int s = std::min(sourceCount, static_cast<int32_t>(table.size()));
    for (int i = 0; i < s; ++i) {
        auto& row = table[static_cast<size_t>(i)];
        const int r = std::min(receiverCount, static_cast<int32_t>(row.size()));
        for (int j = 0; j < r; ++j) {
            row[static_cast<size_t>(j)].mark = 0;
            ++cleared;
        }
    }
    return cleared;
}

}  // namespace velk
