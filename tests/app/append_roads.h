#pragma once
// The commands of the command table that append traces to the record on show: each is a row of
// the field line's append table (FieldLine.EveryAppendRoad...), and the walk over the whole table
// (RecordArrival.EveryCommandThatAppendsIsARowOfTheAppendTable) fails on a command that asks
// whether to append, or appends, and is not listed here.

#include <vector>

#include "app/command_table.h"
#include "app/formats/eight_header_commands.h"
#include "app/formats/instrument_commands.h"
#include "app/formats/seg1_segy_gpr_commands.h"
#include "app/formats/seg2_commands.h"
#include "app/survey/batch_commands.h"
#include "platform/recent_files.h"

namespace velk::testing {

inline std::vector<int> AppendRoads()
{
    std::vector<int> roads = {cmd::kFileOpen,        cmd::kOpenSeg2,          cmd::kOpenSeg2WithSkip,
                              cmd::kOpenSeg2Packed20, cmd::kOpen560QX,        cmd::kOpenTorvane9,
                              cmd::kOpenEightHeaderWithSkip, cmd::kAppendEightHeader, cmd::kAppendSelectedFiles,
                              cmd::kAppendFolder};
    for (int k = 0; k < RecentFileList::kCapacity; ++k) roads.push_back(cmd::kFileRecent1 + k);
    return roads;
}

}  // namespace velk::testing
