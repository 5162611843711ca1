/*
 * Tests ChooseFolder against a scripted UI host. On OK it returns 1 and writes the picked folder
 * into the caller's string. On cancel, or with a headless host, it returns 2 and leaves the string
 * as it was. It makes one folder call, whose start folder is the given path only when that path is
 * an existing folder. Each test scripts the host's answer before the call and then inspects the
 * recorded calls.
 */
#include "platform/choose_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

TEST(ChooseFolder, OkGivesOneAndThePath) {
    ScriptedUiHost ui;
    ui.AnswerFolder("/data/survey/line1");
    std::string path = "old";
    EXPECT_EQ(ChooseFolder(ui, path), 1);
    EXPECT_EQ(path, "/data/survey/line1");
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].kind, UiCallKind::Folder);
    EXPECT_EQ(ui.Calls()[0].text, "フォルダの選択");
}

// The chooser opens in the folder the caller gives; a name that is no folder (gone, a file, none)
// leaves the start to the host's working folder.
TEST(ChooseFolder, OpensInTheGivenFolder) {
    testing::TempFolder folder;
    const std::string file = folder.File("shot.sg2");
    std::ofstream(file) << "x";
    const std::pair<std::string, std::string> rows[] = {
        {folder.Path(), folder.Path()}, {folder.File("gone"), ""}, {file, ""}, {"", ""}};
    for (const auto& [given, start] : rows) {
        ScriptedUiHost ui;
        ui.CancelFolder();
        std::string path = given;
        EXPECT_EQ(ChooseFolder(ui, path), 2);
        ASSERT_EQ(ui.Calls().size(), 1u);
        EXPECT_EQ(ui.Calls()[0].folder.initialFolder, start) << given;
    }
}

TEST(ChooseFolder, CancelGivesTwoAndLeavesThePath) {
    ScriptedUiHost ui;
    ui.CancelFolder();
    std::string path = "/previous/folder";
    EXPECT_EQ(ChooseFolder(ui, path), 2);
    EXPECT_EQ(path, "/previous/folder");
}

TEST(ChooseFolder, AnyPathLength) {
    ScriptedUiHost ui;
    // A path of 5001 characters must come back whole, so the result is not cut to any fixed
    // length.
    std::string longPath = "/" + std::string(5000, 'x');
    ui.AnswerFolder(longPath);
    std::string path;
    EXPECT_EQ(ChooseFolder(ui, path), 1);
    EXPECT_EQ(path, longPath);
}

// With NullUiHost, ChooseFolder returns 2 as on a cancel and leaves the string untouched.
TEST(ChooseFolder, HeadlessIsCancel) {
    NullUiHost ui;
    std::string path = "kept";
    EXPECT_EQ(ChooseFolder(ui, path), 2);
    EXPECT_EQ(path, "kept");
}

}  // namespace
}  // namespace velk
