// What the toolkit's windows show of the core's requests: the file dialogs speak the interface
// language (the title, the toolkit's "Select a file" when a command gives none, and the
// filters, as the commands ask for them); a message box breaks a long path into lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/picking/pick_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "toolkit/wx_uihost.h"
#include "tools/scripted_uihost.h"

namespace velk {
namespace {

// Texts in ASCII alone are English; a Japanese text has other characters.
bool English(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// The file request a command makes in Japanese mode, the dialog cancelled.
FileRequest RequestOf(int id, bool save)
{
    Profile profile = Profile::FromText("[General]\n");
    ScriptedUiHost ui;
    Workspace ws(profile, ui);
    ws.startup.language = kLanguageJapanese;
    CVelkarineDoc doc(ws);
    RecentFileList recent;
    CommandContext ctx{ws, ui, doc, recent};
    if (save) {
        ui.CancelFileSave();
    } else {
        ui.CancelFilesOpen();
    }
    RunCommand(BuildCommandTable(), id, ctx);
    EXPECT_TRUE(ui.VerifyAndClear()) << id;
    return ui.Calls().empty() ? FileRequest{} : ui.Calls().back().file;
}

TEST(FileDialogTexts, JapaneseTitlesAndFilters)
{
    for (const auto& [id, save] : {std::pair{cmd::kSaveRostrelFile, true}, std::pair{cmd::kMakeFileList, false}}) {
        const FileRequest request = RequestOf(id, save);
        ASSERT_FALSE(request.filters.empty()) << id;
        const FileDialogTexts ja = FileDialogTextsOf(request, kLanguageJapanese);
        EXPECT_FALSE(English(ja.title)) << id << ": " << ja.title;
        for (const FileFilter& f : request.filters) {
            EXPECT_EQ(ja.wildcard.find(f.description), std::string::npos) << id << ": " << ja.wildcard;
            EXPECT_NE(ja.wildcard.find(f.pattern), std::string::npos) << id << ": " << ja.wildcard;
        }
        // English mode keeps the texts as given.
        const FileDialogTexts en = FileDialogTextsOf(request, kLanguageEnglish);
        EXPECT_EQ(en.title, request.title.empty() ? "Select a file" : request.title);
        EXPECT_EQ(en.wildcard.substr(0, request.filters[0].description.size()), request.filters[0].description);
    }
}

// "Cannot save" with a path far wider than the screen: the box shows it in lines of at most 72
// characters, broken after a '/', every character kept; blanks and short words stay as they are.
TEST(MessageBoxText, LongPathsAreBrokenIntoLines)
{
    std::string path = "/home/user/.local/share/velkarine";
    while (path.size() < 400) path += "/a-rather-long-folder-name-" + std::to_string(path.size());
    path += "/qkaa0001.sg2";
    const std::string text = "Cannot save " + path + "\nA folder of that name is in the way.";
    const std::string shown = WrapLongWords(text);
    // Every character kept; the breaks added come after a '/'; no run without a blank or a
    // break is longer than 72 characters.
    size_t added = 0, run = 0, longest = 0;
    for (size_t i = 0, j = 0; i < shown.size(); ++i) {
        if (j < text.size() && shown[i] == text[j]) {
            ++j;
        } else {
            ASSERT_EQ(shown[i], '\n') << i;
            EXPECT_EQ(shown[i - 1], '/') << shown.substr(0, i);
            ++added;
        }
        run = shown[i] == ' ' || shown[i] == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(shown.size(), text.size() + added);
    EXPECT_GT(added, 5u);
    EXPECT_LE(longest, 72u);
    EXPECT_EQ(WrapLongWords("Are you sure you want to exit?"), "Are you sure you want to exit?");
    // Japanese counts characters, not bytes.
    const std::string japanese = "/データ/測線" + std::string(60, 'x') + " を保存できません";
    EXPECT_EQ(WrapLongWords(japanese), japanese);
}

}  // namespace
}  // namespace velk
