// What the toolkit's windows show of the core's requests: the file dialogs speak the interface
// language (the title, the toolkit's "Select a file" when a command gives none, and the
// filters, as the commands ask for them); a message box breaks a long path into lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/picking/pick_commands.h"
#include "app/picking/several_shots.h"
#include "app/survey/exchange_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "survey/sibling_launch.h"
#include "toolkit/wx_uihost.h"
#include "tools/fake_launcher.h"
#include "tools/scripted_uihost.h"

namespace velk {
namespace {

// In Japanese mode the file dialogs of the pick save, of "Make file list", of "Module
// registration" and of a sibling program that cannot start (their requests as the program makes
// them) show Japanese titles and filters, with the patterns; English keeps the texts as given.
TEST(FileDialogTexts, JapaneseTitlesAndFilters)
{
    std::vector<FileRequest> requests;
    for (const auto& [id, save] : {std::pair{cmd::kSaveRostrelFile, true}, std::pair{cmd::kMakeFileList, false},
                                   std::pair{cmd::kModuleRegistration, false}}) {
        Profile profile = Profile::FromText("[General]\n");
        ScriptedUiHost ui;
        Workspace ws(profile, ui);
        CVelkarineDoc doc(ws);
        RecentFileList recent;
        CommandContext ctx{ws, ui, doc, recent};
        save ? ui.CancelFileSave() : id == cmd::kMakeFileList ? ui.CancelFilesOpen() : ui.CancelFileOpen();
        RunCommand(BuildCommandTable(), id, ctx);
        ASSERT_TRUE(ui.VerifyAndClear()) << id;
        requests.push_back(ui.Calls().back().file);
    }
    {
        ScriptedUiHost ui;
        FakeLauncher launcher;
        std::string rostrel = "/opt/missing/Rostrel";
        launcher.failing = {rostrel};
        ui.ExpectAnyMessage();
        ui.CancelFileOpen();
        LaunchRostrel(rostrel, "AUTOMATIC", LaunchServices{ui, launcher, "/tmp", kLanguageJapanese});
        ASSERT_TRUE(ui.VerifyAndClear());
        requests.push_back(ui.Calls().back().file);
    }
    for (const FileRequest& request : requests) {
        const std::string& filter = request.filters.at(0).description;
        const FileDialogTexts ja = FileDialogTextsOf(request, kLanguageJapanese);
        EXPECT_EQ(ja.title, "ファイルを選択してください") << filter;
        EXPECT_EQ(ja.wildcard.find(filter), std::string::npos) << ja.wildcard;
        EXPECT_NE(ja.wildcard.find(request.filters.at(0).pattern), std::string::npos) << ja.wildcard;
        const FileDialogTexts en = FileDialogTextsOf(request, kLanguageEnglish);
        EXPECT_EQ(en.title + en.wildcard.substr(0, en.wildcard.find('|')), "Select a file" + filter);
    }
}

// "Cannot save" with a path far wider than the screen: every character kept, the breaks added
// come after a '/', and no run without a blank or a break is longer than 72 characters.
TEST(MessageBoxText, LongPathsAreBrokenIntoLines)
{
    std::string text = "Cannot save /home/user";
    while (text.size() < 400) text += "/a-rather-long-folder-name-" + std::to_string(text.size());
    const std::string shown = WrapLongWords(text + "/qkaa0001.sg2\nA folder of that name is in the way.");
    size_t added = 0, run = 0, longest = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const bool blank = shown[i] == ' ' || shown[i] == '\n';
        if (shown[i] == '\n' && i < text.size() + added) {
            EXPECT_EQ(shown[i - 1], '/') << shown.substr(0, i);
            ++added;
        }
        run = blank ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    EXPECT_GT(added, 5u);
    EXPECT_LE(longest, 72u);
    std::string joined = shown;
    std::erase(joined, '\n');
    EXPECT_EQ(joined, text + "/qkaa0001.sg2A folder of that name is in the way.");
    const std::string japanese = "/データ/測線" + std::string(60, 'x') + " を保存できません";  // characters, not bytes
    EXPECT_EQ(WrapLongWords(japanese), japanese);
}

// A message box never parts a number from its unit: the several-shots message in both
// languages keeps "-2.50 m" on one line; other words after a number keep their blank.
TEST(MessageBoxText, NumbersStayWithTheirUnits)
{
    const std::string nb = "\u00A0";
    for (const int language : {kLanguageEnglish, kLanguageJapanese}) {
        const std::string shown = MessageBoxText(SeveralShotsText(language, 3, -2.5));
        EXPECT_NE(shown.find("-2.50" + nb + "m)"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("-2.50 m"), std::string::npos) << shown;
    }
    const std::pair<std::string, std::string> rows[] = {
        {"Delay 12 ms, 27.5 ft, 5 m/s at 10 Hz (50 %)", "Delay 12" + nb + "ms, 27.5" + nb + "ft, 5" + nb + "m/s at 10" + nb + "Hz (50" + nb + "%)"},
        {"3 shots, trace 1 (source 2 mice)", "3 shots, trace 1 (source 2 mice)"},
        {"source=27.5ft", "source=27.5ft"},
    };
    for (const auto& [text, shown] : rows) EXPECT_EQ(MessageBoxText(text), shown);
}

}  // namespace
}  // namespace velk
