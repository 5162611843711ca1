/*
 * Groups a record's traces by the source word, or the receiver word, of their headers. It also
 * maps each trace back to its group and tests whether all traces share one start delay.
 * TracesByShot produces the groups that ShotOfEachTrace inverts.
 */
#include "base/shot_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace velk {

std::vector<ShotTraces> TracesByShot(std::span<const CTraceHeader> headers, int count, ShotWord word)
{
    const int n = std::clamp(count, 0, static_cast<int>(headers.size()));
    std::vector<ShotTraces> shots;
    // The map finds a source's group; the vector keeps groups in first-appearance order.
    std::map<int32_t, size_t> groupOf;  // source word -> index in shots
    for (int i = 0; i < n; ++i) {
        const CTraceHeader& h = headers[static_cast<size_t>(i)];
        const int32_t source = word == ShotWord::Receiver ? h.receiverHundredths : h.sourceHundredths;
        // Example: sources 100, 200, 100 give groups {0, 2} and {1}.
        const auto [it, added] = groupOf.try_emplace(source, shots.size());
        if (added) shots.emplace_back();
        shots[it->second].push_back(i);
    }
    return shots;
}

std::vector<int> ShotOfEachTrace(const std::vector<ShotTraces>& shots, int count)
{
    // Negative counts give an empty result. Indices outside 0..count-1 in a group are skipped.
    std::vector<int> of(static_cast<size_t>(std::max(count, 0)), -1);
    for (size_t g = 0; g < shots.size(); ++g) {
        for (const int i : shots[g]) {
            if (i >= 0 && i < count) of[static_cast<size_t>(i)] = static_cast<int>(g);
        }
    }
    return of;
}

bool TracesStartTogether(std::span<const CTraceHeader> headers, int count)
{
    const int n = std::clamp(count, 0, static_cast<int>(headers.size()));
    for (int i = 1; i < n; ++i) {
        // Every delay is compared with trace 0's, in double.
        const double apart = static_cast<double>(headers[static_cast<size_t>(i)].delayUs) - headers[0].delayUs;
        // Written as a negation so that a NaN difference counts as apart. Example: delays 0, 0.5
        // and 1.5 µs give false.
        if (!(std::fabs(apart) <= kSameStartUs)) return false;
    }
    return true;
}

}  // namespace velk
