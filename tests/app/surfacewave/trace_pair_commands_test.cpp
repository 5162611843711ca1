// The trace-pair commands on a workspace: the phase-difference picks of a record and of the
// record a dispersion image keeps, and the refusals.

#include "app/surfacewave/trace_pair_commands.h"

#include <gtest/gtest.h>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/view/draw_fixture.h"
#include "platform/recent_files.h"
#include "tools/fake_launcher.h"
#include "surfacewave/phase_velocity_curve_dlg.h"
#include "surfacewave/phase_velocity_test_record.h"

namespace velk {
namespace {

class TracePairCommandTest : public drawtest::DrawTest {
protected:
    void SetUp() override
    {
        // MAX_SAMPLE=4100 leaves room for the 4096-sample rows copied later in this file.
        Build("[General]\nMAXTRACES=64\nMAX_SAMPLE=4100\n");
        const testrecord::Record r = testrecord::Dispersive(false, 24);  // nfft / 8 = 512 bins
        WaveformStore& s = ws->store;
        s.Params().traceCount = r.traces;
        for (int i = 0; i < r.traces; ++i) {
            s.current.headers[static_cast<size_t>(i)] = r.headers[static_cast<size_t>(i)];
            for (int j = 0; j < r.samples; ++j) s.current.rows[i][j] = r.rows[i][j];
        }
        // Recomputed after the copy, so the commands see the new record's extents.
        RecalcRecordExtents(*ws, 0);
    }

    // A fresh document and recent-file list are built for each call, so no call sees state left by
    // the previous one.
    int Run(int (*command)(CommandContext&))
    {
        CVelkarineDoc doc(*ws);
        RecentFileList recent;
        CommandContext ctx{*ws, ui, doc, recent};
        return command(ctx);
    }

    // A reference, so the tests can preset and inspect the picks in place.
    std::vector<float>& Picks() { return ws->store.Params().pickTimes; }
};

TEST_F(TracePairCommandTest, PhaseDifferenceAverageWritesOnePickPerTraceFromTheWaveforms)
{
    // -7 is a sentinel: any entry still -7 afterwards was not written.
    std::fill(Picks().begin(), Picks().end(), -7.0f);
    ui.AnswerDialog(CPhaseVelocityCurveDlg::kClass);
    ASSERT_EQ(Run(OnPhaseDifferenceAverage), 1);
    EXPECT_EQ(ws->display.phaseVelocityFileMode, 1);
    // With 4096 samples at 0.5 ms, the bin spacing is 1000 / 2048 ≈ 0.488 Hz, so pick k sits at k
    // × 0.488 Hz.
    const double df = 1000.0 / (4096 * 0.5);
    for (int k = 0; k < 24; ++k) {
        const double f = k * df;
        // Bins at or below 4 Hz are expected to be 0, and higher bins within 0.5 % of C0.
        const double expected = f > 4.0 ? testrecord::C0(f) : 0.0;
        EXPECT_NEAR(Picks()[static_cast<size_t>(k)], expected, 0.005 * expected) << k;
    }
    for (size_t k = 24; k < Picks().size(); ++k) EXPECT_EQ(Picks()[k], -7.0f) << k;  // 24 picks only
    const std::vector<float> fromRecord = Picks();

    // A dispersion image in the store: its waveforms are undo level 1.
    WaveformStore& s = ws->store;
    // PushUndo saves the record, so undo level 1 holds the waveforms while the current rows are
    // cleared to form the image.
    s.PushUndo();
    for (int i = 0; i < 24; ++i) std::fill(s.current.rows.Row(i).begin(), s.current.rows.Row(i).end(), 0.0f);
    s.dataKind() = kRealSpectrum;
    std::fill(Picks().begin(), Picks().end(), -7.0f);
    ui.AnswerDialog(CPhaseVelocityCurveDlg::kClass);
    ASSERT_EQ(Run(OnPhaseDifferenceAverage), 1);
    // Matching picks show that they came from the saved waveforms, not from the zeroed rows.
    EXPECT_EQ(Picks(), fromRecord);

    ui.CancelDialog(CPhaseVelocityCurveDlg::kClass);
    std::fill(Picks().begin(), Picks().end(), -7.0f);
    // A cancelled dialog returns 0 and writes no pick.
    EXPECT_EQ(Run(OnPhaseDifferenceAverage), 0);
    EXPECT_EQ(Picks()[10], -7.0f);

    // A second shot appended (source 30 m, the first's traces reversed): the first shot's picks, told.
    ASSERT_TRUE(s.RestoreUndo());
    s.Params().traceCount = 48;
    for (int i = 24; i < 48; ++i) {
        (s.current.headers[static_cast<size_t>(i)] = s.current.headers[static_cast<size_t>(47 - i)]).sourceHundredths = 3000;
        std::copy_n(s.current.rows.Row(i - 24).begin(), 4096, s.current.rows.Row(i).begin());
    }
    ui.ExpectMessage("The record holds 2 shots: only the first shot (source 0.00 m) is analysed !");
    ui.AnswerDialog(CPhaseVelocityCurveDlg::kClass);
    ASSERT_EQ(Run(OnPhaseDifferenceAverage), 1);
    // The first 24 picks must equal those of the single-shot record.
    EXPECT_TRUE(std::equal(fromRecord.begin(), fromRecord.begin() + 24, Picks().begin()));
}

TEST_F(TracePairCommandTest, RulesAndTheTwoTraceRefusal)
{
    const CommandTable table = BuildCommandTable();
    RecentFileList recent;
    EXPECT_TRUE(table.IsEnabled(cmd::kPhaseDifferenceAverage, *ws, recent));
    ws->store.Params().traceCount = 1;
    // Phase difference needs more than one trace, while cross-correlation stays enabled with a
    // single trace.
    EXPECT_FALSE(table.IsEnabled(cmd::kPhaseDifferenceAverage, *ws, recent));
    EXPECT_TRUE(table.IsEnabled(cmd::kCrossCorrelationAverage, *ws, recent));
    ws->store.Params().traceCount = 24;

    ws->store.Params().selectionFlags[3] = 1;
    ui.ExpectMessage(" Select 2 traces ! ");
    // One selected trace is refused with a message and a return of 0.
    EXPECT_EQ(Run(OnPhaseFromTwoTraces), 0);

    // Three selected: the first two, with the kept "N shift" shown and stored back.
    ws->store.Params().selectionFlags[5] = ws->store.Params().selectionFlags[9] = 1;
    ws->contour.nShift = 4;
    auto launcher = std::make_unique<FakeLauncher>();
    FakeLauncher& fake = *launcher;
    ws->launcher = std::move(launcher);
    ui.AnswerDialog(CPhaseVelocityCurveDlg::kClass, {{CPhaseVelocityCurveDlg::kNShift, "6"}});
    ui.ExpectMessage(" Selected traces are 3.000000 m and 5.000000 m : 3 5 ");
    EXPECT_EQ(Run(OnPhaseFromTwoTraces), 0);
    ASSERT_GE(ui.Calls().size(), 2u);
    // The call before the last message is the dialog, which must show the stored shift of 4 before
    // the answer of 6 replaces it.
    EXPECT_EQ(ui.Calls()[ui.Calls().size() - 2].Shown(CPhaseVelocityCurveDlg::kNShift), "4");
    EXPECT_EQ(ws->contour.nShift, 6);
    // One start recorded by the fake launcher is the curve handed on.
    EXPECT_EQ(fake.starts.size(), 1u);  // the curve to the dispersion program

    // Two traces of different shots give no phase difference.
    ws->store.current.headers[5].sourceHundredths = 5100;
    ui.ExpectMessage("The selected traces are of different shots (sources 0.00 m and 51.00 m): select 2 traces of one "
                     "shot !");
    // Refused before launching, so the count stays at 1.
    EXPECT_EQ(Run(OnPhaseFromTwoTraces), 0);
    EXPECT_EQ(fake.starts.size(), 1u);
}

}  // namespace
}  // namespace velk
