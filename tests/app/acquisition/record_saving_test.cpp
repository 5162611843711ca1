/*
 * Checks how the workspace's simulated instrument starts and how an acquired record is given trace
 * headers, saved and scaled for display. The first test follows one workspace through these steps
 * in order: it starts the DSP, swaps the clock, creates the acquisition manager, builds the
 * headers, saves the record and computes the display scale. The second test checks which damaged
 * simulator keys are reported, and that the report comes only once.
 */
#include <gtest/gtest.h>

#include "acquisition/instrument/simulated_seismograph.h"
#include "app/acquisition/record_saving.h"
#include "app/workspace.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "platform/profile.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

TEST(AcquiredRecords, TheWorkspaceInstrumentAndItsRecordOperations)
{
    testing::TempFolder tmp;
    Profile profile = Profile::FromText("[General]\nSimulator_InitCode=2\n");
    ScriptedUiHost ui;
    Workspace ws(profile, ui);
    // The profile configures the instrument; a new clock brings a new instrument, not started.
    ASSERT_EQ(ws.acquisitionDevice.Instrument(), ws.instrument.get());
    // With this profile the start fails; it must show exactly this message and return 0.
    ui.ExpectMessage("Cannot load DSP program!");
    EXPECT_EQ(ws.acquisitionDevice.StartDsp(ui, kLanguageEnglish), 0);
    ws.UseClock(std::make_unique<ManualClock>());
    EXPECT_EQ(ws.acquisitionDevice.Instrument(), ws.instrument.get());
    EXPECT_FALSE(ws.acquisitionDevice.DspReady());

    std::string saved;
    EXPECT_EQ(SaveAcquiredRecord(ws, ui, saved), 0);  // no survey line without a manager
    ws.CreateAcquisitionManager().dataFolder = tmp.Path();
    ws.startup.acquisitionMode = 1;
    ws.InitForView();
    ws.geometry.receiverInterval = 2.0f;
    // Header 3 sits at 600 hundredths, that is 3 intervals of 2.0 m.
    EXPECT_EQ(MakeAcquiredTraceHeaders(ws), 25);
    EXPECT_EQ(ws.store.current.headers[3].receiverHundredths, 600);
    ws.store.Params().traceCount = 25;
    EXPECT_EQ(SaveAcquiredRecord(ws, ui, saved), 1);
    EXPECT_EQ(saved, tmp.File("qkaa0001.sg2"));
    EXPECT_EQ(ws.fileGroup.entries[0].receiverInterval, 2.0f);
    // A successful save moves NextID in the profile from the record's number 1 to 2.
    EXPECT_EQ(profile.GetInt("General", "NextID"), 2);

    ComputeAcquiredDisplayScale(ws);
    EXPECT_EQ(ws.display.layout.distanceMinimum, 0.0f);
    // The maximum, 46 m, equals 23 intervals of 2 m.
    EXPECT_EQ(ws.display.layout.distanceMaximum, 46.0f);
    EXPECT_FLOAT_EQ(ws.store.Params().hscale, 0.85f * 2000000.0f / (100.0f * 1024.0f));
}

// Damaged simulator keys keep their defaults, and the simulator's start says so once.
TEST(AcquiredRecords, DamagedSimulatorKeysAreNamedOnceAtTheStart)
{
    Profile profile = Profile::FromText("[General]\nSimulator_Layers=400,0,4\nSimulator_Frequency=0\nSimulator_Jitter=2\n"
                                        "Simulator_SurfaceWave=400,150,0\nSimulator_Seed=abc\n");
    ScriptedUiHost ui;
    Workspace ws(profile, ui);
    // The keys are named in this fixed order, which is not the order of the profile text, and the
    // sound Jitter key is left out.
    ui.ExpectMessage("These settings of the simulated seismograph could not be read; their defaults are used:\n"
                     "Simulator_Seed=abc\nSimulator_Layers=400,0,4\nSimulator_Frequency=0\n"
                     "Simulator_SurfaceWave=400,150,0");
    EXPECT_EQ(ws.acquisitionDevice.StartDsp(ui, kLanguageEnglish), 1);
    // ScriptedUiHost expected the message only once, so a second showing would make VerifyAndClear
    // fail.
    EXPECT_EQ(ws.acquisitionDevice.StartDsp(ui, kLanguageEnglish), 1);  // said once
    EXPECT_TRUE(ui.VerifyAndClear());
    // If the instrument is not a SimulatedSeismograph, this reference cast throws std::bad_cast.
    const SimulatorConfig& config = dynamic_cast<SimulatedSeismograph&>(*ws.instrument).Config();
    const SimulatorConfig defaults{};
    EXPECT_EQ(config.v2, defaults.v2);
    EXPECT_EQ(config.frequency, defaults.frequency);
    EXPECT_EQ(config.surfaceWave, defaults.surfaceWave);
    EXPECT_EQ(config.jitter, 2);  // a sound key is taken
}

}  // namespace
}  // namespace velk
