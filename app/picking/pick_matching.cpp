/*
 * Moves picks between the record's traces and the two traveltime sets. PickHomeOf decides from the
 * record kind, data kind and pickShape whether a record's picks belong to the curve set, to one
 * shot of the traveltime set, to the shots of its own traces, or nowhere. MergeRecordPicks writes
 * the trace picks into that home through AddPicksToSet, and MatchPicksToTraces clears the trace
 * picks and fills them back from the set shot at the record's source position. A curve match is
 * only marked pending there and is copied later by CopyShotPicksToTraces. Picks a set cannot hold
 * are tallied in ws.picksLeftOut until ReportPicksLeftOut shows and clears them.
 */
#include "app/picking/pick_matching.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/workspace.h"
#include "formats/file_roads.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

int AddPicksToSet(CTraveltimeSet& set, PicksLeftOut& leftOut, std::span<const CTraceHeader> headers, int count,
                  std::span<const float> times, std::span<const int32_t> codes, int mode, float position)
{
    // A record with no pick adds no shot (and changes nothing).
    const int n = std::clamp(count, 0, static_cast<int>(std::min(headers.size(), times.size())));
    if (std::none_of(times.begin(), times.begin() + n, [](float t) { return t > 0.0f; })) return 0;
    int changed = 0;
    // The set's return value is taken as the number of picks it could not hold; 0 or less means
    // nothing to tally.
    const int dropped = set.AddShotPicks(headers, count, times, codes, mode, position, position, &changed, headers, count, 1);
    if (dropped <= 0) return 0;
    const int shots = std::clamp(set.shotCount, 0, CTraveltimeSet::kMaxShots);
    // After the add, checks whether the set holds any shot within its match distance of this
    // position, and passes the absence of one to the tally.
    const bool placed = std::any_of(set.sourcePosition, set.sourcePosition + shots, [position](float s) {
        return std::fabs(s - position) < CTraveltimeSet::kMatchDistance;
    });
    leftOut.Add(position, dropped, !placed);
    return dropped;
}

std::string PicksLeftOutText(int language, const PicksLeftOut& leftOut)
{
    // Example: 2 shots with 150 picks give "... 2 shots (150 picks) were not stored."; a lone pick
    // with no shot gives "1 pick was not stored."
    const int shots = leftOut.Shots(), picks = leftOut.Picks();
    if (IsJapanese(language)) {
        const std::string head = "走時データに格納できるのは最大 501 ショット (各 1001 点) までです: ";
        return head + (shots > 0 ? FormatC("%d ショット (%d 点) を格納できませんでした。", shots, picks)
                                 : FormatC("%d 点を格納できませんでした。", picks));
    }
    const std::string head = "The traveltime data holds at most 501 shots of 1001 picks: ";
    const char* plural = picks == 1 ? "" : "s";
    if (shots > 0) {
        return head + FormatC(shots == 1 ? "%d shot (%d pick%s) was not stored." : "%d shots (%d pick%s) were not stored.",
                              shots, picks, plural);
    }
    return head + FormatC("%d pick%s %s not stored.", picks, plural, picks == 1 ? "was" : "were");
}

void ReportPicksLeftOut(Workspace& ws, UiHost& ui)
{
    if (!ws.picksLeftOut.Any()) return;
    // Copied and reset before the message is shown, so each tally is reported once.
    const PicksLeftOut leftOut = ws.picksLeftOut;
    ws.picksLeftOut = {};
    ui.Message(PicksLeftOutText(ws.startup.language, leftOut), MsgButtons::Ok, MsgIcon::Warning);
}

namespace {

// A gather's picks to the shots of its traces: one merge per shot, in the order the shots first
// appear, each trace under its own receiver.
int MergeGatherPicks(Workspace& ws, int count)
{
    WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    // n bounds the trace index by both pick vectors as well as by the count.
    const int n = std::min({count, static_cast<int>(p.pickTimes.size()), static_cast<int>(p.layerCodes.size())});
    int dropped = 0;
    for (const ShotTraces& shot : TracesByOwnShot(ws)) {
        std::vector<CTraceHeader> headers;
        std::vector<float> times;
        std::vector<int32_t> codes;
        for (const int i : shot) {
            const auto u = static_cast<size_t>(i);
            // Traces past n and those without a positive pick are left out of the shot's merge.
            if (i >= n || !(p.pickTimes[u] > 0.0f)) continue;
            CTraceHeader h = store.current.headers[u];
            // The header is copied and its receiver word replaced by the trace's receiver through
            // pickShape, so on a swapped gather the source word becomes the stored X.
            h.receiverHundredths = ShotOfTrace(h, p.pickShape).receiver;
            headers.push_back(h);
            times.push_back(p.pickTimes[u]);
            codes.push_back(p.layerCodes[u]);
        }
        // A shot none of whose traces has a pick adds nothing.
        if (headers.empty()) continue;
        const int32_t source = ShotOfTrace(store.current.headers[static_cast<size_t>(shot.front())], p.pickShape).source;
        // The shot position comes from the first trace's source, converted from hundredths (2500
        // gives 25.0 m); the record kind is passed as the mode.
        dropped += AddPicksToSet(ws.traveltimeSet, ws.picksLeftOut, headers, static_cast<int>(headers.size()), times,
                                 codes, p.recordKind, static_cast<float>(source * 0.01));
    }
    return dropped;
}

// Pick value 0 and layer code 3 in every slot, the record's traces and those beyond them: a
// slot beyond a shorter record still holds the pick of a longer one shown before, which traces
// appended later would carry into the traveltime data.
void ClearRecordPicks(Workspace& ws)
{
    CParameterSet& p = ws.store.Params();
    std::fill(p.pickTimes.begin(), p.pickTimes.end(), 0.0f);
    std::fill(p.layerCodes.begin(), p.layerCodes.end(), 3);
}

// The picks of shot s of `set` onto every trace whose receiver lies within 0.0001 m of a pick's
// (not in amplitude mode); a later pick overwrites an earlier one.
void CopyShotToTraces(Workspace& ws, const CTraveltimeSet& set, int s)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    // An index outside the set, or amplitude mode, leaves the traces as they are.
    if (s < 0 || s >= CTraveltimeSet::kMaxShots || ws.display.amplitudeFlag != 0) return;
    // The trace count is bounded by pickTimes only; layerCodes is checked at each write below.
    const int count = std::min<int>(store.TraceCount(), static_cast<int>(p.pickTimes.size()));
    const int picks = std::clamp(set.pickCount[s], 0, CTraveltimeSet::kMaxPicks);
    for (int i = 0; i < count; ++i) {
        const double receiver = store.current.headers[static_cast<size_t>(i)].receiverHundredths * 0.01;
        for (int k = 0; k < picks; ++k) {
            if (std::fabs(set.X(s, k) - receiver) < 0.0001) {
                p.pickTimes[static_cast<size_t>(i)] = set.T(s, k);
                if (static_cast<size_t>(i) < p.layerCodes.size()) p.layerCodes[static_cast<size_t>(i)] = set.K(s, k);
            }
        }
    }
}

// Each trace of a gather gets the pick of its own shot (the first shot of the set within 0.01)
// at its own receiver (within 0.0001; a later pick overwrites an earlier one).
int MatchGatherPicks(Workspace& ws)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const CTraveltimeSet& set = ws.traveltimeSet;
    // Only plain waveform records (kind 0) outside amplitude mode are matched; otherwise the picks
    // stay as cleared and 0 is returned.
    if (p.recordKind != 0 || ws.display.amplitudeFlag != 0) return 0;
    const int count = std::min<int>(store.TraceCount(), static_cast<int>(p.pickTimes.size()));
    const int shots = std::clamp(set.shotCount, 0, CTraveltimeSet::kMaxShots);
    int matched = 0;
    for (const ShotTraces& shot : TracesByOwnShot(ws)) {
        const float source =
            static_cast<float>(ShotOfTrace(store.current.headers[static_cast<size_t>(shot.front())], p.pickShape).source * 0.01);
        for (int s = 0; s < shots; ++s) {
            // Shot positions match within 0.01 m, receivers within 0.0001 m; the first matching
            // set shot wins (break), and the result is 1 once any own shot found a set shot, even
            // if no receiver matched.
            if (!(std::fabs(set.sourcePosition[s] - source) < 0.01f)) continue;
            matched = 1;
            const int picks = std::clamp(set.pickCount[s], 0, CTraveltimeSet::kMaxPicks);
            for (const int i : shot) {
                const auto u = static_cast<size_t>(i);
                if (i >= count) continue;
                const double receiver = ShotOfTrace(store.current.headers[u], p.pickShape).receiver * 0.01;
                for (int k = 0; k < picks; ++k) {
                    if (!(std::fabs(set.X(s, k) - receiver) < 0.0001)) continue;
                    p.pickTimes[u] = set.T(s, k);
                    if (u < p.layerCodes.size()) p.layerCodes[u] = set.K(s, k);
                }
            }
            break;
        }
    }
    return matched;
}

}  // namespace

std::vector<ShotTraces> ShotsOfRecordOnShow(const Workspace& ws)
{
    const WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    // The count is bounded by the header array too, so grouping never reads a header that is not
    // there.
    const int count = std::min<int>(store.TraceCount(), static_cast<int>(store.current.headers.size()));
    if (count <= 0) return {};
    // Only waveform records with one-shot or per-trace picks are split by shot, by TracesByShot's
    // default word; any other record is one group of every trace.
    if (p.recordKind == kRecordWaveform && (p.pickShape == kPicksOfOneShot || p.pickShape == kPicksPerTrace)) {
        return TracesByShot(store.current.headers, count);
    }
    ShotTraces all(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) all[static_cast<size_t>(i)] = i;
    return {std::move(all)};
}

float PickTimeOffset(const CTraceHeader& h)
{
    // The header's delay word times 0.001, e.g. 2500 gives 2.5; a NaN or infinite result counts as
    // no offset.
    const float delay = h.delayUs * 0.001f;
    return std::isfinite(delay) ? delay : 0.0f;
}

float PickTimeOffset(const Workspace& ws, int i)
{
    const WaveformStore& store = ws.store;
    // Only a time-domain waveform record has an offset, and an index outside the headers gives 0.
    if (store.Params().recordKind != kRecordWaveform || store.dataKind() != kTimeDomain) return 0.0f;
    if (i < 0 || static_cast<size_t>(i) >= store.current.headers.size()) return 0.0f;
    return PickTimeOffset(store.current.headers[static_cast<size_t>(i)]);
}

TraceShot ShotOfTrace(const CTraceHeader& h, int pickShape)
{
    // Swapped shape: the receiver word names the shot and the source word the receiver, so a
    // common-receiver gather reads as shots; other shapes keep the words as they are.
    if (pickShape == kPicksSwapped) return {h.receiverHundredths, h.sourceHundredths};
    return {h.sourceHundredths, h.receiverHundredths};
}

std::vector<ShotTraces> TracesByOwnShot(const Workspace& ws)
{
    const WaveformStore& store = ws.store;
    const int count = std::min<int>(store.TraceCount(), static_cast<int>(store.current.headers.size()));
    // Grouped by the word that names the shot: the receiver word on a swapped gather, the source
    // word otherwise.
    return TracesByShot(store.current.headers, count,
                        store.Params().pickShape == kPicksSwapped ? ShotWord::Receiver : ShotWord::Source);
}

PickHome RecordPickHome(const Workspace& ws) { return PickHomeOf(ws.store.current); }

PickHome PickHomeOf(const DataSet& record)
{
    const CParameterSet& p = record.params;
    // Checked in order, so a dispersion image's picks are curves whatever its pickShape or data
    // kind.
    if (p.recordKind == kRecordDispersion) return PickHome::Curves;
    // Another image, or traces turned into spectra or an F-K panel: their picks stand for
    // nothing in either set.
    if (p.recordKind != kRecordWaveform || record.dataKind != kTimeDomain) return PickHome::Nowhere;
    // Swapped and per-trace shapes spread over several shots, the one-shot shape goes to one shot,
    // and any other shape has no home.
    if (p.pickShape == kPicksSwapped || p.pickShape == kPicksPerTrace) return PickHome::ShotsOfTraces;
    if (p.pickShape == kPicksOfOneShot) return PickHome::Shot;
    return PickHome::Nowhere;
}

int MergeRecordPicks(Workspace& ws)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const int count = store.TraceCount();
    // With no traces or no pick slots nothing is merged and the curves flag is left untouched.
    if (count <= 0 || p.pickTimes.empty()) return 0;
    int dropped = 0;
    switch (RecordPickHome(ws)) {
    case PickHome::Curves: {
        // A phase-velocity curve, kept at the record's position among the curves.
        CTraveltimeSet& curves = ws.curveSet;
        // Curves go in with mode 1 at the display's source position, and once the set has data its
        // written kind is set to 20.
        dropped = AddPicksToSet(curves, ws.picksLeftOut, store.current.headers, count, p.pickTimes, p.layerCodes, 1,
                                ws.display.sourcePosition);
        if (curves.hasData == 1) curves.kindWritten = 20;
        break;
    }
    case PickHome::ShotsOfTraces: dropped = MergeGatherPicks(ws, count); break;
    case PickHome::Shot:
        dropped = AddPicksToSet(ws.traveltimeSet, ws.picksLeftOut, store.current.headers, count, p.pickTimes,
                                p.layerCodes, 0, ws.display.sourcePosition);
        break;
    case PickHome::Nowhere: break;
    }
    // Set after every home, Nowhere included.
    ws.display.showTraveltimeCurves = 1;
    return dropped;
}

int MatchPicksToTraces(Workspace& ws)
{
    DisplayState& d = ws.display;
    // The pending curve and every pick slot are cleared first, so a record whose shot is not in
    // the set shows no picks.
    d.pendingCurve = 0;
    ClearRecordPicks(ws);
    const PickHome home = RecordPickHome(ws);
    if (home == PickHome::Nowhere) return 0;
    if (home == PickHome::ShotsOfTraces) return MatchGatherPicks(ws);
    const bool curve = home == PickHome::Curves;
    const CTraveltimeSet& set = curve ? ws.curveSet : ws.traveltimeSet;
    const int shots = std::clamp(set.shotCount, 0, CTraveltimeSet::kMaxShots);
    for (int s = 0; s < shots; ++s) {
        // The first set shot within 0.01 m of the display's source position is taken.
        if (!(std::fabs(set.sourcePosition[s] - d.sourcePosition) < 0.01f)) continue;
        if (curve) {
            // A curve is not copied here; its index is kept for CopyShotPicksToTraces.
            d.pendingCurve = 1;
            d.pendingCurveIndex = s;
            return 1;
        }
        CopyShotToTraces(ws, set, s);
        return 1;
    }
    return 0;
}

void TakeRecordSourcePosition(Workspace& ws)
{
    if (ws.store.TraceCount() <= 0) return;
    // Always from the first trace's source word, whatever pickShape: 1050 gives 10.5 m; an empty
    // record leaves the position as it was.
    ws.display.sourcePosition = static_cast<float>(ws.store.current.headers[0].sourceHundredths * 0.01);
}

void CopyShotPicksToTraces(Workspace& ws)
{
    DisplayState& d = ws.display;
    ClearRecordPicks(ws);
    // Uses the kept index even when no curve is pending; CopyShotToTraces ignores an index outside
    // the set and skips amplitude mode, leaving only the cleared picks.
    CopyShotToTraces(ws, ws.curveSet, d.pendingCurveIndex);
    d.pendingCurve = 0;
}

void EnsurePickVectors(Workspace& ws)
{
    // A negative capacity counts as 0; the vectors only grow, new slots start at 0, and existing
    // values are kept.
    const auto capacity = static_cast<size_t>(std::max(ws.store.MaxTraces(), 0));
    DisplayState& d = ws.display;
    if (d.amplitudePickTimes.size() < capacity) d.amplitudePickTimes.resize(capacity, 0.0f);
    if (d.thirdValues.size() < capacity) d.thirdValues.resize(capacity, 0.0f);
    if (d.referenceTimes.size() < capacity) d.referenceTimes.resize(capacity, 0.0f);
}

}  // namespace velk
