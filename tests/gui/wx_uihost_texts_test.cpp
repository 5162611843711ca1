// What the toolkit's windows show of the core's requests: the file dialogs speak the interface
// language (the title, the toolkit's "Select a file" when a command gives none, and the
// filters, as the commands ask for them).

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velk
