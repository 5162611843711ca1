// Records that replace the one shown, in the real program: the picks of a file-list load go
// to its own shot, and the image of 2D SPAC is shown rather than the array geometry
// (screenshots in <build>/gui-shots/record-arrival-*.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/command_table.h"
#include "app/dsp/trace_edit_menu.h"
#include "app/formats/seg2_commands.h"
#include "app/picking/auto_picking.h"
#include "app/picking/pick_commands.h"
#include "app/simulated_line.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/spac_commands.h"
#include "app/survey/automatic_processing.h"
#include "app/survey/batch_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/view/view_commands.h"
#include "gui_support.h"
#include "tools/test_support.h"
#include "traveltime/traveltime_set.h"
#include "traveltime/traveltime_text.h"

namespace velk {
namespace {

using namespace velk::gui;
using velk::testing::ReadFileText;
using velk::testing::SimulatedLine;
using velk::testing::TempFolder;
using velk::testing::WriteFileText;

std::string Command(int id) { return "; command " + std::to_string(id) + "; sleep 400"; }

// The value of `key=` in the program's report.
std::string ReportValue(const std::string& report, const std::string& key)
{
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// Runs the program on `script` until `report` is written, then photographs it.
void RunProgram(const PrivateDisplay& display, const TempFolder& folder, const std::string& script,
                const std::string& report, const std::string& shotName, const std::string& profileKeys = {})
{
    const std::string profile = folder.File("Velkarine.ini");
    WriteFileText(profile, "[General]\nLanguageRegister=1\nLanguage=-1\nWindowX=0\nWindowY=0\nWindowW=1270\nWindowH=1000\n" +
                               profileKeys);
    const std::string output = folder.File("output.txt");
    Child program;
    ASSERT_TRUE(program.Start({VELK_PROGRAM},
                              ScriptedRun(display, profile, folder.File("home"), script, {{"LANG", "C.UTF-8"}}),
                              output, {}, folder.Path()));
    ASSERT_TRUE(WaitForFile(report, 60s)) << ReadFileText(output);
    std::this_thread::sleep_for(300ms);
    const std::string shot = ShotPath(shotName);
    EXPECT_TRUE(Screenshot(display.Name(), shot));
    std::cout << "[ screenshot ] " << shot << '\n';
    program.Kill();
}

// Open the shot at 27.5 m, pick it automatically, update the traveltime curves; make a file
// list of the shot at -2.5 m, pick it, save the traveltime set: the new picks are stored under
// -2.5 m, the first shot's stay as they were, and the frame names the record shown.
TEST(RecordArrivalInTheProgram, PicksAfterAFileListLoadGoToItsOwnShot)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    if (!HaveProgram("import")) GTEST_SKIP() << "no screenshot tool (ImageMagick import)";
    TempFolder folder;
    SimulatedLine line;
    const std::string first = folder.File("shot_a.sg2"), second = folder.File("shot_b.sg2");
    ASSERT_TRUE(line.WriteShot(first, 27.5f, 1));
    ASSERT_TRUE(line.WriteShot(second, -2.5f, 2));
    const std::string saved = folder.File("picks.vs"), report = folder.File("report.txt");
    const std::string script = "sleep 300; answer " + first + Command(cmd::kOpenSeg2) +
                               Command(cmd::kAutoPickFirstArrivals) + Command(cmd::kUpdateTraveltimeCurves) +
                               "; answer " + second + "; answer OK; answer OK; answer OK" + Command(cmd::kMakeFileList) +
                               Command(cmd::kAutoPickFirstArrivals) + "; answer " + saved + "; answer OK" +
                               Command(cmd::kSaveRostrelFile) + "; report " + report;
    RunProgram(display, folder, script, report, "record-arrival-file-list.png");

    const std::string text = ReadFileText(report);
    EXPECT_EQ(ReportValue(text, "title"), "shot_b.sg2 - Velkarine");
    EXPECT_NE(ReportValue(text, "status").find("|shot_b.sg2|"), std::string::npos) << ReportValue(text, "status");

    auto set = std::make_unique<CTraveltimeSet>();
    ASSERT_GT(ReadTraveltimeText(*set, saved), 0) << ReadFileText(saved);
    ASSERT_EQ(set->shotCount, 2);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(set->sourcePosition[s]);
        ASSERT_EQ(set->pickCount[s], 24);
        // Each shot's earliest pick lies at the receiver next to its own source.
        int earliest = 0;
        for (int k = 1; k < 24; ++k)
            if (set->T(s, k) < set->T(s, earliest)) earliest = k;
        EXPECT_LT(std::fabs(set->X(s, earliest) - set->sourcePosition[s]), 3.0f);
    }
    EXPECT_FLOAT_EQ(std::fmin(set->sourcePosition[0], set->sourcePosition[1]), -2.5f);
    EXPECT_FLOAT_EQ(std::fmax(set->sourcePosition[0], set->sourcePosition[1]), 27.5f);
}

// A three-shot line listed from its folder, its geometry set and picked over the list; the shot
// at -2.5 m opened and three of its picks corrected with the mouse; then group picking again,
// answered No (keep the picks held), or the right and left side waveforms and back; then the
// traveltime data saved. The corrections are in the saved file both times.
class HandCorrectionsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
        if (!HaveProgram("import")) GTEST_SKIP() << "no screenshot tool (ImageMagick import)";
        std::filesystem::create_directories(lineFolder);
        SimulatedLine line;
        ASSERT_TRUE(line.WriteShot(lineFolder + "/shot1.sg2", 27.5f, 1));
        ASSERT_TRUE(line.WriteShot(shot, -2.5f, 2));
        ASSERT_TRUE(line.WriteShot(lineFolder + "/shot3.sg2", 57.5f, 3));
    }
    // The line listed, its geometry and data set, picked over the list, the shot at -2.5 m opened.
    std::string Opened() const
    {
        return "sleep 300; answer " + lineFolder + "; answer OK; answer OK; answer OK" + Command(cmd::kMakeFileListFromFolder) +
               "; answer OK; answer OK; answer OK; answer OK" + Command(cmd::kSetUpGeometry) + Command(cmd::kGroupAutoPickFirstArrivals) + "; answer " +
               shot + "; answer OK" + Command(cmd::kOpenSeg2);
    }

    // A first run shows where the shot is drawn; the three corrections are clicked there, where
    // the automatic picks are not: 90 ms at 10 m, 100 ms at 20 m, 110 ms at 30 m.
    std::string Clicks()
    {
        const std::string layoutReport = folder.File("layout.txt");
        RunProgram(display, folder, Opened() + "; report " + layoutReport, layoutReport, "hand-corrections-opened.png");
        const std::string layout = ReadFileText(layoutReport);
        std::vector<double> frame;
        receivers.clear();
        for (auto [key, into] : {std::pair{"layout", &frame}, std::pair{"receivers", &receivers}}) {
            std::istringstream in(ReportValue(layout, key));
            for (std::string item; std::getline(in, item, ',');) into->push_back(std::stod(item));
        }
        EXPECT_EQ(frame.size(), 5u) << layout;
        EXPECT_EQ(receivers.size(), 24u);
        if (frame.size() != 5u || frame[4] != 0 || receivers.size() != 24u) return {};  // time-horizontal layout expected
        const double hscale = std::stod(ReportValue(layout, "display.hscale"));
        const double plotscale = std::stod(ReportValue(layout, "display.plotscale"));
        std::string clicks;
        for (const auto& [trace, t] : corrections) {
            const int x = static_cast<int>(frame[0] + t * hscale);
            const int y = -static_cast<int>(frame[1] + (receivers[static_cast<size_t>(trace)] * 0.01 - frame[2]) * plotscale);
            clicks += "; mouse " + std::to_string(x) + " " + std::to_string(y) + "; sleep 150; press; sleep 100; release; sleep 200";
        }
        return clicks;
    }

    // The saved traveltime data holds the three shots and the corrections under the one at -2.5 m.
    void ExpectCorrections(const std::string& saved)
    {
        auto set = std::make_unique<CTraveltimeSet>();
        ASSERT_EQ(ReadTraveltimeText(*set, saved), 3) << ReadFileText(saved);
        ASSERT_FLOAT_EQ(set->sourcePosition[0], -2.5f);
        for (const auto& [trace, t] : corrections) {
            const float x = static_cast<float>(receivers[static_cast<size_t>(trace)] * 0.01);
            float stored = 0.0f;
            for (int k = 0; k < set->pickCount[0]; ++k)
                if (std::fabs(set->X(0, k) - x) < 0.01f) stored = set->T(0, k);
            EXPECT_NEAR(stored, t, 3.0) << "receiver " << x << " m";
        }
    }

    PrivateDisplay display;
    TempFolder folder;
    std::string lineFolder = folder.File("line");
    std::string shot = lineFolder + "/shot2.sg2";
    const std::vector<std::pair<int, double>> corrections = {{5, 90.0}, {10, 100.0}, {15, 110.0}};
    std::vector<double> receivers;
};

TEST_F(HandCorrectionsInTheProgram, SurviveGroupPickingAnsweredNoAndTheSideWaveforms)
{
    std::string clicks = Clicks();
    ASSERT_FALSE(clicks.empty());
    const std::string picked = folder.File("picked.txt");
    clicks += "; report " + picked;

    // Group picking again, answered No (keep the held shots), then the save.
    const std::string again = folder.File("again.vs"), report = folder.File("again.txt");
    RunProgram(display, folder,
               Opened() + clicks + "; answer No" + Command(cmd::kGroupAutoPickFirstArrivals) + "; answer " + again +
                   "; answer OK" + Command(cmd::kSaveRostrelFile) + "; report " + report,
               report, "hand-corrections-group-picking.png");
    std::istringstream clicked(ReportValue(ReadFileText(picked), "picks"));
    std::vector<double> picks;
    for (std::string item; std::getline(clicked, item, ',');) picks.push_back(std::stod(item));
    ASSERT_EQ(picks.size(), 24u);
    for (const auto& [trace, t] : corrections) EXPECT_NEAR(picks[static_cast<size_t>(trace)], t, 3.0) << trace;
    ExpectCorrections(again);

    // The right side waveforms (a receiver gather) and back, then the save.
    const std::string side = folder.File("side.vs"), sideReport = folder.File("side.txt");
    RunProgram(display, folder,
               Opened() + clicks + Command(cmd::kShowRightSide) + Command(cmd::kShowLeftSide) + "; answer " + side +
                   "; answer OK" + Command(cmd::kSaveRostrelFile) + "; report " + sideReport,
               sideReport, "hand-corrections-side-waveforms.png");
    ExpectCorrections(side);
}

// After the corrections, the shot's phase-velocity image is made and its curve picked and
// saved in a phase-velocity file; then the next file of the list is shown and the traveltime data
// saved. The traveltime file holds the three shots, 24 picks each, with the corrections, in its
// own format; the curve file holds the one curve; the shot shown carries its picks.
TEST_F(HandCorrectionsInTheProgram, PhaseVelocityPicksStayOutOfTheShots)
{
    const std::string clicks = Clicks();
    ASSERT_FALSE(clicks.empty());
    const std::string curve = folder.File("curve.pvs"), saved = folder.File("line.vs"), report = folder.File("pv.txt");
    RunProgram(display, folder,
               Opened() + clicks + "; answer OK" + Command(cmd::kPhaseVelocityTransform) + "; answer OK" +
                   Command(cmd::kPickPhaseVelocity) + "; answer " + curve + "; answer OK" + Command(cmd::kSaveRostrelFile) +
                   Command(cmd::kShowNextFile) + "; answer " + saved + "; answer OK" + Command(cmd::kSaveRostrelFile) +
                   "; sleep 500; report " + report,
               report, "hand-corrections-phase-velocity.png");

    const std::string text = ReadFileText(saved);
    EXPECT_EQ(text.rfind("1996 ", 0), 0u) << text.substr(0, 40);  // the traveltime format
    ExpectCorrections(saved);
    auto set = std::make_unique<CTraveltimeSet>();
    ASSERT_EQ(ReadTraveltimeText(*set, saved), 3);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(set->pickCount[s], 24) << set->sourcePosition[s];
    EXPECT_LT(set->kindRead, 10);

    auto curves = std::make_unique<CTraveltimeSet>();
    ASSERT_EQ(ReadTraveltimeText(*curves, curve), 1) << ReadFileText(curve);
    EXPECT_EQ(curves->kindRead, 20);
    EXPECT_FLOAT_EQ(curves->sourcePosition[0], -2.5f);
    EXPECT_GT(curves->pickCount[0], 0);

    // The list was on its first member (group picking leaves the record on show), so the next
    // file is its second, the shot at -2.5 m: it shows its own picks, corrections included.
    const std::string shown = ReadFileText(report);
    EXPECT_EQ(ReportValue(shown, "title"), "shot2.sg2 - Velkarine");
    std::istringstream picks(ReportValue(shown, "picks"));
    int picked = 0;
    for (std::string item; std::getline(picks, item, ',');) picked += std::stod(item) > 0.0 ? 1 : 0;
    EXPECT_EQ(picked, 24);
}

// The traveltime file at `path` read as the program reads it: a shot saved without picks stays.
std::unique_ptr<CTraveltimeSet> ReadSaved(const std::string& path)
{
    auto set = std::make_unique<CTraveltimeSet>();
    TraveltimeTextOptions options;
    options.keepEmptyShots = true;
    ParseTraveltimeText(*set, ReadFileText(path), options);
    return set;
}

// A shot's picks by receiver (hundredths) in a traveltime set, or none for a shot it lacks.
std::map<int, float> PicksOf(const CTraveltimeSet& set, float source)
{
    std::map<int, float> picks;
    for (int s = 0; s < set.shotCount; ++s) {
        if (std::fabs(set.sourcePosition[s] - source) >= 0.005f) continue;
        for (int k = 0; k < set.pickCount[s]; ++k) picks[static_cast<int>(std::lround(set.X(s, k) * 100.0f))] = set.T(s, k);
    }
    return picks;
}

std::vector<double> ReportList(const std::string& report, const std::string& key)
{
    std::vector<double> values;
    std::istringstream in(ReportValue(report, key));
    for (std::string item; std::getline(in, item, ',');) values.push_back(std::stod(item));
    return values;
}

// Two shots with overlapping spreads appended from their folder (shot A at 27.5 m over 0-46 m,
// shot B at -1 m over 24-70 m), picked automatically and corrected once with the mouse; then a
// CMP gather that "Make CMP gather files(2D)" wrote at 27.5 m, where shot A stands, opened with
// File > Open and picked, shot A opened again, the traveltime data saved. The file holds the two
// shots, each with the picks of its own 24 traces and the correction under shot A; the gather
// adds no shot and leaves shot A's picks as they were.
TEST(RecordArrivalInTheProgram, AppendedShotsAndACmpGatherLeaveEachShotItsOwnPicks)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    if (!HaveProgram("import")) GTEST_SKIP() << "no screenshot tool (ImageMagick import)";
    TempFolder folder;
    constexpr float kSourceA = 27.5f, kSourceB = -1.0f;
    SimulatedLine a, b;
    b.firstReceiver = 24.0f;
    for (const std::string where : {"pair", "line"}) {
        std::filesystem::create_directories(folder.File(where));
        ASSERT_TRUE(a.WriteShot(folder.File(where + "/shot_a.sg2"), kSourceA, 1));
        ASSERT_TRUE(b.WriteShot(folder.File(where + "/shot_b.sg2"), kSourceB, 2));
    }
    // The folder, the receiver component question, the count of files appended.
    const std::string appended = "sleep 300; answer " + folder.File("pair") + "; answer OK; answer OK" + Command(cmd::kAppendFolder) +
                                 Command(cmd::kAutoPickFirstArrivals);

    // First run: where the appended record is drawn, and the CMP gathers of the line (every
    // dialog at its defaults: 4 m bins from the first midpoint, 11.5 m, so one lies at 27.5 m).
    const std::string layoutReport = folder.File("layout.txt"), madeReport = folder.File("made.txt");
    RunProgram(display, folder,
               appended + "; report " + layoutReport + "; answer " + folder.File("line") + "; answer OK; answer OK; answer OK" +
                   Command(cmd::kMakeFileListFromFolder) + "; answer OK; answer OK; answer OK; answer OK" +
                   Command(cmd::kSetUpGeometry) + "; answer OK; answer OK; answer OK; answer OK" +
                   Command(cmd::kMakeCmpGatherFiles2D) + "; report " + madeReport,
               madeReport, "record-arrival-cmp-gathers.png");
    const std::string gather = folder.File("line/cmp_gathers/cmp_002750.sg2");
    ASSERT_TRUE(std::filesystem::exists(gather)) << ReadFileText(folder.File("output.txt"));
    const std::string layout = ReadFileText(layoutReport);
    const std::vector<double> frame = ReportList(layout, "layout"), receivers = ReportList(layout, "receivers");
    ASSERT_EQ(frame.size(), 5u) << layout;
    ASSERT_EQ(frame[4], 0) << "time-horizontal layout expected";
    ASSERT_EQ(receivers.size(), 48u) << layout;
    const auto corrected = std::find(receivers.begin(), receivers.end(), 1000.0);  // 10 m: shot A's alone
    ASSERT_NE(corrected, receivers.end());
    constexpr double kCorrection = 90.0;  // ms, where the picker's pick (about 30 ms) is not
    const double hscale = std::stod(ReportValue(layout, "display.hscale"));
    const double plotscale = std::stod(ReportValue(layout, "display.plotscale"));
    const int x = static_cast<int>(frame[0] + kCorrection * hscale);
    const int y = -static_cast<int>(frame[1] + (*corrected * 0.01 - frame[2]) * plotscale);
    const std::string click = "; mouse " + std::to_string(x) + " " + std::to_string(y) + "; sleep 150; press; sleep 100; release; sleep 200";

    // Second run: the correction, the gather, the save. File > Open asks for the file, whether to
    // replace the record, and shows the record's summary.
    const std::string picked = folder.File("picked.txt"), onGather = folder.File("gather.txt");
    const std::string saved = folder.File("picks.vs"), report = folder.File("report.txt");
    RunProgram(display, folder,
               appended + click + "; report " + picked + "; answer " + gather + "; answer OK; answer OK; command " +
                   std::to_string(cmd::kFileOpen) + "; sleep 400" + Command(cmd::kAutoPickFirstArrivals) + "; report " +
                   onGather + "; answer " + folder.File("pair/shot_a.sg2") + "; answer OK; answer OK; command " +
                   std::to_string(cmd::kFileOpen) + "; sleep 400; answer " + saved + "; answer OK" +
                   Command(cmd::kSaveRostrelFile) + "; report " + report,
               report, "record-arrival-appended-and-cmp.png");

    // The gather was on show and picked (else its picks could not have gone astray).
    const std::string gatherText = ReadFileText(onGather);
    EXPECT_EQ(ReportValue(gatherText, "title"), "cmp_002750.sg2 - Velkarine");
    const std::vector<double> gatherPicks = ReportList(gatherText, "picks");
    EXPECT_GT(std::count_if(gatherPicks.begin(), gatherPicks.end(), [](double t) { return t > 0.0; }), 0) << gatherText;

    // The appended record's picks after the correction, by receiver (two at the shared receivers).
    const std::string pickedText = ReadFileText(picked);
    const std::vector<double> shown = ReportList(pickedText, "picks"), at = ReportList(pickedText, "receivers");
    ASSERT_EQ(shown.size(), 48u) << pickedText;
    ASSERT_EQ(at.size(), 48u);
    std::multimap<int, double> byReceiver;
    for (size_t i = 0; i < 48; ++i) byReceiver.emplace(static_cast<int>(at[i]), shown[i]);

    const auto set = ReadSaved(saved);
    ASSERT_EQ(set->shotCount, 2) << ReadFileText(saved);
    const std::map<int, float> pickA = PicksOf(*set, kSourceA), pickB = PicksOf(*set, kSourceB);
    // Each shot has a pick at each of its receivers, those it shares with the other included,
    // and nowhere else.
    ASSERT_EQ(pickA.size(), 24u) << ReadFileText(saved);
    ASSERT_EQ(pickB.size(), 24u) << ReadFileText(saved);
    for (int i = 0; i < 24; ++i) EXPECT_TRUE(pickA.contains(i * 200)) << "shot A lacks its receiver " << i * 2 << " m";
    for (int i = 0; i < 24; ++i) EXPECT_TRUE(pickB.contains(2400 + i * 200)) << "shot B lacks its receiver " << 24 + i * 2 << " m";
    for (const auto& [receiver, _] : pickB) EXPECT_GE(receiver, 2400) << "shot B holds a pick off its spread";
    EXPECT_NEAR(pickA.at(1000), kCorrection, 3.0);
    // Each receiver's picks in the file are those of its traces on show, shot A's (the nearer
    // source) the earlier one where both shots have one.
    for (const auto& [receiver, _] : byReceiver) {
        SCOPED_TRACE(receiver);
        const auto [first, last] = byReceiver.equal_range(receiver);
        std::vector<double> onShow, inFile;
        for (auto it = first; it != last; ++it)
            if (it->second > 0.0) onShow.push_back(it->second);
        if (pickA.contains(receiver)) inFile.push_back(pickA.at(receiver));
        if (pickB.contains(receiver)) inFile.push_back(pickB.at(receiver));
        ASSERT_EQ(inFile.size(), onShow.size());
        if (inFile.size() == 2) {
            EXPECT_LT(inFile[0], inFile[1]) << "shot A's pick is the later one";
        }
        std::sort(onShow.begin(), onShow.end());
        std::sort(inFile.begin(), inFile.end());
        for (size_t k = 0; k < onShow.size(); ++k) EXPECT_NEAR(inFile[k], onShow[k], 0.006);
    }
}

// The three shots of a refraction line as it is recorded: receivers 5 m apart (0-115 m for the
// shots at -2.5 and 27.5 m, 60-175 m for the shot at 87.5 m), each recorded with its own delay
// (0, +20 and +15 ms). Each shot opened alone with File > Open and picked automatically, then the
// traveltime data saved; then the three appended, by "Append files (select a folder)" and by
// File > Open "Append to present data", picked and saved; that file opened onto the three
// appended again and saved under a new name; the appended record picked again after "Edit
// pre-trigger" answered OK as it stands; the three appended, picked, the last append undone.
// Each saved file holds three shots of 24 picks, each pick that of its shot opened alone.
TEST(RecordArrivalInTheProgram, AppendedFieldShotsArePickedAndSavedShotByShot)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    if (!HaveProgram("import")) GTEST_SKIP() << "no screenshot tool (ImageMagick import)";
    TempFolder folder;
    struct Shot {
        std::string name;
        float first, source, delayMs;
    };
    const std::vector<Shot> shots = {{"a.sg2", 0.0f, -2.5f, 0.0f}, {"b.sg2", 0.0f, 27.5f, 20.0f}, {"c.sg2", 60.0f, 87.5f, 15.0f}};
    std::filesystem::create_directories(folder.File("line"));
    for (size_t s = 0; s < shots.size(); ++s) {
        SimulatedLine line;
        line.spacing = 5.0f;
        line.firstReceiver = shots[s].first;
        line.delayMs = shots[s].delayMs;
        ASSERT_TRUE(line.WriteShot(folder.File("line/" + shots[s].name), shots[s].source, s + 1));
    }
    const std::string pick = Command(cmd::kAutoPickFirstArrivals);
    const auto save = [&](const std::string& saved) { return "; answer " + saved + "; answer OK" + Command(cmd::kSaveRostrelFile); };
    // File > Open: the file, new or appended (when traces are shown), the record's summary.
    const auto open = [&](const Shot& shot, const std::string& mode) {
        return "; answer " + folder.File("line/" + shot.name) + mode + "; answer OK" + Command(cmd::kFileOpen);
    };
    const std::string asNew = "; answer OK", appended = "; answer OK with File=Append to present data; answer OK";
    const std::string appendTwo = open(shots[1], appended) + open(shots[2], appended);

    const std::string alone = folder.File("alone.vs"), aloneReport = folder.File("alone.txt");
    RunProgram(display, folder,
               "sleep 300" + open(shots[0], "") + pick + open(shots[1], asNew) + pick + open(shots[2], asNew) + pick +
                   save(alone) + "; report " + aloneReport,
               aloneReport, "record-arrival-field-alone.png");
    const std::string fromFolder = folder.File("folder.vs"), folderReport = folder.File("folder.txt");
    RunProgram(display, folder,
               "sleep 300; answer " + folder.File("line") + "; answer OK; answer OK" + Command(cmd::kAppendFolder) + pick +
                   save(fromFolder) + "; report " + folderReport,
               folderReport, "record-arrival-field-folder.png");
    // "Edit pre-trigger": its dialog answered OK as it stands.
    const std::string fromOpen = folder.File("open.vs"), pretrigger = folder.File("pretrigger.vs");
    const std::string openReport = folder.File("open.txt");
    RunProgram(display, folder,
               "sleep 300" + open(shots[0], "") + appendTwo + pick + save(fromOpen) + "; answer OK" +
                   Command(cmd::kEditPretrigger) + pick + save(pretrigger) + "; report " + openReport,
               openReport, "record-arrival-field-open.png");
    // The picked record's last append undone, then saved; the three appended again and the file
    // saved from them opened onto it, then saved under a new name.
    const std::string undone = folder.File("undone.vs"), reopened = folder.File("reopened.vs");
    const std::string undoReport = folder.File("undo.txt");
    RunProgram(display, folder,
               "sleep 300" + open(shots[0], "") + appendTwo + pick + Command(cmd::kEditUndo) + save(undone) +
                   open(shots[0], asNew) + appendTwo + "; answer " + fromOpen + "; answer OK" +
                   Command(cmd::kOpenRostrelFile) + save(reopened) + "; report " + undoReport,
               undoReport, "record-arrival-field-undo.png");

    const auto expected = ReadSaved(alone);
    ASSERT_EQ(expected->shotCount, 3) << ReadFileText(alone);
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const std::map<int, float> picks = PicksOf(*expected, shot.source);
        ASSERT_EQ(picks.size(), 24u);
        for (int i = 0; i < 24; ++i) EXPECT_TRUE(picks.contains(static_cast<int>(shot.first * 100) + i * 500)) << i;
        // The earliest pick lies at the receiver nearest the source, later by the shot's delay.
        const auto earliest = std::min_element(picks.begin(), picks.end(), [](auto& l, auto& r) { return l.second < r.second; });
        EXPECT_LT(std::fabs(earliest->first * 0.01 - shot.source), 5.0);
        EXPECT_GT(earliest->second, shot.delayMs);
        EXPECT_LT(earliest->second, shot.delayMs + 10.0f);
    }
    for (const std::string& saved : {fromFolder, fromOpen, reopened, pretrigger, undone}) {
        SCOPED_TRACE(saved);
        const auto set = ReadSaved(saved);
        EXPECT_EQ(set->shotCount, 3) << ReadFileText(saved);
        for (const Shot& shot : shots) EXPECT_EQ(PicksOf(*set, shot.source), PicksOf(*expected, shot.source)) << shot.name;
    }
}

// The README's task "Picking shots appended into one record" by the script's mouse and keys on
// the bundled shots: File > Open the first, File > Open the second appended, automatic picks,
// the time axis widened five steps (Right); a right click on a shot's red mark chooses that shot,
// and the left click after it at the receiver both shots share corrects that shot. The saved
// Rostrel file holds each correction in the shot chosen, every other pick as picked.
TEST(RecordArrivalInTheProgram, ReadmeTaskCorrectsTheShotARightClickChose)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    if (!HaveProgram("import")) GTEST_SKIP() << "no screenshot tool (ImageMagick import)";
    TempFolder folder;
    const std::string data = std::string(VELK_SOURCE_DIR) + "/data/";
    const std::string steps1to4 = "sleep 300; answer " + data + "sample-shot.sg2; answer OK" + Command(cmd::kFileOpen) +
                                  "; answer " + data + "second-shot.sg2; answer OK with File=Append to present data; answer OK; answer OK" +
                                  Command(cmd::kFileOpen) + Command(cmd::kAutoPickFirstArrivals) +
                                  "; key right; key right; key right; key right; key right; sleep 400";
    const std::string layoutReport = folder.File("layout.txt");
    RunProgram(display, folder, steps1to4 + "; report " + layoutReport, layoutReport, "readme-shots-widened.png");
    const std::string layout = ReadFileText(layoutReport);
    const std::vector<double> frame = ReportList(layout, "layout"), receivers = ReportList(layout, "receivers"),
                              picks = ReportList(layout, "picks");
    ASSERT_EQ(frame.size(), 5u) << layout;
    ASSERT_EQ(receivers.size(), 48u);
    ASSERT_EQ(picks.size(), 48u);
    const double hscale = std::stod(ReportValue(layout, "display.hscale")), plotscale = std::stod(ReportValue(layout, "display.plotscale"));
    EXPECT_GT(hscale, 7.0) << "the time axis widened five steps from 1 (0.1 mm a millisecond)";
    // The trace of the shot at 27.5 m (the earlier pick) or at -2.5 m at a receiver (hundredths).
    const auto trace = [&](bool near, int receiver) {
        std::vector<size_t> at;
        for (size_t i = 0; i < receivers.size(); ++i)
            if (static_cast<int>(receivers[i]) == receiver) at.push_back(i);
        EXPECT_EQ(at.size(), 2u) << receiver;
        return (picks[at[0]] < picks[at[1]]) == near ? at[0] : at[1];
    };
    const auto point = [&](size_t i, double t) {
        return "; mouse " + std::to_string(static_cast<int>(frame[0] + t * hscale)) + " " +
               std::to_string(-static_cast<int>(frame[1] + (receivers[i] * 0.01 - frame[2]) * plotscale)) + "; sleep 150";
    };
    // Step 5 for each shot: a right click on its mark at 25 m, then a left click at 25 m at a time
    // far from both marks (at 30 m for the shot at -2.5 m, whose mark at 25 m the first
    // correction has not moved).
    const size_t near25 = trace(true, 2500), far25 = trace(false, 2500), far30 = trace(false, 3000);
    const std::string saved = folder.File("line"), report = folder.File("saved.txt");
    const std::string script = steps1to4 + point(near25, picks[near25]) + "; rightclick; sleep 200" + point(near25, 20.0) +
                               "; press; sleep 100; release; sleep 200" + point(far25, picks[far25]) + "; rightclick; sleep 200" +
                               point(far30, 30.0) + "; press; sleep 100; release; sleep 200; answer " + saved +
                               "; answer OK" + Command(cmd::kSaveRostrelFile) + "; report " + report;
    RunProgram(display, folder, script, report, "readme-shots-corrected.png");
    const auto set = ReadSaved(saved + ".vs");
    std::map<int, float> near = PicksOf(*set, 27.5f), far = PicksOf(*set, -2.5f);
    ASSERT_EQ(near.size(), 24u) << ReadFileText(saved + ".vs");
    ASSERT_EQ(far.size(), 24u);
    EXPECT_NEAR(near[2500], 20.0f, 0.5f) << "the shot chosen by the first right click";
    EXPECT_NEAR(far[3000], 30.0f, 0.5f) << "the shot chosen by the second right click";
    // Every other pick as picked: at each receiver the two shots' picks, whichever is whose.
    std::vector<double> expected = picks;
    expected[near25] = near[2500];
    expected[far30] = far[3000];
    for (size_t i = 0; i < receivers.size(); ++i) {
        const int r = static_cast<int>(receivers[i]);
        EXPECT_TRUE(std::fabs(near[r] - expected[i]) < 0.01 || std::fabs(far[r] - expected[i]) < 0.01)
            << "a pick not corrected changed at " << r;
    }
}

// Synthetic microtremor-array data (its records are longer than the default MAX_SAMPLE), its
// geometry shown, then 2D SPAC: the view shows the SPAC image (a row per spacing of the array),
// not the geometry picture. The image saved by File > Save As opens again by File > Open in a new
// run as the same rows; "Save SEG2 file(32bit integer)" refuses it and writes nothing.
TEST(RecordArrivalInTheProgram, TwoDimensionalSpacImageIsShown)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    if (!HaveProgram("import")) GTEST_SKIP() << "no screenshot tool (ImageMagick import)";
    TempFolder folder;
    const std::string report = folder.File("report.txt"), saved = folder.File("saved.txt");
    const std::string image = folder.File("image.sg2"), reopened = folder.File("reopened.txt");
    // The generator's array and record dialogs, the geometry dialog of each of the other two.
    const std::string script = "sleep 300; answer OK; answer OK" + Command(cmd::kMicrotremorArrayData) +
                               "; answer OK" + Command(cmd::kSetUpMamGeometry) + "; answer OK" +
                               Command(cmd::kSpac2DRecord) + "; sleep 500; report " + report + "; answer " +
                               image + Command(cmd::kFileSaveAs) + "; answer OK" + Command(cmd::kSaveSeg2Int32) +
                               "; report " + saved;
    RunProgram(display, folder, script, saved, "record-arrival-spac.png", "MAX_SAMPLE=33000\n");
    ASSERT_TRUE(std::filesystem::exists(image)) << ReadFileText(folder.File("output.txt"));
    EXPECT_NE(ReadFileText(folder.File("output.txt")).find("cannot be saved as 32-bit integers"), std::string::npos)
        << "the 32-bit save refuses the image before its file dialog";
    RunProgram(display, folder, "sleep 300; answer " + image + "; answer OK; answer OK" + Command(cmd::kFileOpen) +
                                    "; report " + reopened,
               reopened, "record-arrival-spac-reopened.png", "MAX_SAMPLE=33000\n");
    const std::string session = ReadFileText(report), again = ReadFileText(reopened);
    EXPECT_EQ(ReportValue(again, "title"), "image.sg2 - Velkarine");
    EXPECT_FALSE(ReportList(session, "receivers").empty()) << session;
    EXPECT_EQ(ReportList(again, "receivers"), ReportList(session, "receivers"));
    EXPECT_EQ(ReportValue(again, "layout"), ReportValue(session, "layout"));
    const std::string text = ReportValue(ReadFileText(report), "checked");
    // View > Option > "Waveform data" is checked (display mode 0), "Geometry" is not.
    std::istringstream ids(text);
    std::string id;
    bool waveform = false, geometry = false;
    while (std::getline(ids, id, ',')) {
        waveform = waveform || id == std::to_string(cmd::kWaveformData);
        geometry = geometry || id == std::to_string(cmd::kGeometry);
    }
    EXPECT_TRUE(waveform) << text;
    EXPECT_FALSE(geometry) << text;
}

}  // namespace
}  // namespace velk
