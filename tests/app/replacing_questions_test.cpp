// Every road whose question replaces data, answered with Return as a field user would: the
// question has the focus on No, and Return keeps the record, its file, its sources and delays.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/answering_host.h"
#include "app/dsp/trace_edit_menu.h"
#include "app/picking/pick_commands.h"
#include "app/shot_files_fixture.h"
#include "app/view/interactive_edit.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::ReadFileText;

// Answers as AnsweringHost does; once `pressReturn` is set, every question is answered with
// Return: the button with the focus, No where the question put the focus on No.
class ReturnHost : public testing::AnsweringHost {
public:
    bool pressReturn = false;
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
};

class ReplacingQuestions : public testing::ShotFilesFixture<ReturnHost> {
protected:
    void SetUp() override
    {
        ShotFilesFixture::SetUp();
        // Two shots of a refraction line, 24 receivers each, with their own sources and delays.
        for (const testing::ShotFile& s : {testing::kShotFiles[0], testing::kShotFiles[1]}) ASSERT_TRUE(Write(s));
    }
    void OpenBothShots()
    {
        ASSERT_EQ(Open({"a.sg2"}), 1);
        ASSERT_EQ(Open({"b.sg2"}, cmd::kAppendSelectedFiles), 1);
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
    // Command `id` with `field` of its dialog set to `value`, then OK.
    const auto withField = [this](const char* dialog, const char* field, const char* value, int id) {
        return [=, this] {
            ui.dialogFields = {{dialog, {{field, value}}}};
            Run(id);
        };
    };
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
        {"Edit pre-trigger", withField("CPretriggerDlg", "Pre-trigger", "5", cmd::kEditPretrigger),
         delays + ". Write the pre-trigger 5.0 msec into every trace ?", headersKept},
        {"Input source location etc.", withField("CSourceLocationDlg", "Source location", "50", cmd::kInputSourceLocation),
         shots + "Write the source location 50.00 m into every trace ?", headersKept},
        {"Edit geometry", withField("CGeometryDlg", "Shot coordinate", "50", cmd::kEditGeometry),
         shots + "Write the source location 50.00 m into every trace ?", headersKept},
        {"Point shot-mark by a mouse",
         [&] {
             Run(cmd::kPointShotMark);
             Click(OnTrace(0, 10.0));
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
