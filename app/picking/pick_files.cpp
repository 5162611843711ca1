/*
 * Turns the picking text files into trace picks and back. ReadFirstArrivalText and
 * WriteFirstArrivalText scan and format "x t v" lines against the record's trace headers.
 * ReadRostrelText hands the traveltime text to ParseTraveltimeText and, through its onHeader and
 * onShot callbacks, sets the amplitude and phase-velocity flags and copies each shot's picks onto
 * the record's traces. ReadReferenceTimesText fills the reference times of amplitude picking. Each
 * reader first calls EnsurePickVectors so the display vectors have a slot per trace, and the trace
 * loops stop at RecordTraces so they never index past the pick vectors; CheckRostrelText runs the
 * same parse into a scratch set.
 */
#include "app/picking/pick_files.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "app/picking/pick_matching.h"
#include "app/workspace.h"
#include "formats/file_roads.h"
#include "platform/language.h"
#include "platform/numtext.h"

namespace velk {

namespace {

// Header positions are kept in hundredths of a metre: a receiver word of 12345 gives 123.45 m.
double Receiver(const CTraceHeader& h) { return h.receiverHundredths * 0.01; }
double Source(const CTraceHeader& h) { return h.sourceHundredths * 0.01; }

std::span<const float> TraceSamples(const WaveformStore& store, int i)
{
    const std::span<const float> row = store.current.rows.Row(i);
    return row.first(static_cast<size_t>(std::clamp(store.TraceSamples(i), 0, static_cast<int>(row.size()))));
}

// Time of the first sample whose |value| lies within 0.000001 of `value`; without one, the
// sample nearest in |value| when `nearest`, else 0.
float AmplitudeTime(const WaveformStore& store, int i, float value, bool nearest)
{
    const std::span<const float> v = TraceSamples(store, i);
    const float dt = store.Params().sampleInterval;
    // The first pass takes the earliest match and ignores a sample's sign, e.g. samples 0.2, -0.9,
    // 0.4 at interval 0.5 with value 0.9 give 1 x 0.5 = 0.5.
    for (size_t j = 0; j < v.size(); ++j) {
        if (std::fabs(std::fabs(v[j]) - value) < 0.000001f) return static_cast<float>(j) * dt;
    }
    if (!nearest) return 0.0f;
    // The nearest search keeps the first of equal distances (strict <); a distance of 1000000 or
    // more never replaces sample 0, which is also the answer for an empty trace.
    double best = 1000000.0;
    size_t at = 0;
    for (size_t j = 0; j < v.size(); ++j) {
        const double distance = std::fabs(std::fabs(static_cast<double>(v[j])) - value);
        if (distance < best) {
            best = distance;
            at = j;
        }
    }
    return static_cast<float>(at) * dt;
}

// The number of traces the pick loops may index: the record's trace count clamped into 0 and the
// shorter of pickTimes and layerCodes, so traces beyond the pick slots are ignored.
int RecordTraces(const Workspace& ws)
{
    const CParameterSet& p = ws.store.Params();
    return std::clamp(ws.store.TraceCount(), 0,
                      std::min(static_cast<int>(p.pickTimes.size()), static_cast<int>(p.layerCodes.size())));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FirstArrivalRead ReadFirstArrivalText(Workspace& ws, std::string_view text)
{
    // Grows the third-value and amplitude-pick-time vectors to the trace capacity before they are
    // written by trace index below.
    EnsurePickVectors(ws);
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    DisplayState& d = ws.display;
    const int traces = RecordTraces(ws);
    FirstArrivalRead result;
    FreeFormScan in(text);
    for (int line = 0; line < kFirstArrivalMaxLines; ++line) {
        float x = 0.0f, t = 0.0f, v = 0.0f;
        // A line missing any of its three values ends the scan, so a partial last line changes
        // nothing and is not counted.
        if (!in.Float(x) || !in.Float(t) || !in.Float(v)) break;
        // Counted before it is applied: a line that matches no receiver, or in amplitude mode lies
        // beyond the last trace, still counts.
        ++result.lines;
        if (d.amplitudeFlag == 0) {
            // Every trace within 0.01 m takes the line, so two traces at one receiver both get it,
            // and a later line with the same x overwrites an earlier one.
            for (int i = 0; i < traces; ++i) {
                if (std::fabs(Receiver(store.current.headers[static_cast<size_t>(i)]) - x) < 0.01) {
                    p.pickTimes[static_cast<size_t>(i)] = t;
                    p.layerCodes[static_cast<size_t>(i)] = d.currentLayerCode;
                    d.thirdValues[static_cast<size_t>(i)] = v;
                }
            }
        } else if (line < traces) {
            const auto i = static_cast<size_t>(line);
            p.pickTimes[i] = t;
            p.layerCodes[i] = d.currentLayerCode;
            d.thirdValues[i] = v;
            // Exact-match search only: a pick value that no sample's magnitude equals within
            // 0.000001 gives amplitude-pick time 0.
            d.amplitudePickTimes[i] = AmplitudeTime(store, line, t, false);
        }
    }
    // The end of the text inside a line ends the file like the end between lines.
    result.end = in.End() == TextReadEnd::BadValue ? TextReadEnd::BadValue : TextReadEnd::Complete;
    return result;
}

std::string WriteFirstArrivalText(const Workspace& ws)
{
    const WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    const DisplayState& d = ws.display;
    std::string out;
    const int traces = RecordTraces(ws);
    for (int i = 0; i < traces; ++i) {
        const auto u = static_cast<size_t>(i);
        const float pick = p.pickTimes[u];
        // The negated test also skips a NaN pick; a pick of 0, the cleared value, passes and is
        // written.
        if (!(pick >= -0.001f)) continue;
        // A trace with no third-value slot is written with 0.
        const double third = u < d.thirdValues.size() ? d.thirdValues[u] : 0.0;
        // Below 1.0 the pick is printed in exponent form so small values keep their digits, e.g.
        // 0.0123 as 1.230000e-02; from 1.0 up as %f.
        out += FormatC(pick >= 1.0f ? " %f %f %f \n" : " %f %e %f \n", Receiver(store.current.headers[u]),
                       static_cast<double>(pick), third);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The picks of shot s (already in the set) onto the record's traces `traces`, each under its own
// receiver (the receiver word, or the source word of a common-receiver gather, `pickShape`).
void ShotOntoTraces(Workspace& ws, const CTraveltimeSet& set, int s, const ShotTraces& traces, int pickShape)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    DisplayState& d = ws.display;
    const int count = RecordTraces(ws);
    // Picks outer, traces inner: when two picks of the shot lie within 0.0001 m of one trace, the
    // later pick's values stay.
    for (int k = 0; k < set.pickCount[s]; ++k) {
        for (const int i : traces) {
            const auto u = static_cast<size_t>(i);
            if (i < 0 || i >= count) continue;
            // The receiver side follows pickShape, so on a common-receiver gather the source word
            // is what is compared with the pick's X.
            const double receiver = ShotOfTrace(store.current.headers[u], pickShape).receiver * 0.01;
            if (!(std::fabs(set.X(s, k) - receiver) < 0.0001)) continue;
            p.pickTimes[u] = set.T(s, k);
            p.layerCodes[u] = set.K(s, k);
            // In amplitude mode the time falls back to the nearest sample when no sample matches
            // exactly, unlike the first-arrival reader.
            if (d.amplitudeFlag == 1) d.amplitudePickTimes[u] = AmplitudeTime(store, i, set.T(s, k), true);
        }
    }
}

// The traces a shot of the set may go onto: each of the record's own shots with its source (m)
// when its picks go to the shots of its traces (a record of several shots, a gather), else every
// trace at the record's source position.
struct ShotOnRecord {
    double source = 0.0;
    ShotTraces traces;
};
std::vector<ShotOnRecord> ShotsOnRecord(const Workspace& ws)
{
    const WaveformStore& store = ws.store;
    const int shape = store.Params().pickShape;
    std::vector<ShotOnRecord> shots;
    if (RecordPickHome(ws) == PickHome::ShotsOfTraces) {
        for (ShotTraces& traces : TracesByOwnShot(ws)) {
            // Each own shot's source comes from its first trace, read through pickShape like the
            // receivers.
            const double source = ShotOfTrace(store.current.headers[static_cast<size_t>(traces.front())], shape).source * 0.01;
            shots.push_back({source, std::move(traces)});
        }
        return shots;
    }
    // Any other record counts as one shot at the display's source position as it stands when the
    // read starts, holding every trace up to RecordTraces.
    ShotTraces all(static_cast<size_t>(RecordTraces(ws)));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    shots.push_back({ws.display.sourcePosition, std::move(all)});
    return shots;
}

// Options shared by the check and the real read: shots without picks kept, header kept as written,
// and in seconds mode (flag 1) a time factor of 1000, e.g. 0.0125 read as 12.5.
TraveltimeTextOptions RostrelOptions(const DisplayState& d)
{
    TraveltimeTextOptions options;
    options.keepEmptyShots = true;
    options.headerAsWritten = true;
    options.timeFactor = d.secondsFlag == 1 ? 1000.0f : 1.0f;
    return options;
}

}  // namespace

RostrelRead CheckRostrelText(const Workspace& ws, std::string_view text)
{
    // The scratch set takes the parse and is dropped; without onHeader and onShot no flag or trace
    // is touched.
    CTraveltimeSet scratch;
    return ParseTraveltimeText(scratch, text, RostrelOptions(ws.display));
}

RostrelRead ReadRostrelText(Workspace& ws, std::string_view text)
{
    EnsurePickVectors(ws);
    DisplayState& d = ws.display;
    // Phase-velocity curves (kind 20) go among the curves; they are put onto the record only when
    // it is a dispersion image.
    const bool curves = TraveltimeTextSetOf(text) == TraveltimeTextSet::PhaseVelocityCurves;
    CTraveltimeSet& set = curves ? ws.curveSet : ws.traveltimeSet;
    // Picks go onto traces only when file and record agree; e.g. a first-arrival file read while a
    // dispersion image is shown only fills the traveltime set.
    const bool onTraces = curves == (ws.store.Params().recordKind == kRecordDispersion);
    TraveltimeTextOptions options = RostrelOptions(d);
    // Called with the header's kind: below 10 first arrivals, 20 phase-velocity curves, any other
    // kind (10..19, 21 and up) amplitude picks.
    options.onHeader = [&d](int kind) {
        if (kind < 10) {
            d.amplitudeFlag = 0;
        } else if (kind == 20) {
            d.amplitudeFlag = 0;
            d.phaseVelocityFileMode = 1;
        } else {
            d.amplitudeFlag = 1;
        }
    };
    // The record's shots are gathered before the parse; with an empty list onShot matches nothing.
    const std::vector<ShotOnRecord> shots = onTraces ? ShotsOnRecord(ws) : std::vector<ShotOnRecord>{};
    // Receivers are read through pickShape only on a record whose traces belong to several shots;
    // otherwise the receiver word is used as it stands.
    const int shape = RecordPickHome(ws) == PickHome::ShotsOfTraces ? ws.store.Params().pickShape : kPicksOfOneShot;
    // Given a shot index s of the set, copies its picks onto the traces of each record shot whose
    // source lies within 0.0001 m of that shot's source position.
    options.onShot = [&ws, &set, &shots, shape](int s) {
        for (const ShotOnRecord& shot : shots) {
            if (std::fabs(set.sourcePosition[s] - shot.source) < 0.0001) ShotOntoTraces(ws, set, s, shot.traces, shape);
        }
    };
    return ParseTraveltimeText(set, text, options);
}

std::string BadValueMessage(int language)
{
    return Msg(language, "The file holds a value that is not a number; reading stopped there.",
               "数値でない値があるため、そこで読み込みを終了しました。");
}

std::string RostrelReadMessage(const RostrelRead& read, int language)
{
    // Without a header nothing was placed: a non-number there gets the bad-value message, anything
    // else the no-data message.
    if (!read.headerRead) {
        if (read.end == TextReadEnd::BadValue) return BadValueMessage(language);
        return Msg(language, "No Rostrel data was found in the file !", "ファイルにRostrelデータがありません !");
    }
    if (read.end == TextReadEnd::Complete) return Msg(language, "Rostrel file has been read !", "Rostrelファイルを読み込みました !");

    // Indexed by read.where in the order header, shots, section A, section B, section C.
    static constexpr const char* kWhereEn[] = {"the header", "the shots", "section A", "section B", "section C"};
    static constexpr const char* kWhereJa[] = {"ヘッダー", "ショット", "セクションA", "セクションB", "セクションC"};
    const auto where = static_cast<size_t>(read.where);
    std::string text;
    switch (read.end) {
    case TextReadEnd::BadValue:
        text = BadValueMessage(language);
        break;
    case TextReadEnd::EndOfFile:
        text = IsJapanese(language) ? FormatC("ファイルが%sの途中で終わっています。", kWhereJa[where])
                                    : FormatC("The file ended inside %s.", kWhereEn[where]);
        break;
    case TextReadEnd::TooLarge: {
        // A negative count is reported as not a valid count rather than as beyond capacity.
        if (read.refusedCount < 0) {
            text = IsJapanese(language)
                       ? FormatC("%sの数 %lld は正しい数ではないため、そこから先は読み込みませんでした。", kWhereJa[where],
                                 read.refusedCount)
                       : FormatC("The count %lld in %s is not a valid count; it and what follows were not read.",
                                 read.refusedCount, kWhereEn[where]);
            break;
        }
        // The capacity named follows the section: in the shots section, no refused shot index
        // (refusedShot below 0) means the shot count was refused, else one shot's pick count;
        // section B its entries; other sections their rows.
        const char* capacity = read.where == RostrelSection::Shots
                                   ? (read.refusedShot < 0 ? "501 shots" : "1001 picks per shot")
                                   : (read.where == RostrelSection::SectionB ? "501 entries of 1001 points"
                                                                             : "1001 rows of 201 values");
        text = IsJapanese(language)
                   ? FormatC("%sの数 %lld は上限 (%s) を超えるため、そこから先は読み込みませんでした。", kWhereJa[where],
                             read.refusedCount, capacity)
                   : FormatC("The count %lld in %s is beyond the capacity (%s); it and what follows were not read.",
                             read.refusedCount, kWhereEn[where], capacity);
        break;
    }
    case TextReadEnd::Complete:
        break;
    }
    // A shortfall is added on its own line after the reason, e.g. "Rostrel file: read 120 of 150
    // shots".
    if (read.shotsStored < read.shotsDeclared) {
        text += "\n";
        text += IsJapanese(language) ? FormatC("Rostrelファイル: %d 個のショットのうち %d 個を読み込みました",
                                               read.shotsDeclared, read.shotsStored)
                                     : FormatC("Rostrel file: read %d of %d shots", read.shotsStored, read.shotsDeclared);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------

ReferenceTimesRead ReadReferenceTimesText(Workspace& ws, std::string_view text)
{
    EnsurePickVectors(ws);
    const WaveformStore& store = ws.store;
    DisplayState& d = ws.display;
    const int traces = RecordTraces(ws);
    const float timeFactor = d.secondsFlag == 1 ? 1000.0f : 1.0f;
    ReferenceTimesRead result;
    FreeFormScan in(text);
    int32_t a = 0, b = 0, kind = 0, n = 0;
    float c = 0.0f, spacing = 0.0f;
    // Six header values come first and only n, the shot count, is used; a header that does not
    // read whole leaves every reference time as it was.
    if (in.Int(a) && in.Int(b) && in.Float(c) && in.Int(kind) && in.Int(n) && in.Float(spacing)) {
        for (int s = 0; s < n; ++s) {
            float position = 0.0f, third = 0.0f;
            int32_t count = 0;
            // A shot line that does not read whole ends the whole read.
            if (!in.Float(position) || !in.Int(count) || !in.Float(third)) break;
            int k = 0;
            for (; k < count; ++k) {
                float x = 0.0f, t = 0.0f;
                int32_t code = 0;
                if (!in.Float(x) || !in.Float(t) || !in.Int(code)) break;
                for (int i = 0; i < traces; ++i) {
                    const CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
                    // Both receiver and source must match, so a pick lands only on a trace of its
                    // own shot; the break keeps each pick to the first such trace.
                    if (std::fabs(Receiver(h) - x) < 0.001 && std::fabs(Source(h) - position) < 0.001) {
                        // Scaled by 1000 in seconds mode, e.g. 0.02 becomes 20.
                        d.referenceTimes[static_cast<size_t>(i)] = t * timeFactor;
                        ++result.picks;
                        break;
                    }
                }
            }
            // A pick list cut short by bad input stops the shot loop too, instead of reading what
            // follows as the next shot line.
            if (k < count) break;
        }
    }
    // Running out of text counts as complete; only a value that is not a number is reported as a
    // bad value.
    result.end = in.End() == TextReadEnd::BadValue ? TextReadEnd::BadValue : TextReadEnd::Complete;
    return result;
}

}  // namespace velk
