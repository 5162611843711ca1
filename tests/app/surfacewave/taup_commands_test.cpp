// "Velocity analysis (tau-p)" and the tau-p stack over the file list, run headless.

#include "app/surfacewave/taup_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/formats/file_road_fixture.h"
#include "app/surfacewave/surfacewave_seams.h"
#include "formats/eight_header.h"
#include "platform/uihost.h"

namespace velk {
namespace {

using testing::FileRoad;

// 24 traces at 1..24 m from a source at 0, 1 ms sampling, one spike per trace on t = 20 ms + p0 x.
void LinearEvent(float p0, Matrix2D<float>& rows, std::vector<CTraceHeader>& headers)
{
    // Each trace t (0-based) becomes trace number t + 1; the spike sample is 20 + round(p0 · x)
    // with x = t + 1 m, so p0 = 2.5 puts trace 24 at sample 80, and every p0 used below keeps the
    // spike inside 256 samples.
    for (int t = 0; t < 24; ++t) {
        headers[static_cast<size_t>(t)].Set(t + 1, 100 * (t + 1), 0, 1, 1, 0.0f, 1000.0f, 256);
        // Rows are addressed from RowLow(), so a matrix whose first row index is not 0 is filled
        // from its first row.
        const auto row = rows.Row(rows.RowLow() + t);
        // Zeroing the whole row first leaves exactly one nonzero sample per trace.
        std::fill(row.begin(), row.end(), 0.0f);
        row[static_cast<size_t>(20 + std::lround(p0 * (t + 1)))] = 1.0f;
    }
}

// The first 256 samples of rows 0..23.
std::vector<float> Samples(const Matrix2D<float>& rows)
{
    std::vector<float> v;
    // Rows are read from index 0; comparing these snapshots before and after a command shows
    // whether the record was changed.
    for (int t = 0; t < 24; ++t) v.insert(v.end(), rows.Row(t).begin(), rows.Row(t).begin() + 256);
    return v;
}

// A progress sink that ignores every call, so TauPStack can run without a window.
class QuietProgress : public ProgressSink {
public:
    void SetRange(int) override {}
    void StepIt() override {}
    void SetText(const std::string&) override {}
};

class TauPCommands : public ::testing::Test, public FileRoad {
protected:
    // MAXTRACES=64 is the limit that the slowness-count and file-count refusals below are checked
    // against.
    TauPCommands() : FileRoad("[General]\nMAXTRACES=64\n")
    {
        ws.olvenarLink.reset();  // no viewer in tests
        LinearEvent(2.5f, ws.store.current.rows, ws.store.current.headers);
        CParameterSet& p = ws.store.Params();
        // These must match what LinearEvent wrote: 24 traces of 256 samples at 1 ms.
        p.traceCount = 24, p.samplesPerTrace = 256, p.sampleInterval = 1.0f;
    }
    std::string VelocityFile() const
    {
        // A missing file gives an empty string rather than a failure.
        std::ifstream in(folder.File("velocity.txt"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(TauPCommands, VelocityAnalysisReportsTheEventAndLeavesTheRecord)
{
    const std::vector<float> before = Samples(ws.store.current.rows);
    // 2.5 ms/m lies on the grid (0.5 + 8 × 0.25), and 1 / 2.5 ms/m is 0.4 m/ms, the 400 m/s the
    // message reports.
    ui.AnswerDialog("CTauPTransformDlg", {{"Minimum p", "0.5"}, {"Maximum p", "5"}, {"Intervals", "0.25"}});
    ui.ExpectAnyMessage();
    EXPECT_EQ(FileRoad::Run(OnVelocityAnalysisTauP), 1);
    ASSERT_EQ(ui.Messages().size(), 1u);
    // rfind at position 0 is a prefix test: the semblance value that follows is not checked.
    EXPECT_EQ(ui.Messages()[0].rfind("The phase velocity of maximum semblance is 400.000000m/s. \n Average semblance=", 0),
              0u);
    // The velocity file holds the peak as 0.4 with semblance 1.
    EXPECT_NE(VelocityFile().find("0.400000 1.000000 \n"), std::string::npos);
    // The analysis must leave the record's samples as they were.
    EXPECT_EQ(Samples(ws.store.current.rows), before);
    // The dialog's interval is stored back in the workspace.
    EXPECT_EQ(ws.tauP.slownessStep, 0.25f);

    // A second shot appended (source 30 m, an event at 800 m/s): the first shot's analysis, told.
    const std::string alone = VelocityFile();
    Matrix2D<float> second(0, 23, 0, 255);
    std::vector<CTraceHeader> headers(24);
    LinearEvent(1.25f, second, headers);
    for (int t = 0; t < 24; ++t) {
        (ws.store.current.headers[static_cast<size_t>(24 + t)] = headers[static_cast<size_t>(t)]).sourceHundredths = 3000;
        std::copy_n(second.Row(t).begin(), 256, ws.store.current.rows.Row(24 + t).begin());
    }
    ws.store.Params().traceCount = 48;
    // No fields are given, so the dialog keeps the values it shows.
    ui.AnswerDialog("CTauPTransformDlg");
    ui.ExpectMessage("The record holds 2 shots: only the first shot (source 0.00 m) is analysed !");
    ui.ExpectAnyMessage();
    EXPECT_EQ(FileRoad::Run(OnVelocityAnalysisTauP), 1);
    // An unchanged file shows that only the first shot was analysed.
    EXPECT_EQ(VelocityFile(), alone);
}

TEST_F(TauPCommands, SlownessCountAndZeroSlowness)
{
    struct Case {
        const char* start;
        int lines;
        bool zeroLine;
    };
    // 0.05 to 0.5 by 0.05 gives 10 slownesses; starting at 0 adds an eleventh line, and that zero
    // slowness must not write inf or nan.
    for (const Case& c : {Case{"0.05", 10, false}, Case{"0", 11, true}}) {
        ui.AnswerDialog("CTauPTransformDlg", {{"Minimum p", c.start}, {"Maximum p", "0.5"}, {"Intervals", "0.05"}});
        ui.ExpectAnyMessage();
        FileRoad::Run(OnVelocityAnalysisTauP);
        const std::string text = VelocityFile();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << c.start;
        EXPECT_EQ(text.rfind("0.000000 ", 0) == 0, c.zeroLine) << c.start;
        EXPECT_EQ(text.find("inf"), std::string::npos);
        EXPECT_EQ(text.find("nan"), std::string::npos);
    }
    // More slownesses than the store has traces (64): the rest of the range is named.
    ui.AnswerDialog("CTauPTransformDlg", {{"Minimum p", "0.01"}, {"Maximum p", "1.5"}, {"Intervals", "0.01"}});
    // 0.01 to 1.5 by 0.01 is 150 slownesses; the first 64 reach 0.64, and the remaining 86 start
    // at 0.65.
    ui.ExpectMessage("The analysis holds at most 64 slownesses (MAXTRACES): 86 slownesses from p = 0.650000 on were "
                     "not analysed.");
    ui.ExpectAnyMessage();
    FileRoad::Run(OnVelocityAnalysisTauP);
    const std::string text = VelocityFile();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 64);
    // An index of -1 is reported as p = 0 with no finite velocity.
    EXPECT_EQ(TauPResultText(-1, 0.0f, 0.5f),
              "The semblance is largest at p = 0 (no finite velocity). \n Average semblance=0.500000");
}

TEST_F(TauPCommands, StackOverTheListPutsEachMaximumAtItsSlowness)
{
    CFileGroup& g = ws.fileGroup;
    g.listFolder = folder.Path();
    g.sourceFromFile.fill(0);
    g.receiversFromFile.fill(0);
    // The last file's event lies on the range's end: its row is kept, said to be the edge.
    const float p0[] = {1.0f, 2.0f, 3.0f, 3.5f};
    for (int f = 0; f < 4; ++f) {
        Matrix2D<float> rows(0, 23, 0, 255);
        std::vector<CTraceHeader> headers(24);
        LinearEvent(p0[f], rows, headers);
        const std::string name = "s" + std::to_string(f) + ".8hd";
        ASSERT_TRUE(WriteEightHeaderFile(folder.File(name), rows, headers, 24).ok);
        g.AddFile(name, 0.0f, 1.0f, 1.0f);
    }
    // The grid 0.5, 1.0, …, 3.5 has 7 slownesses, so the index of p is (p − 0.5) / 0.5: 1 → 1, 2 →
    // 3, 3 → 5 and 3.5 → 6.
    ws.tauP.startSlowness = 0.5f, ws.tauP.endSlowness = 3.5f, ws.tauP.slownessStep = 0.5f, ws.tauP.stackingMode = 0;
    QuietProgress progress;
    ui.ExpectMessage("1 stacked shot has no peak of semblance within the range:\ns3.8hd, 0.00 m (the semblance is largest at "
                     "the end of the range, 3.5, not at a peak within it: widen it above 3.5)");
    // One output trace per listed file, so the store ends with 4 traces.
    ASSERT_EQ(TauPStack(ws, ui, progress, 0.0f, 100.0f, 0), 4);
    EXPECT_EQ(ws.store.TraceCount(), 4);
    EXPECT_FLOAT_EQ(S(3, 6), 1.0f);
    for (int f = 0; f < 3; ++f) {
        EXPECT_FLOAT_EQ(S(f, 1 + 2 * f), 1.0f) << f;  // p = 0.5 + 0.5 i
        EXPECT_EQ(H(f).samples, 7);
        // The receivers at 100 and 2400 hundredths average to 1250.
        EXPECT_EQ(H(f).receiverHundredths, 1250);  // mean of 1 m and 24 m
        EXPECT_EQ(H(f).gain, 10);
    }

    // More files than MAXTRACES: refused before the store changes.
    for (int f = 4; f < 65; ++f) g.AddFile("s0.8hd", 0.0f, 1.0f, 1.0f);
    const std::vector<float> before = Samples(ws.store.current.rows);
    ui.ExpectAnyMessage();
    // 65 files exceed the 64-trace limit, so the command returns 0.
    EXPECT_EQ(TauPStack(ws, ui, progress, 0.0f, 100.0f, 0), 0);
    EXPECT_EQ(ui.Messages().back().rfind("The number of traces was too large ! \n Maximum trace number is 64\n", 0), 0u);
    EXPECT_EQ(Samples(ws.store.current.rows), before);
    EXPECT_EQ(ws.store.TraceCount(), 4);
}

}  // namespace
}  // namespace velk
