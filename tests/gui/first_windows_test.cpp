// The program's first windows under a window manager, as on a desktop: openbox runs on this
// test's own virtual display (so it manages no other test's windows). The language question
// and the start menu come up in sight, not under the start splash that is kept above, and the
// system's request to end (SIGTERM) over them ends the program at once.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>
#include <iostream>
#include <string>
#include <thread>

#include "gui_support.h"
#include "platform/profile.h"
#include "tools/test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velk {
namespace {

using namespace velk::gui;
using velk::testing::ReadFileText;
using velk::testing::TempFolder;
using velk::testing::WriteFileText;

// A connection to the test's display, and what it shows.
class Screen {
public:
    explicit Screen(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~Screen()
    {
        if (display_) XCloseDisplay(display_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool Ok() const { return display_ != nullptr; }

    // A window manager has announced itself on the root window.
    bool WindowManagerRunning() const
    {
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const int rc = XGetWindowProperty(display_, Root(), check, 0, 1, False, AnyPropertyType, &type, &format, &items,
                                          &after, &data);
        if (data) XFree(data);
        return rc == Success && items == 1;
    }

    // The viewable window titled `title`, or 0.
    Window Find(const std::string& title) const { return FindBelow(Root(), title); }

    // The window at (x, y) of the screen: the topmost viewable top-level window (a window
    // manager's frame, or a window of its own) that holds the point.
    Window TopAt(int x, int y) const
    {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window top = 0;
        if (!XQueryTree(display_, Root(), &rootReturn, &parent, &children, &count)) return 0;
        for (unsigned i = count; i-- > 0 && top == 0;) {  // bottom to top: from the end
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly)
                continue;
            if (x >= a.x && x < a.x + a.width + 2 * a.border_width && y >= a.y && y < a.y + a.height + 2 * a.border_width)
                top = children[i];
        }
        if (children) XFree(children);
        return top;
    }

    // The top-level window that holds `w` (its frame under a window manager).
    Window TopLevelOf(Window w) const
    {
        for (;;) {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, w, &rootReturn, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == rootReturn) return w;
            w = parent;
        }
    }

    // `w`'s rectangle on the screen.
    bool Rect(Window w, int& x, int& y, int& width, int& height) const
    {
        XWindowAttributes a;
        Window child = 0;
        if (!XGetWindowAttributes(display_, w, &a) || !XTranslateCoordinates(display_, w, Root(), 0, 0, &x, &y, &child))
            return false;
        width = a.width;
        height = a.height;
        return true;
    }

    // Every point of a grid over `w` (9 x 9, 4 pixels in from its edges) lies on the screen and
    // shows `w` itself: nothing covers any part of it, its OK button included.
    bool InSight(Window w, std::string& why) const
    {
        int x = 0, y = 0, width = 0, height = 0;
        if (!Rect(w, x, y, width, height)) return false;
        const Window own = TopLevelOf(w);
        const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
        const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
        for (int i = 0; i < 9; ++i) {
            for (int j = 0; j < 9; ++j) {
                const int px = x + 4 + (width - 8) * i / 8, py = y + 4 + (height - 8) * j / 8;
                if (px < 0 || py < 0 || px >= screenWidth || py >= screenHeight) {
                    why = "off the screen at " + std::to_string(px) + "," + std::to_string(py);
                    return false;
                }
                if (const Window top = TopAt(px, py); top != own) {
                    why = "covered at " + std::to_string(px) + "," + std::to_string(py) + " by window " +
                          std::to_string(top);
                    return false;
                }
            }
        }
        return true;
    }

    // Minimises `w` as the title bar's button does.
    void Iconify(Window w) const
    {
        XIconifyWindow(display_, w, DefaultScreen(display_));
        XFlush(display_);
    }

    // The window manager's delete request, as the title bar's close box sends it (to a window
    // that may be gone by then).
    void AskToClose(Window w) const
    {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

private:
    Window Root() const { return DefaultRootWindow(display_); }

    Window FindBelow(Window parent, const std::string& title) const
    {
        Window rootReturn = 0, parentReturn = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display_, parent, &rootReturn, &parentReturn, &children, &count)) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                if (title == name) found = children[i];
                XFree(name);
            }
            if (found == 0) found = FindBelow(children[i], title);
        }
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

class FirstWindows : public ::testing::Test {
protected:
    explicit FirstWindows(const std::string& geometry = "1280x1024x24") : display_(geometry) {}

    void SetUp() override
    {
        // A window manager on a shared display would manage every other test's windows too.
        if (!HaveProgram("Xvfb") || !display_.Ok()) GTEST_SKIP() << "no display of its own (Xvfb) for the test";
        if (!HaveProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
        ASSERT_TRUE(screen_.Ok());
        ASSERT_TRUE(windowManager_.Start({"openbox", "--sm-disable"}, {{"DISPLAY", display_.Name()}}, "/dev/null"));
        for (int i = 0; i < 200 && !screen_.WindowManagerRunning(); ++i) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(screen_.WindowManagerRunning());
    }

    // Starts the program in acquisition mode with the instrument's menu on `script`'s answers
    // (a question without one is shown for real).
    void Start(Child& program, const std::string& script)
    {
        ASSERT_TRUE(program.Start({VELK_PROGRAM, "DataAcquisitionONQKW"},
                                  ScriptedRun(display_, profilePath_, folder_.File("home"), script),
                                  folder_.File("output.txt")));
    }

    // Waits (at most 30 s) for the window titled `title`, lets the window manager settle, and
    // expects it in sight; takes a screenshot for a human to look at.
    void ExpectInSight(const std::string& title, const std::string& shot)
    {
        Window window = 0;
        for (int i = 0; i < 300 && window == 0; ++i) {
            std::this_thread::sleep_for(100ms);
            window = screen_.Find(title);
        }
        ASSERT_NE(window, 0u) << title << " never showed\n" << Output();
        std::this_thread::sleep_for(1s);
        if (Screenshot(display_.Name(), ShotPath(shot))) std::cout << "[ screenshot ] " << ShotPath(shot) << '\n';
        std::string why;
        EXPECT_TRUE(screen_.InSight(window, why)) << title << ": " << why;
    }

    // SIGTERM: the program ends within 10 s with 0.
    void ExpectEndsOnRequest(Child& program)
    {
        program.Send(SIGTERM);
        const std::optional<int> rc = program.Wait(10s);
        ASSERT_TRUE(rc.has_value()) << Output();
        EXPECT_EQ(*rc, 0) << Output();
    }

    std::string Output() const { return ReadFileText(folder_.File("output.txt")); }

    PrivateDisplay display_;
    Screen screen_{display_.Name()};
    Child windowManager_;
    TempFolder folder_;
    std::string profilePath_ = folder_.File("Velkarine.ini");
};

// The first run: the language question, then (English) the start menu "QKW menu" over the
// acquisition splash. A request to end over either ends the program at once; it writes no more
// than the answered language.
TEST_F(FirstWindows, InSightAndEndedAtOnceUnderAWindowManager)
{
    {
        Child program;
        Start(program, "sleep 1");  // no answers: every question in a window
        ExpectInSight("Velkarine", "first-windows-language.png");
        EXPECT_NE(Output().find("two-choice \"Select the language !\" -> (window)"), std::string::npos) << Output();
        ExpectEndsOnRequest(program);
        EXPECT_FALSE(velk::Profile(profilePath_).GetInt("General", "LanguageRegister").has_value());
    }
    Child program;
    Start(program, "answer 1");
    ExpectInSight("QKW menu", "first-windows-start-menu.png");
    ExpectEndsOnRequest(program);
    const velk::Profile profile(profilePath_);
    EXPECT_EQ(profile.GetInt("General", "Language"), -1);
    EXPECT_FALSE(profile.GetInt("General", "LineName").has_value()) << ReadFileText(profilePath_);  // no line begun
    EXPECT_FALSE(profile.GetInt("General", "WindowW").has_value()) << ReadFileText(profilePath_);
}

// On the smallest screen the program is made for.
class FirstWindowsOnASmallScreen : public FirstWindows {
protected:
    FirstWindowsOnASmallScreen() : FirstWindows("1024x768x24") {}
};

// A question that opens while the user has minimised the frame (here the exit question, as the
// task bar's close asks it) lies wholly on the screen, its buttons in sight.
TEST_F(FirstWindowsOnASmallScreen, AQuestionOverTheMinimisedFrameOpensOnTheScreen)
{
    WriteFileText(profilePath_, "[General]\nLanguage=-1\nLanguageRegister=1\n");
    const std::string minimised = folder_.File("minimised");
    const std::string report = folder_.File("report.txt");
    const std::string frameTitle = "sample-shot.sg2 - Velkarine";
    Child program;
    // The record's description on opening is answered; the script goes on once the frame is down.
    ASSERT_TRUE(program.Start({VELK_PROGRAM, std::string(VELK_SOURCE_DIR) + "/data/sample-shot.sg2"},
                              ScriptedRun(display_, profilePath_, folder_.File("home"),
                                          "answer OK; waitfile " + minimised + "; sleep 1000; report " + report + "; close"),
                              folder_.File("output.txt")));
    Window frame = 0;
    for (int i = 0; i < 300 && frame == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        frame = screen_.Find(frameTitle);
    }
    ASSERT_NE(frame, 0u) << Output();
    std::this_thread::sleep_for(3s);  // past the start panel's time, which restores the frame
    frame = screen_.Find(frameTitle);
    ASSERT_NE(frame, 0u) << Output();
    screen_.Iconify(frame);
    for (int i = 0; i < 100 && screen_.Find(frameTitle) != 0; ++i) std::this_thread::sleep_for(50ms);
    ASSERT_EQ(screen_.Find(frameTitle), 0u) << "the frame is not minimised";
    WriteFileText(minimised, "");
    ExpectInSight("Velkarine", "minimised-frame-question.png");
    EXPECT_NE(ReadFileText(report).find("iconized=1"), std::string::npos) << ReadFileText(report);
    // In the middle of the screen, where the eye is, not in a far corner against its edge.
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(screen_.Rect(screen_.TopLevelOf(screen_.Find("Velkarine")), x, y, width, height));
    EXPECT_LE(std::abs(2 * x + width - 1024), 1024 / 4) << x << "," << y << " " << width << "x" << height;
    EXPECT_LE(std::abs(2 * y + height - 768), 768 / 4) << x << "," << y << " " << width << "x" << height;
    EXPECT_NE(Output().find("message \"Are you sure you want to exit?\" -> (window)"), std::string::npos) << Output();
    ExpectEndsOnRequest(program);
}

// The close box clicked again and again from the time "Reverse time migration" runs until the
// program has ended: the exit question is asked once (OK, in a window), the closes that reach
// the frame after it asks nothing, and the program ends once with its settings written.
TEST_F(FirstWindows, TheCloseBoxClickedAgainAndAgainDuringALongJob)
{
    WriteFileText(profilePath_, "[General]\nLanguage=-1\nLanguageRegister=1\n");
    Child program;
    ASSERT_TRUE(program.Start({VELK_PROGRAM, std::string(VELK_SOURCE_DIR) + "/data/sample-shot.sg2"},
                              ScriptedRun(display_, profilePath_, folder_.File("home"),
                                          "answer OK; sleep 2500; answer OK; answer window OK; command 28634"),
                              folder_.File("output.txt")));
    for (int i = 0; i < 300 && Output().find("CReverseTimeMigrationDlg\" -> OK") == std::string::npos; ++i)
        std::this_thread::sleep_for(100ms);
    const Window frame = screen_.Find("sample-shot.sg2 - Velkarine");
    ASSERT_NE(frame, 0u) << Output();
    std::optional<int> rc;
    for (int i = 0; i < 400 && !rc; ++i) {
        for (int click = 0; click < 8; ++click, std::this_thread::sleep_for(2ms)) screen_.AskToClose(frame);
        rc = program.Wait(1ms);
    }
    if (!rc) rc = program.Wait(20s);
    ASSERT_TRUE(rc.has_value()) << Output();
    EXPECT_EQ(*rc, 0) << Output();
    const std::string asked = "\"Are you sure you want to exit?\"";
    EXPECT_EQ(Output().find(asked), Output().rfind(asked)) << Output();
    EXPECT_TRUE(velk::Profile(profilePath_).GetInt("General", "WindowW").has_value()) << ReadFileText(profilePath_);
}

// Each program's start on a desktop (no record, the frame and its toolbar, menus and scrollbars
// laid out while the window manager decorates it) writes no complaint of the toolkit to the
// terminal, and the toolbar and menus are there once the frame is up.
TEST_F(FirstWindows, EachProgramStartsWithoutToolkitComplaints)
{
    WriteFileText(profilePath_, "[General]\nLanguage=-1\nLanguageRegister=1\n");
    const std::string report = folder_.File("report.txt");
    struct Start {
        const char* name;
        std::vector<std::string> argv;
        std::map<std::string, std::string> env;
    };
    const Start starts[] = {
        {"Velkarine", {VELK_PROGRAM}, ScriptedRun(display_, profilePath_, folder_.File("home"), "sleep 3000; report " + report)},
        {"Nordalis",
         {NORDALIS_PROGRAM},
         {{"DISPLAY", display_.Name()},
          {"VELKARINE_HOME", folder_.File("home")},
          {"NORDALIS_PROFILE", folder_.File("Nordalis.ini")},
          {"NORDALIS_UI_SCRIPT", "answer OK; sleep 3000; report " + report}}},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        std::filesystem::remove(report);
        Child program;
        ASSERT_TRUE(program.Start(start.argv, start.env, folder_.File("output.txt")));
        ASSERT_TRUE(WaitForFile(report, 30s)) << Output();
        std::this_thread::sleep_for(300ms);
        const std::string described = ReadFileText(report);
        EXPECT_NE(described.find("toolbar.shown=1"), std::string::npos) << described;
        EXPECT_NE(described.find("menubar.shown=1"), std::string::npos) << described;
        ExpectEndsOnRequest(program);
        const std::string output = Output();
        EXPECT_EQ(output.find("Gtk-CRITICAL"), std::string::npos) << output;
        EXPECT_EQ(output.find("Gtk-WARNING"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace velk
