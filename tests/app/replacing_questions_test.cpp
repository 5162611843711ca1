// Every road whose question replaces data, answered with Return as a field user would: the
// question has the focus on No, and Return keeps the record, its file, its sources and delays.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/answering_host.h"
#include "app/command_table.h"
#include "app/dsp/trace_edit_menu.h"
#include "app/formats/document.h"
#include "app/formats/file_commands.h"
#include "app/formats/seg2_commands.h"
#include "app/picking/pick_commands.h"
#include "app/simulated_line.h"
#include "app/survey/batch_commands.h"
#include "app/view/edit_controller.h"
#include "app/view/interactive_edit.h"
#include "app/view/plot_mapping.h"
#include "app/view/record_drawing.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "tools/fake_launcher.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::ReadFileText;
using testing::SimulatedLine;
using testing::TempFolder;

// Answers as AnsweringHost does; once `pressReturn` is set, every question is answered with
// Return: the button with the focus, No where the question put the focus on No.
class ReturnHost : public testing::AnsweringHost {
public:
    bool pressReturn = false;
    std::string saveAs;  // what a save dialog gets, when set
    std::vector<MessageRequest> asked;

protected:
    MsgResult DoMessage(const MessageRequest& r) override
    {
        if (!pressReturn || r.buttons == MsgButtons::Ok) return AnsweringHost::DoMessage(r);
        asked.push_back(r);
        const bool yesNo = r.buttons != MsgButtons::OkCancel;
        if (r.defaultNo) return yesNo ? MsgResult::No : MsgResult::Cancel;
        return yesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<std::string> DoSaveFile(const FileRequest& r) override
    {
        return saveAs.empty() ? AnsweringHost::DoSaveFile(r) : std::optional<std::string>(saveAs);
    }
};

class ReplacingQuestions : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(out);
        // Two shots of a refraction line, 24 receivers each, with their own sources and delays.
        for (const auto& [name, source, delay] : {std::tuple{"a.sg2", 27.5f, 0.0f}, {"b.sg2", 87.5f, 20.0f}}) {
            SimulatedLine line;
            line.spacing = 5.0f;
            line.delayMs = delay;
            ASSERT_TRUE(line.WriteShot(folder.File(name), source, static_cast<uint64_t>(source)));
        }
        ws.startup.language = -1;
        ws.diagnostics = std::make_shared<MemoryLogSink>();
        ws.launcher = std::make_unique<FakeLauncher>();
        ws.InitForView(out);
        RegisterFileFormats(doc.Formats());
    }
    int Run(int id)
    {
        CommandContext ctx{ws, ui, doc, recent};
        return RunCommand(table, id, ctx);
    }
    void OpenBothShots()
    {
        ui.files = {folder.File("a.sg2")};
        ASSERT_EQ(Run(cmd::kOpenSeg2), 1);
        ui.files = {folder.File("b.sg2")};
        ASSERT_EQ(Run(cmd::kAppendSelectedFiles), 1);
        ASSERT_EQ(ws.store.TraceCount(), 48);
    }
    // Each trace's source and delay.
    std::vector<std::pair<int32_t, float>> Headers() const
    {
        std::vector<std::pair<int32_t, float>> h;
        for (const CTraceHeader& t : ws.store.current.headers) h.emplace_back(t.sourceHundredths, t.delayUs);
        h.resize(static_cast<size_t>(ws.store.TraceCount()));
        return h;
    }
    void ClickTraceOne()
    {
        const PlotMapping m = PlotMapping::ForRecord(ws, ws.settings.xOrg0, ws.settings.yOrg0);
        const LPoint p = m.At(m.AlongTime(10.0), TraceAlongDistance(ws, 0));
        ws.editController.OnMouseMove(ws, ui, p);
        ws.editController.OnLButtonDown(ws, ui, p);
        ws.editController.OnLButtonUp(ws, ui, p);
    }

    TempFolder folder;
    const std::string out = folder.File("out");
    CommandTable table = BuildCommandTable();
    ReturnHost ui;
    Profile profile = Profile::FromText("[General]\nMAXTRACES=128\n");
    Workspace ws{profile, ui};
    CVelkarineDoc doc{ws};
    RecentFileList recent;
};

TEST_F(ReplacingQuestions, ReturnAnswersNoAndKeepsTheData)
{
    struct Road {
        const char* name;
        std::function<void()> run;      // the command, on the record of both shots
        std::string question;           // its question
        std::function<void()> checkKept;
    };
    const std::string record = folder.File("a.sg2"), misnamed = folder.File("shot.vs");
    std::vector<std::pair<int32_t, float>> before;
    const auto headersKept = [&] { EXPECT_EQ(Headers(), before); };
    const std::string delays = "The traces carry several delays (0.0 to 20.0 msec)";
    const std::string shots = "The record holds the traces of 2 shots, each with its own source.\n";
    const Road roads[] = {
        {"Save first arrival data as a Rostrel file, named as a record",
         [&] {
             std::filesystem::copy_file(record, misnamed);
             ws.store.Params().pickTimes[0] = 12.0f;
             ui.saveAs = misnamed;
             Run(cmd::kSaveRostrelFile);
         },
         misnamed + " is not a traveltime data file.\nReplace it?",
         [&] { EXPECT_TRUE(ReadFileText(misnamed) == ReadFileText(record)) << "the record was replaced"; }},
        {"Edit pre-trigger",
         [&] {
             ui.dialogFields = {{"CPretriggerDlg", {{"Pre-trigger", "5"}}}};
             Run(cmd::kEditPretrigger);
         },
         delays + ". Write the pre-trigger 5.0 msec into every trace ?", headersKept},
        {"Input source location etc.",
         [&] {
             ui.dialogFields = {{"CSourceLocationDlg", {{"Source location", "50"}}}};
             Run(cmd::kInputSourceLocation);
         },
         shots + "Write the source location 50.00 m into every trace ?", headersKept},
        {"Edit geometry",
         [&] {
             ui.dialogFields = {{"CGeometryDlg", {{"Shot coordinate", "50"}}}};
             Run(cmd::kEditGeometry);
         },
         shots + "Write the source location 50.00 m into every trace ?", headersKept},
        {"Point shot-mark by a mouse",
         [&] {
             Run(cmd::kPointShotMark);
             ClickTraceOne();
         },
         delays + ". Shift every trace to the shot mark and set every delay to 0 ?", headersKept},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ui.pressReturn = false;
        OpenBothShots();
        before = Headers();
        ui.pressReturn = true;
        ui.asked.clear();
        road.run();
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].text, road.question);
        EXPECT_TRUE(ui.asked[0].defaultNo) << "the focus is on No";
        road.checkKept();
        ws.display.editMode = 0;
    }
}

}  // namespace
}  // namespace velk
