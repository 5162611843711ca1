// The trace-editing commands on a workspace: mutes and their refusals, the Fourier time shift
// and derivative, decimation and record length, delete, insert, reverse, kill, pre-trigger,
// the shift by component, duration, the point read-out, single frequency, decomposition and
// the strong-motion spectrum.

#include "app/dsp/trace_edit_commands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "base/settings_io.h"
#include "app/command_table.h"
#include "app/operations.h"
#include "platform/recent_files.h"
#include "app/store_commands.h"
#include "app/dsp/trace_edit_dialogs.h"
#include "app/dsp/trace_edit_menu.h"
#include "app/view/view_commands.h"
#include "dsp/trace_edit.h"
#include "platform/profile.h"
#include "app/dsp/signal_fixture.h"
#include "platform/shared_block.h"
#include "survey/olvenar_link.h"
#include "tools/fake_launcher.h"

namespace velk {
namespace {

using signaltest::SignalTest;

class TraceEdit : public SignalTest {
protected:
    // Builds a fresh CWaveOperations over the fixture's workspace, UI host and progress sink on
    // each call and runs the given member through Run, so the member goes through the same result
    // handling as a menu command; its return value is passed back unchanged.
    int RunOp(int (CWaveOperations::*operation)())
    {
        CWaveOperations ops(*ws, ui, progress);
        return ops.Run([operation](CWaveOperations& o) { return (o.*operation)(); });
    }
    // Sets the selection flag of each listed trace to 1 and never clears one, so any flags already
    // set stay set.
    void Select(std::initializer_list<int> traces)
    {
        for (int t : traces) ws->store.Params().selectionFlags[static_cast<size_t>(t)] = 1;
    }
    // Returns the header by reference, so a test can change header words (component, samples,
    // delay) before it runs a command.
    CTraceHeader& Header(int i) { return ws->store.current.headers[static_cast<size_t>(i)]; }
};

// Samples n points of cos(2 pi cycles j / n + phase); an integer cycles puts a whole number of
// periods in the window, so all energy sits on FFT bin cycles, e.g. n 512 with cycles 12 fills bin
// 12 only.
std::vector<double> Cosine(int n, double cycles, double phase = 0.0)
{
    std::vector<double> x(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) x[static_cast<size_t>(j)] = std::cos(2.0 * std::numbers::pi * cycles * j / n + phase);
    return x;
}

// ---------------------------------------------------------------------------------------------
// Mutes

TEST_F(TraceEdit, ApparentVelocityMuteRefusesAZeroMaximumAndMutesOtherwise)
{
    // Three traces of 240 samples at 500 us, i.e. 0.5 ms; the snapshot lets the refused first call
    // be checked as a no-op.
    LoadLcg(8100, 3, 240, 500.0f);
    const auto before = Snapshot();
    // A maximum of 0 must be refused with this message, a result of 0 and no change of the data.
    ui.AnswerDialog("CApparentVelocityMuteDlg", {{"Min. velocity", "0.4"}, {"Max. velocity", "0"}});
    ui.ExpectMessage("Max. velocity must be larger than 0 !");
    EXPECT_EQ(OnApparentVelocityMute(*ws, ui), 0);
    EXPECT_EQ(Snapshot(), before);

    // The second dialog must open with the minimum typed in the refused attempt; only the maximum
    // is set, and the answer is OK only when the text parses without an error.
    ui.AnswerDialogWith("CApparentVelocityMuteDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Min. velocity")->Text(), "0.4");  // remembered
        return r.SetFromText("Max. velocity", "1.5").empty();
    });
    // A successful mute takes exactly one undo level.
    ASSERT_EQ(OnApparentVelocityMute(*ws, ui), 1);
    EXPECT_EQ(ws->store.undoDepth, 1);
    // The expected trace is the first 240 samples of row 2 in store.level1, muted with the same
    // parameters through the dialog's own MuteTrace, so the command is checked against the
    // per-trace routine rather than hand-computed values.
    std::vector<float> expected(ws->store.level1.rows.Row(2).begin(), ws->store.level1.rows.Row(2).begin() + 240);
    CApparentVelocityMuteDlg::MuteTrace(expected, Header(2), ApparentVelocityMute{0.4f, 1.5f, 0.0f});
    EXPECT_EQ(Row(2, 240), expected);
    EXPECT_EQ(Row(2, 240)[0], 0.0f);  // 3 m at 1.5 km/s: 2 ms = sample 4 at 0.5 ms
}

// Mouse mute only switches the display to edit mode 9 and resets the mute state from 3 to 0.
TEST_F(TraceEdit, MouseMuteEntersEditModeNine)
{
    ws->display.mute.state = 3;
    EXPECT_EQ(OnMuteByMouse(*ws), 1);
    EXPECT_EQ(ws->display.editMode, 9);
    EXPECT_EQ(ws->display.mute.state, 0);
    LoadLcg(1, 2, 100, 1000.0f);
    ui.ExpectMessage("The velocity of a mute line is 0 !");
    // With arguments whose mute line has velocity 0, TaperAllTraces shows the message and returns
    // 0.
    EXPECT_EQ(TaperAllTraces(*ws, ui, 0.0f, 10.0f, 0.0f, 1.0f), 0);
}

// ---------------------------------------------------------------------------------------------
// Fourier time shift and derivative

TEST_F(TraceEdit, FourierTimeShiftOfFftDataIsARoll)
{
    // n is a power of two and k 37 samples; at 0.5 ms the dialog gets 37 x 0.5 = 18.5 ms.
    constexpr int n = 1024;
    constexpr int k = 37;
    LoadLcg(8400, 2, n, 500.0f);
    const std::vector<float> x0 = Row(0, n);
    // The shift works only on frequency-domain data, so the record is transformed first.
    ASSERT_EQ(RunOp(&CWaveOperations::ForwardFft), 1);
    ui.AnswerDialog("CShiftAllTracesDlg", {{"Time shift", std::to_string(k * 0.5)}});
    ASSERT_EQ(OnFourierTimeShift(*ws, ui), 1);
    EXPECT_EQ(ws->store.undoDepth, 1);  // the transform's; the shift takes none
    EXPECT_GT(ws->store.current.imagMaximum, 0.0f);
    ASSERT_EQ(RunOp(&CWaveOperations::InverseFft), 1);
    const std::vector<float> y = Row(0, n);
    // The inverse must equal the input rolled left by k, y[j] = x0[(j + k) mod n], with
    // wrap-around; e.g. j 1000 reads x0[(1000 + 37) mod 1024] = x0[13]. The tolerance scales with
    // the trace's peak absolute value.
    float peak = 0.0f;
    for (float v : x0) peak = std::max(peak, std::fabs(v));
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(y[static_cast<size_t>(j)], x0[static_cast<size_t>((j + k) % n)], 1e-5 * peak) << j;
    }
}

TEST_F(TraceEdit, FourierDifferentialOfABinCentredSinusoid)
{
    constexpr int n = 512;
    constexpr int bin = 12;
    // n 512, bin 12, dt 1 ms: f = 12 x 1000 / 512 = 23.4375 Hz.
    Load({Cosine(n, bin, 0.4)}, 1000.0f);  // dt 1 ms: f = bin x 1000 / n Hz
    ASSERT_EQ(RunOp(&CWaveOperations::ForwardFft), 1);
    ASSERT_EQ(OnFourierDifferential(*ws, ui), 1);
    ASSERT_EQ(RunOp(&CWaveOperations::InverseFft), 1);
    // Angular frequency in rad/s: 2 pi x 23.4375, about 147.3.
    const double omega = 2.0 * std::numbers::pi * bin * 1000.0 / n;
    const std::vector<float> y = Row(0, n);
    for (int j = 0; j < n; ++j) {
        // The derivative of cos(omega t + 0.4) is -omega sin(omega t + 0.4); with t = j ms, omega
        // t equals 2 pi bin j / n, and the tolerance is 1e-4 of omega.
        const double expected = -omega * std::sin(2.0 * std::numbers::pi * bin * j / n + 0.4);
        EXPECT_NEAR(y[static_cast<size_t>(j)], expected, 1e-4 * omega) << j;
    }
}

TEST_F(TraceEdit, FourierCommandsRefuseTimeData)
{
    // Both Fourier commands must refuse time-domain data, return 0 and leave the record unchanged.
    LoadLcg(3, 2, 64, 1000.0f);
    const auto before = Snapshot();
    ui.ExpectMessage("周波数領域の波形ではありません");
    EXPECT_EQ(OnFourierTimeShift(*ws, ui), 0);
    // The same message text is expected before and after the language is set to 1.
    ws->startup.language = 1;  // the same text in Japanese mode
    ui.ExpectMessage("周波数領域の波形ではありません");
    EXPECT_EQ(OnFourierDifferential(*ws, ui), 0);
    EXPECT_EQ(Snapshot(), before);
}

// ---------------------------------------------------------------------------------------------
// Decimation and record length

TEST_F(TraceEdit, DecimationKeepsEveryKthSampleAndMarksTheData)
{
    // k 5 does not divide 1025, so the count truncates to 205; for k 2 it is 512 and the last
    // sample, 1024, is dropped.
    for (int k : {2, 4, 8, 5}) {
        // Each k reloads the same 1025-sample record at 250 us, so every decimation starts from
        // identical data.
        LoadLcg(8500, 2, 1025, 250.0f);
        const std::vector<float> x = Row(1, 1025);
        // Cleared so the check below proves that decimation sets the modified mark.
        ws->display.modified = 0;
        ASSERT_EQ(OnDecimate(*ws, k), 1);
        const int kept = 1025 / k;
        EXPECT_EQ(ws->display.modified, 1) << k;
        EXPECT_EQ(ws->store.Params().samplesPerTrace, kept);
        EXPECT_EQ(Header(1).samples, kept);
        // The header interval in microseconds and the parameter interval in milliseconds both grow
        // by k: for k 4, 1000 us and 1.0 ms.
        EXPECT_FLOAT_EQ(Header(1).intervalUs, 250.0f * k);
        EXPECT_FLOAT_EQ(ws->store.Params().sampleInterval, 0.25f * k);
        for (int i = 0; i < kept; ++i) EXPECT_EQ(Row(1, kept)[static_cast<size_t>(i)], x[static_cast<size_t>(k * i)]);
    }
    // 1025 / 2 truncates to 512, the kept count for k 2.
    EXPECT_EQ(1025 / 2, 512);
}

TEST_F(TraceEdit, ArbitraryRecordLengthBoundsZeroedTailAndOneUndoLevel)
{
    LoadLcg(8600, 2, 300, 1000.0f);
    const std::vector<float> x = Row(0, 300);
    const auto before = Snapshot();
    ui.AnswerDialog("CDataLengthDlg", {{"Data length", "5000"}});  // above MAX_SAMPLE
    ui.ExpectAnyMessage();
    // Refused with a message and no change, not clamped to the limit.
    EXPECT_EQ(OnRecordLengthArbitrary(*ws, ui), 0);
    EXPECT_EQ(Snapshot(), before);

    // Shortening to 100 samples and then lengthening to 400: the second dialog shows the last
    // value, and samples 100 to 399 come back as zeros, not as the old samples, because the cut
    // dropped them.
    ui.AnswerDialog("CDataLengthDlg", {{"Data length", "100"}});
    ASSERT_EQ(OnRecordLengthArbitrary(*ws, ui), 1);
    ui.AnswerDialogWith("CDataLengthDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Data length")->Text(), "100");
        return r.SetFromText("Data length", "400").empty();
    });
    ASSERT_EQ(OnRecordLengthArbitrary(*ws, ui), 1);
    const std::vector<float> y = Row(0, 400);
    for (int j = 0; j < 400; ++j) EXPECT_EQ(y[static_cast<size_t>(j)], j < 100 ? x[static_cast<size_t>(j)] : 0.0f) << j;
    ASSERT_TRUE(RestoreUndo(*ws));  // one level per change: back to 100, then to 300 whole
    ASSERT_TRUE(RestoreUndo(*ws));
    EXPECT_EQ(Row(0, 300), x);
    // After both undos the original 300-sample length is back in the parameters too.
    EXPECT_EQ(ws->store.Params().samplesPerTrace, 300);
}

// ---------------------------------------------------------------------------------------------
// Delete, insert, reverse, kill

TEST_F(TraceEdit, DeleteDropsSelectedTracesAndDeleteAllEmptiesTheStore)
{
    LoadLcg(8700, 5, 50, 1000.0f);
    const std::vector<float> third = Row(3, 50);
    Select({1, 2});
    // Deleting traces 1 and 2 of five leaves three; old trace 3 moves to index 1 and keeps its own
    // header words.
    ASSERT_EQ(RunOp(&CWaveOperations::DeleteSelectedTraces), 1);
    EXPECT_EQ(ws->store.TraceCount(), 3);
    EXPECT_EQ(Row(1, 50), third);
    EXPECT_EQ(Header(1).traceNumber, 4);  // its old position + 1
    EXPECT_EQ(Header(1).receiverHundredths, 400);
    EXPECT_EQ(ws->display.modified, 1);
    // The remaining receivers, 1, 4 and 5 m, still span 1 to 5 m.
    EXPECT_EQ(ws->display.firstReceiver, 1.0f);
    EXPECT_EQ(ws->display.lastReceiver, 5.0f);

    ws->display.modified = 0;
    Select({0, 1, 2});
    // Deleting every remaining trace empties the store and sets the shown count to 0, and still
    // marks the data modified.
    ASSERT_EQ(RunOp(&CWaveOperations::DeleteSelectedTraces), 1);
    EXPECT_EQ(ws->store.TraceCount(), 0);
    EXPECT_EQ(ws->store.Params().tracesShown, 0);
    EXPECT_EQ(ws->display.modified, 1);
    ui.ExpectMessage("No trace is selected !");  // nothing selected: refused
    // The fresh record has no selection flags set, so the command meets an empty selection.
    LoadLcg(1, 2, 10, 1000.0f);
    EXPECT_EQ(RunOp(&CWaveOperations::DeleteSelectedTraces), 0);
}

TEST_F(TraceEdit, InsertAppendsAZeroTraceInReceiverOrderAlsoIntoAnEmptyStore)
{
    LoadLcg(8800, 3, 40, 500.0f);
    Header(2).component = 2;
    // A distance of 250 falls between receivers 200 and 300 hundredths, so the zero trace takes
    // index 2 and the old trace 2 moves to index 3.
    ui.AnswerDialog("CDistanceDlg", {{"Distance", "250"}});
    ASSERT_EQ(OnInsertTrace(*ws, ui), 1);
    EXPECT_EQ(ws->store.TraceCount(), 4);
    EXPECT_EQ(Header(2).receiverHundredths, 250);
    EXPECT_EQ(Header(2).component, 2);  // the last trace's words
    EXPECT_EQ(Header(2).samples, 40);
    EXPECT_EQ(Row(2, 40), std::vector<float>(40, 0.0f));
    EXPECT_EQ(ws->store.Params().layerCodes[2], 3);
    // The distance is remembered for the next dialog.
    EXPECT_EQ(ws->traceEdit.insertDistance, 250);

    // Into an empty store the trace takes its interval from the parameters: 0.25 ms becomes 250
    // us.
    Build(64, 4100);
    ws->store.Params().sampleInterval = 0.25f;
    ui.AnswerDialog("CDistanceDlg", {{"Distance", "-120"}});
    ASSERT_EQ(OnInsertTrace(*ws, ui), 1);
    EXPECT_EQ(ws->store.TraceCount(), 1);
    EXPECT_EQ(Header(0).intervalUs, 250.0f);
    EXPECT_EQ(Header(0).samples, 1024);
    EXPECT_EQ(Header(0).receiverHundredths, -120);
    EXPECT_EQ(ws->store.Params().traceMaxima[0], 0.0f);

    // A capacity of 2 traces already filled by two refuses with a message, and no undo level is
    // taken.
    Build(2, 4100);  // a full store refuses
    LoadLcg(1, 2, 10, 1000.0f);
    ui.AnswerDialog("CDistanceDlg");
    ui.ExpectAnyMessage();
    EXPECT_EQ(OnInsertTrace(*ws, ui), 0);
    EXPECT_EQ(ws->store.undoDepth, 0);
}

TEST_F(TraceEdit, ReverseSpreadExchangesSamplesEndForEnd)
{
    // Trace 0 is cut to 15 samples, so the exchange must carry each trace's own length along with
    // its samples.
    LoadLcg(8900, 24, 20, 1000.0f);
    Header(0).samples = 15;
    const std::vector<float> first = Row(0, 15);
    const std::vector<float> last = Row(23, 20);
    ASSERT_EQ(OnReverseSpread(*ws), 1);
    EXPECT_EQ(Row(0, 20), last);
    EXPECT_EQ(Row(23, 15), first);
    EXPECT_EQ(Header(23).samples, 15);
    EXPECT_EQ(Header(0).receiverHundredths, 100);  // other words stay
    // With 23 traces the menu entry is disabled, while the 24 above were reversed.
    Build(64, 4100);
    LoadLcg(1, 23, 10, 1000.0f);
    CommandTable table = BuildCommandTable();
    RecentFileList recent;
    EXPECT_FALSE(table.IsEnabled(cmd::kReverseSpread, *ws, recent));
}

TEST_F(TraceEdit, ReverseInGroupWritesEachFileBack)
{
    CFileGroup& g = ws->fileGroup;
    // Two files of 24 receivers; every sample of a trace equals its receiver index, so a reversal
    // shows as value 23 at receiver 0.
    g.AllocateTable(2, 24);
    g.sourceCount = 2;
    g.receiverCount = 24;
    for (int r = 0; r < 24; ++r) {
        CTraceHeader h;
        h.Set(r + 1, 100 * (r + 1), 0, 1, 1, 0.0f, 1000.0f, 4);
        const std::vector<float> samples(4, static_cast<float>(r));
        g.table[0][static_cast<size_t>(r)].SetTrace(samples, h);
        if (r < 5) g.table[1][static_cast<size_t>(r)].SetTrace(samples, h);  // too short a spread: left alone
    }
    EXPECT_EQ(ReverseTraceOrderInGroup(*ws, g), 1);
    EXPECT_EQ(g.table[0][0].samples, std::vector<float>(4, 23.0f));
    EXPECT_EQ(g.table[0][23].samples, std::vector<float>(4, 0.0f));
    EXPECT_EQ(g.table[0][0].header.receiverHundredths, 100);
    // File 1 holds only five traces and keeps 0 at receiver 0, unreversed.
    EXPECT_EQ(g.table[1][0].samples, std::vector<float>(4, 0.0f));
}

TEST_F(TraceEdit, KillZeroesSelectedTracesAndOnYesTheGroupsTraces)
{
    LoadLcg(9000, 4, 30, 1000.0f);
    // Two group files, each with receivers 200 and 300 hundredths and samples 1, 2, 3.
    CFileGroup& g = ws->fileGroup;
    g.active = 1;
    g.entryCount = 2;
    g.table.resize(2);
    for (auto& file : g.table) {
        for (int r : {200, 300}) {
            CTraceEntry e;
            e.use = 1;
            e.header.Set(1, r, 0, 1, 1, 0.0f, 1000.0f, 3);
            e.samples = {1.0f, 2.0f, 3.0f};
            file.push_back(e);
        }
    }
    Select({2});
    // Yes extends the kill to the group's traces at the selected trace's receiver; FocusOnNo then
    // checks that No was the question's default button.
    ui.ExpectMessage("Kill trace for all waveform data ?", MsgButtons::YesNo, MsgResult::Yes);
    ASSERT_EQ(OnKillTrace(*ws, ui), 1);
    EXPECT_TRUE(ui.FocusOnNo("Kill trace for all waveform data ?"));
    EXPECT_EQ(Row(2, 30), std::vector<float>(30, 0.0f));
    // The unselected trace 1 keeps its data.
    EXPECT_NE(Row(1, 30), std::vector<float>(30, 0.0f));
    EXPECT_EQ(ws->display.modified, 1);
    for (const auto& file : g.table) {
        EXPECT_EQ(file[0].samples, (std::vector<float>{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(file[1].samples, std::vector<float>(3, 0.0f));  // receiver 300 = trace 2
    }
}

// ---------------------------------------------------------------------------------------------
// Pre-trigger, shift by component

TEST_F(TraceEdit, PretriggerSetsTheOffsetAndEveryDelay)
{
    LoadLcg(1, 3, 10, 1000.0f);
    // With offset 0 the dialog shows "0"; returning false closes it without OK, and the command
    // returns 0.
    ws->display.displayTimeOffset = 0.0f;  // a record without delay
    ui.AnswerDialogWith("CPretriggerDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Pre-trigger")->Text(), "0");
        return false;
    });
    ASSERT_EQ(OnEditPretrigger(*ws, ui), 0);
    // An offset of -4 ms shows as "4": the dialog shows the pre-trigger as the negative of the
    // display offset.
    ws->display.displayTimeOffset = -4.0f;
    ws->settings.triggerPlot = -1;
    ui.AnswerDialogWith("CPretriggerDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Pre-trigger")->Text(), "4");
        return r.SetFromText("Pre-trigger", "12.5").empty();
    });
    ASSERT_EQ(OnEditPretrigger(*ws, ui), 1);
    // Entering 12.5 gives offset -12.5 ms, a delay of -12500 us in every header and triggerPlot 1,
    // but no undo level.
    EXPECT_EQ(ws->display.displayTimeOffset, -12.5f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Header(i).delayUs, -12500.0f);
    EXPECT_EQ(ws->settings.triggerPlot, 1);
    EXPECT_EQ(ws->store.undoDepth, 0);

    // Traces of several delays: the dialog says so, OK as shown keeps them with no question, and a
    // new value is asked about, No (the default) keeping them.
    Header(1).delayUs = 20000.0f;
    // The range is the smallest and largest header delay in milliseconds, -12500 and 20000 us.
    const std::string note = "The traces carry several delays (-12.5 to 20.0 msec)";
    ui.AnswerDialogWith("CPretriggerDlg", [&](DialogRequest& r) {
        const DialogField* delays = r.Find("Delays");
        EXPECT_TRUE(delays && delays->Text() == note);
        return true;
    });
    EXPECT_EQ(OnEditPretrigger(*ws, ui), 0);
    ui.AnswerDialogWith("CPretriggerDlg", [](DialogRequest& r) { return r.SetFromText("Pre-trigger", "3").empty(); });
    // A new value brings a Yes/No question; answering No leaves both delays as they were and
    // returns 0.
    ui.ExpectMessage(note + ". Write the pre-trigger 3.0 msec into every trace ?", MsgButtons::YesNo, MsgResult::No);
    EXPECT_EQ(OnEditPretrigger(*ws, ui), 0);
    EXPECT_TRUE(ui.FocusOnNo(note + ". Write the pre-trigger 3.0 msec into every trace ?"));
    EXPECT_EQ(Header(0).delayUs, -12500.0f);
    EXPECT_EQ(Header(1).delayUs, 20000.0f);
}

TEST_F(TraceEdit, ShiftByComponentMovesOnlyComponentOneEarlier)
{
    LoadLcg(9100, 4, 100, 1000.0f);
    // Traces 0 and 2 keep the component they were loaded with; only the field of component 1 gets
    // a shift, 5 samples.
    Header(1).component = 2;
    Header(3).component = 3;
    const std::vector<float> c1 = Row(0, 100);
    const std::vector<float> c2 = Row(1, 100);
    ui.AnswerDialog("CComponentShiftDlg", {{CComponentShiftDlg::FieldName(1), "5"}});
    ASSERT_EQ(OnTimeShiftByComponent(*ws, ui), 1);
    const std::vector<float> y = Row(0, 100);
    // Trace 0 moves 5 samples earlier: y[j] = c1[j + 5] for j below 95, and the last five samples
    // become 0.
    for (int j = 0; j < 100; ++j) EXPECT_EQ(y[static_cast<size_t>(j)], j < 95 ? c1[static_cast<size_t>(j + 5)] : 0.0f);
    EXPECT_EQ(Row(1, 100), c2);
    // The command resets the component choice to -1.
    EXPECT_EQ(ws->componentToEdit, -1);
    EXPECT_EQ(ws->display.modified, 1);
}

// ---------------------------------------------------------------------------------------------
// Duration, the point read-out

TEST_F(TraceEdit, DurationFileHasOneLinePerTrace)
{
    // Trace 0 has spikes of 1.0 at sample 10 and -0.8 at sample 30; trace 1 has a single spike of
    // 2.0 at sample 5.
    std::vector<double> a(50, 0.0), b(50, 0.0);
    a[10] = 1.0;
    a[30] = -0.8;
    b[5] = 2.0;
    Load({a, b}, 500.0f);
    Header(1).sourceHundredths = -150;
    // The command returns 0 and still writes Duration.dat into the folder.
    EXPECT_EQ(WriteDuration(*ws, ui), 0);
    EXPECT_EQ(testing::ReadFileText(folder.File("Duration.dat")),
              "0 1.000000 0.000000 0.010000 \n1 2.000000 -1.500000 0.000000 \n");
}

TEST_F(TraceEdit, PointToTraceTimeInBothOrientations)
{
    LoadLcg(9200, 3, 100, 2000.0f);  // receivers 1, 2, 3 m; dt 2 ms
    TracePointGeometry g;
    g.timeScale = 2.0f;  // units per ms
    g.distanceScale = 100.0f;
    g.timeOrigin = 300;
    g.distanceOrigin = 200;
    g.firstReceiver = 1.0f;
    float time = 0.0f, value = 0.0f;
    // Time horizontal: x = 300 + 2 x 41 ms; y = -(200 + 100 x 1 m) is trace 1.
    EXPECT_EQ(PointToTraceTime(ws->store, g, 382, -300, time, value), 1);
    // (382 - 300) / 2 = 41 ms.
    EXPECT_FLOAT_EQ(time, 41.0f);
    // 41 ms at 2 ms per sample lies between samples 20 and 21, and the read-out returns sample 20.
    EXPECT_EQ(value, Row(1, 100)[20]);
    // y -350 lies halfway between the rows of traces 1 and 2, (350 - 200) / 100 = 1.5.
    EXPECT_EQ(PointToTraceTime(ws->store, g, 382, -350, time, value), 2);  // a tie: the later trace
    g.timeVertical = true;  // the roles of x and y exchange
    // x now gives distance, (400 - 200) / 100 = 2 units, i.e. trace 2, and y -382 gives 41 ms.
    EXPECT_EQ(PointToTraceTime(ws->store, g, 400, -382, time, value), 2);
    EXPECT_FLOAT_EQ(time, 41.0f);
    // y -2000 gives (2000 - 300) / 2 = 850 ms, beyond the 100 samples x 2 ms of the trace.
    EXPECT_EQ(PointToTraceTime(ws->store, g, 400, -2000, time, value), 2);
    EXPECT_EQ(value, Row(2, 100)[99]);  // clamped to the last sample
    Build(64, 4100);
    // An empty store returns -1.
    EXPECT_EQ(PointToTraceTime(ws->store, g, 0, 0, time, value), -1);
}

// ---------------------------------------------------------------------------------------------
// Single frequency, decomposition, strong-motion spectrum

TEST_F(TraceEdit, ExtractSingleFrequencyLeavesAPureSinusoid)
{
    constexpr int n = 256;
    std::vector<double> x = Cosine(n, 20, 0.3);
    const std::vector<double> noise = dsptest::SignalLcg(9300, n);
    // The input mixes a unit cosine at bin 20 (phase 0.3), a half-amplitude cosine at bin 7 and
    // LCG noise.
    for (int j = 0; j < n; ++j) x[static_cast<size_t>(j)] += 0.5 * Cosine(n, 7)[static_cast<size_t>(j)] + noise[static_cast<size_t>(j)];
    Load({x}, 1000.0f);  // bin 20 = 78.125 Hz
    // Bin spacing is 1000 / 256 = 3.906 Hz; 80 Hz is 20.48 bins, nearest bin 20.
    ui.AnswerDialog("CFrequencyDlg", {{"Frequency", "80"}});
    ASSERT_EQ(OnExtractSingleFrequency(*ws, ui), 1);
    EXPECT_EQ(ws->wavelet.frequency, 80.0f);  // the wavelet dialogs' frequency
    const std::vector<float> y = Row(0, n);
    // A sinusoid at bin 20: y[j] = A cos(2 pi 20 j / n + p), so y[j+1] + y[j-1] = 2 cos(2 pi 20 / n) y[j].
    const double c = 2.0 * std::cos(2.0 * std::numbers::pi * 20 / n);
    // The three-term recurrence holds for any amplitude and phase at bin 20, so it shows a single
    // pure sinusoid remains without fixing its amplitude.
    for (int j = 1; j + 1 < n; ++j) {
        EXPECT_NEAR(y[static_cast<size_t>(j - 1)] + y[static_cast<size_t>(j + 1)], c * y[static_cast<size_t>(j)], 1e-4);
    }
    // The maximum stays near the unit amplitude of the bin-20 cosine; the noise's share of that
    // bin keeps it from being exact.
    EXPECT_NEAR(ws->store.Params().recordMaximum, 1.0, 0.15);
}

TEST_F(TraceEdit, FourierDecompositionGivesCosineTracesByFrequency)
{
    // Capacity of 40 traces: the 200 samples pad to 256, giving 128 components of which only the
    // first 40 fit.
    Build(40, 4100);
    std::vector<double> x = dsptest::SignalLcg(9400, 200);
    Load({x, Cosine(200, 3)}, 500.0f);  // N = 256: 128 components, 40 fit
    Select({0});
    // Only trace 0 is decomposed; the result replaces the record and takes one undo level.
    ASSERT_EQ(OnFourierDecomposition(*ws, ui), 1);
    EXPECT_EQ(ws->store.TraceCount(), 40);
    EXPECT_EQ(ws->store.undoDepth, 1);
    // df = 1000 / (256 x 0.5) = 7.8125 Hz; component j is labelled j x df in hundredths, e.g. j 3
    // is 2343.75, rounded to 2344.
    const double df = 1000.0 / (256 * 0.5);
    for (int j = 0; j < 40; ++j) {
        EXPECT_EQ(Header(j).receiverHundredths, static_cast<int>(std::lround(j * df * 100))) << j;
        EXPECT_EQ(Header(j).gain, 10);
        EXPECT_EQ(Header(j).samples, 200);
    }
    // Component 5 is a cosine at bin 5: y[t+1] + y[t-1] = 2 cos(2 pi 5 / 256) y[t].
    const std::vector<float> y = Row(5, 200);
    for (int t = 1; t + 1 < 200; ++t) {
        EXPECT_NEAR(y[static_cast<size_t>(t - 1)] + y[static_cast<size_t>(t + 1)],
                    2.0 * std::cos(2.0 * std::numbers::pi * 5 / 256) * y[static_cast<size_t>(t)], 1e-5);
    }
    // No selection flags remain, so the second call below is refused and takes no new undo level.
    EXPECT_EQ(ws->store.Params().AnyFlagSet(), 0);
    ui.ExpectMessage("Error ! No trace is selected !");
    EXPECT_EQ(OnFourierDecomposition(*ws, ui), 0);
    EXPECT_EQ(ws->store.undoDepth, 1);
}

TEST_F(TraceEdit, StrongMotionSpectrumHandsAtMost8192Points)
{
    // Capacity of 20000 samples per trace; the prefix, unique to this process, keeps the shared
    // block of one test run apart from any other.
    Build(8, 20000);
    SetSharedBlockPrefix("velk-test-" + std::to_string(::getpid()) + "-");
    auto* launcher = new FakeLauncher;
    // The workspace takes ownership of the launcher; the raw pointer is kept only to inspect the
    // recorded starts.
    ws->launcher.reset(launcher);
    // 10000 samples pad to 16384, and half of that, 8192 points, are passed on.
    LoadLcg(9500, 2, 10000, 10000.0f);  // 10 ms: N = 16384
    Select({1});
    EXPECT_EQ(StrongMotionSpectrum(*ws, ui), 0);
    const COlvenarLink& link = *ws->olvenarLink;
    ASSERT_EQ(launcher->starts.size(), 1u);
    EXPECT_EQ(launcher->starts[0].args, (std::vector<std::string>{"-Velkarine", "-StrongGroundMotion", "-8192"}));
    // Reads a 32-bit little-endian word from the shared block at a byte offset.
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(link.Block()[at + i]) << (8 * i);
        return v;
    };
    EXPECT_EQ(word(8356), 8192u);
    EXPECT_STREQ(reinterpret_cast<const char*>(link.Block() + 73896), "Frequency(Hz)");
    EXPECT_STREQ(reinterpret_cast<const char*>(link.Block() + 73976), "Kine*sec");
    // The frequency step is 1 / (16384 x 0.01 s), about 0.0061 Hz.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(word(8364)), 1.0f / (16384 * 0.01f));
    // The three-component variant writes the same block again with other words and starts the
    // helper with its own argument.
    EXPECT_EQ(StrongMotionSpectrum3C(*ws, ui), 0);
    EXPECT_EQ(word(8356), 2u);
    EXPECT_EQ(word(8364), 8192u);
    EXPECT_EQ(launcher->starts.back().args[1], "-StrongGroundMotionThreeComponent");
    // Shuts the workspace down, then resets the prefix so later tests use the default block name.
    ws->Shutdown(FrameRect{});
    SetSharedBlockPrefix("");
}

// ---------------------------------------------------------------------------------------------
// Settings commands and rules

TEST_F(TraceEdit, SpacialFilterCoordinateAndTheRules)
{
    ui.ExpectMessage("No service !");
    EXPECT_EQ(OnSpacialFilter(*ws, ui), 0);
    // The coordinate mode is asked through an integer dialog; the value goes into the settings and
    // into the profile key iCoordinate.
    ui.AnswerDialogWith("CInputIntegerDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Title(), "XY Coordinate");
        return r.SetFromText("Value", "7").empty();
    });
    EXPECT_EQ(OnSetupCoordinate(*ws, ui), 0);
    EXPECT_EQ(ws->settings.coordinateMode, 7);
    int32_t stored = 0;
    EXPECT_TRUE(ReadSettingInt(*profile, "iCoordinate", stored));
    EXPECT_EQ(stored, 7);

    CommandTable table = BuildCommandTable();
    RecentFileList recent;
    LoadLcg(1, 1, 10, 1000.0f);
    // With this one-trace record the angle range stays disabled until files are appended.
    EXPECT_FALSE(table.IsEnabled(cmd::kAngleRange, *ws, recent));
    EXPECT_FALSE(CanSetReceiverInterval(*ws));
    ws->survey.appendFiles = 1;
    EXPECT_TRUE(table.IsEnabled(cmd::kAngleRange, *ws, recent));
    // The receiver interval can be set only after acquisition mode 1 and survey type 2 are both in
    // place.
    ws->startup.acquisitionMode = 1;
    ws->CreateAcquisitionManager().surveyType = 2;
    EXPECT_TRUE(CanSetReceiverInterval(*ws));
    // The Fourier time shift stays disabled while time data is loaded.
    EXPECT_FALSE(table.IsEnabled(cmd::kFourierTimeShift, *ws, recent));
}

}  // namespace
}  // namespace velk
