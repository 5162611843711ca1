// Interactive editing: the three time shifts with their commands and refusals, the time-shift
// and display-factor files, the mute at the picks, and the source, header and geometry editors.

#include "app/view/interactive_edit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>

#include "base/edit_text_files.h"
#include "app/command_table.h"
#include "platform/recent_files.h"
#include "app/dsp/time_shift.h"
#include "app/dsp/velocity_filter_commands.h"
#include "app/view/draw_fixture.h"
#include "dsp/trace_edit.h"
#include "app/dsp/signal_fixture.h"

namespace velk {
namespace {

using signaltest::SignalTest;

// Extends SignalTest with three helpers: ramp records whose values tell which trace and sample
// each came from, direct access to a header of the current record, and a writer for text files in
// the test folder.
class InteractiveEdit : public SignalTest {
protected:
    // n traces of `samples` values 1, 2, 3 ... (trace i adds 1000 i) at 1 ms; receivers 1, 2, 3 ... m.
    void Ramps(int n, int samples)
    {
        // Trace i, sample j holds 1000 i + j + 1, so trace 1 runs 1001, 1002 and so on; after a
        // shift, a value such as 4 in trace 0 shows that it came from sample index 3.
        std::vector<std::vector<double>> traces(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(samples)));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < samples; ++j) traces[static_cast<size_t>(i)][static_cast<size_t>(j)] = 1000.0 * i + j + 1;
        Load(traces, 1000.0f);
    }
    // Returns a reference into the current record's headers, so an assignment through it changes
    // the record at once and pushes no undo level.
    CTraceHeader& Header(int i) { return ws->store.current.headers[static_cast<size_t>(i)]; }
    std::string WriteText(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path() + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(InteractiveEdit, ShiftTracesRoundsLengthensWithinTheRowAndUndoes)
{
    Ramps(2, 20);
    const std::vector<float> original = Row(0, 20);
    // Returns 1 on success; the ramp values 1, 2 and 3 drop off the front of trace 0.
    ASSERT_EQ(ShiftTraces(*ws, 2.5f, 1), 1);  // 2.5 samples: 3 earlier
    EXPECT_EQ(Row(0, 4), (std::vector<float>{4, 5, 6, 7}));
    // Twenty samples less three leave 17, so index 17 is the first of the zeros written at the
    // tail.
    EXPECT_EQ(Row(0, 20)[17], 0.0f);
    // The shift pushed one undo level, and restoring it gives the ramp back exactly.
    ASSERT_TRUE(ws->store.RestoreUndo());
    EXPECT_EQ(Row(0, 20), original);
    ShiftTraces(*ws, -2.5f, 0);  // 3 later, zeros in front
    EXPECT_EQ(Row(0, 5), (std::vector<float>{0, 0, 0, 1, 2}));

    // Changing the data length: 10 samples earlier leaves 1014 of 1024; later stays within
    // MAX_SAMPLE (the commands refuse longer shifts first).
    Build(4, 1020);
    // Build with 1020 samples gives rows of 1024, and the ramp below fills the whole row.
    ASSERT_EQ(ws->store.RowLength(), 1024);
    Ramps(1, 1024);
    // With this setting each shift also rewrites the header's sample count, which the next checks
    // read.
    ws->settings.changeDataLength = 1;
    ShiftTraces(*ws, 10.0f, 1);
    EXPECT_EQ(Header(0).samples, 1014);
    // The predicted length is 1014 + 20 = 1034, more than the 1024-sample row; the shift itself
    // leaves 1020, the count that Build was given.
    EXPECT_EQ(ShiftedTraceLength(*ws, -20.0f), 1034);
    ShiftTraces(*ws, -20.0f, 1);
    EXPECT_EQ(Header(0).samples, 1020);
    EXPECT_EQ(Row(0, 30)[20], 11.0f);  // the first sample after the first shift, 20 later
    // Moving 5000 samples earlier passes the whole trace, so the count falls to zero and not below
    // it.
    ShiftTraces(*ws, 5000.0f, 0);
    EXPECT_EQ(Header(0).samples, 0);
}

TEST_F(InteractiveEdit, ShiftsReadTheRecordNotTheUndoLevelAndCircularWraps)
{
    Ramps(1, 8);
    ws->store.PushUndo();  // level 1 holds the ramp
    auto row = ws->store.current.rows.Row(0);
    std::fill(row.begin(), row.begin() + 8, 7.0f);  // the record differs from level 1
    // Had the shift read undo level 1, the row would start 2, 3, 4; the sevens show that it read
    // the edited record.
    ShiftTraces(*ws, 1.0f, 0);
    EXPECT_EQ(Row(0, 8), (std::vector<float>{7, 7, 7, 7, 7, 7, 7, 0}));

    Ramps(1, 8);
    // A shift of -1 moves the trace one sample later, and circular mode puts the last value, 8, in
    // front in place of a zero.
    ASSERT_EQ(ShiftTracesCircular(*ws, -1.0f, 0), 1);
    EXPECT_EQ(Row(0, 8), (std::vector<float>{8, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(InteractiveEdit, ShiftAllTracesCommandKeepsTheCheckAndRefusesABadInterval)
{
    Ramps(2, 10);
    // Answers with a shift of 2 and the data-length check set; each SetFromText returns an empty
    // string when the field accepts the text.
    ui.AnswerDialogWith("CShiftAllTracesDlg", [](DialogRequest& r) {
        return r.SetFromText("Time shift", "2").empty() && r.SetFromText("Change data length", "1").empty();
    });
    ASSERT_EQ(OnSetTimeShiftAllTraces(*ws, ui), 1);
    // The command copies the check into the workspace settings.
    EXPECT_EQ(ws->settings.changeDataLength, 1);
    // Trace 1 had 10 samples, so moving it 2 earlier with the length check set leaves 8.
    EXPECT_EQ(Header(1).samples, 8);
    // At the ramps' interval the entered 2 is two samples, so trace 1 now starts at 1001 + 2.
    EXPECT_EQ(Row(1, 1)[0], 1003.0f);
    EXPECT_EQ(ws->display.modified, 1);

    // A zero interval in trace 0's header makes the command refuse: it shows a message, returns 0
    // and leaves the snapshot equal to the one taken before.
    Header(0).intervalUs = 0.0f;
    const auto before = Snapshot();
    ui.AnswerDialog("CShiftAllTracesDlg", {{"Time shift", "2"}});
    ui.ExpectAnyMessage();
    EXPECT_EQ(OnSetTimeShiftAllTraces(*ws, ui), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(InteractiveEdit, TimeShiftFileShiftsReceiversWithinATenthOfAMetre)
{
    Ramps(3, 10);  // receivers 1, 2, 3 m
    // Each pair is a receiver position and a shift; the third line gives one pair, 2.9 and 1.0,
    // before the word halts the read.
    const std::string path = WriteText("shift.txt", "1.05 2.0\n2.1 3.0\n2.9 1.0 oops 4.0 5.0\n");
    // The command shows this prompt before it asks for the file.
    ui.ExpectMessage(kOpenTimeShiftFileText);
    ui.AnswerFileOpen(path);
    ASSERT_EQ(OnReadTimeShiftFile(*ws, ui), 1);
    EXPECT_EQ(ws->interactiveEdit.shiftTable.count, 3);  // the read stops at "oops"
    EXPECT_EQ(Row(0, 2), (std::vector<float>{3, 4}));       // 0.05 m away: shifted 2 samples
    EXPECT_EQ(Row(1, 2), (std::vector<float>{1001, 1002}));  // 0.1 m away: not shifted
    EXPECT_EQ(Row(2, 2), (std::vector<float>{2001, 2002}));  // 2.9 m for 3 m: not shifted
    // The whole file is applied under a single undo level.
    EXPECT_EQ(ws->store.undoDepth, 1);

    // Cancel ends silently; a file that cannot be opened says so.
    const auto before = Snapshot();
    ui.ExpectMessage(kOpenTimeShiftFileText);
    // A cancelled file dialog returns 0 and shows no further message.
    ui.CancelFileOpen();
    EXPECT_EQ(OnReadTimeShiftFile(*ws, ui), 0);
    ui.ExpectMessage(kOpenTimeShiftFileText);
    ui.AnswerFileOpen(folder.Path() + "/missing.txt");
    // A path that does not exist returns 0 after this message.
    ui.ExpectMessage("error in opening file");
    EXPECT_EQ(OnReadTimeShiftFile(*ws, ui), 0);
    // Neither the cancel nor the failed open changed the record.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(InteractiveEdit, SubtractFirstArrivalTimeShiftsEachTraceByItsPick)
{
    Ramps(2, 10);
    // The pick of 3 moves trace 0 three samples earlier, so it starts at 4; the pick of 1 on trace
    // 1 gives 1002.
    ws->store.Params().pickTimes[0] = 3.0f;
    ws->store.Params().pickTimes[1] = 1.0f;
    CommandTable table = BuildCommandTable();
    RecentFileList recent;
    // The command table reports the command as enabled for this workspace.
    EXPECT_TRUE(table.IsEnabled(cmd::kSubtractFirstArrival, *ws, recent));
    Header(1).receiverHundredths = Header(0).receiverHundredths;  // two shots' traces at one receiver
    // A shared receiver does not merge the picks: each trace is shifted by its own.
    ASSERT_EQ(OnSubtractFirstArrivalTime(*ws, ui), 1);
    EXPECT_EQ(Row(0, 1)[0], 4.0f);
    EXPECT_EQ(Row(1, 1)[0], 1002.0f);
}

TEST_F(InteractiveEdit, DisplayFactorsSaveOpenAndDefault)
{
    Ramps(3, 10);
    ws->store.displayFactor[0] = 2.0f;
    ws->store.displayFactor[1] = 0.5f;
    const std::string path = folder.Path() + "/factors.txt";
    ui.AnswerFileSave(path);
    // Saving returns 0 even when the file is written, so the test checks the file's text instead.
    EXPECT_EQ(OnSaveCorrectionFile(*ws, ui), 0);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    // Each line holds the trace number from 1, the receiver in metres, the largest sample (10 and
    // 1010 for the ramps) and the factor; 66 characters cover the first two lines.
    EXPECT_EQ(text.str().substr(0, 66), " 1 1.000000 10.000000 2.000000 \n 2 2.000000 1010.000000 0.500000 \n");

    // Resetting puts every factor back to 1 and returns 1.
    EXPECT_EQ(OnDefaultCorrection(*ws), 1);
    EXPECT_EQ(ws->store.displayFactor[0], 1.0f);
    ui.AnswerFileOpen(path);
    // Reading the saved file restores 2 and 0.5, and the line for trace 2 carries 1.
    EXPECT_EQ(OnOpenCorrectionFile(*ws, ui), 1);
    EXPECT_EQ(ws->store.displayFactor[0], 2.0f);
    EXPECT_EQ(ws->store.displayFactor[1], 0.5f);
    EXPECT_EQ(ws->store.displayFactor[2], 1.0f);

    // A line that does not parse ends the read; the traces after it keep their factors.
    std::vector<float> factors(3, 9.0f);
    // The first field is the trace number from 1; the line with x fails, so only one line counts
    // and the return value is 1.
    EXPECT_EQ(ReadDisplayFactors(" 1 0 1 3.5 \n 2 x 1 4 \n 3 0 1 5\n", factors), 1);
    EXPECT_EQ(factors, (std::vector<float>{3.5f, 9.0f, 9.0f}));
    ui.CancelFileOpen();
    // A cancelled open returns 0.
    EXPECT_EQ(OnOpenCorrectionFile(*ws, ui), 0);
}

using DisplayFactorDrawing = drawtest::DrawTest;

TEST_F(DisplayFactorDrawing, AFactorOfTwoDoublesTheDrawnDeflection)
{
    // Two traces of 200 samples, all zero except a spike of 1 at sample 50.
    Fill(2, 200, [](int, int j) { return j == 50 ? 1.0f : 0.0f; });
    auto deflection = [&] {
        Paint();
        const auto traces = Polylines(200);
        int largest = 0;
        // Sample 0 is zero, so the first point gives the rest level, and the largest distance from
        // it is the spike's height in pixels.
        for (const LPoint& p : traces.at(0)->points) largest = std::max(largest, std::abs(p.y - traces.at(0)->points[0].y));
        return largest;
    };
    const int plain = deflection();
    ASSERT_GT(plain, 0);
    ws->store.displayFactor[0] = 2.0f;
    // The doubled factor must give exactly twice the integer height.
    EXPECT_EQ(deflection(), 2 * plain);
    OnDefaultCorrection(*ws);
    // Resetting the factors brings the drawing back to its first height.
    EXPECT_EQ(deflection(), plain);
}

TEST_F(InteractiveEdit, MuteAtThePicksStartsEachWindowAtThePickOrTheTraceBefore)
{
    // Three traces of 100 seeded values, at the same interval as the ramps.
    LoadLcg(77, 3, 100, 1000.0f);
    auto& picks = ws->store.Params().pickTimes;
    picks[0] = -1.0f;     // no pick: from 0
    picks[1] = 20.0f;
    picks[2] = -0.001f;   // no pick: where trace 2 started
    std::vector<std::vector<float>> expected;
    // Trace 2 has no pick, so its window starts where the window of trace 1 did, at 20.
    const float starts[] = {0.0f, 20.0f, 20.0f};
    for (int i = 0; i < 3; ++i) {
        expected.push_back(Row(i, 100));
        // The expected rows come from TaperWindow with the dialog's values: window 10, taper
        // before 0, taper after 5.
        TaperWindow(expected.back(), 1.0f, 100, starts[i], 10.0f, 0.0f, 5.0f);
    }
    ui.AnswerDialog("CMuteWaveformDlg", {{"Taper(before)", "0"}, {"Window", "10"}, {"Taper(after)", "5"}});
    ASSERT_EQ(OnMuteAtPicks(*ws, ui), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Row(i, 100), expected[static_cast<size_t>(i)]) << i;
    // With no taper before the window, the sample just ahead of the start at 20 on trace 1 is
    // zero.
    EXPECT_EQ(Row(1, 100)[19], 0.0f);
    // All three traces are muted under one undo level.
    EXPECT_EQ(ws->store.undoDepth, 1);
    ui.AnswerDialogWith("CMuteWaveformDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Window")->Text(), "10");  // remembered
        return false;
    });
    // Declining the dialog returns 0.
    EXPECT_EQ(OnMuteAtPicks(*ws, ui), 0);
}

TEST_F(InteractiveEdit, SourceEditorWritesHundredthsAndTheComponentButton)
{
    Ramps(2, 4);
    // Component 3 shows in the dialog as choice 2, and choice 4 is written back as component 5.
    Header(0).component = 3;
    ui.AnswerDialogWith("CSourceLocationDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Component")->IntValue(), 2);
        EXPECT_EQ(r.Find("Change source location")->Text(), "1");
        return r.SetFromText("Source location", "0.29").empty() && r.SetFromText("Change component", "1").empty() &&
               r.Find("Component")->SetInt(4).empty();
    });
    // In binary floating point 0.29 times 100 falls just under 29, so the editor rounds rather
    // than truncates; both traces take the new source and component.
    ASSERT_EQ(OnInputSourceLocation(*ws, ui), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Header(i).sourceHundredths, 29);  // not 28
        EXPECT_EQ(Header(i).component, 5);
    }
}

TEST_F(InteractiveEdit, HeaderEditorPagesEditsAndSorts)
{
    Ramps(10, 4);
    // A delay of -2000 in the header shows in the msec field as -2.
    Header(2).delayUs = -2000.0f;
    ui.AnswerDialogWith("CHeaderInfoDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("No. 1")->Text(), "1");
        // A page holds 8 rows, and Next moves to the last full page, so with 10 traces its first
        // row is trace 3, not trace 9.
        EXPECT_TRUE(r.Press("Next"));
        EXPECT_EQ(r.Find("No. 1")->Text(), "3");  // the last full page: traces 3 .. 10
        EXPECT_EQ(r.Find("Delay (msec) 1")->Text(), "-2");
        // Row 1 of this page is trace 3, whose receiver becomes 50 cm, ahead of every other trace.
        EXPECT_TRUE(r.SetFromText("Rec. dist.(cm) 1", "50").empty());
        // Row 2 is trace 4, at 4 m, and its 1.5 goes into the shift table.
        EXPECT_TRUE(r.SetFromText("Time shift (msec) 2", "1.5").empty());
        r.Press("Back");
        EXPECT_EQ(r.Find("Rec. dist.(cm) 3")->Text(), "50");  // taken back before paging
        r.Press("Initialize amplitude");
        return true;
    });
    ASSERT_EQ(OnShowEditHeaders(*ws, ui), 1);
    // Accepting sorts the traces by receiver, and the delay of trace 3 travels with it to index 0.
    EXPECT_EQ(Header(0).receiverHundredths, 50);  // sorted to the front
    EXPECT_EQ(Header(0).delayUs, -2000.0f);
    // After the sort, index 3 is the trace at 4 m, and its shift and position fill the table's
    // fourth entry.
    EXPECT_FLOAT_EQ(ws->interactiveEdit.shiftTable.shifts[3], 1.5f);
    EXPECT_FLOAT_EQ(ws->interactiveEdit.shiftTable.positions[3], 4.0f);
    // Editing headers pushes no undo level.
    EXPECT_EQ(ws->store.undoDepth, 0);

    // In time-shift mode the table shift runs instead (trace at 4 m: 1.5 ms = 1 sample); another
    // shot's trace at that receiver keeps its own shift (none).
    Header(4).receiverHundredths = Header(3).receiverHundredths;
    ui.AnswerDialog("CHeaderInfoDlg");
    ASSERT_EQ(OnSetTimeShiftEachTrace(*ws, ui), 1);
    // Afterwards applyShift reads 0, and one undo level covers the shift.
    EXPECT_EQ(ws->survey.applyShift, 0);
    EXPECT_EQ(ws->store.undoDepth, 1);
    // The ramp at index 3, from 3001 onwards, moved one sample earlier.
    EXPECT_EQ(Row(3, 1)[0], 3002.0f);
    // The trace now sharing receiver 4 m keeps its ramp unshifted.
    EXPECT_EQ(Row(4, 1)[0], 4001.0f);
    ui.CancelDialog("CHeaderInfoDlg");
    // Cancelling the header dialog returns 0.
    EXPECT_EQ(OnShowEditHeaders(*ws, ui), 0);
}

TEST_F(InteractiveEdit, GeometryEditorSetsKeepsChannelsSortsAndUndoes)
{
    Ramps(4, 4);
    ui.AnswerDialogWith("CGeometryDlg", [](DialogRequest& r) {
        // Each row shows its channel number from 1, and the rows past the four traces are blank.
        EXPECT_EQ(r.Find("Channel 4")->Text(), "4");
        EXPECT_EQ(r.Find("Channel 5")->Text(), "");  // four traces: two empty rows
        EXPECT_EQ(r.Find("Interval 4")->Text(), "");
        r.Press("Next");
        // Four traces fit on one page, so Next leaves row 1 on channel 1.
        EXPECT_EQ(r.Find("Channel 1")->Text(), "1");  // one page only
        EXPECT_TRUE(r.SetFromText("First geophone coordinate", "10").empty());
        EXPECT_TRUE(r.SetFromText("Group interval", "2.5").empty());
        // Set fills the coordinates from the first one and the interval: 10 + 2.5 = 12.5 for
        // channel 2, and 15 for channel 3.
        r.Press("Set");
        EXPECT_EQ(r.Find("Geophone coordinate 2")->Text(), "12.5");
        // Then channel 1 moves to 20.29 m, the shot to -1.5 m, and the count is cut to three,
        // which drops the fourth channel.
        return r.SetFromText("Geophone coordinate 1", "20.29").empty() && r.SetFromText("Shot coordinate", "-1.5").empty() &&
               r.SetFromText("Number of channels", "3").empty();
    });
    ASSERT_EQ(OnEditGeometry(*ws, ui), 1);
    EXPECT_EQ(ws->store.TraceCount(), 3);
    // Sorted by receiver in hundredths: 12.5, 15 and 20.29 m.
    EXPECT_EQ(Header(0).receiverHundredths, 1250);
    EXPECT_EQ(Header(1).receiverHundredths, 1500);
    EXPECT_EQ(Header(2).receiverHundredths, 2029);
    EXPECT_EQ(Header(2).sourceHundredths, -150);
    EXPECT_EQ(Row(2, 1)[0], 1.0f);  // the samples went with their receiver
    EXPECT_EQ(ws->display.modified, 1);
    // One undo level restores all four traces with the first receiver back at 1 m.
    ASSERT_TRUE(ws->store.RestoreUndo());
    EXPECT_EQ(ws->store.TraceCount(), 4);
    EXPECT_EQ(Header(0).receiverHundredths, 100);
}

TEST_F(InteractiveEdit, ReceiverIntervalPresetsAndTheFreeValue)
{
    Ramps(3, 4);
    ws->geometry.receiverInterval = 1.0005f;  // 100.05 cm: the 1 m preset
    ui.AnswerDialogWith("CReceiverIntervalDlg", [](DialogRequest& r) {
        // Choice 4 is the 1 m preset, and choice 7 is 2.5 m.
        EXPECT_EQ(r.Find("Interval")->IntValue(), 4);
        return r.Find("Interval")->SetInt(7).empty();  // 2.5m
    });
    ASSERT_EQ(EditReceiverInterval(*ws, ui), 1);
    // Each receiver is rewritten as its index times the interval, so trace 2 lands at 2 × 250 =
    // 500 cm.
    EXPECT_EQ(Header(2).receiverHundredths, 500);
    EXPECT_FLOAT_EQ(ws->geometry.receiverInterval, 2.5f);
    // Each accepted interval adds one undo level.
    EXPECT_EQ(ws->store.undoDepth, 1);

    ws->geometry.receiverInterval = 1.002f;  // no preset: the free value from traces 1 and 2
    ui.AnswerDialogWith("CReceiverIntervalDlg", [](DialogRequest& r) {
        // No preset matches, so the free choice 11 is shown with the spacing of traces 1 and 2:
        // 500 - 250 cm = 2.5 m.
        EXPECT_EQ(r.Find("Interval")->IntValue(), 11);
        EXPECT_EQ(r.Find("Free value")->Text(), "2.5");
        return r.SetFromText("Free value", "0.29").empty();
    });
    // The free value 0.29 gives 29 hundredths for index 1 and 58 for index 2.
    ASSERT_EQ(EditReceiverInterval(*ws, ui), 1);
    EXPECT_EQ(Header(1).receiverHundredths, 29);  // not 28
    EXPECT_EQ(Header(2).receiverHundredths, 58);
    ui.CancelDialog("CReceiverIntervalDlg");
    EXPECT_EQ(EditReceiverInterval(*ws, ui), 0);
    // The cancelled dialog adds no third level.
    EXPECT_EQ(ws->store.undoDepth, 2);
}

TEST_F(InteractiveEdit, ToggleCommandsAndTheirChecks)
{
    Ramps(2, 4);
    CommandTable table = BuildCommandTable();
    RecentFileList recent;
    ws->store.Params().selectionFlags[1] = 1;
    // Turning trace selection on clears the marks and sets the menu check.
    EXPECT_EQ(OnSelectTrace(*ws), 1);
    EXPECT_EQ(ws->store.Params().selectionFlags[1], 0);
    EXPECT_TRUE(table.IsChecked(cmd::kSelectTrace, *ws, recent));
    // A second call turns the mode off, and edit mode reads 0.
    OnSelectTrace(*ws);
    EXPECT_EQ(ws->display.editMode, 0);

    ws->store.Params().selectionFlags[1] = 1;
    // Reversal negates only the marked trace, so 1001 and 1002 become their negatives, with no
    // undo level.
    EXPECT_EQ(OnReverseSelected(*ws, ui), 1);
    EXPECT_EQ(Row(1, 2), (std::vector<float>{-1001, -1002}));
    EXPECT_EQ(ws->store.undoDepth, 0);

    // "Pre-trigger shift" moves the drawing only: the record's delay stays its time offset.
    ws->settings.triggerPlot = -1;
    Header(0).delayUs = -5000.0f;
    ws->display.displayTimeOffset = -5.0f;
    OnPreTriggerShift(*ws);
    EXPECT_FLOAT_EQ(ws->display.displayTimeOffset, -5.0f);
    EXPECT_TRUE(table.IsChecked(cmd::kPreTriggerShift, *ws, recent));

    ws->store.Params().normalisation = 1;
    // After the toggle the menu shows normalisation as checked.
    OnNormalizeTraces(*ws);
    EXPECT_TRUE(table.IsChecked(cmd::kNormalizeTraces, *ws, recent));

    ws->startup.fullMenu = 1;
    // Leaving the full menu shows the restart notice, and the check then follows the simple type.
    ui.ExpectMessage(kRestartText);
    OnMenuTypeSimple(*ws, ui);
    EXPECT_TRUE(table.IsChecked(cmd::kMenuTypeSimple, *ws, recent));

    // The constant and its unit come from the dialog, and the unit text is stored in settings.
    ui.AnswerDialog("CAmplitudeConstantDlg", {{"Constant", "2.5"}, {"Unit", "mm/s"}});
    EXPECT_EQ(OnSetupAmplitudeConstants(*ws, ui), 1);
    EXPECT_EQ(ws->settings.amplitudeUnit, "mm/s");
}

}  // namespace
}  // namespace velk
