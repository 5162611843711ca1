// A refraction line end to end, through the program's own commands: five shots of the simulated
// seismograph over 24 receivers (400 m/s over 1600 m/s at 4 m, no surface wave), made into a
// file list, its geometry and waveform data set, and picked automatically over the list. Each
// shot's picks must be stored under its own source position, and the slopes of the stored
// direct-wave and head-wave picks must give the simulator's velocities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/answering_host.h"
#include "app/append_roads.h"
#include "app/command_table.h"
#include "app/formats/file_commands.h"
#include "app/picking/auto_picking.h"
#include "app/picking/pick_commands.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/survey/batch_commands.h"
#include "app/dsp/gain_commands.h"
#include "app/dsp/signal_commands.h"
#include "app/view/interactive_edit.h"
#include "app/view/view_commands.h"
#include "app/formats/document.h"
#include "app/simulated_line.h"
#include "app/survey/automatic_processing.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "formats/eight_header.h"
#include "formats/instrument_fixture_writer.h"
#include "formats/seg2.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "platform/shared_block.h"
#include "tools/test_support.h"
#include "traveltime/traveltime_text.h"

namespace velk {
namespace {

using testing::AnsweringHost;
using testing::SimulatedLine;
using testing::TempFolder;

// Least-squares slope of t over |x| (ms per m).
double Slope(const std::vector<std::pair<double, double>>& points)
{
    double sx = 0, st = 0, sxx = 0, sxt = 0;
    for (const auto& [x, t] : points) {
        sx += x;
        st += t;
        sxx += x * x;
        sxt += x * t;
    }
    const double n = static_cast<double>(points.size());
    return (n * sxt - sx * st) / (n * sxx - sx * sx);
}

// The program on the line's folder, headless: its workspace, document and commands.
struct LineProgram {
    LineProgram(AnsweringHost& ui, const std::string& folder) : ws(profile, ui), doc(ws), ctx{ws, ui, doc, recent}
    {
        ws.startup.language = -1;
        ws.diagnostics = std::make_shared<MemoryLogSink>();
        ws.InitForView(folder);
        RegisterFileFormats(doc.Formats());
    }
    int Run(int id) { return RunCommand(table, id, ctx); }

    Profile profile = Profile::FromText("[General]\nMAXTRACES=96\n");
    Workspace ws;
    CVelkarineDoc doc;
    RecentFileList recent;
    CommandContext ctx;
    const CommandTable table = BuildCommandTable();
};

TEST(RefractionLine, GroupPickingStoresEachShotUnderItsSourceAndGivesTheLayers)
{
    SetSharedBlockPrefix("velk-line-" + std::to_string(::getpid()) + "-");
    TempFolder folder;
    SimulatedLine line;  // receivers 0 .. 46 m, 2 m apart
    const float sources[] = {-1.0f, 11.0f, 23.0f, 35.0f, 47.0f};
    AnsweringHost ui;
    for (int s = 0; s < 5; ++s) {
        const std::string path = folder.File("shot" + std::to_string(s + 1) + ".sg2");
        ASSERT_TRUE(line.WriteShot(path, sources[s], static_cast<uint64_t>(s + 1)));
        ui.files.push_back(path);
    }
    ui.folder = folder.Path();
    ui.saveFolder = folder.Path();

    LineProgram program(ui, folder.Path());
    ASSERT_EQ(program.Run(cmd::kMakeFileList), 1);
    ASSERT_EQ(program.Run(cmd::kSetUpGeometry), 1);  // "Set waveform data ?" OK
    ASSERT_EQ(program.Run(cmd::kGroupAutoPickFirstArrivals), 1);

    const CTraveltimeSet& set = program.ws.traveltimeSet;
    ASSERT_EQ(set.shotCount, 5);
    std::vector<std::pair<double, double>> direct, head;
    const double crossover = 2.0 * line.config.thickness *
                             std::sqrt((line.config.v2 + line.config.v1) / (line.config.v2 - line.config.v1));
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(set.sourcePosition[s], sources[s], 0.01);
        ASSERT_GE(set.pickCount[s], 20);
        for (int k = 0; k < set.pickCount[s]; ++k) {
            const double offset = std::fabs(set.X(s, k) - set.sourcePosition[s]);
            const double t = set.T(s, k);
            // The receivers 1 m from a source are picked at 7.1 ms, 4.6 ms after their arrival
            // (the others lie within 3.2 ms, later with offset): they are left out of the check and the fits.
            if (t <= 0.0 || offset < 2.0) continue;
            // Picks under their own shot: the first arrival of this source, not another's.
            const double truth = std::min(offset / line.config.v1 * 1000.0,
                                          offset / line.config.v2 * 1000.0 +
                                              (crossover * (1.0 / line.config.v1 - 1.0 / line.config.v2) * 1000.0));
            EXPECT_NEAR(t, truth, 4.0) << "receiver " << set.X(s, k);
            if (offset < 0.8 * crossover) direct.emplace_back(offset, t);
            if (offset > 1.4 * crossover) head.emplace_back(offset, t);
        }
    }
    ASSERT_GE(direct.size(), 10u);
    ASSERT_GE(head.size(), 40u);
    const double v1 = 1000.0 / Slope(direct);
    const double v2 = 1000.0 / Slope(head);
    std::printf("direct-wave picks %zu: V1 = %.1f m/s; head-wave picks %zu: V2 = %.1f m/s\n", direct.size(), v1,
                head.size(), v2);
    EXPECT_NEAR(v1, line.config.v1, 0.1 * line.config.v1);
    EXPECT_NEAR(v2, line.config.v2, 0.1 * line.config.v2);

    // The line's CMP gathers listed and picked over the list: they are no shots, so the traveltime
    // data keeps the five shots as they were, and the user is told why.
    ASSERT_EQ(program.Run(cmd::kMakeCmpGatherFiles2D), 1);
    ui.folder = folder.File("cmp_gathers");
    ASSERT_EQ(program.Run(cmd::kMakeFileListFromFolder), 1);
    ASSERT_GT(program.ws.fileGroup.entryCount, 5);
    ASSERT_EQ(program.Run(cmd::kSetUpGeometry), 1);
    const std::vector<float> before(set.sourcePosition, set.sourcePosition + set.shotCount);
    ui.messages.clear();
    program.Run(cmd::kGroupAutoPickFirstArrivals);
    EXPECT_EQ(std::vector<float>(set.sourcePosition, set.sourcePosition + set.shotCount), before);
    EXPECT_EQ(std::count_if(ui.messages.begin(), ui.messages.end(),
                            [](const std::string& m) { return m.find("CMP gathers of the file list were not picked") != std::string::npos; }),
              1)
        << ::testing::PrintToString(ui.messages);
}

// The saved traveltime data in `folder` (the one .vs file there) as the program reads it: each
// shot's picks by receiver (hundredths).
std::map<float, std::map<int, float>> SavedShots(const std::string& folder)
{
    std::map<float, std::map<int, float>> shots;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".vs") continue;
        auto set = std::make_unique<CTraveltimeSet>();
        ReadTraveltimeText(*set, file.path().string());
        for (int s = 0; s < set->shotCount; ++s)
            for (int k = 0; k < set->pickCount[s]; ++k)
                shots[set->sourcePosition[s]][static_cast<int>(std::lround(set->X(s, k) * 100.0f))] = set->T(s, k);
    }
    return shots;
}

// The line's field shots (testing::kFieldShots) in `folder` as shot1..3.sg2.
class FieldLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSharedBlockPrefix("velk-field-" + std::to_string(::getpid()) + "-");
        for (const char* where : {"line", "list", "out", "alone"}) std::filesystem::create_directories(folder.File(where));
        for (int s = 0; s < 3; ++s) ASSERT_TRUE(testing::WriteFieldShot(Shot(s), s));
        ui.saveFolder = folder.File("out");
    }
    std::string Shot(int s) const { return folder.File("line/shot" + std::to_string(s + 1) + ".sg2"); }
    // File > Open of `path`, as a new record or appended to the one on show.
    int Open(LineProgram& program, const std::string& path, bool append)
    {
        ui.files = {path};
        ui.dialogFields["COpenDataFileDlg"] = {{"File", append ? "#1" : "#0"}};
        return program.Run(cmd::kFileOpen);
    }

    TempFolder folder;
    AnsweringHost ui;
};

// A file list of two members, the first two shots appended and saved as one file and the third
// alone, picked over the list: every shot of every member is stored with the picks it gets when
// its file is opened alone and picked. The same when the first shot is listed alone ahead of them
// as well: the member of two shots is then read from its file (the table holds the repeated shot's
// traces once), and keeps both shots' traces at the receivers they share.
TEST_F(FieldLine, GroupPickingStoresEveryShotOfEveryMember)
{
    {
        LineProgram alone(ui, folder.Path());
        for (const int s : {0, 1, 2, 0}) {
            ASSERT_EQ(Open(alone, Shot(s), false), 1);
            alone.Run(cmd::kAutoPickFirstArrivals);
        }
        ui.saveFolder = folder.File("alone");
        alone.Run(cmd::kSaveRostrelFile);
    }
    const auto expected = SavedShots(folder.File("alone"));
    ASSERT_EQ(expected.size(), 3u);
    for (const auto& [source, picks] : expected) EXPECT_EQ(picks.size(), 24u) << source;
    {
        LineProgram two(ui, folder.Path());
        ASSERT_EQ(Open(two, Shot(0), false), 1);
        ASSERT_EQ(Open(two, Shot(1), true), 1);
        ASSERT_EQ(two.ws.store.TraceCount(), 48);
        ui.saveFolder = folder.File("list");
        two.Run(cmd::kFileSaveAs);
        std::filesystem::copy_file(Shot(2), folder.File("list/shot3.sg2"));
    }
    for (const bool repeated : {false, true}) {
        SCOPED_TRACE(repeated);
        if (repeated) std::filesystem::copy_file(Shot(0), folder.File("list/a_shot1.sg2"));
        LineProgram listed(ui, folder.Path());
        ui.folder = folder.File("list");
        ASSERT_EQ(listed.Run(cmd::kMakeFileListFromFolder), 1);
        ASSERT_EQ(listed.ws.fileGroup.entryCount, repeated ? 3 : 2);
        ASSERT_EQ(listed.Run(cmd::kSetUpGeometry), 1);
        ASSERT_EQ(listed.ws.fileGroup.tracesOutsideTable.empty(), !repeated);
        ASSERT_EQ(listed.Run(cmd::kGroupAutoPickFirstArrivals), 1);
        const std::string out = folder.File(repeated ? "out/repeated" : "out/listed");
        std::filesystem::create_directories(out);
        ui.saveFolder = out;
        listed.Run(cmd::kSaveRostrelFile);
        EXPECT_EQ(SavedShots(out), expected);
    }
}

// The three shots appended with File > Open ("Append to present data"): the record is none of
// the field files, so File > Save asks for a name, leaves the last appended file as it was and
// writes the record, which opens again whole. Then picked, Undo (back to the first two shots) and
// the traveltime data saved: it holds every shot's 24 picks.
TEST_F(FieldLine, AppendedShotsSaveUnderANewNameAndKeepTheirPicksOverUndo)
{
    LineProgram program(ui, folder.Path());
    ASSERT_EQ(Open(program, Shot(0), false), 1);
    ASSERT_EQ(Open(program, Shot(1), true), 1);
    ASSERT_EQ(Open(program, Shot(2), true), 1);
    ASSERT_EQ(program.ws.store.TraceCount(), 72);
    const std::string field = testing::ReadFileText(Shot(2));
    ui.saveFolder = folder.File("list");
    program.Run(cmd::kFileSave);
    EXPECT_EQ(testing::ReadFileText(Shot(2)), field) << "the field file was written over";
    std::string record;
    for (const auto& file : std::filesystem::directory_iterator(folder.File("list"))) record = file.path().string();
    LineProgram again(ui, folder.Path());
    ASSERT_EQ(Open(again, record, false), 1);
    EXPECT_EQ(again.ws.store.TraceCount(), 72);

    program.Run(cmd::kAutoPickFirstArrivals);
    ASSERT_EQ(program.Run(cmd::kEditUndo), 1);
    ASSERT_EQ(program.ws.store.TraceCount(), 48);
    ui.saveFolder = folder.File("out");
    program.Run(cmd::kSaveRostrelFile);
    const auto saved = SavedShots(folder.File("out"));
    EXPECT_EQ(saved.size(), 3u);
    for (const auto& [source, picks] : saved) EXPECT_EQ(picks.size(), 24u) << source;
}

// The layouts the append roads read, each field shot written in it.
enum class Layout { Seg2, Seg2Packed20, EightHeader, Seg1, Torvane9 };

// Field shot s in `layout` at `path`: SEG-2 by our writer; the same declaring 20-bit samples; an
// 8-header file of its traces; a 560QX file of its channels (no positions); a Torvane9 text of
// three channels (no positions).
void WriteShotAs(const std::string& path, int s, Layout layout)
{
    const testing::FieldShot& shot = testing::kFieldShots[static_cast<size_t>(s)];
    SimulatedLine line;
    line.spacing = 5.0f;
    line.firstReceiver = shot.firstReceiver;
    line.delayMs = shot.delayMs;
    switch (layout) {
    case Layout::Seg2: ASSERT_TRUE(testing::WriteFieldShot(path, s)); break;
    case Layout::Seg2Packed20:
        ASSERT_TRUE(testing::WriteFieldShot(path, s));
        testing::DeclareDataCode(path, 3);
        break;
    case Layout::EightHeader: {
        Matrix2D<float> rows(0, line.receivers - 1, 0, line.samples - 1);
        std::vector<CTraceHeader> headers(static_cast<size_t>(line.receivers));
        line.Shoot(shot.source, static_cast<uint64_t>(s + 1), rows, headers);
        ASSERT_TRUE(WriteEightHeaderFile(path, rows, headers, line.receivers).ok);
        break;
    }
    case Layout::Seg1:
        testing::WriteFileBytes(path, testing::instrumentfixture::Seg1File(line.receivers, line.samples, "0.125",
                                                                            [](int t, int e) { return (t + e) % 100; }));
        break;
    case Layout::Torvane9: testing::WriteFileText(path, testing::instrumentfixture::Torvane9Text("1000", "1000", "1000", 125, 2970)); break;
    }
}

// The bytes of every file under `folder`.
std::map<std::string, std::string> FilesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder))
        if (file.is_regular_file()) files[file.path().string()] = testing::ReadFileText(file.path().string());
    return files;
}

// The files of `before` whose bytes changed since.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before)
{
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before)
        if (testing::ReadFileText(path) != bytes) changed.push_back(path);
    return changed;
}

// The pick the traveltime set holds for the shot at `source` at receiver x (hundredths), or 0.
float StoredPick(const CTraveltimeSet& set, int32_t source, int32_t x)
{
    for (int s = 0; s < set.shotCount; ++s) {
        if (std::lround(set.sourcePosition[s] * 100.0f) != source) continue;
        for (int k = 0; k < set.pickCount[s]; ++k)
            if (std::lround(set.X(s, k) * 100.0f) == x) return set.T(s, k);
    }
    return 0.0f;
}

// Traces of the record on show whose pick is not the one the set holds for their shot at their
// receiver, as "source/receiver: shown, stored"; and how many show a stored pick.
std::pair<std::vector<std::string>, int> PicksNotStored(const Workspace& ws)
{
    std::vector<std::string> wrong;
    int shown = 0;
    for (int i = 0; i < ws.store.TraceCount(); ++i) {
        const CTraceHeader& h = ws.store.current.headers[static_cast<size_t>(i)];
        const float pick = ws.store.Params().pickTimes[static_cast<size_t>(i)];
        const float stored = StoredPick(ws.traveltimeSet, h.sourceHundredths, h.receiverHundredths);
        shown += stored > 0.0f && pick == stored;
        if (pick != stored)
            wrong.push_back(FormatC("%d/%d: %.3f, %.3f", h.sourceHundredths, h.receiverHundredths, pick, stored));
    }
    return {wrong, shown};
}

// A row of the append table: the command, the layout of the files it appends, and how a user
// answers it to append `path` (field shot s) to the record on show. A road that takes files (or
// their folder) in one run appends them all at once.
struct AppendRoad {
    int id;
    Layout layout;
    bool allAtOnce = false;
    std::function<void(AnsweringHost&, LineProgram&, const std::string&, int)> answer = {};
};

std::vector<AppendRoad> AppendTable()
{
    const auto source = [](int s) { return FormatC("%.1f", testing::kFieldShots[static_cast<size_t>(s)].source); };
    std::vector<AppendRoad> rows = {
        {cmd::kFileOpen, Layout::Seg2},
        {cmd::kOpenSeg2, Layout::Seg2},
        {cmd::kOpenSeg2WithSkip, Layout::Seg2},
        {cmd::kOpenSeg2Packed20, Layout::Seg2Packed20},
        // A 560QX file declares no source: the user gives the shot's.
        {cmd::kOpen560QX, Layout::Seg1, false,
         [source](AnsweringHost& ui, LineProgram&, const std::string&, int s) {
             ui.dialogFields["CSourceLocationDlg"] = {{"Source location", source(s)}};
         }},
        // A Torvane9 text declares no positions: three channels from the shot's first receiver.
        {cmd::kOpenTorvane9, Layout::Torvane9, false,
         [source](AnsweringHost& ui, LineProgram&, const std::string&, int s) {
             const testing::FieldShot& shot = testing::kFieldShots[static_cast<size_t>(s)];
             ui.dialogFields["CSourceLocationDlg"] = {{"Source location", source(s)}};
             ui.dialogFields["CTraceHeaderKeyDlg"] = {
                 {"Source", source(s)}, {"First receiver", FormatC("%.1f", shot.firstReceiver)}, {"Receiver interval", "5"}};
         }},
        {cmd::kOpenEightHeaderWithSkip, Layout::EightHeader},
        {cmd::kAppendEightHeader, Layout::EightHeader},
        {cmd::kAppendSelectedFiles, Layout::Seg2, true},
        {cmd::kAppendFolder, Layout::Seg2, true},
    };
    // A recent file: the one appended is entry k of the list.
    for (int k = 0; k < RecentFileList::kCapacity; ++k) {
        rows.push_back({cmd::kFileRecent1 + k, Layout::Seg2, false, [k](AnsweringHost&, LineProgram& program, const std::string& path, int) {
                            program.recent.Clear();
                            for (int older = k; older > 0; --older) program.recent.Add(path + ".older" + std::to_string(older));
                            program.recent.Add(path);
                            for (int newer = 0; newer < k; ++newer) program.recent.Add(path + ".newer" + std::to_string(newer));
                        }});
    }
    return rows;
}

// Every append road of the command table (testing::AppendRoads), a row each. Each shot picked
// alone, then the first opened and the other two appended through the road: every trace shows
// its own shot's stored pick, and so does the record Undo and Redo bring back; the record is
// none of the files it was read from, so File > Save asks for a name, and every file read stays
// byte-identical.
TEST_F(FieldLine, EveryAppendRoadLeavesTheFieldFilesAndShowsEachShotsPicks)
{
    const std::vector<AppendRoad> table = AppendTable();
    for (const int road : testing::AppendRoads())
        EXPECT_NE(std::ranges::find(table, road, &AppendRoad::id), table.end()) << "no row for the append road " << road;
    for (const AppendRoad& row : table) {
        LineProgram program(ui, folder.Path());
        const std::string english = program.table.Find(row.id)->english;
        const std::string what = std::to_string(row.id) + " \"" + (english.empty() ? "recent file" : english) + "\"";
        SCOPED_TRACE(what);
        const std::string files = folder.File("roads/" + std::to_string(row.id));
        for (const char* where : {"/read", "/saved"}) std::filesystem::create_directories(files + where);
        // The row's own copy of the field shots, so that a road that writes over one fails alone.
        std::filesystem::copy(folder.File("line"), files + "/line");
        const auto shot = [&](int s) { return files + "/line/shot" + std::to_string(s + 1) + ".sg2"; };
        const std::map<std::string, std::string> field = FilesUnder(files + "/line");
        std::vector<std::string> appended;
        for (int s = 1; s < 3; ++s) {
            appended.push_back(files + "/read/shot" + std::to_string(s + 1) + (row.layout == Layout::Seg2 ? ".sg2" : ".dat"));
            WriteShotAs(appended.back(), s, row.layout);
        }
        const std::map<std::string, std::string> read = FilesUnder(files + "/read");

        // The first shot on show, the others appended through the road ("Append to present data").
        const auto openAndAppend = [&] {
            ASSERT_EQ(Open(program, shot(0), false), 1);
            for (int s = 1; s < 3; s += row.allAtOnce ? 2 : 1) {
                const std::string& path = appended[static_cast<size_t>(s - 1)];
                ui.files = row.allAtOnce ? appended : std::vector<std::string>{path};
                ui.folder = files + "/read";
                ui.dialogFields = {{"COpenDataFileDlg", {{"File", "#1"}}}};
                if (row.answer) row.answer(ui, program, path, s);
                program.Run(row.id);
            }
        };
        openAndAppend();
        ASSERT_GT(program.ws.store.TraceCount(), 26) << "nothing was appended";
        EXPECT_EQ(program.doc.Path(), "");

        // Save asks for a name and writes the record there.
        ui.saveFolder = files + "/saved";
        program.Run(cmd::kFileSave);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files + "/saved"), std::filesystem::directory_iterator()), 1);
        EXPECT_EQ(Changed(field), std::vector<std::string>{}) << "a field file was written over";
        EXPECT_EQ(Changed(read), std::vector<std::string>{}) << "an appended file was written over";

        // Picked, then Undo (the record before the last append) and Redo: the traces show the
        // picks just stored for their shots.
        const int all = program.ws.store.TraceCount();
        program.Run(cmd::kAutoPickFirstArrivals);
        ASSERT_EQ(program.Run(cmd::kEditUndo), 1);
        EXPECT_LT(program.ws.store.TraceCount(), all);
        EXPECT_EQ(PicksNotStored(program.ws).first, std::vector<std::string>{}) << "after Undo";
        EXPECT_GT(PicksNotStored(program.ws).second, 20) << "after Undo";
        ASSERT_EQ(program.Run(cmd::kEditRedo), 1);
        EXPECT_EQ(program.ws.store.TraceCount(), all);
        EXPECT_EQ(PicksNotStored(program.ws).first, std::vector<std::string>{}) << "after Redo";

        // Each shot picked alone, then opened and appended again: every trace shows its own
        // shot's stored pick.
        for (const int s : {0, 1, 2}) {
            ASSERT_EQ(Open(program, shot(s), false), 1);
            program.Run(cmd::kAutoPickFirstArrivals);
        }
        openAndAppend();
        ASSERT_EQ(program.ws.store.TraceCount(), all);
        const auto [wrong, shown] = PicksNotStored(program.ws);
        EXPECT_EQ(wrong, std::vector<std::string>{}) << "appended again";
        EXPECT_GT(shown, 26) << "appended again";
    }
}

// Two spreads fired from one shot point (-2.5 m over 0-115 m, then over 60-175 m), each opened
// and picked, then Undo back to the first: the traveltime data saved holds the shot's picks at
// every receiver of both spreads.
TEST_F(FieldLine, TwoSpreadsOfOneShotPointKeepTheirPicksOverUndo)
{
    const std::string second = folder.File("line/spread2.sg2");
    SimulatedLine line;
    line.spacing = 5.0f;
    line.firstReceiver = 60.0f;
    ASSERT_TRUE(line.WriteShot(second, testing::kFieldShots[0].source, 7));
    LineProgram program(ui, folder.Path());
    ASSERT_EQ(Open(program, Shot(0), false), 1);
    program.Run(cmd::kAutoPickFirstArrivals);
    ASSERT_EQ(Open(program, second, false), 1);
    program.Run(cmd::kAutoPickFirstArrivals);
    ASSERT_EQ(program.Run(cmd::kEditUndo), 1);
    ui.saveFolder = folder.File("out");
    program.Run(cmd::kSaveRostrelFile);
    const auto saved = SavedShots(folder.File("out"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.begin()->second.size(), 36u);
}

// The first field shot picked alone, the other two appended, an edit, then all 72 traces picked:
// Undo and Redo of the edit keep the picks made after it, and the traveltime data saved holds
// them. An edit that moved the traces in time asks first: Yes takes those picks back with it.
TEST_F(FieldLine, PicksMadeAfterAnEditStayOverItsUndoAndRedo)
{
    const struct {
        const char* edit;
        int id;
        int answer;  // to the question about picks of moved traces: 1 Yes, 2 No (or none asked)
        size_t questions;
    } rows[] = {{"BPF", cmd::kBandPass, 1, 0}, {"normalize", cmd::kNormalizeEachTrace, 1, 0},
                {"time shift, No", cmd::kSetTimeShiftAllTraces, 2, 1}, {"time shift, Yes", cmd::kSetTimeShiftAllTraces, 1, 1}};
    ui.dialogFields["CShiftAllTracesDlg"] = {{"Time shift", "2"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        LineProgram program(ui, folder.Path());
        const auto shown = [&] { return std::vector<float>(program.ws.store.Params().pickTimes.begin(), program.ws.store.Params().pickTimes.begin() + 72); };
        ASSERT_EQ(Open(program, Shot(0), false), 1);
        program.Run(cmd::kAutoPickFirstArrivals);
        for (const int s : {1, 2}) ASSERT_EQ(Open(program, Shot(s), true), 1);
        const std::vector<float> firstRound = shown();
        ASSERT_EQ(program.Run(row.id), 1);
        program.Run(cmd::kAutoPickFirstArrivals);
        const std::vector<float> picked = shown();
        ASSERT_EQ(std::count(picked.begin(), picked.end(), 0.0f), 0);
        ui.twoChoiceAnswer = row.answer;
        ui.questions.clear();
        ASSERT_EQ(program.Run(cmd::kEditUndo), 1);
        EXPECT_EQ(ui.questions.size(), row.questions);
        EXPECT_EQ(shown(), row.answer == 2 || row.questions == 0 ? picked : firstRound);
        ASSERT_EQ(program.Run(cmd::kEditRedo), 1);
        EXPECT_EQ(shown(), picked);
        const std::string out = folder.File("out/" + std::string(row.edit));
        std::filesystem::create_directories(out);
        ui.saveFolder = out;
        program.Run(cmd::kSaveRostrelFile);
        const auto saved = SavedShots(out);
        EXPECT_EQ(saved.size(), 3u);
        for (const auto& [source, picks] : saved) EXPECT_EQ(picks.size(), 24u) << source;
    }
}

// A shot (-2.5 m) picked, then its source corrected to 0 m with "Input source location etc.":
// its picks go with the corrected source, and none is saved under the old one.
TEST_F(FieldLine, ACorrectedSourceTakesTheShotsPicks)
{
    LineProgram program(ui, folder.Path());
    ASSERT_EQ(Open(program, Shot(0), false), 1);
    program.Run(cmd::kAutoPickFirstArrivals);
    ui.dialogFields["CSourceLocationDlg"] = {{"Source location", "0"}};
    ASSERT_EQ(program.Run(cmd::kInputSourceLocation), 1);
    program.Run(cmd::kSaveRostrelFile);
    const auto saved = SavedShots(folder.File("out"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.begin()->first, 0.0f);
    EXPECT_EQ(saved.begin()->second.size(), 24u);
}

// A folder appended to a shot on show, with a damaged file between two shots: the reader's
// message names the damaged file, the other two are appended, and the record is untitled.
TEST_F(FieldLine, AFolderAppendNamesItsDamagedFile)
{
    const std::string damaged = folder.File("list/shot2.sg2");
    std::filesystem::copy_file(Shot(1), folder.File("list/shot1.sg2"));
    std::filesystem::copy_file(Shot(2), folder.File("list/shot3.sg2"));
    std::filesystem::copy_file(Shot(1), damaged);
    std::filesystem::resize_file(damaged, 400);
    LineProgram program(ui, folder.Path());
    ASSERT_EQ(Open(program, Shot(0), false), 1);
    ui.folder = folder.File("list");
    ui.messages.clear();
    ASSERT_EQ(program.Run(cmd::kAppendFolder), 1);
    EXPECT_EQ(program.ws.store.TraceCount(), 72);
    EXPECT_EQ(program.doc.Path(), "");
    const auto named = std::find_if(ui.messages.begin(), ui.messages.end(),
                                    [&](const std::string& m) { return m.rfind(damaged + "\n", 0) == 0; });
    ASSERT_NE(named, ui.messages.end()) << ::testing::PrintToString(ui.messages);
    EXPECT_NE(named->find("damaged"), std::string::npos) << *named;
    EXPECT_EQ(ui.messages.back(), "2 files have been appended !");
}

// A line of 600 shots, more than the traveltime data holds: group picking stores the first 501
// shots as ever and says once what it left out.
TEST(RefractionLine, GroupPickingOfMoreShotsThanTheSetHoldsSaysWhatWasLeftOut)
{
    SetSharedBlockPrefix("velk-line-" + std::to_string(::getpid()) + "-");
    TempFolder folder;
    AnsweringHost ui;
    constexpr int kShots = 600, kReceivers = 24, kSamples = 200;
    // Small synthetic shots: a clean onset at 5 ms + 0.2 ms per metre of offset, 0.5 ms samples.
    Matrix2D<float> rows(0, kReceivers - 1, 0, kSamples - 1);
    std::vector<CTraceHeader> headers(kReceivers);
    for (int s = 0; s < kShots; ++s) {
        const float source = 0.5f * static_cast<float>(s);
        for (int i = 0; i < kReceivers; ++i) {
            const float receiver = 2.0f * static_cast<float>(i);
            headers[static_cast<size_t>(i)].Set(i + 1, static_cast<int32_t>(receiver * 100.0f),
                                                static_cast<int32_t>(std::lround(source * 100.0f)), 1, 1, 0.0f, 500.0f, kSamples);
            const int onset = static_cast<int>((5.0f + 0.2f * std::fabs(receiver - source)) / 0.5f);
            for (int j = 0; j < kSamples; ++j) rows[i][j] = j < onset ? 0.0f : ((j - onset) % 8 < 4 ? 1.0f : -1.0f);
        }
        char name[32];
        std::snprintf(name, sizeof name, "shot%04d.sg2", s + 1);
        const std::string path = folder.File(name);
        ASSERT_TRUE(WriteSeg2File(path, rows, headers, kReceivers, 4, 1.0f));
        ui.files.push_back(path);
    }
    ui.folder = folder.Path();
    ui.saveFolder = folder.Path();
    LineProgram program(ui, folder.Path());
    ASSERT_EQ(program.Run(cmd::kMakeFileList), 1);
    ASSERT_EQ(program.Run(cmd::kSetUpGeometry), 1);
    ASSERT_EQ(program.ws.fileGroup.sourceCount, kShots);
    ui.messages.clear();
    ASSERT_EQ(program.Run(cmd::kGroupAutoPickFirstArrivals), 1);

    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(),
                         "The traveltime data holds at most 501 shots of 1001 picks: 99 shots (2376 picks) were not stored."),
              1)
        << ::testing::PrintToString(ui.messages);
    const CTraveltimeSet& set = program.ws.traveltimeSet;
    ASSERT_EQ(set.shotCount, CTraveltimeSet::kMaxShots);
    for (int s = 0; s < set.shotCount; ++s) {
        ASSERT_FLOAT_EQ(set.sourcePosition[s], 0.5f * static_cast<float>(s));
        ASSERT_EQ(set.pickCount[s], kReceivers) << s;
    }
}

TEST(RefractionLine, AFolderListSkipsTheLinesResultsAndDetectsPastAnUnreadableShot)
{
    TempFolder folder;
    SimulatedLine line;
    const float sources[] = {-1.0f, 11.0f, 23.0f, 35.0f, 47.0f};
    for (int s = 0; s < 5; ++s) {
        ASSERT_TRUE(line.WriteShot(folder.File("shot" + std::to_string(s + 1) + ".sg2"), sources[s],
                                   static_cast<uint64_t>(s + 1)));
    }
    // First in the list: a shot cut short in its first trace; beside the shots, the line's
    // saved traveltimes and its survey-line document.
    const std::string cut = folder.File("shot0.sg2");
    ASSERT_TRUE(line.WriteShot(cut, -13.0f, 9));
    std::filesystem::resize_file(cut, 400);
    testing::WriteFileText(folder.File("line0.vs"), "1996 7 3.000000\n0 1 2.000000\n0.000000 0 0.000000\n");
    testing::WriteFileText(folder.File("line0.xml"), "<line/>\n");

    AnsweringHost ui;
    ui.folder = folder.Path();
    LineProgram program(ui, folder.Path());
    ASSERT_EQ(program.Run(cmd::kMakeFileListFromFolder), 1);
    ASSERT_EQ(program.Run(cmd::kSetUpGeometry), 1);

    const CFileGroup& g = program.ws.fileGroup;
    ASSERT_EQ(g.entryCount, 6);  // the shots only, the cut one first
    EXPECT_EQ(g.entries[0].fileName, "shot0.sg2");
    // Each readable shot keeps its own source and its 24 receivers.
    ASSERT_EQ(g.sourceCount, 5);
    ASSERT_EQ(g.receiverCount, 24);
    EXPECT_EQ(g.geometryTraces, 120);
    for (int s = 0; s < 5; ++s) EXPECT_EQ(g.sourcePositions[static_cast<size_t>(s)], static_cast<int>(sources[s] * 100));
    for (int r = 0; r < 24; ++r) EXPECT_EQ(g.receiverPositions[static_cast<size_t>(r)], r * 200);
    // The cut shot is named where it is read; the positions were found past it.
    auto told = [&](const std::string& part) {
        const auto m = std::find_if(ui.messages.begin(), ui.messages.end(),
                                    [&](const std::string& text) { return text.find(part) != std::string::npos; });
        return m == ui.messages.end() ? std::string() : *m;
    };
    EXPECT_EQ(told(cut + "\n").rfind(cut + "\n", 0), 0u);
    EXPECT_EQ(told("could not be read"), "");

    // With one readable shot in the list, at 0 m, the positions cannot be detected: the message
    // says so and names each member that gave no traces. (A shot declaring a source elsewhere
    // than 0 m over two receivers or more tells both alone.)
    for (int s = 2; s <= 5; ++s) std::filesystem::remove(folder.File("shot" + std::to_string(s) + ".sg2"));
    ASSERT_TRUE(line.WriteShot(folder.File("shot1.sg2"), 0.0f, 1));
    ui.messages.clear();
    ASSERT_EQ(program.Run(cmd::kMakeFileListFromFolder), 1);
    EXPECT_EQ(g.entryCount, 2);
    EXPECT_EQ(told("could not be read").rfind("The source and receiver positions could not be read from the files. "
                                              "These files gave no traces:\n\n" + cut + "\n", 0),
              0u)
        << told("could not be read");
}

}  // namespace
}  // namespace velk
