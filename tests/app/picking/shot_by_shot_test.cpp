// A record of several shots, as a refraction line is recorded (a fixed spread, a moving source,
// shots that share receivers, each recorded with its own delay), worked shot by shot on the
// program's roads: picked, shown and clicked as each shot alone would be; a click picks the trace
// the status bar names; "Pre-trigger shift" moves only the drawing; the commands that work on a
// whole record say that they take it as one shot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/answering_host.h"
#include "app/command_table.h"
#include "app/dsp/gain_commands.h"
#include "app/dsp/resampling_commands.h"
#include "app/dsp/velocity_filter_commands.h"
#include "app/formats/document.h"
#include "app/formats/file_commands.h"
#include "app/formats/key_file_commands.h"
#include "app/formats/seg2_commands.h"
#include "app/picking/auto_picking.h"
#include "app/picking/pick_commands.h"
#include "app/picking/pick_matching.h"
#include "app/picking/several_shots.h"
#include "app/shot_files_fixture.h"
#include "app/simulated_line.h"
#include "app/dsp/trace_edit_menu.h"
#include "app/dsp/velocity_filter_commands.h"
#include "app/survey/batch_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/traveltime/migration_commands.h"
#include "app/surfacewave/trace_pair_commands.h"
#include "app/traveltime/theoretical_commands.h"
#include "app/view/edit_controller.h"
#include "app/view/interactive_edit.h"
#include "app/view/plot_mapping.h"
#include "app/view/record_drawing.h"
#include "app/view/record_paint.h"
#include "app/view/view_commands.h"
#include "app/workspace.h"
#include "draw/recording_canvas.h"
#include "formats/format_support.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/recent_files.h"
#include "tools/fake_launcher.h"
#include "traveltime/traveltime_text.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::AnsweringHost;
using testing::ReadFileText;

using FieldShot = testing::ShotFile;
constexpr const FieldShot (&kShots)[3] = testing::kShotFiles;

// The field line's shots at -2.5, 27.5 and 87.5 m, the first two over the same 24 receivers.
constexpr FieldShot kLine[] = {{"m.sg2", 0.0f, -2.5f, 0.0f}, {"n.sg2", 0.0f, 27.5f, 20.0f}, {"p.sg2", 60.0f, 87.5f, 15.0f}};

using Trace = std::pair<int32_t, int32_t>;  // source, receiver (hundredths)

class ShotByShot : public testing::ShotFilesFixture<AnsweringHost> {
protected:
    void SetUp() override
    {
        ShotFilesFixture::SetUp();
        for (const FieldShot& s : kShots) ASSERT_TRUE(Write(s));
    }
    void Paint()
    {
        canvas.Clear();
        RecordPaint paint{canvas, nullptr, false, "shot.sg2", "shot.sg2"};
        DrawRecord(paint, ws);
    }
    const CTraceHeader& Header(int i) const { return ws.store.current.headers[static_cast<size_t>(i)]; }
    float Pick(int i) const { return ws.store.Params().pickTimes[static_cast<size_t>(i)]; }
    // The picks of the record on show by trace.
    std::map<Trace, float> Picks() const
    {
        std::map<Trace, float> picks;
        for (int i = 0; i < ws.store.TraceCount(); ++i) picks[{Header(i).sourceHundredths, Header(i).receiverHundredths}] = Pick(i);
        return picks;
    }
    // Each shot opened alone and picked automatically.
    std::map<Trace, float> AlonePicks()
    {
        std::map<Trace, float> alone;
        for (const FieldShot& s : kShots) {
            EXPECT_EQ(Open({s.name}), 1) << s.name;
            EXPECT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
            alone.merge(Picks());
        }
        return alone;
    }
    // The trace of the shot at `source` at `receiver` (hundredths), or -1.
    int TraceAt(int32_t source, int32_t receiver) const
    {
        for (int i = 0; i < ws.store.TraceCount(); ++i)
            if (Header(i).sourceHundredths == source && Header(i).receiverHundredths == receiver) return i;
        return -1;
    }
    // `first` opened, then `rest` appended to it ("Append selected files").
    void OpenAppended(const std::string& first, const std::vector<std::string>& rest)
    {
        ASSERT_EQ(Open({first}), 1);
        ASSERT_EQ(Open(rest, cmd::kAppendSelectedFiles), 1);
    }
    RecordingCanvas canvas;
};

// The three shots appended to one record and picked automatically: every trace gets the pick of
// its shot opened alone and picked (each shot picked as itself, each a time from its own shot),
// the paint keeps every shot's pick at the receivers the shots share, and the traveltime data
// takes three shots of 24 such picks. A click where two shots' traces lie on one line picks the
// working shot's trace, or the one whose pick mark it lands on; the status bar names it first.
TEST_F(ShotByShot, AppendedShotsArePickedShownAndClickedEachAsItsShotAlone)
{
    const std::map<Trace, float> alone = AlonePicks();
    ASSERT_EQ(alone.size(), 72u);
    // Each shot's earliest pick lies near its source, later by the shot's delay.
    for (const FieldShot& s : kShots) {
        float earliest = 1e9f;
        for (const auto& [trace, t] : alone)
            if (trace.first == std::lround(s.source * 100)) earliest = std::min(earliest, t);
        EXPECT_GT(earliest, s.delayMs) << s.name;
        EXPECT_LT(earliest, s.delayMs + 10.0f) << s.name;
    }

    // The traveltime data starts empty again: it holds only what the appended record gives.
    ws.display.editMode = 0;
    ws.traveltimeSet.shotCount = 0;
    ws.traveltimeSet.hasData = 0;
    ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
    ASSERT_EQ(ws.store.TraceCount(), 72);
    ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    Paint();
    EXPECT_EQ(Picks(), alone);
    ASSERT_EQ(Run(cmd::kUpdateTraveltimeCurves), 1);
    const CTraveltimeSet& set = ws.traveltimeSet;
    ASSERT_EQ(set.shotCount, 3);
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(set.pickCount[s], 24) << set.sourcePosition[s];
        for (int k = 0; k < 24; ++k) {
            const Trace trace{std::lround(set.sourcePosition[s] * 100), std::lround(set.X(s, k) * 100)};
            EXPECT_EQ(set.T(s, k), alone.at(trace)) << trace.first << " " << trace.second;
        }
    }
    // The appended record saved and opened again keeps each trace's own delay: picked anew, it
    // gives the same picks.
    for (const char* name : {"abc.sg2", "abc.8hd"}) {
        ASSERT_TRUE(doc.SaveRecord(ws, folder.File(name), ui)) << name;
        ASSERT_EQ(Open({name}, cmd::kFileOpen), 1) << name;
        ASSERT_EQ(ws.store.TraceCount(), 72) << name;
        ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
        EXPECT_EQ(Picks(), alone) << name;
    }

    // Receiver 10 m: shot a's trace and shot b's lie on one line.
    int atA = -1, atB = -1;
    for (int i = 0; i < 72; ++i) {
        if (Header(i).receiverHundredths != 1000) continue;
        (Header(i).sourceHundredths == 2750 ? atA : atB) = i;
    }
    ASSERT_GE(atA, 0);
    ASSERT_GE(atB, 0);
    const float pickA = Pick(atA), pickB = Pick(atB);
    ws.editController.continuousPicking = -1;
    // Away from both marks, with no shot worked on yet: the first, shot a's.
    EXPECT_EQ(Named(OnTrace(atA, 110.0)), atA);
    Click(OnTrace(atA, 110.0));
    EXPECT_FLOAT_EQ(Pick(atB), pickB);
    EXPECT_NEAR(Pick(atA), 110.0f, 1.0f);
    // On shot b's pick mark: shot b's trace, and shot b is worked on from now.
    const LPoint onMarkB = OnTrace(atB, pickB - 20.0, 3);
    EXPECT_EQ(Named(onMarkB), atB);
    Click(onMarkB);
    EXPECT_NEAR(Pick(atB), pickB, 1.0f);
    const double between = (pickB - 20.0 + 110.0) / 2.0;
    EXPECT_EQ(Named(OnTrace(atB, between)), atB);
    Click(OnTrace(atB, between));
    EXPECT_NEAR(Pick(atB), between + 20.0, 1.0);  // a time from shot b (recorded 20 ms after it)
    EXPECT_NEAR(Pick(atA), 110.0f, 1.0f);
    EXPECT_GT(pickA, 0.0f);

    // A pick line dragged from shot b's trace at 10 m to 20 m picks shot b's traces only: shot
    // a's traces on the lines it crosses keep their picks.
    ws.editController.continuousPicking = 1;
    const int atB20 = TraceAt(8750, 2000);
    ASSERT_GE(atB20, 0);
    const std::map<Trace, float> beforeDrag = Picks();
    ws.editController.OnLButtonDown(ws, ui, OnTrace(atB, between));
    ws.editController.OnMouseMove(ws, ui, OnTrace(atB20, between + 10.0));
    ws.editController.OnLButtonUp(ws, ui, OnTrace(atB20, between + 10.0));
    int changed = 0;
    for (const auto& [trace, t] : Picks()) {
        if (t == beforeDrag.at(trace)) continue;
        ++changed;
        EXPECT_EQ(trace.first, 8750) << trace.second;
    }
    EXPECT_EQ(changed, 2);  // 15 and 20 m (10 m had its pick there already)
}

// The field line's shots at -2.5, 27.5 and 87.5 m (the first two over the same 24 receivers)
// appended, picked and saved as a Rostrel file; the record appended again, the file opened onto
// it and saved under a new name: every trace keeps its own shot's pick and the two files are the
// same. The first arrival file, one shot's picks by receiver, is neither written nor read there.
TEST_F(ShotByShot, ARecordOfSeveralShotsKeepsEachShotsPicksThroughItsFiles)
{
    for (const FieldShot& s : kLine) ASSERT_TRUE(Write(s));
    const auto append = [&] {
        OpenAppended("m.sg2", {"n.sg2", "p.sg2"});
        ASSERT_EQ(ws.store.TraceCount(), 72);
    };
    ui.saveFolder = out;
    append();
    ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    const std::map<Trace, float> picked = Picks();
    ASSERT_EQ(Run(cmd::kSaveRostrelFile), 1);
    const std::string first = ReadFileText(out + "/saved1.vs");
    ASSERT_NE(first, "");

    append();
    ui.files = {out + "/saved1.vs"};
    ASSERT_EQ(Run(cmd::kOpenRostrelFile), 1);
    EXPECT_EQ(Picks(), picked);
    ASSERT_EQ(Run(cmd::kSaveRostrelFile), 1);
    // The same shots and picks (the format level of line 1 is that of the file read).
    const std::string second = ReadFileText(out + "/saved2.vs");
    EXPECT_EQ(second.substr(second.find('\n')), first.substr(first.find('\n')));

    ui.messages.clear();
    Run(cmd::kSaveFirstArrivalFile);
    EXPECT_FALSE(std::filesystem::exists(out + "/saved3")) << "nothing written";
    const std::string picks = folder.File("picks.txt");
    testing::WriteFileText(picks, " 10.000000 99.000000 0.000000 \n");
    ui.files = {picks};
    Run(cmd::kOpenFirstArrivalFile);
    EXPECT_EQ(Picks(), picked) << "nothing changed";
    EXPECT_EQ(ui.messages, std::vector<std::string>({FirstArrivalFileHoldsOneShotText(-1, 3, true),
                                                     FirstArrivalFileHoldsOneShotText(-1, 3, false)}));
}

// A dense record (traces 20 units apart, closer than twice the reach of a click): a click a few
// units off a trace's line, toward the trace before it, picks the trace the status bar names, the
// nearest; the neighbour keeps its pick. The same for a click of continuous picking and for an
// amplitude pick.
TEST_F(ShotByShot, AClickPicksTheTraceTheStatusBarNames)
{
    ASSERT_EQ(Open({"a.sg2"}), 1);
    ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    ws.store.Params().plotscale = 4.0f;  // 5 m: 20 units
    Paint();
    for (int i = 1; i < 23; ++i) {
        ASSERT_EQ(TraceAlongDistance(ws, i) - TraceAlongDistance(ws, i - 1), 20) << i;
        for (const int mode : {1, 3}) {
            ws.display.editMode = mode;
            for (const int continuous : {1, -1}) {
                ws.editController.continuousPicking = continuous;
                SCOPED_TRACE(std::to_string(i) + " mode " + std::to_string(mode) + " continuous " + std::to_string(continuous));
                const std::vector<float> before = ws.store.Params().pickTimes;
                const LPoint p = OnTrace(i, 60.0 + i, -6);
                EXPECT_EQ(Named(p), i);
                Click(p);
                EXPECT_NE(Pick(i), before[static_cast<size_t>(i)]);
                EXPECT_EQ(Pick(i - 1), before[static_cast<size_t>(i - 1)]);
                EXPECT_EQ(Pick(i + 1), before[static_cast<size_t>(i + 1)]);
                ws.store.Params().pickTimes[static_cast<size_t>(i)] = before[static_cast<size_t>(i)];
            }
        }
    }
}

// Traces selected with the mouse on a record of three appended shots: a click at a receiver two
// shots share selects the trace clicked, not every shot's trace there; two traces of two shots so
// selected are refused by "From two traces(cross correlation)", which names the shots clicked.
TEST_F(ShotByShot, TracesSelectedWithTheMouseAreOfTheShotsClicked)
{
    ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
    ASSERT_EQ(ws.store.TraceCount(), 72);
    Paint();
    ASSERT_EQ(Run(cmd::kSelectTrace), 1);
    ASSERT_EQ(ws.display.editMode, 5);
    // Receiver 10 m holds a trace of shots a and b; 150 m only one of shot c.
    const int a10 = TraceAt(2750, 1000), c150 = TraceAt(14750, 15000);
    ASSERT_GE(a10, 0);
    ASSERT_GE(TraceAt(8750, 1000), 0);
    ASSERT_GE(c150, 0);
    Click(OnTrace(a10, 60.0));
    Click(OnTrace(c150, 60.0));
    const auto selected = [&] {
        std::vector<int> s;
        for (int i = 0; i < ws.store.TraceCount(); ++i)
            if (ws.store.Params().selectionFlags[static_cast<size_t>(i)] == 1) s.push_back(i);
        return s;
    };
    EXPECT_EQ(selected(), (std::vector<int>{a10, c150}));
    ui.messages.clear();
    Run(cmd::kPhaseFromTwoTraces);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"The selected traces are of different shots (sources 27.50 m and "
                                                    "147.50 m): select 2 traces of one shot !"});

    // The shots' common-offset gather (a trace of each shot, all selected): a drag over it turns
    // all three off.
    ui.files = {folder.File("a.sg2"), folder.File("b.sg2"), folder.File("c.sg2")};
    ASSERT_EQ(Run(cmd::kMakeFileList), 1);
    ASSERT_EQ(Run(cmd::kSetUpGeometry), 1);
    ui.dialogFields["COffsetDlg"] = {{"Offset", "12.5"}};
    ASSERT_EQ(Run(cmd::kCommonOffsetGather), 1);
    ASSERT_EQ(selected(), (std::vector<int>{0, 1, 2}));
    Paint();
    ws.editController.OnLButtonDown(ws, ui, OnTrace(0, 60.0));
    ws.editController.OnLButtonUp(ws, ui, OnTrace(2, 60.0));
    EXPECT_EQ(selected(), std::vector<int>{});
}

// "Pre-trigger shift" off: the record on show and the next one are picked, by the picker and by
// hand, as times from their shots, as with the option on; the check mark stays off and the
// drawing's time zero is the first sample on every record.
TEST_F(ShotByShot, PreTriggerShiftMovesOnlyTheDrawing)
{
    const std::map<Trace, float> alone = AlonePicks();
    // Under every time label of the axis the status bar reads the label's time.
    const auto barReadsTheAxis = [&](const char* state) {
        int labels = 0;
        for (const RecordingCanvas::Op* op : canvas.OpsOf(RecordingCanvas::Kind::Text)) {
            if (op->points[0].y != 60 - ws.settings.yOrg0 || op->text.find_first_not_of("-0123456789.") != std::string::npos) continue;
            canvas.SetFont(op->font);
            const LPoint p{op->points[0].x + canvas.TextExtent(op->text).cx / 2, -(ws.settings.yOrg0 + 100)};
            for (const PaneText& pane : ws.editController.OnMouseMove(ws, ui, p).panes) {
                if (pane.pane != 2) continue;
                ++labels;
                EXPECT_NEAR(std::stod(pane.text.substr(5)), std::stod(op->text), 1.0 / ws.store.Params().hscale + 0.05)
                    << state << " " << pane.text << " under " << op->text;
            }
        }
        EXPECT_GE(labels, 3) << state;
    };
    ASSERT_EQ(Open({"b.sg2"}), 1);
    ws.store.Params().hscale = 3.0f;  // a time label every 50 ms
    Paint();
    barReadsTheAxis("on");
    ASSERT_EQ(Run(cmd::kPreTriggerShift), 1);
    const RecentFileList none;
    EXPECT_FALSE(table.IsChecked(cmd::kPreTriggerShift, ws, none));
    ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    for (const auto& [trace, t] : Picks()) EXPECT_EQ(t, alone.at(trace)) << trace.first << " " << trace.second;
    Paint();
    EXPECT_EQ(ws.display.layout.timeOffset, 0.0f);
    barReadsTheAxis("off");
    ws.editController.continuousPicking = -1;
    Click(OnTrace(5, 70.0));
    EXPECT_NEAR(Pick(5), 70.0f + 20.0f, 1.0f);

    ASSERT_EQ(Open({"c.sg2"}), 1);
    EXPECT_FALSE(table.IsChecked(cmd::kPreTriggerShift, ws, none));
    ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    for (const auto& [trace, t] : Picks()) EXPECT_EQ(t, alone.at(trace)) << trace.first << " " << trace.second;
    Paint();
    EXPECT_EQ(ws.display.layout.timeOffset, 0.0f);
    Click(OnTrace(5, 70.0));
    EXPECT_NEAR(Pick(5), 70.0f + 15.0f, 1.0f);

    // On again: the axis counts from the shot; the picks stay.
    ASSERT_EQ(Run(cmd::kPreTriggerShift), 1);
    EXPECT_TRUE(table.IsChecked(cmd::kPreTriggerShift, ws, none));
    const std::vector<float> picks = ws.store.Params().pickTimes;
    Paint();
    EXPECT_EQ(ws.display.layout.timeOffset, 15.0f);
    EXPECT_EQ(ws.store.Params().pickTimes, picks);
}

// The shots at 27.5 and 147.5 m in one record (with all three, traces 1 and 2 share 0 m, which the
// F-K commands refuse already): each whole-record command says once that it takes the record as
// one shot (those that replace it with what they make of it ask first, as the next test shows); nothing is
// said for a shot alone.
TEST_F(ShotByShot, WholeRecordCommandsSayOnceThatTheyTakeTheRecordAsOneShot)
{
    const std::string said = "The record holds the traces of 2 shots.\nThis command takes the whole record as one shot, "
                             "with the source of trace 1 (27.50 m).";
    ui.dialogFields["CTauPVelocityFilterDlg"] = {{"NP", "8"}};  // not the remembered 48001
    for (const int id : {cmd::kFkFilter, cmd::kTauPTransform, cmd::kTauPVelocityFilter, cmd::kFitVspGivenVelocity,
                         cmd::kFitVspFull, cmd::kDiffractionStacking, cmd::kMakeTraceHeaderKey}) {
        for (const bool appended : {false, true}) {
            ASSERT_EQ(Open({"a.sg2"}), 1);
            ASSERT_EQ(appended ? Open({"c.sg2"}, cmd::kAppendSelectedFiles) : 1, 1);
            ui.messages.clear();
            Run(id);
            EXPECT_EQ(std::ranges::count_if(ui.messages, [&](const std::string& m) { return m.find(said) == 0; }),
                      appended ? 1 : 0) << id << appended;
        }
    }
}

// The record-level commands on a record of two shots (27.5 m over 0-115 m, 147.5 m over 60-175 m;
// with the third, 87.5 m, traces 1 and 2 share 0 m). Each row is a command:
// - the theoretical-curve drag works from the shot of the curve grabbed: the same drag on the
//   147.5 m shot's line gives the V1 it gives on that shot alone;
// - the VSP fits take the source their message names (trace 1's): the same as with every trace
//   given that source;
// - the F-K transform and spectrum and the F-K and F-X interpolations ask first, with the focus
//   on No, naming the shots and trace 1's source; No changes nothing, Yes runs; a shot alone is
//   not asked about;
// - diffraction stacking and Stolt migration judge every trace: the three shots' record, whose
//   traces 1 and 2 share a receiver, is taken.
TEST_F(ShotByShot, RecordLevelCommandsTakeTheShotTheyNameOrAskFirst)
{
    enum class Rule { Drag, FitSource, AskFirst, AllTraces };
    const struct {
        int id;
        Rule rule;
    } rows[] = {{cmd::kTwoLayerTraveltime, Rule::Drag},
                {cmd::kFitVspGivenVelocity, Rule::FitSource},
                {cmd::kFitVspFull, Rule::FitSource},
                {cmd::kFkTransform, Rule::AskFirst},
                {cmd::kFkSpectrum, Rule::AskFirst},
                {cmd::kTraceInterpolationFk, Rule::AskFirst},
                {cmd::kTraceInterpolationFkUnaliased, Rule::AskFirst},
                {cmd::kTraceInterpolationFxUnaliased, Rule::AskFirst},
                {cmd::kDiffractionStacking, Rule::AllTraces},
                {cmd::kStoltMigration, Rule::AllTraces}};
    const std::string twoShots = SeveralShotsText(-1, 2, 27.5);
    ModellingValues modelling = ws.modelling;
    modelling.vspDistance = 180.0f;  // the VSP fits start near the reflector
    modelling.vspAngle = 60.0f;
    const auto openTwo = [&] { OpenAppended("a.sg2", {"c.sg2"}); };
    // Grabs the direct wave's line on the 147.5 m shot's trace at 170 m and drags it to 100 ms.
    const auto drag = [&] {
        ws.settings.triggerPlot = -1;
        EXPECT_EQ(Run(cmd::kTwoLayerTraveltime), 1);
        Paint();
        const int i = TraceAt(14750, 17000);
        EXPECT_GE(i, 0);
        const LPoint on = OnTrace(i, ws.theoretical.curves[0][static_cast<size_t>(i)]);
        ws.editController.OnLButtonDown(ws, ui, on);
        EXPECT_EQ(ws.theoretical.modifiedParameter, 0);
        ws.editController.OnMouseMove(ws, ui, OnTrace(i, 100.0));
        ws.editController.OnLButtonUp(ws, ui, OnTrace(i, 100.0));
        return ws.theoretical.v1;
    };
    const auto fit = [&](int id) {
        ws.modelling = modelling;
        ui.messages.clear();
        EXPECT_EQ(Run(id), 1);
        return ui.messages.empty() ? std::string() : ui.messages.back();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ui.messages.clear();
        ui.focusOnNo.clear();
        switch (row.rule) {
        case Rule::Drag: {
            ASSERT_EQ(Open({"c.sg2"}), 1);
            const float alone = drag();
            openTwo();
            EXPECT_NEAR(drag(), alone, 1e-4);
            EXPECT_NEAR(alone, 22.5 / 100.0, 0.01);
            break;
        }
        case Rule::FitSource: {
            openTwo();
            // The reflections of a reflector 190 m off at 57 degrees from the source at 27.5 m,
            // beyond every receiver; the last trace, the 147.5 m shot's, is picked too.
            for (int i = 0; i < ws.store.TraceCount(); ++i) {
                ws.store.Params().pickTimes[static_cast<size_t>(i)] =
                    CTheoreticalTraveltime::ComputeVspTimes(Header(i).receiverHundredths * 0.01f, 27.5f, 190.0f, 57.0f,
                                                            modelling.migrationVelocity).reflection;
            }
            ASSERT_GT(Pick(ws.store.TraceCount() - 1), 0.01f);
            ASSERT_EQ(Header(ws.store.TraceCount() - 1).sourceHundredths, 14750);
            const std::string result = fit(row.id);
            EXPECT_EQ(ui.messages.front().find(twoShots), 0u);
            EXPECT_NEAR(ws.modelling.vspDistance, 190.0f, 1.0f) << result;
            for (int i = 0; i < ws.store.TraceCount(); ++i) ws.store.current.headers[static_cast<size_t>(i)].sourceHundredths = 2750;
            EXPECT_EQ(fit(row.id), result);
            break;
        }
        case Rule::AskFirst: {
            openTwo();
            const int traces = ws.store.TraceCount(), undo = ws.store.undoDepth;
            const std::vector<float> row40(ws.store.current.rows.Row(40).begin(), ws.store.current.rows.Row(40).end());
            ui.yesNoAnswer = MsgResult::No;
            EXPECT_EQ(Run(row.id), 0);
            EXPECT_EQ(ui.focusOnNo.size(), 1u);
            const std::string asked = ui.focusOnNo.empty() ? std::string() : ui.focusOnNo[0];
            EXPECT_EQ(asked.find(twoShots), 0u) << asked;
            EXPECT_NE(asked.find("Run it on the whole record ?"), std::string::npos);
            EXPECT_EQ(ws.store.TraceCount(), traces);
            EXPECT_EQ(ws.store.undoDepth, undo);
            EXPECT_EQ(ws.store.dataKind(), kTimeDomain);
            EXPECT_TRUE(std::equal(row40.begin(), row40.end(), ws.store.current.rows.Row(40).begin()));
            ui.yesNoAnswer = MsgResult::Yes;
            EXPECT_EQ(Run(row.id), 1);
            ASSERT_EQ(Open({"a.sg2"}), 1);
            ui.focusOnNo.clear();
            EXPECT_EQ(Run(row.id), 1);
            EXPECT_TRUE(ui.focusOnNo.empty());
            break;
        }
        case Rule::AllTraces:
            ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
            ASSERT_EQ(Header(0).receiverHundredths, Header(1).receiverHundredths);
            ui.messages.clear();
            EXPECT_EQ(Run(row.id), 1);
            for (const std::string& m : ui.messages) EXPECT_EQ(m.find("At least two traces"), std::string::npos) << m;
            break;
        }
    }
}

// "Edit geometry" OK with nothing changed keeps every trace's source; the theoretical curves are
// one line per shot; the least-squares notch takes the noise before a pick on the trace's own time
// (a pick 0.5 ms into the +20 ms shot's traces, 4 samples, leaves nothing to fit).
TEST_F(ShotByShot, TraceByTraceRoadsTakeEachTracesOwnShot)
{
    ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
    ASSERT_EQ(Run(cmd::kEditGeometry), 1);
    std::set<int32_t> sources;
    for (int i = 0; i < ws.store.TraceCount(); ++i) sources.insert(Header(i).sourceHundredths);
    EXPECT_EQ(sources, (std::set<int32_t>{2750, 8750, 14750}));

    ASSERT_EQ(Run(cmd::kTwoLayerTraveltime), 1);
    Paint();
    std::vector<size_t> direct;
    for (const RecordingCanvas::Op* op : canvas.OpsOf(RecordingCanvas::Kind::Polyline))
        if (op->pen.colour == Rgb{220, 0, 0} && op->pen.width == 1) direct.push_back(op->points.size());
    EXPECT_EQ(direct, (std::vector<size_t>{24, 24, 24}));

    ASSERT_EQ(Open({"b.sg2"}), 1);
    std::fill_n(ws.store.Params().pickTimes.begin(), 24, 20.5f);
    ui.messages.clear();
    Run(cmd::kLsqNotchFilter);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"初動を読み取って下さい"}));
}

// The three shots (delays 0, +20, +15 ms) listed, picked alone, and their common-receiver gather
// at 60 m shown while picking: the line through each shot's stored picks is drawn from that
// shot's own time zero (the delay of the gather's trace of that shot), as over the shot itself.
TEST_F(ShotByShot, AReceiverGatherDrawsEachShotsLineFromItsOwnTimeZero)
{
    AlonePicks();
    ui.files = {folder.File("a.sg2"), folder.File("b.sg2"), folder.File("c.sg2")};
    ASSERT_EQ(Run(cmd::kMakeFileList), 1);
    ASSERT_EQ(Run(cmd::kSetUpGeometry), 1);
    const CFileGroup& group = ws.fileGroup;
    const auto at60 = std::find(group.receiverPositions.begin(), group.receiverPositions.begin() + group.receiverCount, 6000);
    ws.fileGroup.gatherIndex = static_cast<int>(at60 - group.receiverPositions.begin());
    ASSERT_EQ(Run(cmd::kCommonReceiverGather), 1);
    ASSERT_EQ(ws.store.TraceCount(), 3);
    ASSERT_EQ(ws.store.Params().pickShape, kPicksSwapped);
    ws.display.editMode = 1;
    ws.display.showTraveltimeCurves = 1;
    Paint();
    const PlotMapping m = PlotMapping::ForRecord(ws, ws.settings.xOrg0, ws.settings.yOrg0);
    const RecordLayout& l = ws.display.layout;
    const CTraveltimeSet& set = ws.traveltimeSet;
    ASSERT_EQ(set.shotCount, 3);
    for (const FieldShot& shot : kShots) {
        SCOPED_TRACE(shot.name);
        std::vector<LPoint> line;
        for (int s = 0; s < set.shotCount; ++s) {
            if (set.sourcePosition[s] != shot.source) continue;
            for (int k = 0; k < set.pickCount[s]; ++k) {
                const double x = set.X(s, k);
                if (x < l.distanceMinimum - 0.001 || x > l.distanceMaximum + 0.001) continue;
                line.push_back(m.At(m.AlongTime(set.T(s, k) - shot.delayMs), m.AlongDistance(x)));
            }
        }
        ASSERT_GE(line.size(), 2u);
        const auto drawn = canvas.OpsOf(RecordingCanvas::Kind::Polyline);
        // The drawing and the expectation round the times apart by at most one unit.
        EXPECT_TRUE(std::ranges::any_of(drawn, [&](const RecordingCanvas::Op* op) {
            return std::ranges::equal(op->points, line, [](LPoint p, LPoint q) { return std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1; });
        }));
    }
}

// On the appended record: "Edit pre-trigger" answered OK as shown keeps each shot's delay, so the
// picker still gives each shot's alone-picks; a new value goes into every trace once the question
// is answered Yes. "Subtract first arrival time" moves each trace by its own pick, also where
// shots share a receiver, and "Add first arrival time" gives the record back after the picks.
TEST_F(ShotByShot, PretriggerAndFirstArrivalShiftsWorkShotByShot)
{
    const std::map<Trace, float> alone = AlonePicks();
    ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
    ASSERT_EQ(ws.store.TraceCount(), 72);
    std::vector<float> delays;
    for (int i = 0; i < 72; ++i) delays.push_back(Header(i).delayUs);
    ASSERT_EQ(std::set<float>(delays.begin(), delays.end()).size(), 3u);
    Run(cmd::kEditPretrigger);
    for (int i = 0; i < 72; ++i) EXPECT_EQ(Header(i).delayUs, delays[static_cast<size_t>(i)]) << i;
    ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    EXPECT_EQ(Picks(), alone);

    std::vector<std::vector<float>> before;
    for (int i = 0; i < 72; ++i) before.emplace_back(ws.store.current.rows.Row(i).begin(), ws.store.current.rows.Row(i).begin() + 1000);
    ASSERT_EQ(Run(cmd::kSubtractFirstArrival), 1);
    ASSERT_EQ(Run(cmd::kAddFirstArrival), 1);
    const float interval = ws.store.Params().sampleInterval;
    for (int i = 0; i < 72; ++i) {
        const int s = static_cast<int>(Pick(i) / interval);
        ASSERT_GT(s, 0) << i;
        const std::span<const float> row = ws.store.current.rows.Row(i);
        for (int j = s + 1; j < 1000; ++j) ASSERT_EQ(row[static_cast<size_t>(j)], before[static_cast<size_t>(i)][static_cast<size_t>(j)]) << i << " " << j;
    }

    ui.dialogFields["CPretriggerDlg"] = {{"Pre-trigger", "5"}};
    ASSERT_EQ(Run(cmd::kEditPretrigger), 1);
    for (int i = 0; i < 72; ++i) EXPECT_EQ(Header(i).delayUs, -5000.0f) << i;
}

// "Point shot-mark by a mouse" on the appended record asks first: No keeps each trace's samples
// and delay, Yes shifts every trace and sets every delay to 0; the mode ends either way.
TEST_F(ShotByShot, AShotMarkAsksBeforeReplacingEachShotsDelay)
{
    ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
    std::vector<float> delays;
    for (int i = 0; i < 72; ++i) delays.push_back(Header(i).delayUs);
    const std::vector<float> row(ws.store.current.rows.Row(40).begin(), ws.store.current.rows.Row(40).begin() + 500);
    for (const int answer : {2, 1}) {
        ASSERT_EQ(Run(cmd::kPointShotMark), 1);
        ui.twoChoiceAnswer = answer;
        ui.questions.clear();
        Click(OnTrace(0, 10.0));
        EXPECT_EQ(ui.questions.size(), 1u) << answer;
        EXPECT_EQ(ws.display.editMode, 0);
        for (int i = 0; i < 72; ++i) EXPECT_EQ(Header(i).delayUs, answer == 2 ? delays[static_cast<size_t>(i)] : 0.0f) << i;
        EXPECT_EQ(std::equal(row.begin(), row.end(), ws.store.current.rows.Row(40).begin()), answer == 2);
    }
}

// One shot whose trace 6 starts 0.5 µs apart from the others holds one delay on every road that
// asks or says so; 2 µs apart it holds several: "Edit pre-trigger" asks before writing a new value,
// a shot mark asks before replacing the delays, and the time axis names the shot it counts from.
TEST_F(ShotByShot, EveryRoadJudgesSeveralDelaysAlike)
{
    const struct {
        const char* road;
        std::function<bool()> saysSeveral;
    } rows[] = {{"Edit pre-trigger",
                 [&] {
                     ui.dialogFields["CPretriggerDlg"] = {{"Pre-trigger", "5"}};
                     Run(cmd::kEditPretrigger);
                     return !ui.questions.empty();
                 }},
                {"shot mark",
                 [&] {
                     Paint();
                     Run(cmd::kPointShotMark);
                     Click(OnTrace(0, 10.0));
                     return !ui.questions.empty();
                 }},
                {"time axis", [&] {
                     Paint();
                     return canvas.FindText("from the shot") != nullptr;
                 }}};
    for (const auto& row : rows) {
        for (const float apart : {0.5f, 2.0f}) {
            SCOPED_TRACE(std::string(row.road) + " " + std::to_string(apart));
            ASSERT_EQ(Open({"b.sg2"}), 1);
            ws.store.current.headers[5].delayUs += apart;
            ws.settings.triggerPlot = 1;
            ui.twoChoiceAnswer = 2;
            ui.questions.clear();
            EXPECT_EQ(row.saysSeveral(), apart > 1.0f);
        }
    }
}

// Over the appended record the status bar gives the time the axis reads and the shot whose trace
// a click picks; the title names no single source, the time axis says whose time it counts, and the
// trigger lines stay inside the frame.
TEST_F(ShotByShot, StatusBarAndTitlesNameTheShotOfEachTrace)
{
    ASSERT_NO_FATAL_FAILURE(OpenAppended("a.sg2", {"b.sg2", "c.sg2"}));
    ws.display.editMode = 1;
    ws.editController.continuousPicking = -1;
    ws.settings.triggerPlot = 1;
    Paint();
    const auto pane = [&](LPoint p, int number) {
        for (const PaneText& t : ws.editController.OnMouseMove(ws, ui, p).panes)
            if (t.pane == number) return t.text;
        return std::string("<none>");
    };
    const auto trace = [&](int32_t source, int32_t receiver) {
        for (int i = 0; i < ws.store.TraceCount(); ++i)
            if (Header(i).sourceHundredths == source && Header(i).receiverHundredths == receiver) return i;
        return -1;
    };
    // Shot a's trace at 25 m, shot c's alone at 160 m, and shot b's at 25 m (on shot a's line)
    // by its pick mark.
    const int b25 = trace(8750, 2500);
    ASSERT_GE(b25, 0);
    ws.store.Params().pickTimes[static_cast<size_t>(b25)] = 100.0f;
    for (const auto& [shot, receiver, raw] : {std::tuple{0, 2500, 60.0}, {2, 16000, 60.0}, {1, 2500, 80.0}}) {
        const int i = trace(std::lround(kShots[shot].source * 100), receiver);
        SCOPED_TRACE(i);
        const LPoint p = OnTrace(i, raw);
        ASSERT_EQ(Named(p), i);
        const std::string time = pane(p, 2);
        EXPECT_EQ(pane(p, 6), FormatC("source=%.1fm", static_cast<double>(kShots[shot].source)));
        Click(p);
        // The bar reads the axis (from trace 1's shot); the click stores a time from the trace's own.
        EXPECT_NEAR(std::stod(time.substr(5)), Pick(i) - kShots[shot].delayMs + kShots[0].delayMs, 0.051) << time;
        EXPECT_NEAR(Pick(i), raw + kShots[shot].delayMs, 0.2);
    }
    EXPECT_NE(canvas.FindText(" 3 shots"), nullptr);
    EXPECT_EQ(canvas.FindText("Source="), nullptr);
    EXPECT_NE(canvas.FindText("T i m e (msec) from the shot at 27.5m"), nullptr);
    const std::optional<PlotFrame> frame = ws.display.layout.frame;
    ASSERT_TRUE(frame.has_value());
    const std::vector<const RecordingCanvas::Op*> trigger = canvas.OpsInColour(Rgb{200, 200, 0});
    ASSERT_FALSE(trigger.empty());
    for (const RecordingCanvas::Op* op : trigger)
        for (const LPoint& q : op->points) EXPECT_TRUE(frame->Contains(q)) << q.x << " " << q.y;

    // One shot: the bar names none, the title names it.
    ASSERT_EQ(Open({"b.sg2"}), 1);
    Paint();
    EXPECT_EQ(pane(OnTrace(5, 60.0), 6), "");
    EXPECT_NE(canvas.FindText(" Source= 87.5m"), nullptr);
    EXPECT_EQ(canvas.FindText("from the shot"), nullptr);
}

// The field line appended and picked, then "Input source location etc." or "Edit geometry" with a
// new source (50 m) answered Yes, and Undo: the Rostrel file saved after each holds the three
// shots of the line with the picks they were made with, and no shot at 50 m.
TEST_F(ShotByShot, ANewSourceLeavesThePicksWithTheShotsTheyWereMadeOn)
{
    for (const FieldShot& s : kLine) ASSERT_TRUE(Write(s));
    ui.saveFolder = out;
    // The shots the program reads back from the Rostrel file it saves.
    const auto saved = [&] {
        const int before = static_cast<int>(std::distance(std::filesystem::directory_iterator(out), {}));
        EXPECT_EQ(Run(cmd::kSaveRostrelFile), 1);
        auto set = std::make_unique<CTraveltimeSet>();
        const std::string path = out + "/saved" + std::to_string(before + 1) + ".vs";
        const int shots = ReadTraveltimeText(*set, path);
        EXPECT_GT(shots, 0) << path;
        std::map<Trace, float> picks;
        for (int s = 0; s < shots; ++s)
            for (int k = 0; k < set->pickCount[s]; ++k)
                picks[{std::lround(set->sourcePosition[s] * 100), std::lround(set->X(s, k) * 100)}] = set->T(s, k);
        return picks;
    };
    for (const int road : {cmd::kInputSourceLocation, cmd::kEditGeometry}) {
        SCOPED_TRACE(road);
        ws.traveltimeSet.Reset();
        ASSERT_NO_FATAL_FAILURE(OpenAppended("m.sg2", {"n.sg2", "p.sg2"}));
        ws.display.editMode = 1;
        ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
        const std::map<Trace, float> picked = Picks();
        ASSERT_EQ(picked.size(), 72u);
        ui.dialogFields = {{"CSourceLocationDlg", {{"Source location", "50"}}}, {"CGeometryDlg", {{"Shot coordinate", "50"}}}};
        ui.twoChoiceAnswer = 1;
        ASSERT_EQ(Run(road), 1);
        ASSERT_EQ(Header(40).sourceHundredths, 5000);
        EXPECT_EQ(saved(), picked);
        ASSERT_EQ(Run(cmd::kEditUndo), 1);
        EXPECT_EQ(Picks(), picked);
        EXPECT_EQ(saved(), picked);
    }
}

// Appending a shot by File > Open keeps the source its file declares; "Input source location etc."
// and "Edit geometry" OK with trace 1's source change none, a new one goes into every trace on Yes.
TEST_F(ShotByShot, SourceEditorsKeepEachShotsSourceUnlessAskedToWriteOne)
{
    const auto sources = [&] {
        std::set<int32_t> s;
        for (int i = 0; i < ws.store.TraceCount(); ++i) s.insert(Header(i).sourceHundredths);
        return s;
    };
    const std::set<int32_t> three{2750, 8750, 14750};
    ASSERT_EQ(Open({"a.sg2"}), 1);
    ui.dialogFields["COpenDataFileDlg"] = {{"File", "#1"}};
    for (const char* name : {"b.sg2", "c.sg2"}) ASSERT_EQ(Open({name}), 1);
    for (const int id : {cmd::kInputSourceLocation, cmd::kEditGeometry}) {
        for (const int answer : {0, 2, 1}) {  // trace 1's source, then 50 m answered No and Yes
            const char* value = answer == 0 ? "27.5" : "50";
            ui.dialogFields = {{"CSourceLocationDlg", {{"Source location", value}}}, {"CGeometryDlg", {{"Shot coordinate", value}}}};
            ui.twoChoiceAnswer = answer;
            ui.questions.clear();
            Run(id);
            EXPECT_EQ(sources(), answer == 1 ? std::set<int32_t>{5000} : three) << id << " " << answer;
            EXPECT_EQ(ui.questions.size(), answer == 0 ? 0u : 1u) << id << " " << answer;
        }
        ASSERT_EQ(Run(cmd::kEditUndo), 1);
        EXPECT_EQ(sources(), three) << id;
    }
}

}  // namespace
}  // namespace velk
