// Start-up before the frame: command line, first-run language, menu and toolbar choice,
// placement, module items and the acquisition start dialogs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/acquisition/acquisition_screen.h"
#include "app/acquisition/mode_services.h"
#include "app/command_table.h"
#include "app/startup.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "tools/fake_mode_services.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using velk::testing::ReadFileText;
using velk::testing::TempFolder;
using velk::testing::WriteFileText;

// Collects, in call order, the names of the windows that startup asks for. Tests compare `shown`
// with a whole sequence, so a window shown twice or in another order fails, for example {"splash",
// "normal screen"} after "No data acquisition".
class RecordingWindows : public StartupWindows {
public:
    void ShowStartPanel() override { shown.push_back("panel"); }
    void ShowAcquisitionSplash() override { shown.push_back("splash"); }
    void ShowNormalScreen() override { shown.push_back("normal screen"); }
    std::vector<std::string> shown;
};

// A workspace over a profile file in a temporary folder.
struct Fixture {
    // With the default empty text no profile file is written, so startup sees a first run and asks
    // for the language. Any other text is put on disk before the Profile is built over the same
    // path, so startup reads it and a later Profile(path) sees what startup wrote back.
    explicit Fixture(const std::string& profileText = "")
    {
        if (!profileText.empty()) WriteFileText(path, profileText);
        profile = std::make_unique<Profile>(path);
        ws = std::make_unique<Workspace>(*profile, ui);
    }
    TempFolder folder;
    // Built from `folder`, so `folder` must stay declared above it: members are initialized in
    // declaration order.
    std::string path = folder.File("Velkarine.ini");
    ScriptedUiHost ui;
    std::unique_ptr<Profile> profile;
    // Declared after `profile` because the workspace is built over *profile; it is destroyed first
    // for the same reason.
    std::unique_ptr<Workspace> ws;
    RecordingWindows windows;
};

// A profile whose language is already registered as English (-1), so RunStartup asks no language
// question and the tests can script only the acquisition dialogs.
constexpr const char* kRegisteredEnglish = "[General]\nLanguageRegister=1\nLanguage=-1\n";

// ---------------------------------------------------------------------------------------------

TEST(CommandLine, SwitchesAreSubstringsOfTheFirstWordOnly)
{
    StartupValues s;
    // Every switch is searched for inside the one word: "DataAcquisition" and "ONQKW" both match
    // here, while the feet and QD7000 switches stay off.
    ParseCommandLine(s, "DataAcquisitionONQKW");
    EXPECT_EQ(s.acquisitionMode, 1);
    EXPECT_EQ(s.instrumentMenu, 1);
    EXPECT_EQ(s.feetShortMenu, 0);
    EXPECT_EQ(s.qd7000SubMode, 0);

    StartupValues lower;
    // The search is case-sensitive: the lower-case spelling sets nothing.
    ParseCommandLine(lower, "dataacquisition");
    EXPECT_EQ(lower.acquisitionMode, 0);

    StartupValues feet;
    // The switch matches with other characters on both sides, and it sets the feet short menu
    // without acquisition mode.
    ParseCommandLine(feet, "xxHalvornyy");
    EXPECT_EQ(feet.feetShortMenu, 1);
    EXPECT_EQ(feet.acquisitionMode, 0);

    StartupValues qd;
    ParseCommandLine(qd, "DataAcquisitionQD7000");
    EXPECT_EQ(qd.acquisitionMode, 1);
    EXPECT_EQ(qd.qd7000SubMode, 1);
    StartupValues qdAlone;
    ParseCommandLine(qdAlone, "QD7000");  // the sub-mode needs acquisition mode
    EXPECT_EQ(qdAlone.qd7000SubMode, 0);
}

TEST(CommandLine, SecondWordHasNoEffect)
{
    // Only `firstWord` is parsed for switches, so a switch given as the second argument is never
    // seen.
    const ProgramArguments line = SplitCommandLine({"shot.sg2", "DataAcquisition"});
    EXPECT_EQ(line.fileToOpen, "shot.sg2");
    StartupValues s;
    ParseCommandLine(s, line.firstWord);
    EXPECT_EQ(s.acquisitionMode, 0);
}

TEST(CommandLine, LongFirstWordIsExaminedWhole)
{
    std::string word(2000, 'x');
    // 1985 + 15 = 2000, so the switch fills the word's last 15 characters; finding it shows the
    // whole word is searched, with no length cut.
    word.replace(1985, 15, "DataAcquisition");
    ASSERT_EQ(word.size(), 2000u);
    StartupValues s;
    ParseCommandLine(s, word);
    EXPECT_EQ(s.acquisitionMode, 1);
    const ProgramArguments line = SplitCommandLine({word});
    EXPECT_EQ(line.firstWord, word);
    EXPECT_EQ(line.fileToOpen, "");
}

TEST(CommandLine, SwitchWordThenFile)
{
    const ProgramArguments line = SplitCommandLine({"DataAcquisitionONQKW", "/data/a.sg2"});
    EXPECT_EQ(line.firstWord, "DataAcquisitionONQKW");
    EXPECT_EQ(line.fileToOpen, "/data/a.sg2");
    // An empty argument list yields no file to open.
    EXPECT_EQ(SplitCommandLine({}).fileToOpen, "");
}

TEST(CommandLine, ExistingFileInSwitchNamedFolderIsARecord)
{
    TempFolder folder;
    // A real file whose path contains a switch name is taken as the record, not as a switch word;
    // only the existence of the file decides this, as the missing-file case below shows.
    const std::string dir = folder.File("DataAcquisition");
    std::filesystem::create_directory(dir);
    const std::string file = dir + "/shot.sg2";
    WriteFileText(file, "x");
    const ProgramArguments line = SplitCommandLine({file});
    EXPECT_EQ(line.firstWord, "");
    EXPECT_EQ(line.fileToOpen, file);
    // A missing file of that name is still a switch word.
    EXPECT_EQ(SplitCommandLine({dir + "/missing.sg2"}).firstWord, dir + "/missing.sg2");
}

// ---------------------------------------------------------------------------------------------

TEST(Language, FirstRunEnglishIsStoredAtOnce)
{
    Fixture f;
    // No profile file exists, so this is a first run; answer 1 picks the first choice, which is
    // "English".
    f.ui.ExpectTwoChoice("Select the language !", 1);
    const StartupResult r = RunStartup(*f.ws, "", f.ui, f.windows);
    EXPECT_TRUE(r.askedLanguage);
    ASSERT_EQ(f.ui.Calls().size(), 1u);
    EXPECT_EQ(f.ui.Calls()[0].twoChoice.defaultChoice, 1);
    EXPECT_EQ(f.ui.Calls()[0].twoChoice.first, "English");
    EXPECT_EQ(f.ui.Calls()[0].twoChoice.second, "Japanese");

    // On disk before any shut-down.
    Profile reread(f.path);
    EXPECT_EQ(reread.GetInt("General", "LanguageRegister"), 1);
    EXPECT_EQ(reread.GetInt("General", "Language"), -1);

    const StartupValues& s = f.ws->startup;
    EXPECT_EQ(s.language, -1);
    // Only a first-run English answer turns on the feet short menu; together with language -1 it
    // selects the short English menu.
    EXPECT_EQ(s.feetShortMenu, 1);
    EXPECT_EQ(ChooseMenuResource(s.language, s.feetShortMenu, s.acquisitionMode, s.fullMenu), kMenuShortEnglish);
    // In normal mode startup shows just the start panel: no splash.
    EXPECT_EQ(f.windows.shown, std::vector<std::string>{"panel"});
}

TEST(Language, FirstRunJapanese)
{
    Fixture f;
    f.ui.ExpectTwoChoice("Select the language !", 2);
    RunStartup(*f.ws, "", f.ui, f.windows);
    // Japanese is stored as 1 and gets no feet short menu.
    EXPECT_EQ(f.ws->startup.language, 1);
    EXPECT_EQ(f.ws->startup.feetShortMenu, 0);
    Profile reread(f.path);
    EXPECT_EQ(reread.GetInt("General", "Language"), 1);
    EXPECT_EQ(reread.GetInt("General", "LanguageRegister"), 1);
}

TEST(Language, RegisteredLanguageIsNotAskedAgain)
{
    Fixture f(kRegisteredEnglish);
    const StartupResult r = RunStartup(*f.ws, "", f.ui, f.windows);
    EXPECT_FALSE(r.askedLanguage);
    EXPECT_TRUE(f.ui.Calls().empty());
    EXPECT_EQ(f.ws->startup.language, -1);
    // A registered English language is not the first-run answer: no feet units.
    EXPECT_EQ(f.ws->startup.feetShortMenu, 0);
}

TEST(Language, LanguageNeitherEnglishNorJapaneseAsksAgain)
{
    // Language 0 is neither English (-1) nor Japanese (1), so the question comes back although the
    // language is registered.
    Fixture f("[General]\nLanguageRegister=1\nLanguage=0\n");
    f.ui.ExpectTwoChoice("Select the language !", 2);
    EXPECT_TRUE(RunStartup(*f.ws, "", f.ui, f.windows).askedLanguage);
    EXPECT_EQ(f.ws->startup.language, 1);
    Profile reread(f.path);
    EXPECT_EQ(reread.GetInt("General", "Language"), 1);
}

TEST(Language, CompleteMenuIsRead)
{
    // COMPLETEMENU sets `fullMenu`; with English and no feet menu it selects the full English
    // menu.
    Fixture f("[General]\nLanguageRegister=1\nLanguage=-1\nCOMPLETEMENU=1\n");
    RunStartup(*f.ws, "", f.ui, f.windows);
    const StartupValues& s = f.ws->startup;
    EXPECT_EQ(s.fullMenu, 1);
    EXPECT_EQ(ChooseMenuResource(s.language, s.feetShortMenu, s.acquisitionMode, s.fullMenu), kMenuFullEnglish);
}

// ---------------------------------------------------------------------------------------------

TEST(Resources, MenuAndToolbarOverAllCombinations)
{
    // Covers all 24 combinations of the inputs, with language 0 standing for any language that is
    // neither English nor Japanese.
    for (int language : {1, -1, 0}) {
        for (int feet : {0, 1}) {
            for (int acq : {0, 1}) {
                for (int full : {0, 1}) {
                    // The trace prints the four values run together, such as "-1101".
                    SCOPED_TRACE(::testing::Message() << language << feet << acq << full);
                    // The menu rule: only English (-1) gets English menus, and the feet short menu
                    // wins over acquisition or full. So (-1,1,1,1) gives the short menu, and
                    // (0,1,0,0) gives the default menu.
                    int menu = kMenuDefault;
                    if (language == -1 && feet == 1) {
                        menu = kMenuShortEnglish;
                    } else if (language == -1 && (acq == 1 || full == 1)) {
                        menu = kMenuFullEnglish;
                    }
                    EXPECT_EQ(ChooseMenuResource(language, feet, acq, full), menu);
                    // The toolbar rule differs: any language except Japanese (1) gets English
                    // toolbars. So (0,1,0,0) gets the short English toolbar while its menu stays
                    // default.
                    int toolbar = kMenuDefault;
                    if (language != 1 && feet == 1) {
                        toolbar = kMenuShortEnglish;
                    } else if (language != 1 && (acq == 1 || full == 1)) {
                        toolbar = kMenuFullEnglish;
                    }
                    EXPECT_EQ(ChooseToolbarResource(language, feet, acq, full), toolbar);
                }
            }
        }
    }
    // Japanese with every flag set keeps the default toolbar.
    EXPECT_EQ(ChooseToolbarResource(1, 1, 1, 1), kMenuDefault);
}

TEST(Resources, QkwMenuIsClamped)
{
    // The range is 1..7: 0 and -3 rise to 1, 9 drops to 7, and 4 is kept.
    EXPECT_EQ(ClampQkwMenu(0), 1);
    EXPECT_EQ(ClampQkwMenu(-3), 1);
    EXPECT_EQ(ClampQkwMenu(9), 7);
    EXPECT_EQ(ClampQkwMenu(4), 4);
}

// ---------------------------------------------------------------------------------------------

TEST(Placement, AcquisitionModeIsFixed)
{
    // The section is written "[general]" in lower case and is still read, as the normal-mode
    // result below shows.
    Profile p = Profile::FromText("[general]\nWindowX=5\nWindowY=6\nWindowW=1000\nWindowH=700\n");
    StartupValues s;
    s.acquisitionMode = 1;
    // Acquisition mode ignores the stored placement and uses a fixed 810 x 580 frame at the
    // origin.
    EXPECT_EQ(ChooseFramePlacement(s, p), (ScreenRect{0, 0, 810, 580}));
    s.acquisitionMode = 0;
    EXPECT_EQ(ChooseFramePlacement(s, p), (ScreenRect{5, 6, 1000, 700}));
}

TEST(Placement, DefaultsAndUnparsableKeys)
{
    StartupValues s;
    // With an empty profile every key takes its default: 110, 138, 768 x 537.
    EXPECT_EQ(ChooseFramePlacement(s, Profile::FromText("")), (ScreenRect{110, 138, 768, 537}));
    // Section names ignore case; a value that does not parse leaves the default.
    Profile p = Profile::FromText("[General]\nWindowX=abc\nWindowW=900\n");
    // WindowX "abc" leaves x at its default of 110, while the valid WindowW=900 still applies.
    EXPECT_EQ(ChooseFramePlacement(s, p), (ScreenRect{110, 138, 900, 537}));
}

TEST(Placement, OffScreenRectangleIsClamped)
{
    const ScreenRect area{0, 0, 1280, 1024};
    // A rectangle already inside the work area is returned unchanged.
    EXPECT_EQ(ClampToWorkArea({110, 138, 768, 537}, area), (ScreenRect{110, 138, 768, 537}));
    // A right edge past 1280 moves x to 1280 - 768 = 512; a negative y rises to the top edge, 0.
    EXPECT_EQ(ClampToWorkArea({5000, -400, 768, 537}, area), (ScreenRect{512, 0, 768, 537}));
    // Extreme coordinates near the int limits: the 4000 width shrinks to the 1280 area and x goes
    // to 0. The 10 height rises to kMinFrameHeight, placed against the bottom at 1024 -
    // kMinFrameHeight.
    EXPECT_EQ(ClampToWorkArea({-2000000000, 2000000000, 4000, 10}, area),
              (ScreenRect{0, 1024 - kMinFrameHeight, 1280, kMinFrameHeight}));
    // A work area that is not at the origin (a panel on the left).
    EXPECT_EQ(ClampToWorkArea({0, 0, 100, 100}, {64, 0, 1216, 1024}),
              (ScreenRect{64, 0, kMinFrameWidth, kMinFrameHeight}));
    // Unknown display: only the minimum size.
    EXPECT_EQ(ClampToWorkArea({-50, -50, 10, 10}, {}), (ScreenRect{-50, -50, kMinFrameWidth, kMinFrameHeight}));
}

// ---------------------------------------------------------------------------------------------

TEST(Modules, ItemsFollowNModule)
{
    const CommandTable table = BuildCommandTable();
    const std::array<std::string, 6> names{"a", "b", "c", "d", "e", "f"};
    // Builds the default menu and prunes the full menus (false) before adding the module items. It
    // then keeps only ids from cmd::kModuleFirst on, so the menu's own module commands are not
    // counted.
    auto ids = [&](int n) {
        MenuBarModel model = table.BuildMenuBar(kMenuDefault, -1);
        PruneFullMenus(model, false);
        AddModuleItems(model, n, names);
        std::vector<int> out;
        for (const MenuNode& item : model.Find("module")->children)
            if (item.id >= cmd::kModuleFirst) out.push_back(item.id);  // after the module commands
        return out;
    };
    // The items take consecutive ids, one per requested module.
    EXPECT_EQ(ids(2), (std::vector<int>{61446, 61447}));
    // Nine modules are asked for, but only six names exist, so six items are added.
    EXPECT_EQ(ids(9), (std::vector<int>{61446, 61447, 61448, 61449, 61450, 61451}));
    EXPECT_TRUE(ids(-1).empty());

    MenuBarModel model = table.BuildMenuBar(kMenuDefault, -1);
    AddModuleItems(model, 1, names);
    // An item's text is the matching entry of `names`.
    EXPECT_EQ(model.Find("module")->children.back().text, "a");
    // The short menu has no Module menu: nothing is added anywhere.
    MenuBarModel shortMenu = table.BuildMenuBar(kMenuShortEnglish, -1);
    AddModuleItems(shortMenu, 3, names);
    EXPECT_EQ(shortMenu.Find("module"), nullptr);
}

// ---------------------------------------------------------------------------------------------

TEST(Acquisition, CancelledPcStartDialogLeavesAcquisitionMode)
{
    // Cancelling the PC start dialog still shows the splash (splashMode 1). It then drops
    // acquisition mode and builds no mode, though the acquisition manager itself exists, and
    // requests no line to open.
    Fixture f(kRegisteredEnglish);
    f.ui.CancelDialog("CAcquisitionMenuPcDlg");
    const StartupResult r = RunStartup(*f.ws, "DataAcquisition", f.ui, f.windows);
    EXPECT_EQ(r.splashMode, 1);
    EXPECT_EQ(f.windows.shown, std::vector<std::string>{"splash"});
    EXPECT_EQ(f.ws->startup.acquisitionMode, 0);
    ASSERT_TRUE(f.ws->acquisitionManager);
    EXPECT_EQ(f.ws->acquisitionManager->Mode(), nullptr);
    EXPECT_EQ(f.ws->survey.openLineRequest, 0);
}

TEST(Acquisition, PcStartDialogPresetsChoiceOneAndBuildsTheChosenMethod)
{
    Fixture f(kRegisteredEnglish);
    // "#4" answers with choice 4, while the dialog was shown with choice 1 preset, whose text is
    // checked below. The welcome message is the one this choice brings up.
    f.ui.AnswerDialog("CAcquisitionMenuPcDlg", {{"Choice", "#4"}});
    f.ui.ExpectMessage("Welcome to seismic refraction survey !");
    RunStartup(*f.ws, "DataAcquisition", f.ui, f.windows);
    EXPECT_EQ(f.ui.Calls()[0].Shown("Choice"), "Open existed file list(*.xml)");
    EXPECT_EQ(f.ws->startup.acquisitionMode, 1);
    ASSERT_NE(f.ws->acquisitionManager->Mode(), nullptr);
    EXPECT_EQ(f.ws->acquisitionManager->surveyType, 4);
    // FinishStartPanel returns false and acquisition mode stays on when a mode was built.
    EXPECT_FALSE(FinishStartPanel(*f.ws, f.windows));
    EXPECT_EQ(f.ws->startup.acquisitionMode, 1);
}

TEST(Acquisition, BuildingAModeReadsTheInstrumentSettings)
{
    Fixture f("[General]\nLanguageRegister=1\nLanguage=-1\nNextID=57\nLineName=3\n");
    f.ui.AnswerDialog("CAcquisitionMenuPcDlg", {{"Choice", "#4"}});
    f.ui.ExpectMessage("Welcome to seismic refraction survey !");
    RunStartup(*f.ws, "DataAcquisition", f.ui, f.windows);
    EXPECT_EQ(f.ws->acquisitionDevice.NextID, 57);
    EXPECT_EQ(f.ws->acquisitionManager->lineIndex, 4);  // the stored line, then the next one
}

TEST(Acquisition, PcStartDialogOpenLine)
{
    // QKWMenu 9 is clamped to 7 and becomes the survey type. Choice 1 only sets the open-line
    // request and builds no mode.
    Fixture f("[General]\nLanguageRegister=1\nLanguage=-1\nQKWMenu=9\n");
    f.ui.AnswerDialog("CAcquisitionMenuPcDlg", {{"Choice", "#1"}});
    RunStartup(*f.ws, "DataAcquisition", f.ui, f.windows);
    EXPECT_EQ(f.ws->survey.openLineRequest, 1);
    EXPECT_EQ(f.ws->startup.qkwMenu, 7);
    EXPECT_EQ(f.ws->acquisitionManager->surveyType, 7);
    EXPECT_EQ(f.ws->acquisitionManager->Mode(), nullptr);
}

// Cancel takes the type the menu shows, as OK does: the acquisition screen with its keys.
TEST(Acquisition, CancelledInstrumentMenuKeepsTheShownMethod)
{
    // QKWMenu 0 is clamped to 1, and Cancel still builds the mode for type 1.
    Fixture f("[General]\nLanguageRegister=1\nLanguage=-1\nQKWMenu=0\n");
    f.ui.CancelDialog("CAcquisitionMenuDlg");
    RunStartup(*f.ws, "DataAcquisitionONQKW", f.ui, f.windows);
    EXPECT_EQ(f.ws->startup.qkwMenu, 1);
    EXPECT_EQ(f.ws->acquisitionManager->surveyType, 1);
    EXPECT_NE(f.ws->acquisitionManager->Mode(), nullptr);
    EXPECT_EQ(f.ws->acquisitionStartupValue, 0);  // English with the instrument menu
    EXPECT_FALSE(FinishStartPanel(*f.ws, f.windows));
    EXPECT_EQ(f.ws->startup.acquisitionMode, 1);
}

// "No data acquisition": once the splash's time is over, the frame shows the normal screen.
TEST(Acquisition, NoDataAcquisitionOnTheInstrumentMenuEndsInTheNormalScreen)
{
    Fixture f(kRegisteredEnglish);
    // Survey type 0 keeps acquisition mode through startup; only FinishStartPanel drops it,
    // returning true and adding the normal screen after the splash.
    f.ui.AnswerDialog("CAcquisitionMenuDlg", {{"Survey type", "#0"}});
    RunStartup(*f.ws, "DataAcquisitionONQKW", f.ui, f.windows);
    EXPECT_EQ(f.ws->startup.acquisitionMode, 1);
    EXPECT_TRUE(FinishStartPanel(*f.ws, f.windows));
    EXPECT_EQ(f.ws->startup.acquisitionMode, 0);
    EXPECT_EQ(f.windows.shown, (std::vector<std::string>{"splash", "normal screen"}));
}

TEST(Acquisition, InstrumentMenuIsPresetWithTheStoredMethod)
{
    // In Japanese, the dialog is preset with the stored method's name and the welcome text is
    // Japanese; answer 5 becomes the survey type.
    Fixture f("[General]\nLanguageRegister=1\nLanguage=1\nQKWMenu=3\n");
    f.ui.AnswerDialog("CAcquisitionMenuDlg", {{"Survey type", "#5"}});
    f.ui.ExpectMessage("微動アレイ探査へようこそ !");
    RunStartup(*f.ws, "DataAcquisitionONQKW", f.ui, f.windows);
    EXPECT_EQ(f.ui.Calls()[0].Shown("Survey type"), "2次元表面波探査");
    EXPECT_EQ(f.ws->acquisitionManager->surveyType, 5);
    ASSERT_NE(f.ws->acquisitionManager->Mode(), nullptr);
    EXPECT_EQ(f.ws->acquisitionStartupValue, 1);  // Japanese keeps it
}

TEST(Acquisition, Qd7000ChoiceAndCancel)
{
    {
        // The QD7000 dialog shows the stored choice (QD7000Menu=1) preset. Answer 0 then gives the
        // start panel (splashMode 0), survey type 8 and a built mode, and rewrites QD7000Menu on
        // disk as 0.
        Fixture f("[General]\nLanguageRegister=1\nLanguage=-1\nQD7000Menu=1\n");
        f.ui.AnswerDialog("CSurfaceWaveStartDlg", {{"Wizard", "#0"}});
        const StartupResult r = RunStartup(*f.ws, "DataAcquisitionQD7000", f.ui, f.windows);
        EXPECT_EQ(f.ui.Calls()[0].Shown("Wizard"), "Passive Source (Micro-tremor) 1D MAM");
        EXPECT_EQ(r.splashMode, 0);
        EXPECT_EQ(f.windows.shown, std::vector<std::string>{"panel"});
        EXPECT_EQ(f.ws->acquisitionManager->surveyType, 8);
        EXPECT_NE(f.ws->acquisitionManager->Mode(), nullptr);
        EXPECT_EQ(Profile(f.path).GetInt("General", "QD7000Menu"), 0);
        EXPECT_FALSE(FinishStartPanel(*f.ws, f.windows));
        // Bar A carries the wizard's prompt; Enter opens a record.
        const std::string prompt = "Press Enter key to start Surface Wave Analysis Wizard.";
        EXPECT_EQ(ModeTexts(*f.ws).prompt, prompt);
        EXPECT_NE(CAcquisitionDevice::KeyBarText(kLanguageEnglish, false, prompt).find(prompt), std::string::npos);
        // The fake services record each service call by name, so a single StepMode can be shown to
        // open a SEG-2 record and do nothing else.
        FakeModeServices services;
        f.ws->acquisitionManager->Attach(MakeModeContext(*f.ws, &services));
        f.ws->acquisitionManager->StepMode();
        EXPECT_EQ(services.calls, std::vector<std::string>{"OpenSeg2Record"});
    }
    {
        Fixture f(kRegisteredEnglish);
        // Cancelling the QD7000 dialog leaves acquisition mode with no mode built.
        f.ui.CancelDialog("CSurfaceWaveStartDlg");
        RunStartup(*f.ws, "DataAcquisitionQD7000", f.ui, f.windows);
        EXPECT_EQ(f.ws->startup.acquisitionMode, 0);
        EXPECT_EQ(f.ws->acquisitionManager->Mode(), nullptr);
    }
}

TEST(Acquisition, NormalModeShowsTheStartPanelAndAsksNothingMore)
{
    Fixture f(kRegisteredEnglish);
    const StartupResult r = RunStartup(*f.ws, "", f.ui, f.windows);
    EXPECT_EQ(r.splashMode, 0);
    // Normal mode creates no acquisition manager at all, unlike each acquisition start above.
    EXPECT_EQ(f.ws->acquisitionManager, nullptr);
    EXPECT_FALSE(FinishStartPanel(*f.ws, f.windows));
}

}  // namespace
}  // namespace velk
