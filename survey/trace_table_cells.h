#pragma once
// Two small helpers the file group's own sources share (trace table, project file, gathers);
// nothing outside survey/ includes this.

#include <cstdint>
#include <vector>

#include "survey/file_group.h"

namespace velk {

// The midpoint of a source and a receiver position (cm); the sum is taken in 64 bits so that
// positions near the int32 limits do not overflow.
inline int32_t MidpointOf(int32_t source, int32_t receiver)
{
    return static_cast<int32_t>((static_cast<int64_t>(source) + receiver) / 2);
}

// Cell (s, r) of the table, or null outside the rows and cells that exist.
inline const CTraceEntry* CellAt(const std::vector<std::vector<CTraceEntry>>& table, int s, int r)
{
    if (s < 0 || r < 0 || static_cast<size_t>(s) >= table.size()) return nullptr;
    const auto& row = table[static_cast<size_t>(s)];
    return static_cast<size_t>(r) < row.size() ? &row[static_cast<size_t>(r)] : nullptr;
}

}  // namespace velk
