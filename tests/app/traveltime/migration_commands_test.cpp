// The finite-difference and migration commands: the store stays as it was until "Finish", Undo
// brings the loaded record back, and every refusal (capacity, trace limits, data kind, image
// size, scheme, stability) leaves the store bit-identical.

#include "app/traveltime/migration_commands.h"

#include <gtest/gtest.h>

#include "app/dsp/data_kind.h"
#include "app/dsp/signal_fixture.h"
#include "app/operations.h"
#include "app/traveltime/modelling_commands.h"
#include "platform/language.h"

namespace velk {
namespace {

using signaltest::SignalTest;

// Adds nothing to SignalTest; each test builds or loads a record, takes byte snapshots of the
// store and scripts the dialogs and messages on ui before the command that shows them.
class MigrationCommands : public SignalTest {};

TEST_F(MigrationCommands, ModellingRunTouchesTheStoreOnlyAtFinish)
{
    LoadLcg(5, 4, 256, 100.0f);
    // The snapshot is taken before any modelling step, so the equality check after the second run
    // shows that neither portion wrote to the store.
    const std::vector<uint8_t> before = Snapshot();
    const std::vector<float> firstTrace = Row(0, 256);
    OnNewHomogeneousModel(*ws);
    ui.AnswerDialog("CFdModelingDlg", {{"Number of sample", "100"}, {"Calculatioin method", "#0"}});
    EXPECT_EQ(OnAcousticFiniteDifference(*ws, ui, nullptr), 1);
    // Two portions of 100 samples end with continueSample at 201, that is samples 0 through 200,
    // which is also the sample count the store gets at Finish.
    EXPECT_EQ(OnAcousticFiniteDifference(*ws, ui, nullptr), 1);  // "Continue": no dialog
    EXPECT_EQ(ws->velocityModel.continueSample, 201);
    EXPECT_EQ(ws->velocityModel.contourSource, 3);
    EXPECT_EQ(Snapshot(), before);

    // Finish alone writes the result: 20 traces of 201 samples replace the 4 loaded traces, and
    // continueSample goes back to 0 for the next run.
    EXPECT_EQ(OnFdFinish(*ws, ui), 1);
    EXPECT_EQ(ws->store.TraceCount(), 20);
    EXPECT_EQ(ws->store.Params().samplesPerTrace, 201);
    EXPECT_EQ(ws->store.current.headers[1].receiverHundredths, 1500);
    EXPECT_EQ(ws->velocityModel.continueSample, 0);
    // The loaded record comes back through Undo with its first trace and its trace count of 4.
    ASSERT_TRUE(ws->store.RestoreUndo());
    EXPECT_EQ(Row(0, 256), firstTrace);
    EXPECT_EQ(ws->store.TraceCount(), 4);
}

TEST_F(MigrationCommands, ResultsBeyondTheStoreAreRefused)
{
    // A store of 16 traces and 150 samples makes both the sample limit and the trace limit
    // reachable with small inputs.
    Build(16, 150);
    LoadLcg(5, 4, 128, 100.0f);
    const std::vector<uint8_t> before = Snapshot();
    OnNewHomogeneousModel(*ws);
    // A portion past MAX_SAMPLE is refused at its start; 20 traces do not fit 16.
    ui.AnswerDialog("CFdModelingDlg", {{"Number of sample", "200"}});
    ui.ExpectMessage(SamplesTooLargeText(-1, 150));
    EXPECT_EQ(OnAcousticFiniteDifference(*ws, ui, nullptr), 0);
    // A portion refused at its start does not advance continueSample, so the next dialog begins a
    // fresh run.
    EXPECT_EQ(ws->velocityModel.continueSample, 0);
    ui.AnswerDialog("CFdModelingDlg", {{"Number of sample", "100"}});
    // 100 samples fit the 150-sample store, so the run is accepted; only Finish meets the trace
    // limit, with 20 traces against 16.
    EXPECT_EQ(OnAcousticFiniteDifference(*ws, ui, nullptr), 1);
    ui.ExpectMessage(TracesTooLargeText(-1, 16));
    EXPECT_EQ(OnFdFinish(*ws, ui), 0);
    // Stolt's 128 samples fit; the reverse-time output of NX S traces does not.
    ui.AnswerDialog("CReverseTimeMigrationDlg",
                    {{"Space direction by", "5"}, {"Time direction by", "2"}, {"Calculatioin method", "#0"}});
    ui.ExpectMessage(TracesTooLargeText(-1, 16));
    EXPECT_EQ(OnReverseTimeMigration(*ws, ui, nullptr), 0);
    // After the three refusals the store matches the snapshot taken right after loading.
    EXPECT_EQ(Snapshot(), before);
    // Every scripted dialog answer and message must have been used, and no unscripted one shown.
    EXPECT_TRUE(ui.VerifyAndClear());
}

TEST_F(MigrationCommands, RefusalsLeaveTheStoreUnchanged)
{
    Build(1100, 64);
    // 1025 traces is one more than the F-K limit of 1024; the store is built with room for 1100 so
    // that loading them succeeds.
    LoadLcg(5, 1025, 32, 100.0f);
    ViewProgressText progress(nullptr);
    const std::vector<uint8_t> many = Snapshot();
    ui.ExpectMessage("The F-K migration serves at most 1024 traces !");
    EXPECT_EQ(OnStoltMigration(*ws, ui, progress), 0);
    // The count is lowered to 513, one past the phase shift limit of 512, and the snapshot is
    // taken after the change so that it reflects the reduced record.
    ws->store.Params().traceCount = 513;
    const std::vector<uint8_t> fewer = Snapshot();
    ui.ExpectMessage("The phase shift migration serves at most 512 traces !");
    EXPECT_EQ(OnPhaseShiftMigration(*ws, ui, progress), 0);
    EXPECT_EQ(Snapshot(), fewer);

    ws->store.Params().traceCount = 24;
    // A data kind other than kTimeDomain makes the fifteen-degree migration refuse.
    ws->store.dataKind() = 1;
    ui.ExpectMessage(MsgJa("時間領域の波形ではありません"));
    EXPECT_EQ(OnFifteenDegreeMigration(*ws, ui, progress), 0);
    ws->store.dataKind() = kTimeDomain;
    const std::vector<uint8_t> before = Snapshot();

    // An X interval of 0.01 makes the imaging area too large, so diffraction stacking refuses
    // before it builds the velocity model.
    ui.AnswerDialog("CDiffractionStackingDlg", {{"X-dir. interval", "0.01"}, {"Create velocity model", "1"}});
    ui.ExpectMessage("Imaging area is too large ! ");
    EXPECT_EQ(OnDiffractionStacking(*ws, ui, progress), 0);
    ui.AnswerDialog("CReverseTimeMigrationDlg", {{"Calculatioin method", "#3"}});
    ui.ExpectMessage("The reverse time migration has no staggered grid scheme !");
    EXPECT_EQ(OnReverseTimeMigration(*ws, ui, nullptr), 0);
    // A velocity of 30 gives r = 1.5 in the scheme of method #0, above its limit, so the run is
    // refused before it starts.
    ui.AnswerDialog("CReverseTimeMigrationDlg", {{"Velocity", "30"}, {"Calculatioin method", "#0"}});
    ui.ExpectMessage("Unstable: r = 1.5000 is above the limit 0.7071 of the method ! Raise the time factor.");
    EXPECT_EQ(OnReverseTimeMigration(*ws, ui, nullptr), 0);
    const std::vector<CTraceHeader> headers = ws->store.current.headers;
    // Every trace is moved to trace 0's receiver, so the Kirchhoff precondition of two distinct
    // receiver positions fails; the saved headers are put back before the final snapshot
    // comparison.
    for (CTraceHeader& h : ws->store.current.headers) h.receiverHundredths = headers[0].receiverHundredths;
    ui.ExpectMessage("At least two traces at different receiver positions and a sampling time above 0 are needed !");
    EXPECT_EQ(OnKirchhoffMigration(*ws, ui, progress), 0);
    ws->store.current.headers = headers;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(ui.VerifyAndClear());
}

}  // namespace
}  // namespace velk
