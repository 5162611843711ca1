// The phase-velocity commands on a workspace: transformation and picking of a synthetic
// record, refusals that leave the store alone, the picker's mapping, the curves handed to the
// dispersion program, the velocity-depth image, and the limit lines and legend of the drawing.

#include "app/surfacewave/phase_velocity_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/acquisition/mode_services.h"
#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/view/edit_controller.h"
#include "platform/recent_files.h"
#include "app/view/draw_fixture.h"
#include "formats/format_support.h"
#include "surfacewave/phase_velocity_test_record.h"
#include "platform/shared_block.h"
#include "tools/fake_launcher.h"
#include "traveltime/publish_traveltime_set.h"

#include <unistd.h>

namespace velk {
namespace {

// Fixture for the phase-velocity commands, drawing on the draw-test base so that painted text,
// lines and boxes can be inspected after each command.
class PhaseVelocityCommandTest : public drawtest::DrawTest {
protected:
    // The configuration caps the store at 64 traces and 4100 samples; the refusal test's "Maximum
    // trace number is 64" message depends on this cap.
    void SetUp() override { Build("[General]\nMAXTRACES=64\nMAX_SAMPLE=4100\n"); }

    // Copies a test record straight into the current rows and headers; the record must fit the
    // 64-trace, 4100-sample capacity set in SetUp.
    void LoadRecord(const testrecord::Record& r)
    {
        WaveformStore& s = ws->store;
        // The trace count is set before the copy so that later row and header access covers the
        // whole record.
        s.Params().traceCount = r.traces;
        for (int i = 0; i < r.traces; ++i) {
            s.current.headers[static_cast<size_t>(i)] = r.headers[static_cast<size_t>(i)];
            for (int j = 0; j < r.samples; ++j) s.current.rows[i][j] = r.rows[i][j];
        }
        // Called after every row is written, so the extents come from the copied samples rather
        // than from whatever the store held before.
        RecalcRecordExtents(*ws, 0);
    }

    // The record as the store holds it: rows, headers, the record kind, the undo depth.
    std::vector<float> Snapshot() const
    {
        const WaveformStore& s = ws->store;
        std::vector<float> out;
        for (int i = 0; i < s.TraceCount(); ++i) {
            const auto row = s.current.rows.Row(i);
            out.insert(out.end(), row.begin(), row.end());
            float words[8];
            // Only the first eight 4-byte words of each header are taken, as raw bits, so a
            // changed header word makes two snapshots differ.
            std::memcpy(words, &s.current.headers[static_cast<size_t>(i)], sizeof words);
            out.insert(out.end(), words, words + 8);
        }
        // Kind and undo depth are appended so that a restore leaving either of them altered still
        // fails the comparison.
        out.push_back(static_cast<float>(s.Params().recordKind));
        out.push_back(static_cast<float>(s.undoDepth));
        return out;
    }
};

TEST_F(PhaseVelocityCommandTest, TransformAndPickTheDispersiveRecord)
{
    const testrecord::Record r = testrecord::Dispersive(false);
    // Each start velocity gets a freshly loaded record, because the analysis replaces the record
    // with its image.
    for (const char* start : {"0", "50"}) {
        LoadRecord(r);
        const std::vector<float> before = Snapshot();
        ui.AnswerDialog("CPhaseVelocityDlg", {{"Phase velocity Start", start}});
        // The last argument is the shot name that the image title below must carry.
        ASSERT_TRUE(RunPhaseVelocityAnalysis(*ws, ui, nullptr, true, 40.0f, false, "shot.sg2"));
        const WaveformStore& s = ws->store;
        EXPECT_EQ(s.DispersionFlag(), 1);
        // The image is titled with the shot it was made from.
        Paint();
        const auto texts = canvas.OpsOf(drawtest::Kind::Text);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [](const drawtest::Op* op) { return op->text == "Dispersion curve : shot.sg2"; }));
        // The transform leaves a real spectrum scaled so that its largest value is exactly 1.
        EXPECT_EQ(s.dataKind(), kRealSpectrum);
        EXPECT_FLOAT_EQ(s.Params().recordMaximum, 1.0f);
        // A first-use value of 0 makes the picker load its default limits, which the
        // minimum-frequency check then sees as 5 Hz.
        ws->contour.firstUse = 0;
        // Answered with no field changes, so the shown limits are accepted as they are.
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        ASSERT_EQ(PickPhaseVelocity(*ws, ui), 1);
        EXPECT_EQ(ws->contour.minimumFrequency, 5.0f);  // the first use loaded the defaults
        EXPECT_EQ(ws->display.editMode, 1);
        for (int k = 0; k < s.TraceCount(); ++k) {
            // Frequencies are kept in hundredths of a hertz, so 1250 reads as 12.5 Hz; only
            // frequencies from the 5 Hz default up to just below 40 are checked against the
            // record's true curve.
            const double f = s.current.headers[static_cast<size_t>(k)].receiverHundredths * 0.01;
            if (f >= 5.0 && f < 39.5) {
                EXPECT_NEAR(s.Params().pickTimes[static_cast<size_t>(k)], testrecord::C0(f), 2.5) << f;
            }
        }
        // Escape ends the picking and keeps the picks.
        const std::vector<float> picks = s.Params().pickTimes;
        ws->editController.OnKeyDown(*ws, ui, kKeyEscape);
        EXPECT_EQ(ws->display.editMode, 0);
        EXPECT_EQ(s.Params().pickTimes, picks);
        // One restore must return everything in the snapshot, including the undo depth, so the
        // transform and the picking together leave a single undo level.
        ws->store.RestoreUndo();
        EXPECT_EQ(Snapshot(), before);  // undo brings back the record and its kind 0
    }
}

TEST_F(PhaseVelocityCommandTest, RefusalsLeaveTheStoreAsItWas)
{
    // 24 traces of 1024 samples each.
    LoadRecord(testrecord::Dispersive(false, 24, 1024));
    const std::vector<float> before = Snapshot();
    // Cancelling the dialog fails the run without showing a message.
    ui.CancelDialog("CPhaseVelocityDlg");
    EXPECT_FALSE(RunPhaseVelocityAnalysis(*ws, ui, nullptr, true, 40.0f));
    ui.AnswerDialog("CPhaseVelocityDlg", {{"Y-axis", "Velocity"}});  // 200 velocity traces, capacity 64
    ui.ExpectMessage("The number of traces was too large ! \n Maximum trace number is 64\n Change maximum traces by 'Option', 'Dimension size' !");
    EXPECT_FALSE(RunPhaseVelocityAnalysis(*ws, ui, nullptr, true, 40.0f));
    // The y-axis is set directly, so the next case gets past the trace-count refusal and fails
    // only on its offset range.
    ws->contour.yAxis = 1;
    // An offset range of 1000 keeps none of this record's traces.
    ui.AnswerDialog("CPhaseVelocityDlg", {{"Offset range used in transformation", "1000"}});
    ui.ExpectMessage("No trace is used in the transformation !");
    EXPECT_FALSE(RunPhaseVelocityAnalysis(*ws, ui, nullptr, true, 40.0f));
    // The offset range is widened so that each case below fails only on its frequency or velocity
    // range.
    ws->contour.maximumOffset = 100000.0f;
    // Reversed and empty ranges, by either method: a message and no image.
    const FieldValues ranges[] = {{{"Phase velocity Start", "400"}, {"Phase velocity End", "100"}},
                                  {{"Phase velocity Start", "300"}, {"Phase velocity End", "300"}},
                                  {{"Frequency Start", "30"}, {"Frequency End", "10"}},
                                  {{"Method", "SPAC"}, {"Frequency Start", "20"}, {"Frequency End", "20"}}};
    for (const FieldValues& values : ranges) {
        // The settings are reset for every case, so values entered in one case cannot carry over
        // into the next.
        ws->contour = CContourSettings{};
        ui.AnswerDialog("CPhaseVelocityDlg", values);
        ui.ExpectMessage("The frequency or phase velocity range gives no image !");
        // On failure the first field's value, such as "400", names the case.
        EXPECT_FALSE(RunPhaseVelocityAnalysis(*ws, ui, nullptr, true, 40.0f)) << values[0].second;
    }
    // No refusal may change the rows, the headers, the kind or the undo depth.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PhaseVelocityCommandTest, PickerMappingFollowsThePickingRule)
{
    // A hand-made image: 12 frequencies 0, 2, ..., 22 Hz, 40 velocities by 2.5 m/s.
    WaveformStore& s = ws->store;
    s.Params().traceCount = 12;
    for (int t = 0; t < 12; ++t) {
        s.current.headers[static_cast<size_t>(t)].Set(t + 1, 200 * t, 0, 1, 1, 0.0f, 2500.0f, 40);
        // Signed pseudo-random amplitudes scaled by 1 to 7 put the largest magnitude at varied
        // rows, which exercises the picker's use of absolute values.
        for (int i = 0; i < 40; ++i) s.current.rows[t][i] = static_cast<float>(std::sin(1.7 * t * t + 0.9 * i * i + i) * (1 + (i % 7)));
    }
    // Kind 1 marks the store as a dispersion image, which is what the picker works on.
    s.Params().recordKind = 1;
    CContourSettings& c = ws->contour;
    // First use is already counted, so these settings are not replaced by the defaults; the end
    // velocity of 0.09 caps picks below 90 m/s once multiplied by 1000.
    c.firstUse = 1, c.medianFilter = 0, c.endVelocity = 0.09f;
    // With a wavelength factor of 2, these spacings give an accepted wavelength window of 2 to 10
    // m.
    c.minimumReceiverSpacing = 1.0f, c.maximumReceiverSpacing = 5.0f;
    ui.AnswerDialog("CMinMaxFrequencyDlg");
    PickPhaseVelocity(*ws, ui);
    for (int t = 0; t < 12; ++t) {
        // The rule, literally: velocity i x dv above the minimum, strictly larger wins, not the
        // last sample, 0 < v < end, wavelength within the factors x the spacings.
        const double f = t * 2.0;
        // -0.1 is the value the picker writes for a frequency that gets no pick.
        float expected = -0.1f, best = 0.0f;
        int found = -1;
        // Trace 0 is 0 Hz and is skipped, since a wavelength there would divide by zero.
        for (int i = 0; t > 0 && f >= c.minimumFrequency && i < 40; ++i)
            if (i * 2.5 > c.minimumPhaseVelocity * 1000.0 && std::fabs(s.current.rows[t][i]) > best) best = std::fabs(s.current.rows[t][i]), found = i;
        if (found >= 0 && found != 39) {
            // For example, a peak at sample 30 gives 75 m/s; at 10 Hz that is a 7.5 m wavelength,
            // inside 2 to 10 and below 90, so 75 is expected; at 4 Hz the wavelength is 18.75 m
            // and -0.1 is expected.
            const double v = found * 2.5, lambda = v / f;
            if (v > 0 && v < c.endVelocity * 1000.0 && lambda <= 2.0 * 5.0 && lambda >= 2.0 * 1.0) expected = static_cast<float>(v);
        }
        EXPECT_FLOAT_EQ(s.Params().pickTimes[static_cast<size_t>(t)], expected) << t;
    }
    // Cancel counts the use; the defaults are not loaded again.
    c.firstUse = 0;
    c.minimumFrequency = 7.0f;
    ui.CancelDialog("CMinMaxFrequencyDlg");
    PickPhaseVelocity(*ws, ui);
    EXPECT_EQ(c.firstUse, 1);
    EXPECT_EQ(c.minimumFrequency, 7.0f);
    c.minimumFrequency = 8.0f;
    // The dialog opens with the stored minimum and with the image's last frequency, 22 Hz, as the
    // maximum.
    ui.AnswerDialogWith("CMinMaxFrequencyDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Minimum Frequency")->Text(), "8");
        EXPECT_EQ(r.Find("Maximum Frequency")->Text(), "22");
        return true;
    });
    PickPhaseVelocity(*ws, ui);
    // A minimum above the image's last frequency is refused and asked again; limits that leave
    // no pick are told.
    ui.AnswerDialog("CMinMaxFrequencyDlg", {{"Minimum Frequency", "30"}});
    ui.ExpectMessage("The minimum frequency (30.00 Hz) is above the maximum frequency of the image (22.00 Hz): enter a "
                     "minimum at or below it !");
    // The refused value comes back in the reopened dialog; setting the minimum to 22 and raising
    // the minimum phase velocity leaves nothing that can be picked.
    ui.AnswerDialogWith("CMinMaxFrequencyDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Minimum Frequency")->Text(), "30");
        EXPECT_EQ(r.Find("Maximum Frequency")->Text(), "22");
        return r.SetFromText("Minimum Frequency", "22").empty() && r.SetFromText("Minimum phase velocity", "100").empty();
    });
    ui.ExpectMessage("No phase velocity was picked: no frequency of the image meets the picking limits !");
    PickPhaseVelocity(*ws, ui);
    EXPECT_EQ(c.minimumFrequency, 22.0f);
    // Each of the 12 traces holds the no-pick marker.
    EXPECT_EQ(std::count(s.Params().pickTimes.begin(), s.Params().pickTimes.begin() + 12, -0.1f), 12);
}

TEST_F(PhaseVelocityCommandTest, AllCurvesUpTo251)
{
    // The workspace takes ownership of the launcher; the raw pointer is kept only to inspect its
    // recorded starts.
    auto* launcher = new FakeLauncher;
    ws->launcher.reset(launcher);
    ws->programPaths.quessil = "/opt/Quessil";
    ws->curveSet.shotCount = 252;
    ui.ExpectMessage("The number of phase velocity curves is larger than 251 !");
    // More than 251 curves is refused before anything is launched.
    EXPECT_EQ(ShowAllCurvesInQuessil(*ws, ui, "-Velkarine"), 0);
    EXPECT_TRUE(launcher->starts.empty());
    // A prefix that includes the process id keeps this test's shared blocks apart from those of
    // other runs.
    SetSharedBlockPrefix("velk-test-" + std::to_string(::getpid()) + "-pv-");
    ws->curveSet.shotCount = 251;
    EXPECT_EQ(ShowAllCurvesInQuessil(*ws, ui, "-Velkarine"), 1);
    ASSERT_EQ(launcher->starts.size(), 1u);
    EXPECT_EQ(launcher->starts[0].args, (std::vector<std::string>{"-2", "-Velkarine"}));
    const uint8_t* block = ws->traveltimeSet.BlockView();
    ASSERT_NE(block, nullptr);
    int32_t words[2];
    // The block's request word must read -1 and its shot-count word 251.
    std::memcpy(&words[0], block + rostrel_block::kRequest, 4);
    std::memcpy(&words[1], block + rostrel_block::kShotCount, 4);
    EXPECT_EQ(words[0], -1);
    EXPECT_EQ(words[1], 251);
    // An empty string from the release means it reported nothing.
    EXPECT_EQ(ws->ReleaseSharedBlocks(), "");
    // The prefix is reset so later tests use the default names.
    SetSharedBlockPrefix("");
}

// Each road that hands the picked curve to the dispersion program: the name slot carries the
// mode's switch (a blank from the menu), the file-name slot the record's bare name.
TEST_F(PhaseVelocityCommandTest, CurveHandOffsPutSwitchAndFileInTheirSlots)
{
    auto* launcher = new FakeLauncher;
    ws->launcher.reset(launcher);
    Fill(2, 10, [](int, int) { return 0.0f; });  // frequencies 0 and 1 Hz, a dispersion image
    ws->store.Params().recordKind = 1;
    // The first frequency carries the no-pick marker, so only the 1 Hz pick is sent: frequency 1,
    // velocity 150, amplitude 0.5.
    ws->store.Params().pickTimes[0] = -0.1f, ws->store.Params().pickTimes[1] = 150.0f;
    ws->store.pickAmplitude.assign(2, 0.5f);
    CVelkarineDoc doc(*ws);
    doc.currentFileName = "/data/line/shot.sg2";
    RecentFileList recent;
    CommandContext ctx{*ws, ui, doc, recent, nullptr, nullptr};
    // Mode services get their command context from this source, and with it the document's file
    // name.
    ws->ModeServicesOf().SetContextSource([&]() -> std::optional<CommandContext> { return ctx; });
    auto args = [&](const std::string& name, const std::string& file) {
        EXPECT_EQ(launcher->starts.back().args,
                  (std::vector<std::string>{"-1", name, "-1", "-1.000000", "-150.000000", "-0.500000", "-" + file}));
    };
    for (const char* sw : {"-MASW1D", "-MAM", "-QD7000MASW1D"}) {
        ws->ModeServicesOf().ShowPhaseVelocityCurve(sw);
        args(sw, "shot.sg2");
    }
    // The named form replaces the record's file name with the given name.
    ws->ModeServicesOf().ShowPhaseVelocityCurveNamed("-QD7000MASW1D", "a1-a20");
    args("-QD7000MASW1D", "a1-a20");
    // When run from the menu, a single blank fills the switch slot.
    RunCommand(BuildCommandTable(), cmd::kShowPhaseVelocityCurve, ctx);
    args(" ", "shot.sg2");
}

TEST_F(PhaseVelocityCommandTest, VelocityDepthOfAConstantVelocity)
{
    // 20 frequencies 0..19 Hz, 120 velocities by 2.5 m/s, all energy at 200 m/s (sample 80).
    WaveformStore& s = ws->store;
    s.Params().traceCount = 1;
    s.current.headers[0].Set(1, 0, 0, 1, 1, 0.0f, 2500.0f, 120);
    // A single trace is refused before any dialog opens.
    ui.ExpectMessage("The velocity-depth transformation needs two traces or more !");
    EXPECT_EQ(VelocityDepthTransform(*ws, ui), 0);
    s.Params().traceCount = 20;
    for (int t = 0; t < 20; ++t) {
        s.current.headers[static_cast<size_t>(t)].Set(t + 1, 100 * t, 0, 1, 1, 0.0f, 2500.0f, 120);
        for (int i = 0; i < 120; ++i) s.current.rows[t][i] = i == 80 ? 1.0f : 0.0f;
    }
    s.Params().recordKind = 1;
    ui.AnswerDialog("CVelocityDepthConversionDlg", {{"Depth", "19"}});  // dz = 1 m
    ASSERT_EQ(VelocityDepthTransform(*ws, ui), 1);
    // Energy at velocity sample 80 lands at depth row int(200 / (3f)); for example 10 Hz gives row
    // 6. 4 Hz is the lowest frequency whose 16.7 m lies within the 19 m depth.
    for (int f = 4; f < 20; ++f) EXPECT_FLOAT_EQ(s.current.rows[static_cast<int>(200.0 / (3.0 * f))][80], 1.0f) << f;
    for (int i = 24; i < 120; ++i) EXPECT_EQ(s.current.rows[0][i], 0.0f) << i;  // empty depth-0 cells
    // Image kind 2 marks a velocity-depth image, which the last test uses to suppress the limit
    // lines.
    EXPECT_EQ(ws->contour.imageKind, 2);
}

TEST_F(PhaseVelocityCommandTest, LimitLinesAndLegend)
{
    Fill(16, 100, [](int i, int j) { return static_cast<float>((i + j) % 10); }, 2500.0f);  // 16 Hz x 250 m/s
    ws->store.Params().recordKind = 1;
    ws->display.plotMode = 1;
    ws->display.axesFixed = 1;
    CContourSettings& c = ws->contour;
    c.minimumReceiverSpacing = 1.0f, c.maximumReceiverSpacing = 10.0f;
    // With both factors at 2, the lines are v = 2 x spacing x f, giving slopes of 2 and 20 m/s per
    // Hz.
    c.minimumWavelengthFactor = 2.0f, c.maximumWavelengthFactor = 2.0f;
    Paint();
    std::vector<const drawtest::Op*> lines;
    for (const drawtest::Op* op : canvas.OpsOf(drawtest::Kind::LineTo))
        if (op->pen == Pen{PenStyle::Solid, 2, Rgb{0, 0, 255}}) lines.push_back(op);
    ASSERT_EQ(lines.size(), 2u);
    const CParameterSet& p = ws->store.Params();
    for (size_t k = 0; k < 2; ++k) {
        const double slope = k == 0 ? 2.0 : 20.0;  // m/s per Hz
        const LPoint a = lines[k]->points[0], b = lines[k]->points[1];
        // The screen y axis runs downward, so rise is a.y - b.y; the drawn slope is the physical
        // slope scaled by hscale over plotscale.
        EXPECT_NEAR(static_cast<double>(b.x - a.x) / (a.y - b.y), slope * p.hscale / p.plotscale, 0.05);
    }
    // The legend: n framed boxes, band 0 lowest, labels closer than 46 units skipped.
    std::vector<const drawtest::Op*> boxes;
    for (const drawtest::Op* op : canvas.OpsOf(drawtest::Kind::Polyline))
        if (op->points.size() == 5 && op->pen.width == 2) boxes.push_back(op);
    const int n = ContourLevelCount(ws->palette);
    ASSERT_EQ(boxes.size(), static_cast<size_t>(n));
    EXPECT_LT(boxes.front()->points[0].y, boxes.back()->points[0].y);
    const int32_t box = boxes[0]->points[2].y - boxes[0]->points[0].y;
    int labels = 0;
    for (const drawtest::Op* op : canvas.OpsOf(drawtest::Kind::Text))
        if (op->points[0].x > boxes[0]->points[1].x) ++labels;
    // For example, with 10 levels there are 9 labels when boxes are at least 46 units tall, and 5
    // otherwise.
    EXPECT_EQ(labels, box > 45 ? n - 1 : (n - 1 + 1) / 2) << box;

    // A velocity-depth image has no wavelength limits.
    c.imageKind = 2;
    Paint();
    // No line may use the limit-line blue once the image is a velocity-depth image.
    for (const drawtest::Op* op : canvas.OpsOf(drawtest::Kind::LineTo)) EXPECT_NE(op->pen.colour, (Rgb{0, 0, 255}));
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

TEST_F(PhaseVelocityCommandTest, FieldShotGivesAFallingCurve)
{
    const std::string path = std::string(VELK_SHARED_DATA) + "/field-shot-24ch.sg2";
    CVelkarineDoc doc(*ws);
    RegisterFileFormats(doc.Formats());
    ui.SetStrict(false);
    // The test is skipped when the shared field record cannot be loaded.
    if (!doc.LoadRecord(*ws, path, ui)) GTEST_SKIP() << "no " << path;
    ASSERT_TRUE(RunPhaseVelocityAnalysis(*ws, ui, nullptr, false, 40.0f));
    EXPECT_EQ(ws->contour.direction, 0);
    const WaveformStore& s = ws->store;
    std::vector<double> curve;
    for (int k = 0; k < s.TraceCount(); ++k) {
        const double f = s.current.headers[static_cast<size_t>(k)].receiverHundredths * 0.01;
        if (f < 5.0 || f > 20.0) continue;
        const auto row = s.current.rows.Row(k);
        // The search starts at sample 40 (100 m/s at 2.5 m/s per sample), so peaks at or below 100
        // m/s are ignored.
        int best = 40;  // above 0.1 km/s
        for (int j = 41; j < s.TraceSamples(k); ++j)
            if (row[static_cast<size_t>(j)] > row[static_cast<size_t>(best)]) best = j;
        curve.push_back(best * 2.5);
    }
    ASSERT_GT(curve.size(), 10u);
    for (size_t i = 0; i < curve.size(); ++i) {
        EXPECT_GE(curve[i], 190.0);
        EXPECT_LE(curve[i], 320.0);
        if (i > 0) {
            // Between neighbouring frequencies the curve may rise by at most 5 m/s, that is two
            // samples.
            EXPECT_LE(curve[i] - curve[i - 1], 5.0);
        }
    }
    // From 5 to 20 Hz the curve must fall by at least 60 m/s overall.
    EXPECT_GE(curve.front() - curve.back(), 60.0);
}

}  // namespace
}  // namespace velk
