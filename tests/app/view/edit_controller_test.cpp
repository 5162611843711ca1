// The record view's mouse and keys: conversions, picking, selection, velocity lines, the
// mouse mute, the curve fit, the keys and the acquisition keys.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "draw/mapping.h"
#include "app/view/edit_controller.h"

#include "app/dsp/data_kind.h"
#include "app/view/edit_mode_commands.h"
#include "app/dsp/filter_test.h"
#include "app/view/record_extents.h"
#include "app/dsp/trace_edit_commands.h"
#include "app/view/view_fixture.h"

namespace velk {
namespace {

using viewtest::ViewTest;

// 8 traces at receivers 0..7 m, 200 samples at 1 ms; 10 units per ms, 100 units per m, the
// distance origin at -1 m: trace i lies at b = 300 + (i + 1) x 100.
class EditControllerTest : public ViewTest {
protected:
    // The scales and layout are set after RecalcRecordExtents, so these values hold for every test
    // and the arithmetic in At applies.
    void SetUp() override
    {
        ViewTest::SetUp();
        Load(8, 200);
        RecalcRecordExtents(*ws, 1);
        CParameterSet& p = ws->store.Params();
        p.hscale = 10.0f;
        p.plotscale = 100.0f;
        ws->display.layout.distanceOrigin = -1.0f;
        ws->display.layout.timeOffset = 0.0f;
    }
    // The logical point of a raw time and a distance in direction 0.
    static LPoint At(float tr, float d)
    {
        // x is 300 plus 10 units per ms, and y is the negated distance axis, 300 plus 100 units
        // per metre measured from the -1 m origin; for example, At(10, 2) gives {400, -600}.
        return {static_cast<int32_t>(300 + tr * 10), -static_cast<int32_t>(std::lround(300 + (d + 1) * 100))};
    }
    // Pick and Flag read the per-trace pick times and selection flags that the controller writes.
    EditController& ctl() { return ws->editController; }
    float Pick(int i) const { return ws->store.Params().pickTimes[static_cast<size_t>(i)]; }
    int Flag(int i) const { return ws->store.Params().selectionFlags[static_cast<size_t>(i)]; }
    std::vector<std::string> OverlayTexts() const
    {
        // Text figures are collected in overlay order, so the expected lists below also check the
        // order of the prompt lines.
        std::vector<std::string> out;
        for (const OverlayFigure& f : ws->display.overlay.Figures())
            if (f.kind == OverlayFigure::Kind::Text) out.push_back(f.text);
        return out;
    }
    const OverlayFigure* Rubber() const
    {
        // Returns the first figure owned by the rubber-band owner, or nullptr once the controller
        // has removed it.
        for (const OverlayFigure& f : ws->display.overlay.Figures())
            if (f.owner == EditController::kRubberOwner) return &f;
        return nullptr;
    }
    static std::string Pane(const EditEffects& e, int pane)
    {
        std::string text = "<none>";
        for (const PaneText& p : e.panes)
            if (p.pane == pane) text = p.text;
        return text;
    }
};

TEST_F(EditControllerTest, ConversionsBothDirectionsAndScrolled)
{
    // With a -2 ms time offset and a window starting at 50 ms, x = 400 gives tr = 50 + (400 - 300)
    // / 10 = 60, t = 60 - 2 = 58, and y = -700 gives d = 700 / 100 - 3 - 1 = 3.
    ws->display.layout.timeOffset = -2.0f;
    ws->store.Params().windowStartTime = 50.0f;
    CursorData c = CursorToData(*ws, LPoint{400, -700});
    EXPECT_FLOAT_EQ(c.tr, 60.0f);
    EXPECT_FLOAT_EQ(c.t, 58.0f);
    EXPECT_FLOAT_EQ(c.d, 3.0f);
    // In direction 1 the axes swap, so the point {700, -400} maps to the same time and distance.
    ws->settings.plotDirection = 1;  // a = -y, b = x
    c = CursorToData(*ws, LPoint{700, -400});
    EXPECT_FLOAT_EQ(c.tr, 60.0f);
    EXPECT_FLOAT_EQ(c.d, 3.0f);
    EXPECT_EQ(DataToCursor(*ws, 60.0f, 3.0f), (LPoint{700, -400}));

    // Every trace, drawn at its baseline, comes back to the pixel it was drawn at, in a
    // scrolled window and in both directions; the hit test finds it there.
    LogicalMapping m = LogicalMapping::ForDpi(96, 96);
    // A scrolled mapping checks that the round trip through device pixels stays within one pixel
    // and that HitTrace still returns the trace that was drawn there.
    m.scrollX = 37;
    m.scrollY = 211;
    for (int direction : {0, 1}) {
        ws->settings.plotDirection = direction;
        for (int i = 0; i < 8; ++i) {
            const LPoint drawn = DataToCursor(*ws, 80.0f, static_cast<float>(i));
            const DevicePoint pixel = m.ToDevice(drawn);
            const CursorData back = CursorToData(*ws, m.ToLogical(pixel));
            const DevicePoint again = m.ToDevice(DataToCursor(*ws, back.tr, back.d));
            EXPECT_LE(std::abs(again.x - pixel.x), 1) << direction << " " << i;
            EXPECT_LE(std::abs(again.y - pixel.y), 1) << direction << " " << i;
            EXPECT_EQ(HitTrace(*ws, back, false), i);
            EXPECT_NEAR(back.tr, 80.0f, 0.3f);
        }
    }
}

TEST_F(EditControllerTest, PickDragInterpolatesAndAClickPicksOneTrace)
{
    // Edit mode 1 picks times; the layer code 2 is written to each trace the drag picks.
    ws->display.editMode = 1;
    ws->display.currentLayerCode = 2;
    ctl().OnLButtonDown(*ws, ui, At(10, 2));
    EXPECT_TRUE(ctl().Dragging(*ws));
    // While dragging, only the overlay repaints; the rubber band runs from the press point to the
    // pointer, and panes 2 to 4 show the time, distance and amplitude under it.
    EditEffects e = ctl().OnMouseMove(*ws, ui, At(20, 4));
    EXPECT_EQ(e.repaint, RepaintKind::Overlay);
    ASSERT_NE(Rubber(), nullptr);
    EXPECT_EQ(Rubber()->points, (std::vector<LPoint>{At(10, 2), At(20, 4)}));
    EXPECT_EQ(Rubber()->pen.colour, (Rgb{255, 0, 255}));
    EXPECT_EQ(Pane(e, 2), "time=20.0msec");
    EXPECT_EQ(Pane(e, 3), "dist.=4.00m");
    EXPECT_EQ(Pane(e, 4), "4:amp.=40021.00000");
    e = ctl().OnLButtonUp(*ws, ui, At(30, 6));
    EXPECT_EQ(e.repaint, RepaintKind::Record);
    EXPECT_EQ(Rubber(), nullptr);
    // A drag from 10 ms at 2 m to 30 ms at 6 m interpolates linearly over traces 2 to 6, giving 5
    // ms per metre; traces outside the span keep 0.
    const float expected[8] = {0, 0, 10, 15, 20, 25, 30, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(Pick(i), expected[i], 1e-4) << i;
    EXPECT_EQ(ws->store.Params().layerCodes[4], 2);

    // Traces 10 units apart: a click without motion picks only the trace under the pointer
    // (the nearest, not the first in reach).
    ws->store.Params().plotscale = 10.0f;
    const LPoint atTrace3{500, -(300 + 40)};
    ctl().OnLButtonDown(*ws, ui, atTrace3);
    ctl().OnLButtonUp(*ws, ui, atTrace3);
    EXPECT_FLOAT_EQ(Pick(2), 10.0f);  // from the drag
    EXPECT_FLOAT_EQ(Pick(3), 20.0f);
    EXPECT_FLOAT_EQ(Pick(4), 20.0f);
    // One pick per click: the trace under the pointer.
    ctl().continuousPicking = -1;
    e = ctl().OnLButtonDown(*ws, ui, LPoint{700, -(300 + 40)});
    EXPECT_EQ(e.repaint, RepaintKind::Record);
    EXPECT_FLOAT_EQ(Pick(2), 10.0f);
    EXPECT_FLOAT_EQ(Pick(3), 40.0f);
}

TEST_F(EditControllerTest, SelectionDragInvertsTheEditedComponent)
{
    // Traces alternate between components 1 and 2; odd traces have component 2.
    for (int i = 0; i < 8; ++i) ws->store.current.headers[static_cast<size_t>(i)].component = 1 + i % 2;
    ws->store.Params().selectionFlags[3] = 1;
    ws->display.editMode = 5;
    // Mode 5 drags select traces: traces 1 to 4 have their flags inverted, so trace 3, which was
    // selected, is cleared and the others are set.
    ctl().OnLButtonDown(*ws, ui, At(5, 1));
    EXPECT_EQ(ctl().OnLButtonUp(*ws, ui, At(5, 4)).repaint, RepaintKind::Record);
    EXPECT_EQ((std::vector<int>{Flag(0), Flag(1), Flag(2), Flag(3), Flag(4), Flag(5)}),
              (std::vector<int>{0, 1, 1, 0, 1, 0}));
    // Only the component to be edited; ends between traces select by distance.
    ws->componentToEdit = 2;
    ctl().OnLButtonDown(*ws, ui, At(5, 2.5f));
    ctl().OnLButtonUp(*ws, ui, At(5, 6.5f));
    EXPECT_EQ((std::vector<int>{Flag(2), Flag(3), Flag(4), Flag(5), Flag(6)}), (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(ctl().selection.startIndex, -1);
}

TEST_F(EditControllerTest, MouseMute)
{
    OnMuteByMouse(*ws);
    // The press posts the prompt for the end of the line.
    ctl().OnLButtonDown(*ws, ui, At(20, 0));
    EXPECT_EQ(OverlayTexts(), std::vector<std::string>{"（drag a mouth to end）"});
    // A constant-time line is stored with slope 100000 and intercept 20, and the mute state moves
    // to 2.
    ctl().OnLButtonUp(*ws, ui, At(20, 7));  // constant time
    const MuteLines& mute = ws->display.mute;
    EXPECT_EQ(mute.state, 2);
    EXPECT_FLOAT_EQ(mute.slope1, 100000.0f);
    EXPECT_NEAR(mute.intercept1, 20.0f, 1e-3);
    ctl().OnLButtonDown(*ws, ui, At(10, 3));
    // A drag at constant distance gives no line; the state stays 2.
    ctl().OnLButtonUp(*ws, ui, At(50, 3));  // constant distance: dropped
    EXPECT_EQ(mute.state, 2);
    // A proper second line, then Cancel: back to state 0, data untouched.
    const std::vector<float> before = Row(5, 200);
    ctl().OnLButtonDown(*ws, ui, At(100, 0));
    // The second line spans 7 m in 70 ms, so slope2 = 0.1; state 4 returns the mute question as a
    // follow-up for the caller to run.
    EditEffects e = ctl().OnLButtonUp(*ws, ui, At(170, 7));
    EXPECT_EQ(mute.state, 4);
    EXPECT_FLOAT_EQ(mute.slope2, 0.1f);
    ASSERT_EQ(e.followUp, EditEffects::FollowUp::MuteQuestion);
    ui.ExpectMessage("Are you sure to mute the data ?", MsgButtons::OkCancel, MsgResult::Cancel);
    // Cancel resets the state to 0 and leaves trace 5 unchanged.
    ctl().RunFollowUp(*ws, ui, e.followUp);
    EXPECT_EQ(mute.state, 0);
    EXPECT_EQ(Row(5, 200), before);
    // Again with OK: the traces are muted and the mode ends.
    for (auto [t0, d0, t1, d1] : {std::array<float, 4>{20, 0, 20, 7}, std::array<float, 4>{100, 0, 170, 7}}) {
        ctl().OnLButtonDown(*ws, ui, At(t0, d0));
        e = ctl().OnLButtonUp(*ws, ui, At(t1, d1));
    }
    ui.ExpectMessage("Are you sure to mute the data ?", MsgButtons::OkCancel, MsgResult::Ok);
    // OK mutes the data, repaints the record and ends mute mode; sample 190 of trace 0 becomes
    // zero.
    EXPECT_EQ(ctl().RunFollowUp(*ws, ui, e.followUp).repaint, RepaintKind::Record);
    EXPECT_EQ(ws->display.editMode, 0);
    EXPECT_NE(Row(5, 200), before);
    EXPECT_FLOAT_EQ(ws->store.current.rows.Row(0)[190], 0.0f);
    EXPECT_TRUE(ui.VerifyAndClear());

    // Escape ends the mode with the data unchanged.
    const std::vector<float> now = Row(5, 200);
    OnMuteByMouse(*ws);
    ctl().OnLButtonDown(*ws, ui, At(20, 0));
    // Escape in the middle of a drag leaves the mode without muting.
    ctl().OnKeyDown(*ws, ui, kKeyEscape);
    EXPECT_EQ(ws->display.editMode, 0);
    EXPECT_EQ(Row(5, 200), now);
}

TEST_F(EditControllerTest, VelocityLine)
{
    OnVelocityLineMode(*ws);
    ctl().OnLButtonDown(*ws, ui, At(0, 0));
    // No time difference means no velocity, so neither the overlay nor pane 4 shows one.
    EditEffects e = ctl().OnMouseMove(*ws, ui, At(0, 3));  // no time difference: nothing shown
    EXPECT_TRUE(OverlayTexts().empty());
    EXPECT_EQ(Pane(e, 4), "<none>");
    // 10 m over 5 ms gives 10 / 0.005 = 2000 m/s, shown both in the overlay and in pane 4.
    e = ctl().OnMouseMove(*ws, ui, At(5, 10));
    EXPECT_EQ(OverlayTexts(), std::vector<std::string>{"velocity=2000.0m/sec "});
    EXPECT_EQ(Pane(e, 4), "velocity=2000.0m/sec ");
    ASSERT_NE(Rubber(), nullptr);
    EXPECT_EQ(Rubber()->points.front(), At(0, 0));
    // Releasing the button keeps the line pending and posts the two prompt lines; only the right
    // button stores it.
    ctl().OnLButtonUp(*ws, ui, At(5, 10));
    EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"Push right button of mouse to complete",
                                                        "(Pont left end to re-start)"}));
    EXPECT_EQ(ctl().OnRButtonDown(*ws, At(5, 10)).repaint, RepaintKind::Record);
    ASSERT_EQ(ws->display.velocityLines.Count(), 1);
    EXPECT_FLOAT_EQ(ws->display.velocityLines.lines[0].endDistance, 10.0f);
    EXPECT_TRUE(OverlayTexts().empty());
    // The store keeps at most MAXTRACES lines.
    for (int i = 1; i < 70; ++i) ctl().OnRButtonDown(*ws, At(5, 10));
    EXPECT_EQ(ws->display.velocityLines.Count(), ws->store.MaxTraces());
    OnDeleteAllVelocities(*ws);
    EXPECT_EQ(ws->display.velocityLines.Count(), 0);
}

TEST_F(EditControllerTest, ShotMarkAmplitudeAndScrolledReadOut)
{
    // Amplitude click with a -10 ms trigger delay reads the sample under the cursor.
    for (int i = 0; i < 8; ++i) ws->store.current.headers[static_cast<size_t>(i)].delayUs = -10000.0f;
    ws->display.layout.timeOffset = -10.0f;
    ws->display.editMode = 3;
    ctl().OnLButtonDown(*ws, ui, At(25, 3));
    EXPECT_FLOAT_EQ(Pick(3), 30026.0f);
    EXPECT_FLOAT_EQ(ws->display.amplitudePickTimes[3], 25.0f);
    // 250 ms is past the 200 samples, so trace 4 gets no pick.
    ctl().OnLButtonDown(*ws, ui, At(250, 4));  // beyond the trace: ignored
    EXPECT_FLOAT_EQ(Pick(4), 0.0f);

    // Pane 4 in a window scrolled to 100 ms reads sample 105 at 105 ms.
    ws->display.editMode = 0;
    // With both the first shown sample and the window start at 100, the point 5 ms into the view
    // reads sample 105 of trace 2.
    ws->display.firstSampleShown = 100;
    ws->store.Params().windowStartTime = 100.0f;
    EXPECT_EQ(Pane(ctl().OnMouseMove(*ws, ui, At(5, 2)), 4), "2:amp.=20106.00000");
    ws->store.Params().windowStartTime = 0.0f;

    // A shot mark on a record with a bad interval is refused: samples and delays stay.
    ws->display.editMode = 2;
    // A zero interval on any trace makes the shot mark refuse the whole record: trace 6 keeps its
    // delay and mode 2 stays on.
    ws->store.current.headers[2].intervalUs = 0.0f;
    ui.ExpectMessage(InvalidIntervalMessage(ws->startup.language));
    ctl().OnLButtonDown(*ws, ui, At(20, 0));
    EXPECT_FLOAT_EQ(ws->store.current.headers[6].delayUs, -10000.0f);
    EXPECT_EQ(ws->display.editMode, 2);
    ws->store.current.headers[2].intervalUs = ws->store.current.headers[3].intervalUs;

    // Shot mark at 20 ms: the sample at 20 ms becomes sample 0, delays 0, mode 0.
    ctl().OnLButtonDown(*ws, ui, At(20, 0));
    EXPECT_FLOAT_EQ(ws->store.current.rows.Row(6)[0], 60021.0f);
    EXPECT_FLOAT_EQ(ws->store.current.headers[6].delayUs, 0.0f);
    EXPECT_EQ(ws->display.editMode, 0);
    EXPECT_EQ(ws->display.modified, 1);
}

TEST_F(EditControllerTest, CurveFitKeepsTheModelWhereTheFormulaFails)
{
    // The model is sized to the store's trace capacity; the recompute places its curves with the
    // source at -1 m.
    CTheoreticalTraveltime& m = ws->theoretical = CTheoreticalTraveltime(ws->store.MaxTraces());
    RecomputeTheoreticalCurves(*ws);  // source at -1 m
    ws->display.editMode = 7;
    // Grab the direct wave at trace 5 (x = 6 m, 20 ms).
    ctl().OnLButtonDown(*ws, ui, At(m.curves[0][5], 5));
    ASSERT_EQ(m.modifiedParameter, 0);
    // Trace 5 is 6 m from the source, so dragging its direct wave to 12 ms gives V1 = 6 / 12 =
    // 0.5; the curve follows the pointer.
    ctl().OnMouseMove(*ws, ui, At(12, 5));
    EXPECT_FLOAT_EQ(m.v1, 0.5f);
    EXPECT_FLOAT_EQ(m.curves[0][5], 12.0f);
    ctl().OnLButtonUp(*ws, ui, At(12, 5));
    // On release no parameter is held, and the status line shows all three values.
    EXPECT_EQ(m.modifiedParameter, -1);
    EXPECT_EQ(OverlayTexts(), (std::vector<std::string>{"Status : theoretical traveltime V1=0.5 V2=1.5 D=5.0 ",
                                                        "Use a mouse to modify traveltime curve"}));
    // V2 from a time inside the delay term: negative, kept. D from x > V1 t: NaN, kept.
    m.modifiedParameter = 1;
    ctl().OnMouseMove(*ws, ui, At(5, 5));
    m.modifiedParameter = 2;
    ctl().OnMouseMove(*ws, ui, At(5, 5));
    EXPECT_FLOAT_EQ(m.v1, 0.5f);
    EXPECT_FLOAT_EQ(m.v2, 1.5f);
    EXPECT_FLOAT_EQ(m.depth, 5.0f);
    // V1 >= V2 in the ground-water model gives no root: D kept.
    m.mode = 1;
    m.v1 = 2.0f;
    m.modifiedParameter = 1;
    ctl().OnMouseMove(*ws, ui, At(30, 5));
    EXPECT_FLOAT_EQ(m.depth, 5.0f);
    EXPECT_EQ(m.FormatModifyLabel(-1), "modify:D1");
}

TEST_F(EditControllerTest, FilterTestCutFollowsTheDrag)
{
    // Trace 2 is selected so that the filter test has a trace to work on.
    ws->store.Params().selectionFlags[2] = 1;
    ASSERT_EQ(OnFilterTest(*ws, ui), 1);
    FilterTest& test = ws->filterTest;
    ASSERT_TRUE(ComputeFilterTest(*ws, test, 2));
    test.testTrace = 2;
    // k converts frequency to logical x, so the low-cut marker sits at 300 + bpfLowCut x k.
    const float k = test.frequencyScale * ws->store.Params().hscale;
    const int lowX = 300 + static_cast<int>(ws->settings.bpfLowCut * k);
    const int band = TraceAlongDistance(*ws, 2) + 200;  // between the markers' ends
    // A press 5 units right of the low-cut marker, inside the markers' span, grabs cut 0 and
    // starts a drag.
    ctl().OnLButtonDown(*ws, ui, LPoint{lowX + 5, -band});
    ASSERT_EQ(test.grabbedCut, 0);
    EXPECT_TRUE(ctl().Dragging(*ws));
    EXPECT_EQ(ctl().OnMouseMove(*ws, ui, LPoint{300 + static_cast<int>(20 * k), -band}).repaint, RepaintKind::Record);
    // Dragging to 20 Hz sets the low cut within half a hertz, because the x position is truncated
    // to whole units.
    EXPECT_NEAR(ws->settings.bpfLowCut, 20.0f, 0.5f);
    ctl().OnLButtonUp(*ws, ui, LPoint{300 + static_cast<int>(20 * k), -band});
    EXPECT_EQ(test.grabbedCut, -1);
}

// Records the name of each call in order; the four editor calls return result,
// StackedRecordsWaiting reports stack, and SaveRecord reports a fixed path together with
// saveResult.
struct FakeAcquisition : AcquisitionKeyTarget {
    std::vector<std::string> calls;
    int result = 0;
    bool stack = false;
    void ManualTrigger() override { calls.push_back("trigger"); }
    void StepMode() override { calls.push_back("step"); }
    void OnNoiseMonitorStart() override { calls.push_back("monitor"); }
    void OnTriggerArm() override { calls.push_back("arm"); }
    void OnAcquisitionMenu() override { calls.push_back("menu"); }
    // The comma operator records the call and then returns result.
    int EditModeGeometry() override { return calls.push_back("geometry"), result; }
    int EditSettings() override { return calls.push_back("settings"), result; }
    int DiskMenu() override { return calls.push_back("disk"), result; }
    int EditDisplay() override { return calls.push_back("display"), result; }
    void Disarm() override { calls.push_back("disarm"); }
    void RequestStop() override { calls.push_back("stop"); }
    void AutomaticProcessingStop() override { calls.push_back("automatic-stop"); }
    void DrawKeyBar() override { calls.push_back("bar"); }
    void DrawMenuKeyBar() override { calls.push_back("menu-bar"); }
    bool StackedRecordsWaiting() override { return stack; }
    void CopyStackIntoStore() override { calls.push_back("copy-stack"); }
    void MakeTraceHeaders() override { calls.push_back("headers"); }
    void ComputeDisplayScale() override { calls.push_back("scale"); }
    int SaveRecord(std::string& savedPath) override
    {
        calls.push_back("save");
        savedPath = "/data/qkaa0001.sg2";
        return saveResult;
    }
    int saveResult = 1;
    void ClearStackCount() override { calls.push_back("clear-stack"); }
};

TEST_F(EditControllerTest, ScaleEscapeAndDeleteKeys)
{
    CParameterSet& p = ws->store.Params();
    // Left divides the time scale by 1.5 and Right multiplies it by 1.5; the arrow keys are
    // handled, so skip is false.
    EXPECT_EQ(ctl().OnKeyDown(*ws, ui, kKeyLeft).skip, false);
    EXPECT_FLOAT_EQ(p.hscale, 10.0f * 2 / 3);
    ctl().OnKeyDown(*ws, ui, kKeyRight);
    EXPECT_NEAR(p.hscale, 10.0f, 1e-4);
    // In direction 1 the horizontal keys scale the distance axis instead, 100 to 150.
    ws->settings.plotDirection = 1;
    ctl().OnKeyDown(*ws, ui, kKeyRight);
    EXPECT_FLOAT_EQ(p.plotscale, 150.0f);
    // Display mode 3 sends the key to the geometry x scale.
    ws->display.displayMode = 3;
    ctl().OnKeyDown(*ws, ui, kKeyRight);
    EXPECT_FLOAT_EQ(ws->display.geometryXScale, 30.0f);
    ws->settings.plotDirection = 0;
    ws->display.displayMode = 4;
    // With Shift held in mode 4, Up scales the distance axis, 150 to 225, and leaves the geometry
    // y scale at 20.
    ctl().OnKeyDown(*ws, ui, kKeyShift);
    ctl().OnKeyDown(*ws, ui, kKeyUp);  // the axis, not the geometry y scale
    EXPECT_FLOAT_EQ(p.plotscale, 225.0f);
    EXPECT_FLOAT_EQ(ws->display.geometryYScale, 20.0f);
    ctl().OnKeyUp(*ws, kKeyShift);
    const float v = p.vscale;
    // Up without Shift raises the amplitude scale by 1.5, or by 1.2 when the record kind is 1.
    ctl().OnKeyDown(*ws, ui, kKeyUp);
    EXPECT_FLOAT_EQ(p.vscale, v * 1.5f);
    p.recordKind = 1;
    ctl().OnKeyDown(*ws, ui, kKeyUp);
    EXPECT_FLOAT_EQ(p.vscale, v * 1.5f * 1.2f);
    // Key 65 is not handled and is passed on.
    EXPECT_TRUE(ctl().OnKeyDown(*ws, ui, 65).skip);

    p.selectionFlags[1] = p.selectionFlags[2] = 1;
    // Delete removes the two selected traces, leaving 6.
    EXPECT_EQ(ctl().OnKeyDown(*ws, ui, kKeyDelete).repaint, RepaintKind::Record);
    EXPECT_EQ(ws->store.TraceCount(), 6);
    ws->display.editMode = 5;
    // Escape sets the stop flag and ends the edit mode.
    ctl().OnKeyDown(*ws, ui, kKeyEscape);
    EXPECT_EQ(ctl().stopFlag, 1);
    EXPECT_EQ(ws->display.editMode, 0);
}

TEST_F(EditControllerTest, AcquisitionKeys)
{
    FakeAcquisition fake;
    ctl().SetAcquisitionTarget(&fake);
    // Outside acquisition mode the function keys reach no target.
    ctl().OnKeyDown(*ws, ui, kKeyF1);  // not in acquisition mode
    EXPECT_TRUE(fake.calls.empty());
    ws->startup.acquisitionMode = 1;
    ws->startup.instrumentMenu = 1;
    // Each key maps to one target call, in this order.
    for (int key : {kKeyEnter, kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5}) ctl().OnKeyDown(*ws, ui, key);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"step", "monitor", "settings", "arm", "disk", "display"}));
    fake.calls.clear();
    ws->acquisitionDevice.armed = 1;
    // While the device is armed, Enter triggers by hand and F3 does nothing.
    ctl().OnKeyDown(*ws, ui, kKeyEnter);
    ctl().OnKeyDown(*ws, ui, kKeyF3);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"trigger"});
    // Escape while armed: the stop sequence, the stacked record, "Save to HDD?".
    fake.calls.clear();
    fake.stack = true;
    // Escape while armed with a stack waiting disarms and stops, then returns the save question as
    // a follow-up.
    EditEffects e = ctl().OnKeyDown(*ws, ui, kKeyEscape);
    ASSERT_EQ(e.followUp, EditEffects::FollowUp::SaveQuestion);
    ui.ExpectMessage("Save to HDD?", MsgButtons::OkCancel, MsgResult::Ok);
    // After OK the stack is copied in, scaled, saved and cleared, and the saved path comes back as
    // the recent file.
    EXPECT_EQ(ctl().RunFollowUp(*ws, ui, e.followUp).recentFile, "/data/qkaa0001.sg2");
    // The stack keeps its own headers (true source, its trace count).
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"disarm", "stop", "copy-stack", "scale", "save",
                                                    "clear-stack", "scale"}));
    // A save that did not happen keeps the stack and names no file.
    fake.calls.clear();
    // When the save reports 0, the stack is not cleared and no file is named; the stop flag stays
    // set from the Escape.
    fake.saveResult = 0;
    ui.ExpectMessage("Save to HDD?", MsgButtons::OkCancel, MsgResult::Ok);
    EXPECT_TRUE(ctl().RunFollowUp(*ws, ui, e.followUp).recentFile.empty());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"save", "scale"}));
    EXPECT_EQ(ctl().stopFlag, 1);
    ws->acquisitionDevice.armed = 0;

    // The second key bar.
    fake.calls.clear();
    // Shift draws the second key bar; F1 on it opens the menu, redraws the first bar and clears
    // the shift state.
    ctl().OnKeyDown(*ws, ui, kKeyShift);
    ctl().OnKeyDown(*ws, ui, kKeyF1);
    EXPECT_EQ(ctl().shiftState, 0);
    ctl().OnKeyDown(*ws, ui, kKeyShift);
    // Shift+F4 stops automatic processing and asks to close, with no follow-up.
    e = ctl().OnKeyDown(*ws, ui, kKeyF4);
    EXPECT_TRUE(e.close);
    // The frame's close offers the pending stack (closing and shutting down go through it).
    EXPECT_EQ(e.followUp, EditEffects::FollowUp::None);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"menu-bar", "menu", "bar", "menu-bar", "automatic-stop"}));
    ui.ExpectMessage("Are you sure to shutdown?", MsgButtons::OkCancel, MsgResult::Cancel);
    // F5 on the second bar asks before shutting down; shutdown is set only after OK.
    e = ctl().OnKeyDown(*ws, ui, kKeyF5);
    EXPECT_FALSE(e.shutdown);
    EXPECT_EQ(e.followUp, EditEffects::FollowUp::None);
    ui.ExpectMessage("Are you sure to shutdown?", MsgButtons::OkCancel, MsgResult::Ok);
    e = ctl().OnKeyDown(*ws, ui, kKeyF5);
    EXPECT_TRUE(e.shutdown);
    EXPECT_EQ(e.followUp, EditEffects::FollowUp::None);
    EXPECT_TRUE(ui.VerifyAndClear());
}

TEST_F(EditControllerTest, LoneAltPopsTheAcquisitionMenuUpAndCtrlIsTracked)
{
    // Each case gives the acquisition mode, an optional key pressed between Alt's press and
    // release, and whether the release should ask for the menu.
    const struct {
        int acquisitionMode;
        int between;  // a key between Alt's press and release, or 0
        bool menu;
    } cases[] = {{1, 0, true}, {1, kKeyLeft, false}, {0, 0, false}};
    for (const auto& c : cases) {
        ws->startup.acquisitionMode = c.acquisitionMode;
        ctl().OnKeyDown(*ws, ui, kKeyAlt);
        if (c.between != 0) ctl().OnKeyDown(*ws, ui, c.between);
        EXPECT_EQ(ctl().OnKeyUp(*ws, kKeyAlt).acquisitionMenu, c.menu);
    }
    // Ctrl's press and release are tracked in ctrlState.
    ctl().OnKeyDown(*ws, ui, kKeyControl);
    EXPECT_EQ(ctl().ctrlState, 1);
    ctl().OnKeyUp(*ws, kKeyControl);
    EXPECT_EQ(ctl().ctrlState, 0);
}

TEST_F(EditControllerTest, CaptureLostEndsTheDragWithoutPicks)
{
    ws->display.editMode = 1;
    ctl().OnLButtonDown(*ws, ui, At(10, 2));
    ctl().OnMouseMove(*ws, ui, At(20, 5));
    // Losing capture ends the drag and removes the rubber band, so the later release picks
    // nothing.
    ctl().OnCaptureLost(*ws);
    EXPECT_FALSE(ctl().Dragging(*ws));
    EXPECT_EQ(Rubber(), nullptr);
    ctl().OnLButtonUp(*ws, ui, At(20, 5));
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(Pick(i), 0.0f);
    // The continuous-picking command toggles its check.
    OnPickContinuously(*ws);
    EXPECT_EQ(ctl().continuousPicking, -1);
}

}  // namespace
}  // namespace velk
