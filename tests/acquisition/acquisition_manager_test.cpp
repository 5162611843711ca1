/*
 * Drives CAcquisitionManager through a Line that owns a temporary data folder, a scripted UI host,
 * a file group and recording mode services, and hands pointers to them to the manager through a
 * ModeContext and Attach. Tests copy that context with Context(), add a device, profile,
 * traveltime sets or launcher, and Attach it again before the calls that need them. The checks
 * cover several areas. Line IDs are two letters, so index 0 is "aa" and index 27 is "bb", and they
 * name "qk<ID>.xml" and "qk<ID>.pvs" files. The manager asks before appending to or overwriting an
 * existing file. Result names are kept until NextLine. SelectMode reopens a saved line. Shot
 * positions are computed for a spread. Data is handed to sibling programs through a launcher and
 * shared memory blocks. Each scripted message is matched by exact text and answered with the
 * scripted button.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "acquisition/acquisition_device.h"
#include "acquisition/acquisition_manager.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "platform/shared_block.h"
#include "survey/file_group.h"
#include "survey/sibling_launch.h"
#include "survey/survey_services.h"
#include "tools/fake_launcher.h"
#include "traveltime/publish_traveltime_set.h"
#include "traveltime/traveltime_set.h"
#include "traveltime/traveltime_text.h"
#include "tools/fake_mode_services.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using velk::testing::TempFolder;

// Members are destroyed in reverse order, so m goes first and the manager never outlives the
// folder, host, group or services its context points at.
struct Line {
    TempFolder folder;
    ScriptedUiHost ui;
    CFileGroup group;
    FakeModeServices services;
    // Passed by pointer as the line-file switch, so a test can change it after Attach.
    int lineFiles = 1;
    CAcquisitionManager m;

    Line()
    {
        // Line and result files are named inside this folder, e.g. File("qkaa.xml").
        m.dataFolder = folder.Path();
        ModeContext c;
        c.group = &group;
        c.ui = &ui;
        c.services = &services;
        c.language = kLanguageEnglish;
        c.lineFilesSwitch = &lineFiles;
        m.Attach(c);
    }
    void AddFiles(int n)
    {
        // Gives names "qkaa0000.sg2", "qkaa0001.sg2" and so on, with i as the first position
        // value; the third entry is "qkaa0002.sg2".
        for (int i = 0; i < n; ++i) group.AddFile("qkaa000" + std::to_string(i) + ".sg2", float(i), 0.0f, 1.0f);
    }
    std::string Existing(const char* name)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file
        // exists when its path is returned; the text makes it an unreadable line file.
        std::ofstream(folder.File(name)) << "not a line document";
        return folder.File(name);
    }
};

std::string AppendQuestion(const std::string& path)
{
    // The scripted host compares whole strings, so this must match the manager's question
    // character for character, with the path shown twice.
    return path + " is already existed. Append file to it? \n\n（If no, " + path + " will be overwritten.）";
}

TEST(AcquisitionManager, CreateModeMovesToTheNextLineAndWelcomes)
{
    Line l;
    l.m.surveyType = 4;
    // A fresh manager lands on index 0, ID "aa", so the line file is "qkaa.xml".
    EXPECT_EQ(l.m.CreateMode(), 1);
    EXPECT_EQ(l.m.lineIndex, 0);
    EXPECT_EQ(l.m.lineFilePath, l.folder.File("qkaa.xml"));
    EXPECT_EQ(l.m.lineFileSet, 1);
    EXPECT_EQ(l.m.Mode()->GetName(), "Refraction method");
    l.ui.ExpectMessage("Welcome to seismic refraction survey !");
    l.m.Mode()->Welcome();
    // Without a mode the line still moves on; an empty folder is the working folder.
    l.m.surveyType = 0;
    l.m.dataFolder.clear();
    // Survey type 0 builds no mode and returns 0, yet lineIndex still goes from 0 to 1, giving
    // "qkab.xml" under the current directory.
    EXPECT_EQ(l.m.CreateMode(), 0);
    EXPECT_EQ(l.m.lineIndex, 1);
    EXPECT_EQ(l.m.lineFilePath, (std::filesystem::current_path() / "qkab.xml").string());
}

TEST(AcquisitionManager, ExistingLineFileAnsweredNoOrUnreadable)
{
    Line l;
    l.AddFiles(2);
    const std::string path = l.Existing("qkab.xml");
    l.ui.ExpectMessage(AppendQuestion(path), MsgButtons::YesNo, MsgResult::No);
    // Answering No returns 1 and leaves both group entries, so the file will be overwritten rather
    // than read.
    EXPECT_EQ(l.m.CheckLineFile(path), 1);
    EXPECT_EQ(l.group.entryCount, 2);
    // Yes on a document that cannot be read: a message, and the group stays.
    l.ui.ExpectMessage(AppendQuestion(path), MsgButtons::YesNo, MsgResult::Yes);
    l.ui.ExpectMessage("Cannot read " + path);
    EXPECT_EQ(l.m.CheckLineFile(path), 1);
    EXPECT_EQ(l.group.entryCount, 2);
    // A path with no file behind it returns 0 and no question is scripted for it.
    EXPECT_EQ(l.m.CheckLineFile(l.folder.File("qkzz.xml")), 0);
}

TEST(AcquisitionManager, NewLinesTakeUnusedIdsAndAskBeforeAnEarlierLinesFile)
{
    Line l;
    CAcquisitionDevice device;
    // LineName in the profile records the last line index used; it starts at 0 here.
    Profile profile = Profile::FromText("[General]\nLineName=0\n");  // written before line "ad"
    ModeContext c = l.m.Context();
    c.device = &device;
    c.profile = &profile;
    l.m.Attach(c);
    l.m.surveyType = 4;
    // Index 3 is "ad"; CreateMode moves to 4, which is "ae" (0*26+4), and stores 4 in the profile.
    l.m.lineIndex = 3;  // "ad" was recorded last
    ASSERT_EQ(l.m.CreateMode(), 1);
    EXPECT_EQ(l.m.LineId(), "ae");
    EXPECT_EQ(profile.GetInt("General", "LineName"), 4);
    // The IDs that files of the data folder carry are passed over.
    for (const char* name : {"qkaf0017.sg2", "qkag.pvs", "qkah.xml"}) l.Existing(name);
    l.Existing("qkai-notes.txt");
    l.m.surveyType = 7;
    ASSERT_EQ(l.m.CreateMode(), 1);
    EXPECT_EQ(l.m.LineId(), "ai");
    EXPECT_EQ(profile.GetInt("General", "LineName"), 8);

    // A traveltime file this line did not write is replaced only after Yes.
    const std::string pvs = l.Existing("qkai.pvs");
    l.ui.ExpectMessage(pvs + " already exists. Overwrite it?", MsgButtons::YesNo, MsgResult::No);
    EXPECT_EQ(l.m.WriteLineResultFile(TraveltimeTextSet::FirstArrivals), "");
    EXPECT_TRUE(l.services.calls.empty());
    // The question must default to No, so a stray Enter cannot overwrite the file.
    EXPECT_TRUE(l.ui.FocusOnNo(pvs + " already exists. Overwrite it?"));
    l.ui.ExpectMessage(pvs + " already exists. Overwrite it?", MsgButtons::YesNo, MsgResult::Yes);
    EXPECT_EQ(l.m.WriteLineResultFile(TraveltimeTextSet::FirstArrivals), pvs);
    // Once this line wrote the file, a further write asks nothing; two SaveRostrelFile calls in
    // all.
    EXPECT_EQ(l.m.WriteLineResultFile(TraveltimeTextSet::FirstArrivals), pvs);  // its own file again: no question
    EXPECT_TRUE(l.ui.VerifyAndClear());
    EXPECT_EQ(l.services.calls.size(), 2u);
}

TEST(AcquisitionManager, ResultNamesKeptUntilANewLine)
{
    Line l;
    l.m.surveyType = 4;
    l.m.CreateMode();
    EXPECT_EQ(l.m.WriteLineResultFile(TraveltimeTextSet::FirstArrivals), l.folder.File("qkaa.pvs"));
    // The services record each call as a string with its path and set kind.
    EXPECT_EQ(l.services.calls, std::vector<std::string>{"SaveRostrelFile " + l.folder.File("qkaa.pvs") + " first arrivals"});
    // The first flag and name pair is the line's data file, matching record.names.hasDataFile and
    // dataFile used below.
    const LineResultNames kept{1, "qkaa.pvs", 0, "", 0, ""};
    EXPECT_EQ(l.m.ResultNames(), kept);
    l.m.UpdateLineFile();  // a later save
    EXPECT_EQ(l.m.ResultNames(), kept);
    l.m.NextLine();
    EXPECT_EQ(l.m.ResultNames(), LineResultNames{});
    // A traveltime file that cannot be written registers nothing.
    l.services.results["SaveRostrelFile"] = 0;
    EXPECT_EQ(l.m.WriteLineResultFile(TraveltimeTextSet::FirstArrivals), "");
    EXPECT_EQ(l.m.ResultNames(), LineResultNames{});
}

TEST(AcquisitionManager, ChangeLineIndexAndReopening)
{
    Line l;
    // With an empty group there is no list to replace, so the index changes without a question.
    l.m.ChangeLineIndex(3);  // empty group: no question
    EXPECT_EQ(l.m.lineFilePath, l.folder.File("qkad.xml"));
    l.AddFiles(3);
    const struct {
        MsgResult answer;
        int count;
    } cases[] = {{MsgResult::No, 3}, {MsgResult::Yes, 0}};
    for (const auto& c : cases) {
        l.ui.ExpectMessage("Line ID was changed. Make new file list?", MsgButtons::YesNo, c.answer);
        l.m.ChangeLineIndex(27);
        EXPECT_EQ(l.group.entryCount, c.count);
        EXPECT_TRUE(l.ui.FocusOnNo("Line ID was changed. Make new file list?"));
        // Index 27 is "bb" (1*26+1).
        EXPECT_EQ(l.m.LineId(), "bb");
    }
    // Reopening asks about no other line, even when the next line's file exists.
    l.Existing("qkaf.xml");
    LineRecord record;
    record.surveyType = 4;
    record.lineId = 4;
    record.procedureStep = 2;
    record.names.hasDataFile = 1;
    record.names.dataFile = "qkae.pvs";
    // The line's result file goes into the set its declared kind says, whatever its name: an
    // older "qk<ID>.pvs" of first arrivals into the traveltime data, curves among the curves.
    auto owned = std::make_unique<CTraveltimeSet[]>(3);
    CTraveltimeSet& arrivals = owned[0];
    CTraveltimeSet& curves = owned[1];
    CTraveltimeSet& written = owned[2];
    ModeContext c = l.m.Context();
    c.traveltime = &arrivals;
    c.curves = &curves;
    l.m.Attach(c);
    // One shot with one pick: source at 2.5, X 4, T 7.
    written.shotCount = 1;
    written.pickCount[0] = 1;
    written.sourcePosition[0] = 2.5f;
    written.X(0, 0) = 4.0f;
    written.T(0, 0) = 7.0f;
    std::string text;
    WriteTraveltimeText(written, text, 0, 0);
    std::ofstream(l.folder.File("qkae.pvs")) << text;
    // SelectMode returns the record's survey type and restores index, step and result names.
    EXPECT_EQ(l.m.SelectMode(record), 4);
    EXPECT_EQ(arrivals.shotCount, 1);
    EXPECT_EQ(arrivals.sourcePosition[0], 2.5f);
    EXPECT_EQ(curves.shotCount, 0);
    EXPECT_EQ(l.m.lineIndex, 4);
    EXPECT_EQ(l.m.Mode()->GetStep(), 2);
    EXPECT_EQ(l.m.ResultNames(), record.names);
    EXPECT_EQ(l.m.GetType(), 4);
    // The same data, now declared as phase velocity curves, must land in curves instead.
    written.kindWritten = kPhaseVelocityCurveKind;
    text.clear();
    WriteTraveltimeText(written, text, 0, 1);
    std::ofstream(l.folder.File("qkae.pvs")) << text;
    // Cleared so the check below shows arrivals was not loaded again.
    arrivals.shotCount = 0;
    EXPECT_EQ(l.m.SelectMode(record), 4);
    EXPECT_EQ(curves.shotCount, 1);
    EXPECT_EQ(arrivals.shotCount, 0);
    record.surveyType = 0;
    // Survey type 0 has no mode, so SelectMode returns -1.
    EXPECT_EQ(l.m.SelectMode(record), -1);
}

TEST(RefractionShots, PositionsAroundTheSpread)
{
    // Spread of 24 receivers at 1 m from 0 to 23; the inner shots sit half an interval inside the
    // ends (0.5 and 22.5) with 11.5 between, and the outer shots at -11 and 34.
    const std::vector<float> p = ComputeShotPositions(5, 24, 1.0f, 0.0f);
    const std::vector<float> expected{-11.0f, 0.5f, 11.5f, 22.5f, 34.0f};
    ASSERT_EQ(p.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_FLOAT_EQ(p[i], expected[i]) << i;
    // One line per shot, "n : position m" with two decimals.
    EXPECT_EQ(ShotPositionList(p), "1 : -11.00m\n2 : 0.50m\n3 : 11.50m\n4 : 22.50m\n5 : 34.00m\n");
    // Receivers at 10 to 32 every 2 m: inner shots at 11 and 31, outer at -10 and 52.
    EXPECT_EQ(ComputeShotPositions(4, 12, 2.0f, 10.0f), (std::vector<float>{-10.0f, 11.0f, 31.0f, 52.0f}));
    // Fewer than four shots gives no positions.
    EXPECT_TRUE(ComputeShotPositions(3, 24, 1.0f, 0.0f).empty());
    EXPECT_EQ(TooFewShotsMessage(kLanguageEnglish), "The number of shots must be 4 or more.");
}

TEST(AcquisitionManager, ExistingLineFileAnsweredYesTakesExactlyItsList)
{
    Line l;
    l.m.lineIndex = 1;
    l.AddFiles(3);
    const std::string path = l.folder.File("qkab.xml");
    // Writes "qkab.xml" holding the three qkaa entries.
    ASSERT_EQ(l.m.WriteLineFile(path), 1);
    l.group.entryCount = 0;
    for (int i = 0; i < 5; ++i) l.group.AddFile("other" + std::to_string(i) + ".sg2", 0.0f, 0.0f, 1.0f);
    l.ui.ExpectMessage(AppendQuestion(path), MsgButtons::YesNo, MsgResult::Yes);
    EXPECT_EQ(l.m.CheckLineFile(path), 1);
    // Yes replaces the five "other" files with exactly the three listed in the file, not appended
    // to them.
    ASSERT_EQ(l.group.entryCount, 3);
    EXPECT_EQ(l.group.entries[2].fileName, "qkaa0002.sg2");
    // AddFile yields 4, so the list read back goes on after its three entries.
    EXPECT_EQ(l.group.AddFile("qkab0004.sg2", 3.0f, 0.0f, 1.0f), 4);
}

// The hand-offs to the sibling programs, with a fake launcher and blocks of this test only.
struct HandOff : ::testing::Test {
    // The process id in the prefix keeps shared blocks of test processes running at the same time
    // apart.
    void SetUp() override
    {
        SetSharedBlockPrefix("velk-test-" + std::to_string(::getpid()) + "-acq-");
        ModeContext c = l.m.Context();
        c.traveltime = set.get();
        c.programs = &paths;
        c.launcher = &launcher;
        l.m.Attach(c);
    }
    void TearDown() override
    {
        // The Rostrel data is closed before the blocks are unlinked, then the prefix is reset for
        // later tests.
        CloseRostrelData(*set);
        UnlinkSharedBlocks();
        SetSharedBlockPrefix("");
    }
    // A curve file of n curves of one point each.
    void Curves(int n, const std::string& name)
    {
        // Each curve i has source position i and one point at X 10, T 200, K 1, written as a curve
        // file.
        auto curves = std::make_unique<CTraveltimeSet>();
        curves->shotCount = n;
        for (int s = 0; s < n; ++s) {
            curves->pickCount[s] = 1;
            curves->sourcePosition[s] = static_cast<float>(s);
            curves->X(s, 0) = 10.0f;
            curves->T(s, 0) = 200.0f;
            curves->K(s, 0) = 1;
        }
        std::string text;
        WriteTraveltimeText(*curves, text, 0, 1);
        std::ofstream(l.folder.File(name)) << text;
    }
    Line l;
    std::unique_ptr<CTraveltimeSet> set = std::make_unique<CTraveltimeSet>();
    SiblingProgramPaths paths;
    FakeLauncher launcher;
};

TEST_F(HandOff, DispersionCurvesUpTo251)
{
    l.ui.ExpectMessage("No dispersion curve data !");
    // A file that does not exist yields the no-data message and 0.
    EXPECT_EQ(l.m.SendDispersionCurves("-MASW2D", "none.pvs"), 0);
    Curves(252, "many.pvs");
    l.ui.ExpectMessage("The number of phase velocity curves is larger than 251 !");
    // 252 curves are refused and nothing is launched.
    EXPECT_EQ(l.m.SendDispersionCurves("-MASW2D", "many.pvs"), 0);
    EXPECT_TRUE(launcher.starts.empty());
    Curves(251, "line.pvs");
    l.m.lineIndex = 3;
    EXPECT_EQ(l.m.SendDispersionCurves("-MASW2D", "line.pvs"), 1);
    ASSERT_EQ(launcher.Started(), std::vector<std::string>{paths.quessil});
    EXPECT_EQ(launcher.starts[0].args, (std::vector<std::string>{"-2", "-MASW2D"}));
    int32_t request = 0;
    // Read with memcpy because the block offset need not be aligned for int32_t; the request
    // carries the line index, 3.
    std::memcpy(&request, set->BlockView() + rostrel_block::kRequest, 4);
    EXPECT_EQ(request, 3);
}

TEST_F(HandOff, PlotterGetsTheLineAndTheDataFolder)
{
    l.m.surveyType = 3;
    l.m.lineIndex = 2;
    EXPECT_EQ(l.m.StartPlotter("qkac.pvs"), 1);
    ASSERT_EQ(launcher.Started(), std::vector<std::string>{paths.mandrove});
    // The last two arguments carry survey type 3 and line index 2, in that order.
    EXPECT_EQ(launcher.starts[0].args, (std::vector<std::string>{"-0", "-100", "-20", "-10", "-1",
                                                                  "-" + l.folder.File("qkac.pvs"), "-3", "-2"}));
    SharedBlock block;
    ASSERT_TRUE(block.Open(CAcquisitionManager::kPlottingBlock, CAcquisitionManager::kPlottingBlockSize));
    // The plotting block holds the data folder as a NUL-terminated string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Data())), l.folder.Path());
    // Nothing starts and the user cancels the search: no more tries.
    launcher.failing = {paths.mandrove, FixedInstallPath(SiblingProgram::Mandrove)};
    l.ui.ExpectMessage("Can not execute Mandrove. Please set the location of Mandrove.exe");
    l.ui.CancelFileOpen();
    EXPECT_EQ(l.m.StartPlotter("qkac.pvs"), 0);
}

}  // namespace
}  // namespace velk
