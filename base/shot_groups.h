#pragma once
// The shots among a record's traces. A record may hold the traces of several shots (shot files
// appended to one another, a record saved from such an append): the traces that share a source
// position are one shot, and every step that works shot by shot (picking, the same-receiver
// rule of the picks, the picks' time base) takes them from here. A record of one shot is the
// case of one group.

#include <span>
#include <vector>

#include "base/trace_header.h"

namespace velk {

// Trace indices of one shot, in trace order.
using ShotTraces = std::vector<int>;

// Where a trace's shot is read from: its source word, or its receiver word for a common-receiver
// gather, whose traces carry their source and receiver swapped.
enum class ShotWord { Source, Receiver };

// The traces 0..count-1 of `headers` by their source position (the word `word` names): one group
// per source, in the order the source's first trace comes; none for no traces.
std::vector<ShotTraces> TracesByShot(std::span<const CTraceHeader> headers, int count,
                                     ShotWord word = ShotWord::Source);

// For each trace 0..count-1, the index of its group in `shots` (-1 for a trace in none).
std::vector<int> ShotOfEachTrace(const std::vector<ShotTraces>& shots, int count);

// Two delays within this many µs are one start time: a record's traces hold several delays only
// when they lie further apart (float words written and read back by different roads).
inline constexpr double kSameStartUs = 1.0;

// True when the traces 0..count-1 of `headers` start at one time: their delays (the first
// sample's time, `delayUs`) lie within kSameStartUs of trace 1's. Traces put together from
// separate recorders or files may each start at a time of their own. No trace or one trace
// starts together. The one test of "several delays" every road takes.
bool TracesStartTogether(std::span<const CTraceHeader> headers, int count);

}  // namespace velk
