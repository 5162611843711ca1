// The time-frequency viewer in a real window: panels of an exchange file with their frames and
// labels, the grey scheme, wider panels after two zooms, and the settings file and recent list
// it keeps (<build>/gui-shots/nordalis-*.png).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "gui_support.h"
#include "platform/byte_io.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using namespace velk::gui;
using velk::testing::ReadFileText;
using velk::testing::TempFolder;
using velk::testing::WriteFileBytes;
using velk::testing::WriteFileText;

// Three panels of a sweep whose frequency rises with time, as the export writes them.
void WriteSweep(const std::string& path, int panels, int windows, int frequencies)
{
    // Writes the exchange file in little-endian order: three int32 counts (panels, windows,
    // frequencies) and two float32 header values. Then panels×windows×frequencies float32
    // amplitudes follow, with frequency varying fastest, then window, then panel.
    ByteSink sink;
    sink.WriteI32(panels, ByteOrder::Little);
    sink.WriteI32(windows, ByteOrder::Little);
    sink.WriteI32(frequencies, ByteOrder::Little);
    sink.WriteF32(1.0f, ByteOrder::Little);
    sink.WriteF32(31.25f, ByteOrder::Little);
    for (int i = 0; i < panels; ++i)
        for (int j = 0; j < windows; ++j)
            for (int k = 0; k < frequencies; ++k) {
                // The peak bin rises linearly from 0.2·frequencies at the first window to
                // 0.8·frequencies at the last, and each panel is shifted one bin up. With 64
                // frequencies and 120 windows, panel 0 peaks at 12.8 for window 0 and at 51.2 for
                // window 119. The max(…, 1) keeps a single-window file from dividing by zero.
                const double peak = (0.2 + 0.6 * j / std::max(windows - 1, 1)) * frequencies + i;
                // A Gaussian of width 3 bins around the peak: 1 at the peak, exp(-0.5) ≈ 0.61
                // three bins away.
                sink.WriteF32(static_cast<float>(std::exp(-0.5 * std::pow((k - peak) / 3.0, 2))), ByteOrder::Little);
            }
    WriteFileBytes(path, sink.Bytes());
}

// Per-test scratch state: a temporary folder that holds the settings files, reports and go-files,
// with a home folder inside it where the tests put wfft.dat.
struct ViewerRun {
    TempFolder folder;
    std::string home = folder.File("home");
    std::map<std::string, std::string> Env(const PrivateDisplay& display, const std::string& script) const
    {
        // Sends the viewer to the private X display and gives it the home folder, the Nordalis.ini
        // recent-list profile and the command script. The six-line nordalis_profile.txt the tests
        // read is in the same folder, which is also the working directory.
        return {{"DISPLAY", display.Name()},
                {"VELKARINE_HOME", home},
                {"NORDALIS_PROFILE", folder.File("Nordalis.ini")},
                {"NORDALIS_UI_SCRIPT", script}};
    }
};

TEST(NordalisViewer, PanelsZoomColourAndKeptSettings)
{
    PrivateDisplay display;
    // Every test skips rather than fails when no private X server can be started.
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    ViewerRun run;
    std::filesystem::create_directories(run.home);
    WriteSweep(run.home + "/wfft.dat", 3, 120, 64);
    // Seeds the recent list so the end of the test can check that it comes through the run
    // unchanged.
    WriteFileText(run.folder.File("Nordalis.ini"), "[Recent File List]\nFile1=/data/a.dat\n");
    std::string script;
    const char* shots[] = {"nordalis-colour.png", "nordalis-grey.png", "nordalis-zoomed.png"};
    // The first shot is taken with no command. The grey shot follows a command the second report
    // must show as colour=0. The zoomed shot follows the same zoom command twice, and the third
    // report must show xscale=2.25.
    const char* steps[] = {"", "command 32776; ", "command 32775; command 32775; "};
    // Each step ends with report i followed by waitfile go i, so the viewer holds still until the
    // test has taken its screenshot and written go i. Without that handshake the next step could
    // change the view mid-shot.
    for (int i = 0; i < 3; ++i) {
        script += std::string(steps[i]) + "sleep 700; report " + run.folder.File("r" + std::to_string(i)) +
                  "; waitfile " + run.folder.File("go" + std::to_string(i)) + "; ";
    }
    // The close at the end takes the normal exit path, which writes nordalis_profile.txt for the
    // checks below.
    script += "close";
    Child viewer;
    // Output goes to output.txt and is printed on any failed wait. The working directory is the
    // temp folder, which is where the settings file is later read.
    ASSERT_TRUE(viewer.Start({NORDALIS_PROGRAM}, run.Env(display, script), run.folder.File("output.txt"), {},
                             run.folder.Path()));
    for (int i = 0; i < 3; ++i) {
        const std::string report = run.folder.File("r" + std::to_string(i));
        ASSERT_TRUE(WaitForFile(report, 30s)) << ReadFileText(run.folder.File("output.txt"));
        const std::string shot = ShotPath(shots[i]);
        // A failed screenshot only skips the printout; it does not fail the test.
        if (Screenshot(display.Name(), shot)) std::cout << "[ screenshot ] " << shot << '\n';
        WriteFileText(run.folder.File("go" + std::to_string(i)), "");
    }
    const std::optional<int> rc = viewer.Wait(30s);
    ASSERT_TRUE(rc.has_value()) << ReadFileText(run.folder.File("output.txt"));
    // Reaching exit code 0 requires all three go-files to have been written in turn.
    EXPECT_EQ(*rc, 0);
    EXPECT_NE(ReadFileText(run.folder.File("r0")).find("colour=1"), std::string::npos);
    EXPECT_NE(ReadFileText(run.folder.File("r1")).find("colour=0"), std::string::npos);
    EXPECT_NE(ReadFileText(run.folder.File("r2")).find("xscale=2.25"), std::string::npos);
    EXPECT_NE(ReadFileText(run.folder.File("r0")).find("panels=3 windows=120 frequencies=64"), std::string::npos);

    // Six lines at exit, the scales as zoomed; the recent list comes through unchanged.
    const std::string kept = ReadFileText(run.folder.File("nordalis_profile.txt"));
    // The profile has exactly six newline-terminated lines, and the two scales appear as adjacent
    // lines: 1.000000, then 2.250000 after the two zooms.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 6) << kept;
    EXPECT_NE(kept.find(" 1.000000 \n 2.250000 \n"), std::string::npos) << kept;
    EXPECT_NE(ReadFileText(run.folder.File("Nordalis.ini")).find("File1=/data/a.dat"), std::string::npos);
}

TEST(NordalisViewer, KilledViewerLeavesSettingsAndWidePanelsOpen)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    ViewerRun run;
    std::filesystem::create_directories(run.home);
    // One very wide panel of 100000 windows by 8 frequencies. The report must show the full width
    // was read.
    WriteSweep(run.home + "/wfft.dat", 1, 100000, 8);
    // Six settings lines that differ from what a normal exit would write, so any write during the
    // kill would show up as a change.
    const std::string before = " 10 \n 20 \n 500 \n 400 \n 1.500000 \n 0.100000 \n";
    WriteFileText(run.folder.File("nordalis_profile.txt"), before);
    const std::string report = run.folder.File("r");
    Child viewer;
    ASSERT_TRUE(viewer.Start({NORDALIS_PROGRAM}, run.Env(display, "sleep 500; report " + report),
                             run.folder.File("output.txt"), {}, run.folder.Path()));
    ASSERT_TRUE(WaitForFile(report, 30s)) << ReadFileText(run.folder.File("output.txt"));
    EXPECT_NE(ReadFileText(report).find("windows=100000"), std::string::npos);
    viewer.Send(SIGKILL);  // SIGTERM would take the exit road and write the settings
    viewer.Wait(10s);
    // A byte-for-byte comparison: the killed viewer must not have touched the file.
    EXPECT_EQ(ReadFileText(run.folder.File("nordalis_profile.txt")), before);
}

// The road from the main program: the sample shot, Select all traces, WFFT with its defaults;
// the viewer beside it starts and shows one panel per trace.
TEST(NordalisViewer, StartedByTheMainProgramsExport)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    ViewerRun run;
    const std::string profile = run.folder.File("Velkarine.ini");
    // A fresh main-program profile for this run only.
    WriteFileText(profile, "[General]\nLanguageRegister=1\nLanguage=-1\n");
    const std::string record = std::string(VELK_SOURCE_DIR) + "/data/sample-shot.sg2";
    const std::string done = run.folder.File("done"), go = run.folder.File("go");
    const std::string viewerReport = run.folder.File("viewer"), viewerGo = run.folder.File("viewer-go");
    // The main program's script answers the opening dialogs, runs the two commands that export and
    // start the viewer, then reports and waits for its own go-file.
    const std::string script = "answer OK; sleep 300; command 25014; answer OK; command 28100; sleep 300; report " +
                               done + "; waitfile " + go;
    std::map<std::string, std::string> env =
        run.Env(display, "sleep 800; report " + viewerReport + "; waitfile " + viewerGo + "; close");
    env["VELKARINE_PROFILE"] = profile;
    env["VELKARINE_UI_SCRIPT"] = script;
    env["LANG"] = "C.UTF-8";
    Child program;
    ASSERT_TRUE(program.Start({VELK_PROGRAM, record}, env, run.folder.File("output.txt"), {}, run.folder.Path()));
    ASSERT_TRUE(WaitForFile(viewerReport, 30s)) << ReadFileText(run.folder.File("output.txt"));
    const std::string shot = ShotPath("nordalis-from-wfft.png");
    if (Screenshot(display.Name(), shot)) std::cout << "[ screenshot ] " << shot << '\n';
    WriteFileText(viewerGo, "");
    WriteFileText(go, "");
    // Both go-files are written first so neither process is blocked. The program is then killed
    // without waiting for a clean exit.
    program.Kill();
    // 24 traces of 2000 samples: P 2048, window 32, hop 8, "1/2" keeps 8 of the 16 bins.
    EXPECT_NE(ReadFileText(viewerReport).find("panels=24 windows=247 frequencies=8"), std::string::npos)
        << ReadFileText(viewerReport);
}

// With no panels to read, the viewer says so in boxes that carry its own name.
TEST(NordalisViewer, NoDataSaidInTheViewersOwnBoxes)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    ViewerRun run;
    // With no wfft.dat in the home folder, the viewer starts with no panels.
    std::filesystem::create_directories(run.home);  // no wfft.dat
    Child viewer;
    // The two OK answers clear the start-up boxes, and the command in the middle of the script
    // asks to save, which has nothing to save.
    ASSERT_TRUE(viewer.Start({NORDALIS_PROGRAM}, run.Env(display, "answer OK; sleep 500; answer OK; command 32771; close"),
                             run.folder.File("output.txt"), {}, run.folder.Path()));
    ASSERT_TRUE(viewer.Wait(30s).has_value()) << ReadFileText(run.folder.File("output.txt"));
    const std::string out = ReadFileText(run.folder.File("output.txt"));
    // The message must carry the viewer's own box name, [Nordalis], at the end of its output line.
    EXPECT_NE(out.find("message \"There is no data to save: no time-frequency panels have been read.\" -> OK [Nordalis]"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("[Velkarine]"), std::string::npos) << out;  // nor the unreadable file's box
}

// Closed while its start-up warning is still open: the box ends, the settings are written and
// the viewer exits 0.
TEST(NordalisViewer, CloseOverTheStartUpWarning)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    ViewerRun run;
    std::filesystem::create_directories(run.home);  // no wfft.dat
    const std::string go = run.folder.File("go"), out = run.folder.File("output.txt");
    Child viewer;
    ASSERT_TRUE(viewer.Start({NORDALIS_PROGRAM}, run.Env(display, "waitfile " + go + "; close"), out, {},
                             run.folder.Path()));
    // Polls output.txt for up to 300 × 100 ms = 30 s until the "-> (window)" line shows the
    // start-up warning is up. The script's first step, waitfile, leaves that warning unanswered.
    for (int i = 0; i < 300 && ReadFileText(out).find("-> (window)") == std::string::npos; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(ReadFileText(out).find("-> (window)"), std::string::npos) << ReadFileText(out);
    // Releases the waitfile, so the script's close arrives while the warning box is still open.
    WriteFileText(go, "");
    const std::optional<int> rc = viewer.Wait(30s);
    ASSERT_TRUE(rc.has_value()) << ReadFileText(out);
    EXPECT_EQ(*rc, 0) << ReadFileText(out);
    // A non-empty profile shows the exit path wrote the settings despite the open box.
    EXPECT_FALSE(ReadFileText(run.folder.File("nordalis_profile.txt")).empty());
}

// A power-off or log-out (SIGTERM) while the start-up warning is open: the box ends, the
// settings are written and the viewer exits 0.
TEST(NordalisViewer, TerminationWritesTheSettings)
{
    PrivateDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no X server (Xvfb) for the GUI test";
    ViewerRun run;
    std::filesystem::create_directories(run.home);  // no wfft.dat
    const std::string out = run.folder.File("output.txt");
    Child viewer;
    // The script waits on a file that nothing writes, so only the signal can end the run.
    ASSERT_TRUE(viewer.Start({NORDALIS_PROGRAM}, run.Env(display, "waitfile " + run.folder.File("never")), out, {},
                             run.folder.Path()));
    for (int i = 0; i < 300 && ReadFileText(out).find("-> (window)") == std::string::npos; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(ReadFileText(out).find("-> (window)"), std::string::npos) << ReadFileText(out);
    // Sent only after the warning box is up, so termination is tested over an open modal box.
    viewer.Send(SIGTERM);
    const std::optional<int> rc = viewer.Wait(30s);
    ASSERT_TRUE(rc.has_value()) << ReadFileText(out);
    EXPECT_EQ(*rc, 0) << ReadFileText(out);
    const std::string kept = ReadFileText(run.folder.File("nordalis_profile.txt"));
    // Termination must write the same six-line settings file as a normal close.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 6) << kept;
}

}  // namespace
}  // namespace velk
