/*
 * Puts the phase-velocity curves of a survey line into a traveltime set as its shots, writes that
 * set as text through an atomic file, and composes the warnings a line analysis gives. Callers
 * fill the workspace's curveSet with PutLineCurves, then write it with WriteLineCurves or
 * WriteLineCurvesInto, so the file holds the curves last put there. The Tell functions each
 * compose one message and show nothing when there is nothing to report, while CappedLines keeps
 * each list to 20 lines plus a count.
 */
#include "app/surfacewave/line_curves.h"

#include <algorithm>
#include <filesystem>

#include "app/formats/load_setup.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "platform/atomic_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "traveltime/traveltime_set.h"
#include "traveltime/traveltime_text.h"

namespace velk {

void PutLineCurves(CTraveltimeSet& set, const std::vector<LineCurve>& curves)
{
    // A record or CMP that gave no point has no curve: the set (and the file written from it)
    // holds the curves made, none of them empty.
    int shots = 0;
    for (const LineCurve& c : curves) {
        if (c.points.empty()) continue;
        // Curves past the set's shot capacity are dropped here without a message; callers report
        // them through TellSourcesLeftOut.
        if (shots >= CTraveltimeSet::kMaxShots) break;
        // Shot indices count only curves with points, so curves with 3, 0 and 5 points fill shots
        // 0 and 1.
        const int s = shots++;
        // Points beyond kMaxPicks are cut.
        const int n = std::min(static_cast<int>(c.points.size()), CTraveltimeSet::kMaxPicks);
        set.sourcePosition[s] = c.position;
        set.thirdValue[s] = c.third;
        set.pickCount[s] = n;
        for (int p = 0; p < n; ++p) {
            const LineCurvePoint& q = c.points[static_cast<size_t>(p)];
            set.X(s, p) = q.x;
            set.T(s, p) = q.t;
            set.K(s, p) = q.k;
            set.F(s, p) = q.f;
        }
    }
    // shotCount is the number of shots written; shots held before beyond it are not cleared but
    // lie outside the count.
    set.shotCount = shots;
    set.kindWritten = 20;
    set.hasData = 1;
}

void TellSourcesLeftOut(UiHost& ui, int language, int sources)
{
    // With kMaxShots + 3 sources, 3 are reported; at or below capacity nothing is shown.
    const int leftOut = sources - CTraveltimeSet::kMaxShots;
    if (leftOut <= 0) return;
    const std::string english =
        leftOut == 1 ? "The phase-velocity curves hold at most %d sources: 1 source of the line was not analysed."
                     : "The phase-velocity curves hold at most %d sources: %d sources of the line were not analysed.";
    // The English singular text holds one %d, so the count passed after the capacity goes unused
    // there; the other texts take both.
    ui.Message(FormatC(Msg(language, english, "位相速度曲線は %d 震源までです: 測線の %d 個の震源は解析されませんでした。")
                           .c_str(),
                       CTraveltimeSet::kMaxShots, leftOut),
               MsgButtons::Ok, MsgIcon::Warning);
}

std::string CappedLines(int language, const std::vector<std::string>& lines, const MoreLinesText& more)
{
    // Each line is preceded by a line break, so the result starts with one and follows a heading;
    // an empty list gives an empty string, and 23 lines show 20 and then the many-text with 3.
    constexpr size_t kShown = 20;
    std::string text;
    for (size_t i = 0; i < lines.size() && i < kShown; ++i) text += "\n" + lines[i];
    if (lines.size() <= kShown) return text;
    const int rest = static_cast<int>(lines.size() - kShown);
    return text + "\n" +
           (rest == 1 ? FormatC(Msg(language, more.oneEnglish, more.oneJapanese).c_str(), rest)
                      : FormatC(Msg(language, more.manyEnglish, more.manyJapanese).c_str(), rest));
}

void TellSharedPositions(UiHost& ui, int language, const std::vector<LineCurve>& curves,
                         const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    // told marks curves already named under an earlier curve's position, so each shared position
    // is listed once.
    std::vector<bool> told(curves.size(), false);
    for (size_t a = 0; a < curves.size(); ++a) {
        if (told[a] || curves[a].points.empty()) continue;
        std::string files = a < names.size() ? names[a] : std::string();
        bool shared = false;
        for (size_t b = a + 1; b < curves.size(); ++b) {
            // Positions must be exactly equal floats to count as shared; curves without points are
            // ignored.
            if (curves[b].points.empty() || curves[b].position != curves[a].position) continue;
            told[b] = true;
            shared = true;
            files += ", " + (b < names.size() ? names[b] : std::string());
        }
        // Only positions held by two or more curves with points are listed, to two decimals.
        if (shared) lines.push_back(FormatC(" %.2f m: ", static_cast<double>(curves[a].position)) + files);
    }
    if (lines.empty()) return;
    static constexpr MoreLinesText kMorePositions{"... and %d more position", "... ほか %d か所",
                                                  "... and %d more positions", "... ほか %d か所"};
    ui.Message(Msg(language, "Some shots share a source position; each keeps its own phase-velocity curve at that position:",
                   "震源位置が同じショットがあります。それぞれの位相速度曲線をその位置に残しました:") +
                   CappedLines(language, lines, kMorePositions),
               MsgButtons::Ok, MsgIcon::Info);
}

void TellCurvesMissing(UiHost& ui, int language, int withoutCurve, int analysed, bool cmps,
                       const std::vector<std::string>& why)
{
    if (withoutCurve <= 0) return;
    // [CMPs or sources][one or more]: English, Japanese. The singular names only the total.
    static constexpr const char* kTexts[2][2][2] = {
        {{"%d of %d sources gave no phase-velocity curve.", "位相速度曲線のない震源は %d 個です (全 %d 個中)。"},
         {"1 of %d sources gave no phase-velocity curve.", "%d 個の震源のうち 1 個は位相速度曲線がありません。"}},
        {{"%d of %d CMPs gave no phase-velocity curve (too few traces or no pick).",
          "位相速度曲線のない CMP は %d 個です (全 %d 個中; トレース不足または読み取りなし)。"},
         {"1 of %d CMPs gave no phase-velocity curve (too few traces or no pick).",
          "%d 個の CMP のうち 1 個は位相速度曲線がありません (トレース不足または読み取りなし)。"}},
    };
    // The singular text names only the total: 1 of 10 passes just 10, while 3 of 10 passes 3 and
    // 10.
    const bool one = withoutCurve == 1;
    const auto& pair = kTexts[cmps ? 1 : 0][one ? 1 : 0];
    const std::string format = Msg(language, pair[0], pair[1]);
    const std::string text = one ? FormatC(format.c_str(), analysed) : FormatC(format.c_str(), withoutCurve, analysed);
    static constexpr MoreLinesText kMoreFiles{"... and %d more file", "... ほか %d ファイル", "... and %d more files",
                                              "... ほか %d ファイル"};
    ui.Message(text + CappedLines(language, why, kMoreFiles), MsgButtons::Ok, MsgIcon::Warning);
}

void TellCurvesMissing(UiHost& ui, int language, const std::vector<LineCurve>& curves,
                       const std::vector<std::string>& names, const std::vector<std::string>& why, bool cmps)
{
    // Every curve without points is counted, but only those with a non-empty reason and a known
    // name are listed, so the count can exceed the listed lines.
    int empty = 0;
    std::vector<std::string> lines;
    for (size_t k = 0; k < curves.size(); ++k) {
        if (!curves[k].points.empty()) continue;
        ++empty;
        if (k < why.size() && !why[k].empty() && k < names.size()) lines.push_back(names[k] + " (" + why[k] + ")");
    }
    TellCurvesMissing(ui, language, empty, static_cast<int>(curves.size()), cmps, lines);
}

std::string WriteLineCurves(Workspace& ws, UiHost& ui, const std::string& name)
{
    return WriteLineCurvesInto(ws, ui, {}, name);
}

std::string WriteLineCurvesInto(Workspace& ws, UiHost& ui, const std::string& folder, const std::string& name)
{
    // An empty folder means the workspace's result folder.
    const std::string path = (std::filesystem::path(folder.empty() ? ResultFolder(ws) : folder) / name).string();
    std::string text;
    WriteTraveltimeText(ws.curveSet, text, 0, 1);
    AtomicFileWriter out(path);
    if (!out.Failed()) {
        out.Write(text);
        // The path is returned only after Commit succeeds; a failure to open or to commit falls
        // through to the same error message and an empty result.
        if (out.Commit()) return path;
    }
    ui.Message(FileSaveFailedMessage(ws.startup.language, path, out), MsgButtons::Ok, MsgIcon::Error);
    return {};
}

void NormalizeEachCurveAmplitude(CTraveltimeSet& set)
{
    for (int s = 0; s < std::min(set.shotCount, CTraveltimeSet::kMaxShots); ++s) {
        // Shot and pick counts are held to the set's capacity before indexing.
        const int n = std::clamp(static_cast<int>(set.pickCount[s]), 0, CTraveltimeSet::kMaxPicks);
        float largest = 0.0f;
        for (int p = 0; p < n; ++p) largest = std::max(largest, set.F(s, p));
        // A shot whose F values are all 0, negative or NaN keeps them; otherwise F 2, 4 and 8
        // become 0.25, 0.5 and 1.
        if (!(largest > 0.0f)) continue;
        for (int p = 0; p < n; ++p) set.F(s, p) /= largest;
    }
}

}  // namespace velk
