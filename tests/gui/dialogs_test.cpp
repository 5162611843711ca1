// The shell's dialog windows in this process, on a virtual display of their own.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/init.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dialogs/app/brand_windows.h"
#include "formats/file_roads.h"
#include "platform/choose_folder.h"
#include "platform/language.h"
#include "toolkit/form_dlg.h"
#include "toolkit/progress_dlg.h"
#include "toolkit/two_choice_dlg.h"
#include "toolkit/ui_script.h"
#include "toolkit/wx_uihost.h"
#include "gui_support.h"
#include "platform/language.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using namespace velk::gui;

// The toolkit, started once for the process on a display of its own and ended before exit. The
// display is the smallest screen the dialogs must fit, 1024 x 768.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        display_ = std::make_unique<PrivateDisplay>("1024x768x24");
        if (!display_->Ok()) return;
        ::setenv("DISPLAY", display_->Name().c_str(), 1);
        static char name[] = "gui_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp());
        ready_ = wxEntryStart(argc, argv);
        if (ready_) wxTheApp->CallOnInit();
    }
    void TearDown() override
    {
        if (ready_) wxEntryCleanup();
        ready_ = false;
        display_.reset();
    }
    static bool Ready() { return ready_; }
    static const std::string& Display() { return display_->Name(); }

private:
    static inline std::unique_ptr<PrivateDisplay> display_;
    static inline bool ready_ = false;
};

[[maybe_unused]] ::testing::Environment* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WxEnvironment::Ready()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
    }
};

template <class T>
T* FindChild(wxWindow* parent)
{
    for (wxWindow* child : gui::Descendants(parent)) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

TEST_F(Dialogs, TwoChoiceKeys)
{
    auto* dlg = new CTwoChoiceDlg(nullptr, "Select the language !", 1, "English", "Japanese");
    EXPECT_EQ(dlg->GetTitle(), "Velkarine");
    EXPECT_EQ(dlg->FirstButton()->GetLabel(), "English");
    EXPECT_EQ(dlg->SecondButton()->GetLabel(), "Japanese");
    dlg->Show();
    Settle();
    EXPECT_EQ(dlg->Choice(), 1);
    EXPECT_TRUE(dlg->HandleKey(WXK_RIGHT));
    EXPECT_EQ(dlg->Choice(), 2);
    EXPECT_TRUE(dlg->HandleKey(WXK_RETURN));
    EXPECT_EQ(dlg->Choice(), 2);
    EXPECT_TRUE(dlg->HandleKey(WXK_LEFT));
    EXPECT_TRUE(dlg->HandleKey(WXK_RETURN));
    EXPECT_EQ(dlg->Choice(), 1);
    // Escape is the second button: at the language question it answers "Japanese".
    EXPECT_TRUE(dlg->HandleKey(WXK_ESCAPE));
    EXPECT_EQ(dlg->Choice(), 2);
    EXPECT_FALSE(dlg->HandleKey('A'));
    dlg->Destroy();

    auto* second = new CTwoChoiceDlg(nullptr, "?", 2, "A", "B");
    EXPECT_EQ(second->Choice(), 2);
    second->Destroy();
    Settle();
}

// A question whose Yes replaces data, asked through the one call, opens the program's own box
// with the focus on No and shows its whole text, wrapped: the longest questions in English and
// in Japanese (written without spaces), and one with a long path.
TEST_F(Dialogs, AReplacingQuestionShowsItsWholeTextWithTheFocusOnNo)
{
    const std::string path = "/home/field/2026-11-30 refraction line 3/shots of the second spread/shot-0875.vs";
    struct Question {
        int language;
        std::string text;
    };
    const Question questions[] = {
        {-1, "The traces carry several delays (0.0 to 20.0 msec). Write the pre-trigger 20.0 msec into every trace ?"},
        {-1, "The traveltime data already holds picks of shots in this file list.\nReplace them with automatic picks ?\n"
             "(No: keep them and pick only the other shots)"},
        {-1, path + " is not a traveltime data file.\nReplace it?"},
        {kLanguageJapanese, "トレースの遅延時間が複数あります (0.0～20.0 msec)。すべてのトレースにプリトリガー 20.0 msec を書き込みますか ?"},
        {kLanguageJapanese, "この記録には 3 ショットのトレースがあり、それぞれに震源位置があります。\n"
                            "すべてのトレースに震源位置 50.00 m を書き込みますか ?"},
        {kLanguageJapanese, "走時データにはこのファイルリストの震源の読み取り値が既にあります。\n"
                            "自動読み取りで置き換えますか ?\n(いいえ: それらを残して他の震源だけを読み取ります)"},
    };
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    int shot = 0;
    for (const Question& q : questions) {
        SCOPED_TRACE(q.text);
        UiScript script("answer window Yes");
        WxUiHost ui;
        int language = q.language;
        ui.SetLanguageSource(&language);
        ui.SetScript(&script);
        bool seen = false;
        ui.SetWindowAnswerHold([&] {
            if (seen) return false;
            seen = true;
            auto* box = dynamic_cast<CTwoChoiceDlg*>(ui.InnermostWindow());
            if (!box) {
                ADD_FAILURE() << "the question is not the program's own box";
                return false;
            }
            EXPECT_EQ(box->FirstButton()->GetLabel(), wxString::FromUTF8(Msg(language, "Yes", "はい")));
            EXPECT_EQ(box->SecondButton()->GetLabel(), wxString::FromUTF8(Msg(language, "No", "いいえ")));
            EXPECT_EQ(wxWindow::FindFocus(), box->SecondButton()) << "the focus is on No";
            EXPECT_EQ(box->Choice(), 2);
            // The whole text, in its own words, and every line as wide as the text shows.
            const wxStaticText* text = box->Text();
            const wxString shown = text->GetLabel();
            wxString words = shown, asked = wxString::FromUTF8(q.text);
            words.Replace("\n", "");
            words.Replace(" ", "");
            words.Replace(wxString::FromUTF8("\u00A0"), "");  // a number's blank before its unit
            asked.Replace("\n", "");
            asked.Replace(" ", "");
            EXPECT_EQ(words, asked);
            const wxSize area = text->GetSize();
            int height = 0;
            for (const wxString& line : wxSplit(shown, '\n', '\0')) {
                const wxSize extent = text->GetTextExtent(line.empty() ? wxString("M") : line);
                EXPECT_LE(extent.GetWidth(), area.GetWidth()) << line;
                height += extent.GetHeight();
            }
            EXPECT_LE(height, area.GetHeight());
            // Wrapped to a sensible width: no wider than about sixty characters.
            EXPECT_LE(area.GetWidth(), 62 * box->GetCharWidth());
            // The text and both buttons lie inside the box, the buttons below the text, and the
            // box on the screen.
            const wxRect client(box->GetClientSize());
            EXPECT_TRUE(client.Contains(text->GetRect()));
            for (const wxButton* b : {box->FirstButton(), box->SecondButton()}) {
                EXPECT_TRUE(b->IsShown());
                EXPECT_TRUE(client.Contains(b->GetRect()));
                EXPECT_GE(b->GetPosition().y, text->GetRect().GetBottom());
            }
            EXPECT_TRUE(screen.Contains(box->GetScreenRect()));
            if (shot < 6) {
                box->Move(0, 0);
                wxTheApp->Yield(true);
                const std::string picture = ShotPath("replacing-question-" + std::to_string(++shot) + ".png");
                if (Screenshot(WxEnvironment::Display(), picture)) std::cout << "[ screenshot ] " << picture << '\n';
            }
            return false;
        });
        EXPECT_EQ(ui.AskBeforeReplacing(q.text), MsgResult::Yes);
        EXPECT_TRUE(seen);
    }
}

// A box without an icon answered "window OK" by the script shows without one: the toolkit is
// not asked for an icon it does not know.
TEST_F(Dialogs, ScriptedBoxWithoutIconInAWindow)
{
    static int failures = 0;
    const wxAssertHandler_t previous =
        wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++failures; });
    UiScript script("answer window OK");
    WxUiHost ui;
    ui.SetScript(&script);
    EXPECT_EQ(ui.Message("No icon", MsgButtons::OkCancel, MsgIcon::None), MsgResult::Ok);
    wxSetAssertHandler(previous);
    EXPECT_EQ(failures, 0);
}

TEST_F(Dialogs, ProgressFillsExactly)
{
    auto* dlg = new CProgressDlg(nullptr, ProgressCaption(-1));
    EXPECT_EQ(dlg->GetTitle(), "Now calculating !");
    dlg->SetRange(24);
    for (int i = 0; i < 24; ++i) dlg->StepIt();
    EXPECT_EQ(dlg->Position(), 24);
    EXPECT_EQ(dlg->Range(), 24);
    dlg->StepIt();  // one too many leaves the bar full
    EXPECT_EQ(dlg->Position(), 24);
    dlg->SetText(" Calculation : 24 ");
    dlg->Destroy();
    EXPECT_EQ(ProgressCaption(1), wxString::FromUTF8("計算中です !"));
    Settle();
}

TEST_F(Dialogs, FormTakesValuesThroughTheFieldChecks)
{
    int skip = 1;
    int choice = 0;
    DialogRequest request("CSampleSkipDlg", "Sample skip");
    request.Int("Skip", skip, 1, 1024).Label("Skip=");
    request.Choice("File", choice, {"New file", "Append to present data"});
    request.Load();
    auto* dlg = new CFormDlg(nullptr, request, -1);
    auto* text = FindChild<wxTextCtrl>(dlg);
    auto* radio = FindChild<wxRadioBox>(dlg);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(text->GetValue(), "1");
    EXPECT_EQ(radio->GetCount(), 2u);

    text->SetValue("2000");
    const wxString error = dlg->TakeValues();
    EXPECT_TRUE(error.StartsWith("Skip=: ")) << error;
    EXPECT_EQ(skip, 1);

    text->SetValue("4");
    radio->SetSelection(1);
    EXPECT_EQ(dlg->TakeValues(), "");
    request.Commit();
    EXPECT_EQ(skip, 4);
    EXPECT_EQ(choice, 1);
    dlg->Destroy();

    // A form longer than the screen scrolls its fields and keeps its buttons.
    std::vector<float> values(60, 1.0f);
    DialogRequest tall("CTallForm", "Tall form");
    for (size_t i = 0; i < values.size(); ++i) tall.Float("Value " + std::to_string(i + 1), values[i]);
    tall.Load();
    auto* form = new CFormDlg(nullptr, tall, -1);
    form->Show();
    Settle();
    ExpectOnScreen(form);
    form->Destroy();
    Settle();
}

// A narrow form is as wide as the title bar needs to show its title whole (in bold, beside the
// window's icon and buttons): "Open data file" in both languages.
TEST_F(Dialogs, NarrowFormsKeepTheirTitlesWhole)
{
    for (const int language : {kLanguageEnglish, kLanguageJapanese}) {
        COpenDataFileDlg open;
        DialogRequest request = open.Request(language);
        request.Load();
        auto* form = new CFormDlg(nullptr, request, language);
        wxFont bold = form->GetFont();
        bold.MakeBold();
        int title = 0;
        int height = 0;
        form->GetTextExtent(form->GetTitle(), &title, &height, nullptr, nullptr, &bold);
        EXPECT_EQ(form->GetTitle().utf8_string(), language == kLanguageEnglish ? "Open data file" : "データファイルを開く");
        EXPECT_GE(form->GetSize().x, title + 100) << language;
        EXPECT_NE(form->FindWindow(wxID_CANCEL), nullptr) << "Cancel, which Escape and the close box press";
        form->Destroy();
    }
    Settle();
}

// Keys typed into the folder chooser once it is on screen, one a tick (a key with Ctrl held is
// given as -key); a chooser still open after the last key is cancelled (the test then fails
// instead of hanging).
class FolderKeys : public wxTimer {
public:
    FolderKeys(const WxUiHost& ui, std::vector<int> keys) : ui_(ui), keys_(std::move(keys)) { StartOnce(300); }
    bool Finished() const { return next_ >= keys_.size() && !stuck_; }

private:
    void Notify() override
    {
        auto* chooser = dynamic_cast<wxDirDialog*>(ui_.InnermostWindow());
        StartOnce(next_ >= keys_.size() ? 1500 : 250);
        if (!chooser) return;
        if (next_ >= keys_.size()) {
            stuck_ = true;
            chooser->EndModal(wxID_CANCEL);
            return;
        }
        const int key = keys_[next_++];
        sim_.Char(std::abs(key), key < 0 ? wxMOD_CONTROL : wxMOD_NONE);
    }

    const WxUiHost& ui_;
    std::vector<int> keys_;
    size_t next_ = 0;
    bool stuck_ = false;
    wxUIActionSimulator sim_;
};

// The folder chooser opens on a folder (the one it is given, else the working folder), never
// on the toolkit's recent places: a folder name typed into its location field (Ctrl+L) and
// Return take that folder, also when it holds sub-folders (which the field completes the name into).
TEST_F(Dialogs, FolderChooserOpensOnAFolderAndTakesATypedName)
{
    testing::TempFolder folder;
    std::filesystem::create_directories(folder.File("typed"));
    std::filesystem::create_directories(folder.File("data/qkaa_cmp"));
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path());
    WxUiHost ui;
    for (const std::vector<int>& keys : {std::vector<int>{-'l', 't', 'y', 'p', 'e', 'd', WXK_RETURN},
                                         std::vector<int>{-'l', 'd', 'a', 't', 'a', WXK_RETURN}})
    for (const std::string& start : {folder.Path(), std::string()}) {
        FolderKeys feeder(ui, keys);
        const std::optional<std::string> got = ui.BrowseFolder(FolderRequest{kChooseFolderTitle, start});
        EXPECT_TRUE(feeder.Finished()) << start;
        EXPECT_EQ(got.value_or("(cancelled)"), folder.File(keys[1] == 't' ? "typed" : "data")) << start;
        Settle();
    }
    std::filesystem::current_path(cwd);
}

TEST_F(Dialogs, WindowsOnScreen)
{
    const BuildInfo build{"0.1.0 (test)", "2026-01-01"};
    auto* panel = new CStartPanel(CStartPanel::Kind::StartPanel, -1, build);
    panel->Move(0, 0);
    panel->Show();
    auto* splash = new CStartPanel(CStartPanel::Kind::AcquisitionSplash, 1, build);
    splash->Move(0, 300);
    splash->Show();
    auto* about = new CAboutDlg(nullptr, 1, build);
    about->Move(560, 0);
    about->Show();
    auto* two = new CTwoChoiceDlg(nullptr, "Select the language !", 1, "English", "Japanese");
    two->Move(560, 330);
    two->Show();
    int type = 2;
    std::string welcome = "Welcome to the Torvane-QKW and Tarnhold ! Select data acquisition menu";
    DialogRequest request("CAcquisitionMenuPcDlg", "QKW Menu on PC");
    request.String("Welcome", welcome).ReadOnly();
    request.Choice("Choice", type, {"Working without menu", "Open existed file list(*.xml)",
                                    "1D surface-wave method", "2D surface-wave method",
                                    "Seismic refraction method"});
    request.Load();
    auto* form = new CFormDlg(nullptr, request, -1);
    form->Move(560, 480);
    form->Show();
    auto* progress = new CProgressDlg(nullptr, ProgressCaption(1));
    progress->Move(0, 620);
    progress->SetRange(10);
    for (int i = 0; i < 4; ++i) progress->StepIt();
    progress->SetText(" BPF calculation : trace = 4 ");
    Settle();
    for (wxWindow* w : std::initializer_list<wxWindow*>{panel, splash, about, two, form, progress}) {
        EXPECT_TRUE(w->IsShown());
    }
    const std::string shot = ShotPath("dialogs.png");
    if (Screenshot(WxEnvironment::Display(), shot)) std::cout << "[ screenshot ] " << shot << '\n';
    for (wxWindow* w : std::initializer_list<wxWindow*>{panel, splash, about, two, form, progress}) w->Destroy();
    Settle();
}

}  // namespace
}  // namespace velk
