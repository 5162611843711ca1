/*
 * Turns the command line, the profile and the start dialogs into the workspace's start-up values
 * before the frame exists, and picks the menu, toolbar and frame placement from them. RunStartup
 * drives the steps in order: the first word's switches, the language question, the full-menu flag,
 * then either the start panel or, in acquisition mode, the manager, the splash and a start dialog.
 * After every dialog it checks UiHost::Closing, so a closing program stops asking, building and
 * writing. FinishStartPanel runs later, on the panel's timer, and may leave acquisition mode;
 * RunStartup, and FinishStartPanel when it leaves the mode, set the acquisition screen flag from
 * the mode.
 */
#include "app/startup.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/settings_io.h"
#include "app/command_table.h"
#include "acquisition/start_dialogs.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "platform/uihost.h"

namespace velk {

namespace {

// A substring test, so a switch anywhere in the word counts: "xDataAcquisitionONQKW" carries two
// switches.
bool Contains(const std::string& word, const char* part) { return word.find(part) != std::string::npos; }

// Only the three switches that set a value on their own; a word holding just QD7000 is not a
// switch word and is taken as a file.
bool CarriesSwitch(const std::string& word)
{
    return Contains(word, kSwitchAcquisition) || Contains(word, kSwitchInstrumentMenu) ||
           Contains(word, kSwitchFeet);
}

// A directory, a missing path or an empty string is not a file, so a folder named like a switch
// word still reads as switches.
bool IsExistingFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The placement keys live in this section; the language, menu and QD7000/QKW keys are read without
// one.
constexpr const char* kFrameSection = "general";

// The mode is built in the workspace's context (CreateMode reads the instrument settings and
// the line index first, so that NextID and the measuring conditions survive a restart), then
// welcomes the user.
void CreateModeWithSettings(Workspace& ws, CAcquisitionManager& manager)
{
    (void)ws;
    // Mode() can be null after CreateMode, so the welcome goes only to a mode that exists.
    manager.CreateMode();
    if (CAcquisitionMode* mode = manager.Mode()) mode->Welcome();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ParseCommandLine(StartupValues& startup, const std::string& firstWord)
{
    // QD7000 counts only beside DataAcquisition; without it the sub-mode stays off.
    if (Contains(firstWord, kSwitchAcquisition)) {
        startup.acquisitionMode = 1;
        if (Contains(firstWord, kSwitchQd7000)) startup.qd7000SubMode = 1;
    }
    if (Contains(firstWord, kSwitchInstrumentMenu)) startup.instrumentMenu = 1;
    if (Contains(firstWord, kSwitchFeet)) startup.feetShortMenu = 1;
}

ProgramArguments SplitCommandLine(const std::vector<std::string>& args)
{
    ProgramArguments line;
    if (args.empty()) return line;
    const std::string& first = args[0];
    // A word with no switch is taken as the file even when no such file exists.
    if (IsExistingFile(first) || !CarriesSwitch(first)) {
        line.fileToOpen = first;
        return line;
    }
    line.firstWord = first;
    // Words after the second are ignored.
    if (args.size() > 1) line.fileToOpen = args[1];
    return line;
}

// ---------------------------------------------------------------------------------------------

bool RunLanguageStep(StartupValues& startup, Profile& profile, UiHost& ui)
{
    // The current start-up values are the defaults: a key missing from the profile leaves them,
    // and whatever is read is stored back.
    int32_t reg = startup.languageRegister;
    int32_t language = startup.language;
    ReadSettingInt(profile, "LanguageRegister", reg);
    ReadSettingInt(profile, "Language", language);
    startup.languageRegister = reg;
    startup.language = language;
    // Already registered with one of the two known languages: no question and nothing written.
    if (reg != 0 && (language == kLanguageJapanese || language == kLanguageEnglish)) return false;

    const int answer = ui.TwoChoice(kLanguageQuestion, 1, "English", "Japanese");
    // The program was asked to end over the question: nothing is decided or written.
    if (ui.Closing()) return true;
    // Any answer other than 1 is taken as Japanese.
    if (answer == 1) {
        startup.language = kLanguageEnglish;
        // The flag also chooses the short English menu and toolbar later.
        startup.feetShortMenu = 1;
    } else {
        startup.language = kLanguageJapanese;
    }
    startup.languageRegister = 1;
    // Both at once: a run that ends without its shut-down must not leave a registered
    // language that is neither English nor Japanese.
    Profile::Batch batch(profile);
    WriteSettingInt(profile, "LanguageRegister", 1);
    WriteSettingInt(profile, "Language", startup.language);
    batch.Commit();
    return true;
}

void ReadFullMenuFlag(StartupValues& startup, const Profile& profile)
{
    int32_t full = startup.fullMenu;
    ReadSettingInt(profile, "COMPLETEMENU", full);
    startup.fullMenu = full;
}

// For example 0 becomes 1 and 12 becomes 7.
int ClampQkwMenu(int value) { return std::clamp(value, 1, 7); }

// ---------------------------------------------------------------------------------------------

int ChooseMenuResource(int language, int feetShortMenu, int acquisitionMode, int fullMenu)
{
    // Every language other than English, Japanese included, gets the default menu.
    if (language != kLanguageEnglish) return kMenuDefault;
    if (feetShortMenu == 1) return kMenuShortEnglish;
    if (acquisitionMode == 1 || fullMenu == 1) return kMenuFullEnglish;
    return kMenuDefault;
}

int ChooseToolbarResource(int language, int feetShortMenu, int acquisitionMode, int fullMenu)
{
    // Only Japanese is excluded here, so a language value that is neither follows the English
    // rules for the toolbar but not for the menu; for English and Japanese both functions agree.
    if (language == kLanguageJapanese) return kMenuDefault;
    if (feetShortMenu == 1) return kMenuShortEnglish;
    if (acquisitionMode == 1 || fullMenu == 1) return kMenuFullEnglish;
    return kMenuDefault;
}

// ---------------------------------------------------------------------------------------------

ScreenRect ChooseFramePlacement(const StartupValues& startup, const Profile& profile)
{
    // Acquisition mode ignores the saved placement.
    if (startup.acquisitionMode == 1) return {0, 0, 810, 580};
    // Each key is read on its own, so a partly saved placement mixes saved and default values.
    int32_t x = 110, y = 138, w = 768, h = 537;
    ReadSettingInt(profile, kFrameSection, "WindowX", x);
    ReadSettingInt(profile, kFrameSection, "WindowY", y);
    ReadSettingInt(profile, kFrameSection, "WindowW", w);
    ReadSettingInt(profile, kFrameSection, "WindowH", h);
    return {x, y, w, h};
}

// ---------------------------------------------------------------------------------------------

namespace {

// The acquisition screen is on exactly while acquisition mode holds.
void SyncAcquisitionScreen(Workspace& ws)
{
    // Run after every path of the steps, early returns included, so a Cancel that cleared
    // acquisition mode clears the screen flag too.
    ws.acquisitionDevice.acquisitionScreen = ws.startup.acquisitionMode == 1 ? 1 : 0;
}

StartupResult RunStartupSteps(Workspace& ws, const std::string& firstWord, UiHost& ui, StartupWindows& windows);

}  // namespace

StartupResult RunStartup(Workspace& ws, const std::string& firstWord, UiHost& ui, StartupWindows& windows)
{
    StartupResult result = RunStartupSteps(ws, firstWord, ui, windows);
    SyncAcquisitionScreen(ws);
    // Asked to end over a start-up window: the steps stopped there (or, over a question of the
    // mode's start, went on without windows).
    if (ui.Closing()) result.ended = true;
    return result;
}

namespace {

StartupResult RunStartupSteps(Workspace& ws, const std::string& firstWord, UiHost& ui, StartupWindows& windows)
{
    StartupResult result;
    StartupValues& s = ws.startup;
    Profile& profile = ws.profile();

    ParseCommandLine(s, firstWord);
    result.askedLanguage = RunLanguageStep(s, profile, ui);
    // Closing over the language question: no later step runs.
    if (ui.Closing()) return result;
    ReadFullMenuFlag(s, profile);

    // Normal mode: only the start panel; no manager is created.
    if (s.acquisitionMode != 1) {
        windows.ShowStartPanel();
        result.splashMode = 0;
        return result;
    }

    if (s.qd7000SubMode == 1) {
        CAcquisitionManager& manager = ws.CreateAcquisitionManager();
        int32_t menu = s.qd7000Menu;
        ReadSettingInt(profile, "QD7000Menu", menu);
        CSurfaceWaveStartDlg dlg;
        // The saved QD7000Menu is clamped to the dialog's two choices, 0 or 1.
        dlg.wizard = std::clamp(menu, 0, 1);
        const int wizard = dlg.Run(ui, s.language);
        if (ui.Closing()) return result;
        // A negative result is Cancel: the manager stays, with survey type 0, and both mode flags
        // drop.
        if (wizard < 0) {
            s.acquisitionMode = 0;  // Cancel: work without the acquisition screens
            s.qd7000SubMode = 0;
            manager.surveyType = 0;
        } else {
            // Choice 1 gives survey type 9 and choice 0 type 8; the choice is then kept as the
            // next run's preselection.
            manager.surveyType = wizard != 0 ? 9 : 8;
            CreateModeWithSettings(ws, manager);
            if (ui.Closing()) return result;
            menu = wizard;
        }
        windows.ShowStartPanel();
        result.splashMode = 0;
        // After Cancel the value read from the profile is written back as it was.
        s.qd7000Menu = menu;
        WriteSettingInt(profile, "QD7000Menu", menu);
        return result;
    }

    // Survey type from QKWMenu, clamped to 1..7, set before the splash and the dialogs.
    CAcquisitionManager& manager = ws.CreateAcquisitionManager();
    int32_t qkw = s.qkwMenu;
    ReadSettingInt(profile, "QKWMenu", qkw);
    s.qkwMenu = ClampQkwMenu(qkw);
    manager.surveyType = s.qkwMenu;
    windows.ShowAcquisitionSplash();
    result.splashMode = 1;

    if (s.instrumentMenu == 1) {
        CAcquisitionMenuDlg dlg;
        dlg.type = manager.surveyType;
        manager.surveyType = dlg.Run(ui, s.language);  // whichever button closed it
        if (ui.Closing()) return result;
        CreateModeWithSettings(ws, manager);  // builds a mode for 1..9 only
        if (s.language == kLanguageEnglish) ws.acquisitionStartupValue = 0;
    } else {
        s.instrumentMenu = 0;
        CAcquisitionMenuPcDlg dlg;
        dlg.choice = 1;
        const int choice = dlg.Run(ui, s.language);  // 0 after Cancel
        if (ui.Closing()) return result;
        // Cancel leaves acquisition mode while the manager and its type stay; FinishStartPanel
        // then sees the mode off and does nothing.
        if (choice == 0) {
            s.acquisitionMode = 0;
        } else if (choice == 1) {
            // No mode is built here: the survey is asked to open a line, and the manager keeps the
            // QKWMenu type.
            ws.survey.openLineRequest = 1;
        } else {
            manager.surveyType = choice;
            CreateModeWithSettings(ws, manager);
            manager.dataFolder.clear();
        }
    }
    return result;
}

}  // namespace

bool FinishStartPanel(Workspace& ws, StartupWindows& windows)
{
    StartupValues& s = ws.startup;
    // Normal mode and the QD7000 sub-mode were settled by RunStartup.
    if (s.acquisitionMode != 1 || s.qd7000SubMode == 1) return false;
    // A manager with a survey type keeps acquisition mode; a workspace with no manager falls
    // through and leaves it.
    if (ws.acquisitionManager && ws.acquisitionManager->surveyType != 0) return false;
    s.acquisitionMode = 0;
    SyncAcquisitionScreen(ws);
    windows.ShowNormalScreen();
    return true;
}

}  // namespace velk
