// Stepping through the member files of a refraction line with the commands a user runs: a member
// file shown after the line's gathers starts from its own state, a damaged member is passed
// over, Save As never writes a type that has no writer under that type's name, and the picks
// made on the way (on a shot back from the frequency domain, on a phase-velocity image left by
// Undo) reach the data they belong to.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/dsp/signal_commands.h"
#include "app/formats/document.h"
#include "app/formats/file_commands.h"
#include "app/formats/file_road_fixture.h"
#include "app/formats/seg2_commands.h"
#include "app/picking/pick_commands.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/survey/automatic_processing.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/view/edit_controller.h"
#include "app/view/view_commands.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "traveltime/traveltime_text.h"
#include "app/answering_host.h"
#include "app/simulated_line.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::AnsweringHost;
using testing::SimulatedLine;
using testing::ReadFileText;
using testing::TempFolder;

// Save As gives the name the test chose.
class NamingHost : public AnsweringHost {
public:
    std::string saveName;

protected:
    std::optional<std::string> DoSaveFile(const FileRequest& r) override
    {
        return saveName.empty() ? AnsweringHost::DoSaveFile(r) : std::optional<std::string>(saveName);
    }
};

constexpr float kSources[] = {-2.5f, 12.5f, 27.5f};

// Three shots of a line in a folder; `cut` names a member whose file ends inside its samples.
class LineMembers : public ::testing::Test {
protected:
    void Open(int cut = -1)
    {
        SimulatedLine line;
        line.samples = 400;
        std::filesystem::create_directories(folder.File("shots"));
        for (int k = 0; k < 3; ++k) {
            const std::string path = Shot(k);
            ASSERT_TRUE(line.WriteShot(path, kSources[k], static_cast<uint64_t>(k + 1)));
            if (k == cut) std::filesystem::resize_file(path, std::filesystem::file_size(path) - 500);
            ui.files.push_back(path);
        }
        ui.saveFolder = folder.Path();
        ws.startup.language = -1;
        ws.InitForView(folder.Path());
        RegisterFileFormats(doc.Formats());
        Run(cmd::kMakeFileList);
    }
    std::string Shot(int k) const { return folder.File("shots/shot_" + std::to_string(k) + ".sg2"); }
    int Run(int id)
    {
        CommandContext ctx{ws, ui, doc, recent, nullptr, &frame};
        return RunCommand(table, id, ctx);
    }
    bool Checked(int id) const { return table.IsChecked(id, ws, recent); }
    float Source() const { return static_cast<float>(ws.store.current.headers[0].sourceHundredths) * 0.01f; }
    int Selected() const
    {
        const auto& f = ws.store.Params().selectionFlags;
        return static_cast<int>(std::count(f.begin(), f.end(), 1));
    }
    // The messages shown that name `path`.
    int Naming(const std::string& path) const
    {
        return static_cast<int>(std::count_if(ui.messages.begin(), ui.messages.end(),
                                              [&](const std::string& m) { return m.find(path) != std::string::npos; }));
    }

    TempFolder folder;
    CommandTable table = BuildCommandTable();
    NamingHost ui;
    Profile profile = Profile::FromText("[General]\nMAXTRACES=64\n");
    Workspace ws{profile, ui};
    CVelkarineDoc doc{ws};
    RecentFileList recent;
    testing::TitleOnlyFrame frame;
};

// A traveltime file as the program reads it back: a shot saved without picks stays in the set.
std::unique_ptr<CTraveltimeSet> ReadBack(const std::string& path)
{
    auto set = std::make_unique<CTraveltimeSet>();
    TraveltimeTextOptions options;
    options.keepEmptyShots = true;
    EXPECT_EQ(ParseTraveltimeText(*set, ReadFileText(path), options).end, TextReadEnd::Complete) << path;
    return set;
}

TEST_F(LineMembers, AMemberFileShownAfterTheSideGathersStartsFromItsOwnState)
{
    Open();
    ASSERT_EQ(Run(cmd::kSetUpGeometry), 1);
    ASSERT_EQ(Source(), kSources[0]);
    Run(cmd::kSamplesShownFirst + 1);  // 100 samples
    for (int step : {cmd::kShowNextFile, cmd::kShowPreviousFile}) {
        SCOPED_TRACE(step);
        Run(cmd::kShowRightSide);
        Run(cmd::kShowRightSide);
        ASSERT_TRUE(Checked(cmd::kCommonReceiverGather));
        ASSERT_GT(Selected(), 0);
        ASSERT_EQ(ws.store.Params().samplesShown, 400);
        ASSERT_EQ(Run(step), 1);
        EXPECT_EQ(ws.fileGroup.gatherKind, 0);
        EXPECT_FALSE(Checked(cmd::kCommonReceiverGather));
        EXPECT_EQ(Selected(), 0);
        EXPECT_EQ(ws.store.Params().samplesShown, 100);
        EXPECT_EQ(doc.Title(), std::filesystem::path(Shot(ws.fileGroup.currentIndex)).filename().string());
    }
    EXPECT_EQ(Source(), kSources[0]);
    // Between member files the window is the whole record, as on every load.
    Run(cmd::kShowNextFile);
    Run(cmd::kSamplesShownFirst + 1);
    Run(cmd::kShowNextFile);
    EXPECT_EQ(ws.store.Params().samplesShown, 400);
}

TEST_F(LineMembers, ADamagedMemberIsPassedOverAndNamedOnce)
{
    Open(1);
    EXPECT_EQ(Source(), kSources[0]);
    ui.messages.clear();
    ASSERT_EQ(Run(cmd::kShowNextFile), 1);
    EXPECT_EQ(Source(), kSources[2]);
    EXPECT_EQ(ws.fileGroup.currentIndex, 2);
    EXPECT_EQ(doc.Title(), "shot_2.sg2");
    EXPECT_EQ(Naming(Shot(1)), 1);
    ASSERT_EQ(Run(cmd::kShowPreviousFile), 1);
    EXPECT_EQ(Source(), kSources[0]);
    EXPECT_EQ(Naming(Shot(1)), 2);
}

TEST_F(LineMembers, ADamagedFirstMemberLeavesTheLineBrowsable)
{
    Open(0);
    // The list opens on the first readable shot; group picking ends on it with its picks.
    EXPECT_EQ(ws.fileGroup.currentIndex, 1);
    EXPECT_EQ(Source(), kSources[1]);
    ASSERT_EQ(Run(cmd::kSetUpGeometry), 1);
    ASSERT_EQ(Run(cmd::kGroupAutoPickFirstArrivals), 1);
    ASSERT_EQ(ws.store.TraceCount(), 24);
    EXPECT_EQ(Source(), kSources[1]);
    EXPECT_GT(ws.store.Params().pickTimes[5], 0.0f);
    ASSERT_EQ(Run(cmd::kShowNextFile), 1);
    EXPECT_EQ(Source(), kSources[2]);
    ui.messages.clear();
    ASSERT_EQ(Run(cmd::kShowPreviousFile), 1);
    ASSERT_EQ(Run(cmd::kShowPreviousFile), 1);
    EXPECT_EQ(Source(), kSources[1]);
    EXPECT_EQ(Naming(Shot(0)), 1);
}

TEST_F(LineMembers, SaveAsATypeWithNoWriterWritesNothing)
{
    Open();
    for (const char* name : {"r1.segy", "r1.SGY", "r1.dzt", "r1.ew"}) {
        SCOPED_TRACE(name);
        ui.saveName = folder.File(name);
        ui.messages.clear();
        Run(cmd::kFileSaveAs);
        EXPECT_EQ(ui.messages, std::vector<std::string>{kCannotSaveType});
        EXPECT_FALSE(std::filesystem::exists(ui.saveName));
        EXPECT_EQ(doc.Path(), Shot(0));
    }
    // A SEG-2 name is written, and reads back.
    ui.saveName = folder.File("r1.sg2");
    Run(cmd::kFileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(ui.saveName));
    EXPECT_EQ(doc.Path(), ui.saveName);
}

// A shot saved as frequency-domain data and opened again: while it is a spectrum, the first pick
// says once that its picks are not kept; back in the time domain by the inverse FFT it is the
// shot its traces say (source word 0, as a text import), and its picks reach the traveltime data.
TEST_F(LineMembers, PicksOnAShotBackFromTheFrequencyDomainAreKeptOrSaidNotToBe)
{
    Open();
    ASSERT_EQ(Run(cmd::kPickFirstArrivalManually), 1);
    ASSERT_EQ(Run(cmd::kForwardFft), 1);
    const std::string spectrum = folder.File("spectrum.txt");
    ui.saveName = spectrum;
    Run(cmd::kSaveFrequencyData);
    ui.files = {spectrum};
    ASSERT_EQ(Run(cmd::kOpenFrequencyData), 1);

    // Two picks with the mouse on the spectrum: one word, after the first.
    const std::string notKept = "The picks of this record are not kept in the traveltime data: it is not a shot's "
                                "waveforms in the time domain.";
    EditController& mouse = ws.editController;
    const auto click = [&](int trace, float time) {
        const float x = static_cast<float>(ws.store.current.headers[static_cast<size_t>(trace)].receiverHundredths) * 0.01f;
        const LPoint at = DataToCursor(ws, time, x);
        mouse.continuousPicking = -1;
        EditEffects e = mouse.OnLButtonDown(ws, ui, at);
        e.Merge(mouse.OnLButtonUp(ws, ui, at));
        if (e.followUp != EditEffects::FollowUp::None) mouse.RunFollowUp(ws, ui, e.followUp);
        return ws.store.Params().pickTimes[static_cast<size_t>(trace)];
    };
    ui.messages.clear();
    EXPECT_GT(click(2, 30.0f), 0.0f);
    EXPECT_GT(click(3, 30.0f), 0.0f);
    EXPECT_EQ(ui.messages, std::vector<std::string>{notKept});

    ASSERT_EQ(Run(cmd::kInverseFft), 1);
    ui.messages.clear();
    std::vector<float> picked;
    for (int i = 0; i < 6; ++i) picked.push_back(click(i, 20.0f + static_cast<float>(i)));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_GT(picked[5], 0.0f);

    // Another shot replaces it; the traveltime data saved holds the shot at 0 m with those picks.
    ui.files = {Shot(1)};
    ASSERT_EQ(Run(cmd::kOpenSeg2), 1);
    ui.saveName = folder.File("line.vs");
    ASSERT_EQ(Run(cmd::kSaveRostrelFile), 1);
    const auto saved = ReadBack(ui.saveName);
    ASSERT_EQ(saved->shotCount, 1);
    EXPECT_EQ(saved->sourcePosition[0], 0.0f);
    ASSERT_EQ(saved->pickCount[0], 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(saved->T(0, k), picked[static_cast<size_t>(k)]) << k;
}

// A curve picked on a shot's phase-velocity image, then Undo to the shot and on to the next one
// and its image: the first curve is saved in the .pvs, and after the Undo the frame names the
// shot, not the image.
TEST_F(LineMembers, UndoFromAPickedPhaseVelocityImageKeepsItsCurve)
{
    Open();
    ASSERT_EQ(Run(cmd::kPickFirstArrivalManually), 1);
    ASSERT_EQ(Run(cmd::kPhaseVelocityTransform), 1);
    ASSERT_EQ(ws.store.Params().recordKind, 1);
    ASSERT_EQ(frame.titles.back(), "Dispersion curve : shot_0.sg2");
    const int points = ws.store.TraceCount();
    ASSERT_GT(points, 1);
    std::vector<float>& picks = ws.store.Params().pickTimes;
    for (int i = 0; i < points; ++i) picks[static_cast<size_t>(i)] = 200.0f + 10.0f * static_cast<float>(i);

    ASSERT_EQ(Run(cmd::kEditUndo), 1);
    ASSERT_EQ(ws.store.Params().recordKind, 0);
    EXPECT_EQ(frame.titles.back().find("Dispersion curve"), std::string::npos) << frame.titles.back();
    ASSERT_EQ(Run(cmd::kShowNextFile), 1);
    ASSERT_EQ(Run(cmd::kPhaseVelocityTransform), 1);
    ui.saveName = folder.File("curves.pvs");
    ASSERT_EQ(Run(cmd::kSaveRostrelFile), 1);
    const auto saved = ReadBack(ui.saveName);
    ASSERT_EQ(saved->shotCount, 1);
    EXPECT_EQ(saved->sourcePosition[0], kSources[0]);
    ASSERT_EQ(saved->pickCount[0], points);
    for (int k = 0; k < points; ++k) EXPECT_EQ(saved->T(0, k), 200.0f + 10.0f * static_cast<float>(k)) << k;
}

}  // namespace
}  // namespace velk

