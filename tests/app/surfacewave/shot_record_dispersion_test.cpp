// Single shot records of the simulator's dispersive line (c(f) = 150 + 250 exp(-f / 10) m/s)
// opened, transformed, picked and saved through the program's own commands: a record of two
// shots gives the curve of one shot only, and a shot whose traces start at different times gives
// the curve of the same shot with one start.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/command_table.h"
#include "app/formats/file_road_fixture.h"
#include "app/formats/seg2_commands.h"
#include "app/picking/pick_commands.h"
#include "app/simulated_line.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "traveltime/traveltime_set.h"
#include "traveltime/traveltime_text.h"

namespace velk {
namespace {

double TrueVelocity(double f) { return 150.0 + 250.0 * std::exp(-f / 10.0); }

class ShotRecordDispersion : public ::testing::Test, public testing::FileRoad {
protected:
    ShotRecordDispersion() : FileRoad("[General]\nMAXTRACES=128\n"), table(BuildCommandTable())
    {
        ws.olvenarLink.reset();
        line.config = SimulatorConfig{};
        EXPECT_TRUE(ParseSurfaceWave("400,150,10", line.config));
        line.samples = 2048;
        line.intervalUs = 1000.0f;
    }

    int Run(int id)
    {
        CommandContext ctx = Context();
        return RunCommand(table, id, ctx);
    }

    // The record opened, transformed (`said` after the image), picked and saved; the saved
    // curves as the program reads them.
    std::unique_ptr<CTraveltimeSet> CurvesOf(const Matrix2D<float>& rows, const std::vector<CTraceHeader>& headers,
                                             const std::string& said = {})
    {
        const std::string record = folder.File("record.sg2");
        EXPECT_TRUE(WriteSeg2File(record, rows, headers, static_cast<int>(headers.size()), 4, 1.0f).ok);
        ui.AnswerFileOpen(record);
        Run(cmd::kOpenSeg2);
        EXPECT_EQ(ws.store.TraceCount(), static_cast<int>(headers.size()));
        ui.AnswerDialog("CPhaseVelocityDlg");
        if (!said.empty()) ui.ExpectMessage(said);
        EXPECT_EQ(Run(cmd::kPhaseVelocityTransform), 1);
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        Run(cmd::kPickPhaseVelocity);
        ui.AnswerFileSave(folder.File("curves.pvs"));
        ui.ExpectAnyMessage();
        Run(cmd::kSaveRostrelFile);
        EXPECT_TRUE(ui.VerifyAndClear());
        auto set = std::make_unique<CTraveltimeSet>();
        EXPECT_EQ(ParseTraveltimeText(*set, testing::ReadFileText(folder.File("curves.pvs")), {}).end,
                  TextReadEnd::Complete);
        return set;
    }

    // Each curve's share of points within 5 % of c(f), at least 90 %.
    static void ExpectTrueCurves(const CTraveltimeSet& set)
    {
        for (int s = 0; s < set.shotCount; ++s) {
            int near = 0;
            for (int p = 0; p < set.pickCount[s]; ++p) near += std::fabs(set.T(s, p) / TrueVelocity(set.X(s, p)) - 1.0) <= 0.05;
            ASSERT_GT(set.pickCount[s], 10) << s;
            std::printf("curve at %.1f m: %d of %d points within 5%% of c(f)\n", set.sourcePosition[s], near,
                        set.pickCount[s]);
            EXPECT_GE(static_cast<double>(near) / set.pickCount[s], 0.9) << "curve at " << set.sourcePosition[s] << " m";
        }
    }

    const CommandTable table;
    testing::SimulatedLine line;
};

// One file of 48 traces: 24 from a source at -5 m and 24 from 51 m over the same receivers. The
// image and the curve are of the first shot, and the user is told.
TEST_F(ShotRecordDispersion, ARecordOfTwoShotsGivesTheCurveOfItsFirstShot)
{
    Matrix2D<float> rows(0, 47, 0, line.samples - 1);
    std::vector<CTraceHeader> headers(48);
    line.Shoot(-5.0f, 1, rows, headers, 0);
    line.Shoot(51.0f, 2, rows, headers, 24);
    const auto set = CurvesOf(rows, headers, "The record holds 2 shots: only the first shot (source -5.00 m) is analysed !");
    ASSERT_EQ(set->shotCount, 1);
    EXPECT_FLOAT_EQ(set->sourcePosition[0], -5.0f);
    ExpectTrueCurves(*set);
}

// One shot whose trace i starts 0.01 x i s later than trace 0: each trace is taken from its own
// start.
TEST_F(ShotRecordDispersion, TracesThatStartApartGiveTheCurveOfTheShot)
{
    Matrix2D<float> rows(0, 23, 0, line.samples - 1);
    std::vector<CTraceHeader> headers(24);
    line.Shoot(-5.0f, 1, rows, headers, 0, 10.0f);
    ASSERT_FLOAT_EQ(headers[23].delayUs, 230000.0f);
    const auto set = CurvesOf(rows, headers);
    ASSERT_EQ(set->shotCount, 1);
    ExpectTrueCurves(*set);
}

}  // namespace
}  // namespace velk
