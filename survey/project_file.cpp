// The project file (.QZ4) of the file group: the loaded trace table, saved and restored.

#include <algorithm>
#include <cstring>

#include "platform/byte_io.h"
#include "survey/file_group.h"
#include "survey/trace_table_cells.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// Project file

int CFileGroup::Save(ByteSink& sink) const
{
    // Nothing is written unless a table is loaded, and the return of 0 reports that.
    if (dataLoaded != 1) return 0;
    constexpr auto le = ByteOrder::Little;
    sink.WriteBytes(signature.data(), 10);
    sink.WriteI32(reserved, le);
    sink.WriteI32(sourceCount, le);
    sink.WriteI32(receiverCount, le);
    for (int s = 0; s < sourceCount; ++s) sink.WriteI32(sourcePositions[static_cast<size_t>(s)], le);
    for (int r = 0; r < receiverCount; ++r) sink.WriteI32(receiverPositions[static_cast<size_t>(r)], le);
    // Cells are written source-major. Each cell is the binary header, the use and hasSamples
    // words, then header.samples floats when hasSamples is 1.
    for (int s = 0; s < sourceCount; ++s) {
        for (int r = 0; r < receiverCount; ++r) {
            static const CTraceEntry kEmpty;
            const CTraceEntry* found = CellAt(table, s, r);
            // An absent cell is written as a default entry, so every position in the grid has a
            // record.
            const CTraceEntry& cell = found ? *found : kEmpty;
            CTraceHeader h = cell.header;
            h.WriteBinary(sink);
            sink.WriteI32(cell.use, le);
            sink.WriteI32(cell.hasSamples, le);
            if (cell.hasSamples != 1) continue;
            const size_t n = static_cast<size_t>(std::max(h.samples, 0));
            std::vector<float> words(n, 0.0f);
            // Stored samples beyond header.samples are dropped and missing ones are written as
            // zeros, so the count always matches the header.
            std::copy_n(cell.samples.begin(), std::min(n, cell.samples.size()), words.begin());
            for (float v : words) sink.WriteF32(v, le);
        }
    }
    return sink.Ok() ? 1 : 0;
}

ProjectLoadStatus CFileGroup::Load(ByteSource& source, int maxSample, int* traces)
{
    constexpr auto le = ByteOrder::Little;
    if (traces) *traces = 0;
    char sig[10] = {};
    if (source.ReadBytes(sig, sizeof sig) != sizeof sig) return ProjectLoadStatus::Bad;
    // Only the first nine signature bytes are compared.
    if (std::memcmp(sig, kSignature, 9) != 0) return ProjectLoadStatus::WrongSignature;
    int32_t reservedWord = 0, s = 0, r = 0;
    if (source.ReadI32(reservedWord, le) != 4 || source.ReadI32(s, le) != 4 || source.ReadI32(r, le) != 4) {
        return ProjectLoadStatus::Bad;
    }
    if (s < 1 || s > kMaxSources || r < 1 || r > kMaxReceivers) return ProjectLoadStatus::Bad;
    std::vector<int32_t> sources(static_cast<size_t>(s)), receivers(static_cast<size_t>(r));
    for (auto* v : {&sources, &receivers}) {
        for (int32_t& p : *v) {
            if (source.ReadI32(p, le) != 4) return ProjectLoadStatus::Bad;
        }
    }
    // Every cell record takes at least 40 bytes: a file too short for them is refused before
    // the table is made.
    constexpr uint64_t kCellBytes = 40;
    // For example, s = 2 and r = 3 need at least 240 bytes after the positions.
    if (static_cast<uint64_t>(s) * static_cast<uint64_t>(r) * kCellBytes > source.Remaining()) {
        return ProjectLoadStatus::Bad;
    }
    // The table is built apart from the current one, so any failure below returns with the loaded
    // table untouched.
    std::vector<std::vector<CTraceEntry>> cells(static_cast<size_t>(s), std::vector<CTraceEntry>(static_cast<size_t>(r)));
    int count = 0;
    for (auto& row : cells) {
        for (CTraceEntry& cell : row) {
            if (cell.header.ReadBinary(source) != 32) return ProjectLoadStatus::Bad;
            if (source.ReadI32(cell.use, le) != 4 || source.ReadI32(cell.hasSamples, le) != 4) {
                return ProjectLoadStatus::Bad;
            }
            if (cell.hasSamples != 1) continue;
            const int32_t n = cell.header.samples;
            // The sample count is checked against the remaining bytes before resize, so a bad
            // count cannot force a huge allocation. Bad is reported before TooLarge.
            if (n < 0 || static_cast<uint64_t>(n) * 4 > source.Remaining()) return ProjectLoadStatus::Bad;
            if (n > maxSample) return ProjectLoadStatus::TooLarge;
            cell.samples.resize(static_cast<size_t>(n));
            if (n > 0 && source.ReadBytes(cell.samples.data(), static_cast<size_t>(n) * 4) != static_cast<size_t>(n) * 4) {
                return ProjectLoadStatus::Bad;
            }
            cell.ownsSamples = 1;
            ++count;
        }
    }

    // From here on the load cannot fail, so the old table is freed and replaced.
    FreeTable();
    table = std::move(cells);
    reserved = reservedWord;
    rowsAllocated = s;
    columnsAllocated = s + r;
    tableAllocated = 1;
    positions = s * (s + r);
    sourceCount = s;
    receiverCount = r;
    std::copy(sources.begin(), sources.end(), sourcePositions.begin());
    std::copy(receivers.begin(), receivers.end(), receiverPositions.begin());
    // Both lists hold at least one entry because of the range checks above, so dereferencing
    // min_element and max_element is defined.
    minPosition = std::min(*std::min_element(sources.begin(), sources.end()),
                           *std::min_element(receivers.begin(), receivers.end()));
    maxPosition = std::max(*std::max_element(sources.begin(), sources.end()),
                           *std::max_element(receivers.begin(), receivers.end()));
    geometryTraces = count;
    tracesRead = count;
    // dataLoaded is set only when some cell carried samples.
    if (count > 0) dataLoaded = 1;
    if (traces) *traces = count;
    return ProjectLoadStatus::Loaded;
}

void CFileGroup::AdoptTable(CFileGroup&& other)
{
    table = std::move(other.table);
    reserved = other.reserved;
    rowsAllocated = other.rowsAllocated;
    columnsAllocated = other.columnsAllocated;
    tableAllocated = other.tableAllocated;
    positions = other.positions;
    geometryTraces = other.geometryTraces;
    tracesRead = other.tracesRead;
    sourceCount = other.sourceCount;
    receiverCount = other.receiverCount;
    cdpCount = other.cdpCount;
    sourcePositions = std::move(other.sourcePositions);
    receiverPositions = std::move(other.receiverPositions);
    cdpPositions = std::move(other.cdpPositions);
    minPosition = other.minPosition;
    maxPosition = other.maxPosition;
    dataLoaded = other.dataLoaded;
    // Resetting other to a default object leaves it with no table after the move.
    other = CFileGroup();
}

}  // namespace velk
