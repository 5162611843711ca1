// Automatic processing on a temporary folder: the files' times are set by the test, and the
// test drives the ticks.

#include "app/survey/automatic_processing.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "app/formats/file_road_fixture.h"
#include "app/field_shot.h"
#include "app/view/view_seams.h"
#include "draw/overlay.h"
#include "formats/seg2.h"
#include "platform/numtext.h"
#include "platform/shared_block.h"
#include "tools/fake_launcher.h"
#include "traveltime/publish_traveltime_set.h"

namespace velk {
namespace {

using testing::FileRoad;

// Records what the automatic processing asks of the view: the last timer interval (0 once stopped)
// and every repaint kind in order. The tests read these back to see a 1000 ms timer on start, 0
// after stop, and a single overlay repaint on an idle tick.
struct TimerView : ViewSurface {
    void Repaint() override {}
    void RequestRepaint(RepaintKind kind) override { repaints.push_back(kind); }
    void ShowTransientText(const std::string&, LPoint) override {}
    void StartTimer(int milliseconds) override { timer = milliseconds; }
    void StopTimer() override { timer = 0; }
    int timer = 0;
    std::vector<RepaintKind> repaints;
};

// Keeps every icon resource set on the frame, in call order, so the tests can check the pair 228
// then 128 painted on an idle tick and 128 as the last one after a stop.
struct IconFrame : testing::TitleOnlyFrame {
    void SetFrameIcon(int resource) override { icons.push_back(resource); }
    std::vector<int> icons;
};

// Creates the watched folder before each test, so the start commands can be pointed at an
// existing, empty folder that the tests then fill with records.
class Automatic : public ::testing::Test, public FileRoad {
protected:
    Automatic() { std::filesystem::create_directory(watched); }

    // Starts from the fixture's context and swaps in the recording view and frame, so timer,
    // repaint and icon calls from the commands land where the tests can see them.
    CommandContext Ctx()
    {
        CommandContext c = Context();
        c.view = &view;
        c.frame = &iconFrame;
        return c;
    }
    // Runs one timer tick on a fresh context and returns OnTimer's result. The tests expect 1 when
    // a tick read or stacked a record and 0 when it waited or found nothing new.
    int Tick()
    {
        CommandContext c = Ctx();
        return OnTimer(c);
    }
    // Queues the watched folder as the answer to the folder chooser, then runs the given start
    // command, which takes that answer when it asks for the folder to watch.
    int Start(int (*command)(CommandContext&))
    {
        ui.AnswerFolder(watched);
        CommandContext c = Ctx();
        return command(c);
    }
    // A SEG-2 file of n traces in the watched folder, modified at `seconds`.
    // A silent record of 8 samples, or one of 200 whose traces break at sample 60 (something for
    // the picker).
    std::string Record(const std::string& name, int n, long seconds, int32_t source = 200, bool onset = false,
                       float delayUs = 0.0f)
    {
        // An onset record has 200 samples so the picker has room after sample 60; a silent record
        // has only 8.
        const int samples = onset ? 200 : 8;
        Matrix2D<float> rows(0, n - 1, 0, samples - 1);
        // The `onset &&` in the condition skips the loop for silent records. For onset records,
        // samples 60 to 199 of each trace get 100·sin(0.3 j), the break the picker finds.
        for (int i = 0; onset && i < n; ++i)
            for (int j = 60; j < samples; ++j) rows[i][j] = 100.0f * static_cast<float>(std::sin(0.3 * j));
        std::vector<CTraceHeader> headers(static_cast<size_t>(n));
        // Trace i is numbered i + 1 with receiver i·100 and the given source, both in hundredths
        // (source 200 gives the 2 m position the refraction test expects), a 1000 µs interval and
        // the given delay.
        for (int i = 0; i < n; ++i) headers[static_cast<size_t>(i)].Set(i + 1, i * 100, source, 1, 1, delayUs, 1000.0f, samples);
        const std::string path = watched + "/" + name;
        EXPECT_TRUE(WriteSeg2File(path, rows, headers, n, 4, 1.0f).ok);
        // Both access and modification times are set to `seconds`, so the scan sees the time the
        // test chose and not the write time. The utimes result is not checked.
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimes(path.c_str(), times);
        return path;
    }
    std::string Status() const
    {
        // Finds the overlay figure owned by the automatic status and appends its first point as "
        // @x,y", so a check covers both the text and where it is drawn. Returns an empty string
        // when there is no status figure, as after a stop.
        for (const OverlayFigure& f : ws.display.overlay.Figures()) {
            if (f.owner == kAutomaticStatusOwner) {
                return f.text + FormatC(" @%d,%d", f.points[0].x, f.points[0].y);
            }
        }
        return "";
    }

    std::string watched = folder.File("watched");
    TimerView view;
    IconFrame iconFrame;
};

TEST_F(Automatic, ShowLastFileReadsTheNewestNumberedFile)
{
    // The records are modified at 1000, 2000 and 3000 s. The newest, late.dat, has no number, so
    // s2.sg2 at 2000 is the one expected to be read.
    Record("s1.sg2", 2, 1000);
    Record("s2.sg2", 3, 2000);
    Record("late.dat", 4, 3000);  // no number: never read
    // Starting reads nothing yet. It returns 0, arms a 1000 ms timer and raises the display flag.
    EXPECT_EQ(Start(OnAutomaticShowLastFile), 0);
    EXPECT_EQ(view.timer, 1000);
    EXPECT_EQ(ws.display.automaticProcessing, 1);

    // The first tick loads the three traces of s2.sg2 and remembers its time, 2000, as the last
    // file time that later scans compare against.
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(ws.store.TraceCount(), 3);
    EXPECT_EQ(doc.currentFileName, "s2.sg2");
    EXPECT_EQ(ws.automatic.lastFileTime, 2000);
    // The scan's log is written into the watched folder.
    const std::string log = watched + "/multi_select.txt";
    // The whole log text is compared, so any change to its line format or to the order of the
    // scan's entries breaks this expectation.
    EXPECT_EQ(testing::ReadFileText(log),
              "3000 0 \nlate.dat 0 0 \n1000 0 \ns1.sg2 1 0 \nn=22000 1000 \ns2.sg2 2 0 \nn=3");
    // Nothing goes through the working folder's log sink; the log exists only in the watched
    // folder.
    EXPECT_EQ(Log().Text("multi_select.txt"), "");
    // After the first tick the status reads time=1sec, drawn at 10,-18.
    EXPECT_EQ(Status(), "Show last acquired file : time=1sec @10,-18");

    // Nothing new: every entry is listed (the log too, as an older file here), nothing is read,
    // only the status is painted.
    const timeval older[2] = {{1500, 0}, {1500, 0}};
    ::utimes(log.c_str(), older);
    // Setting the count to 1 makes a read visible: had the tick loaded a record, the count would
    // no longer be 1.
    ws.store.Params().traceCount = 1;
    view.repaints.clear();
    // The log, now at 1500, is older than the last file time 2000 and nothing else is newer, so
    // the tick returns 0. It repaints only the overlay, shows icons 228 then 128, and advances the
    // status to time=2sec.
    EXPECT_EQ(Tick(), 0);
    EXPECT_EQ(ws.store.TraceCount(), 1);
    EXPECT_EQ(testing::ReadFileText(log), "3000 2000 \nlate.dat 0 0 \n1500 2000 \n1000 2000 \n2000 2000 \n");
    EXPECT_EQ(view.repaints, std::vector<RepaintKind>{RepaintKind::Overlay});
    EXPECT_EQ(iconFrame.icons, (std::vector<int>{228, 128}));
    EXPECT_EQ(Status(), "Show last acquired file : time=2sec @10,-18");
}

TEST_F(Automatic, StartsKeepOrResetTheLastFileTime)
{
    // A CDP start keeps a preset last file time (5000 stays) and switches the mode, while a
    // show-last-file start resets the time to 0.
    ws.automatic.lastFileTime = 5000;
    Start(OnAutomaticCdpStacking);
    EXPECT_EQ(ws.automatic.lastFileTime, 5000);
    EXPECT_EQ(ws.automatic.mode, AutomaticProcessingState::kCdpStacking);
    Start(OnAutomaticShowLastFile);
    EXPECT_EQ(ws.automatic.lastFileTime, 0);
    // With the folder chooser cancelled, the CDP start leaves the mode set by the previous start.
    ui.CancelFolder();
    CommandContext c = Ctx();
    OnAutomaticCdpStacking(c);
    EXPECT_EQ(ws.automatic.mode, AutomaticProcessingState::kShowLastFile);
}

TEST_F(Automatic, CdpModeStacksEveryFifthTick)
{
    // Both records share time 1000, so neither is newer than the other.
    Record("s1.sg2", 3, 1000);
    Record("s2.sg2", 3, 1000);
    Start(OnAutomaticCdpStacking);
    // Lenient UI: stacking may show messages that the test does not queue.
    ui.SetStrict(false);
    std::vector<int> stacked;
    // Over 15 ticks, stacking happens only on ticks 5, 10 and 15, each returning 1; every other
    // tick returns something else.
    for (int t = 1; t <= 15; ++t) {
        if (Tick() == 1) stacked.push_back(t);
    }
    EXPECT_EQ(stacked, (std::vector<int>{5, 10, 15}));
    // After stacking, the file group holds gather kind 3, is active and has left traces in the
    // store.
    EXPECT_EQ(ws.fileGroup.gatherKind, 3);
    EXPECT_EQ(ws.fileGroup.active, 1);
    EXPECT_GT(ws.store.TraceCount(), 0);
    EXPECT_EQ(Status(), "Automatic CDP stacking : time=15sec @10,-18");
}

TEST_F(Automatic, TicksWaitForTheAcquisitionAndForThemselves)
{
    Record("s1.sg2", 2, 1000);
    Start(OnAutomaticShowLastFile);
    // Each pass sets exactly one blocking condition: c = 0 an armed device, c = 1 the acquisition
    // screen, c = 2 a tick already running. Each must return 0 without advancing the seconds
    // counter.
    for (int c = 0; c < 3; ++c) {
        ws.acquisitionDevice.armed = c == 0;
        ws.acquisitionDevice.acquisitionScreen = c == 1;
        ws.automatic.inTick = c == 2;
        EXPECT_EQ(Tick(), 0) << c;
        EXPECT_EQ(ws.automatic.seconds, 0) << c;
    }
    // With every condition cleared, the tick reads the record and clears its in-tick flag on the
    // way out.
    ws.automatic.inTick = false;
    ws.acquisitionDevice.acquisitionScreen = 0;
    EXPECT_EQ(Tick(), 1);
    EXPECT_FALSE(ws.automatic.inTick);
}

TEST_F(Automatic, MenuStopAndF4EndTheTicks)
{
    // A table with the automatic commands, used only to check when the stop item is enabled.
    CommandTable t;
    AddAutomaticProcessingCommands(t);
    Start(OnAutomaticShowLastFile);
    Tick();
    EXPECT_TRUE(t.IsEnabled(cmd::kAutomaticProcessingStop, ws, recent));
    CommandContext c = Ctx();
    // Stopping from the menu zeroes the timer and the display flag, shows icon 128, removes the
    // status figure and disables the stop item. Later ticks return 0.
    RunCommand(t, cmd::kAutomaticProcessingStop, c);
    EXPECT_EQ(view.timer, 0);
    EXPECT_EQ(ws.display.automaticProcessing, 0);
    EXPECT_EQ(iconFrame.icons.back(), 128);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(t.IsEnabled(cmd::kAutomaticProcessingStop, ws, recent));
    EXPECT_EQ(Tick(), 0);

    // F4 of the acquisition keys (Shift held).
    Start(OnAutomaticShowLastFile);
    ws.startup.acquisitionMode = 1;
    ws.acquisitionDevice.acquisitionScreen = 1;
    ui.SetStrict(false);
    ws.editController.OnKeyDown(ws, ui, kKeyShift);
    const EditEffects e = ws.editController.OnKeyDown(ws, ui, kKeyF4);
    EXPECT_TRUE(e.stopTimer);
    EXPECT_EQ(e.acquisition.icon, 128);
    EXPECT_EQ(ws.display.automaticProcessing, 0);
}

TEST_F(Automatic, GroupPickingRestoresTheRecordWithItsPicks)
{
    // Two shots of three traces in the table, each trace a step at sample 40 + 10 x offset.
    CFileGroup& g = ws.fileGroup;
    // Two shots by three receivers. Receivers sit at 0, 1 and 2 m (100·r hundredths) and the
    // second source at 3 m (300), so the onsets 40 + 10·|r − 3s| are 40, 50, 60 for shot 0 and 70,
    // 60, 50 for shot 1.
    g.AllocateTable(2, 3);
    g.sourceCount = 2;
    g.receiverCount = 3;
    g.sourcePositions[1] = 300;
    for (int s = 0; s < 2; ++s) {
        g.AddFile("f" + std::to_string(s + 1) + ".sg2", static_cast<float>(3 * s), 0.0f, 1.0f);
        for (int r = 0; r < 3; ++r) {
            g.receiverPositions[static_cast<size_t>(r)] = 100 * r;
            std::vector<float> row(400, 0.0f);
            const int onset = 40 + 10 * std::abs(r - 3 * s);
            // From the onset on, each trace is a square wave of period 8 samples (four samples of
            // +1, then four of −1) for the picker to find; before it the trace stays 0.
            for (int k = onset; k < 400; ++k) row[static_cast<size_t>(k)] = ((k - onset) % 8 < 4 ? 1.0f : -1.0f);
            CTraceHeader h;
            h.Set(r + 1, 100 * r, 300 * s, 1, 1, 0.0f, 1000.0f, 400);
            g.table[s][r].SetTrace(row, h);
            // Each cell's file index ties the picks back to the listed file f1 or f2.
            g.table[s][r].fileIndex = s;  // the listed file each cell was read from
        }
    }
    g.dataLoaded = 1;
    // The user's record is two traces with a marker sample of 7 at trace 1, sample 5, flagged as a
    // field shot. Its undo depth is saved to show that group picking neither replaces the record
    // nor pushes undo.
    ws.store.Params().traceCount = 2;
    ws.store.current.rows[1][5] = 7.0f;
    ws.store.current.headers[0].Set(1, 0, 0, 1, 1, 0.0f, 1000.0f, 10);
    ws.store.current.headers[1].Set(2, 100, 0, 1, 1, 0.0f, 1000.0f, 10);
    testing::MarkFieldShot(ws.store);
    const int depth = ws.store.undoDepth;
    CommandContext c = Ctx();
    // Picking returns 1 and fills a two-shot set, then restores the record with its picks: the
    // marker survives, the undo depth is unchanged, and trace 1 (at 1 m) gets a positive pick
    // time.
    EXPECT_EQ(GroupAutoPickFirstArrivals(c), 1);
    EXPECT_EQ(ws.traveltimeSet.shotCount, 2);
    EXPECT_EQ(ws.store.TraceCount(), 2);
    EXPECT_EQ(ws.store.current.rows[1][5], 7.0f);
    EXPECT_EQ(ws.store.undoDepth, depth);
    EXPECT_GT(ws.store.Params().pickTimes[1], 0.0f);  // the set's pick at 1 m of the shot at 0
    EXPECT_EQ(ws.display.editMode, 1);
    EXPECT_EQ(ws.display.showTraveltimeCurves, 1);

    // A hand correction on the record, where the mouse puts it, not yet merged; the menu command
    // asks once before replacing held shots.
    CTraveltimeSet& set = ws.traveltimeSet;
    // The automatic picks are kept so the No and Yes answers below can be compared with them.
    const float automatic = set.T(0, 1);
    const float secondShot = set.T(1, 1);
    const std::string question = "The traveltime data already holds picks of shots in this file list.\n"
                                 "Replace them with automatic picks ?\n(No: keep them and pick only the other shots)";
    // A hand correction of 99 on trace 1 of the record. With the shot count cut to 1, only shot 0
    // counts as held.
    ws.store.Params().pickTimes[1] = 99.0f;
    set.shotCount = 1;  // the shot at 3 m is not held: it is picked whatever the answer
    // Answering No keeps the held shot 0 with its corrected 99 and picks only shot 1, which gets
    // the same value as before. The question's focus is on No.
    ui.ExpectMessage(question, MsgButtons::YesNo, MsgResult::No);
    CommandTable table;
    AddAutomaticProcessingCommands(table);
    CommandContext menu = Ctx();
    EXPECT_EQ(RunCommand(table, cmd::kGroupAutoPickFirstArrivals, menu), 1);
    EXPECT_EQ(set.T(0, 1), 99.0f) << "No keeps the corrected shot";
    EXPECT_TRUE(ui.FocusOnNo(question));
    EXPECT_EQ(ws.store.Params().pickTimes[1], 99.0f);
    EXPECT_EQ(set.shotCount, 2);
    EXPECT_EQ(set.T(1, 1), secondShot);
    // Now both shots are held. Passing true to the picker asks the question once for both, and Yes
    // puts the automatic pick back in place of the 99. No answer is left unused.
    ui.ExpectMessage(question, MsgButtons::YesNo, MsgResult::Yes);  // asked once for both held shots
    CommandContext again = Ctx();
    EXPECT_EQ(GroupAutoPickFirstArrivals(again, true), 1);
    EXPECT_EQ(set.T(0, 1), automatic) << "Yes replaces it";
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST_F(Automatic, RefractionHandsEachNewShotToRostrel)
{
    // A prefix made from the process id keeps this run's shared blocks apart from other runs. It
    // is reset at the end.
    SetSharedBlockPrefix("velk-test-" + std::to_string(::getpid()) + "-");
    auto* launcher = new FakeLauncher;
    ws.launcher.reset(launcher);
    std::vector<int> blockAtStart;
    // At each launch, records whether the traveltime block already exists, so the test can check
    // that publishing comes before Rostrel is started.
    launcher->act = [&](const FakeLauncher::Start&) { blockAtStart.push_back(ws.traveltimeSet.BlockView() != nullptr); };
    auto publishedShots = [&] {
        int32_t n = -1;
        // Reads the shot count, a 32-bit integer at kShotCount in the published block.
        std::memcpy(&n, ws.traveltimeSet.BlockView() + rostrel_block::kShotCount, sizeof n);
        return n;
    };
    // An onset record with source 200, which becomes source position 2.0 after the tick.
    Record("s1.sg2", 3, 1000, 200, true);
    Start(OnAutomaticRefraction);
    ASSERT_EQ(launcher->starts.size(), 1u);
    // Starting refraction mode launches Rostrel once, with -Velkarine and -AUTOMATIC.
    EXPECT_EQ(launcher->starts[0].args, (std::vector<std::string>{"-Velkarine", "-AUTOMATIC"}));
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(ws.display.sourcePosition, 2.0f);
    EXPECT_EQ(ws.display.editMode, 1);
    EXPECT_EQ(publishedShots(), 1);
    EXPECT_EQ(Status(), "Seismic refraction analysis : time=1sec @18,-10");
    // Source at 7 m, recorded with a delay of −20000 µs. The same onset in the record must come
    // out 20 ms earlier than shot 0's pick, within 0.5, because the pick is measured from the
    // shot.
    Record("s2.sg2", 3, 2000, 700, true, -20000.0f);  // recorded from 20 ms before its shot
    EXPECT_EQ(Tick(), 1);
    ASSERT_EQ(ws.traveltimeSet.shotCount, 2);
    EXPECT_EQ(publishedShots(), 2);
    // Each shot picked from its own shot: the same onset in the record, 20 ms earlier after it.
    const CTraveltimeSet& set = ws.traveltimeSet;
    ASSERT_EQ(set.sourcePosition[1], 7.0f);
    ASSERT_GT(set.T(0, 0), 20.0f);
    EXPECT_NEAR(set.T(1, 0), set.T(0, 0) - 20.0f, 0.5f);

    // "Show traveltime curve by Rostrel" publishes and starts it again.
    ws.traveltimeSet.shotCount = 1;
    CommandContext c = Ctx();
    EXPECT_EQ(ShowTraveltimeInRostrel(c, "AUTOMATIC"), 0);
    EXPECT_EQ(publishedShots(), 1);
    EXPECT_EQ(blockAtStart, (std::vector<int>{1, 1}));
    // An empty string means the shared blocks were released without complaint.
    EXPECT_EQ(ws.ReleaseSharedBlocks(), "");
    SetSharedBlockPrefix("");
}

// Both items are enabled with one held shot and loaded group data, and both are disabled with
// neither. This does not separate which condition each item needs.
TEST(AutomaticCommands, RulesOfTheItems)
{
    CommandTable t;
    AddAutomaticProcessingCommands(t);
    Profile profile = Profile::FromText("");
    NullUiHost ui;
    Workspace ws(profile, ui);
    RecentFileList recent;
    ws.traveltimeSet.shotCount = 1;
    ws.fileGroup.dataLoaded = 1;
    EXPECT_TRUE(t.IsEnabled(cmd::kShowTraveltimeInRostrel, ws, recent));
    EXPECT_TRUE(t.IsEnabled(cmd::kGroupAutoPickFirstArrivals, ws, recent));
    ws.fileGroup.dataLoaded = 0;
    ws.traveltimeSet.shotCount = 0;
    EXPECT_FALSE(t.IsEnabled(cmd::kGroupAutoPickFirstArrivals, ws, recent));
    EXPECT_FALSE(t.IsEnabled(cmd::kShowTraveltimeInRostrel, ws, recent));
}

}  // namespace
}  // namespace velk
