// The microtremor-array commands on a workspace: SPAC of a file group against J0, file skipping,
// the one-dimensional SPAC, coherence, the viewer's matrix, the trace-pair correlations and the
// synthetic array records.

#include "app/surfacewave/spac_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/formats/file_road_fixture.h"
#include "app/formats/seg2_commands.h"
#include "app/operations.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/surfacewave_seams.h"
#include "formats/seg2.h"
#include "platform/byte_io.h"
#include "app/survey/file_list_commands.h"
#include "platform/numtext.h"
#include "platform/shared_block.h"
#include "surfacewave/mam_geometry.h"
#include "surfacewave/synthetic_microtremor.h"
#include "survey/olvenar_link.h"
#include "tools/fake_launcher.h"

namespace velk {
namespace {

using testing::FileRoad;
using testing::OwnSharedBlocks;

// Implements the progress interface with empty bodies, so the file-group commands can step through
// their files with nothing shown.
class QuietProgress : public ProgressSink {
public:
    void SetRange(int) override {}
    void StepIt() override {}
    void SetText(const std::string&) override {}
};

// Each test gets a scratch folder from FileRoad, set up with the given profile text. The default
// profile allows 64 traces of up to 8192 samples, and the subclasses further down pass other
// limits.
struct Spac : ::testing::Test, FileRoad {
    explicit Spac(const char* profile = "[General]\nMAXTRACES=64\nMAX_SAMPLE=8192\n") : FileRoad(profile)
    {
        // No viewer link by default. Only CoherenceMatrixForTheViewer attaches one, so every other
        // command runs without it.
        ws.olvenarLink.reset();
        // The group lists files relative to the scratch folder, so the names passed to AddFile are
        // bare file names.
        CFileGroup& g = ws.fileGroup;
        g.listFolder = folder.Path();
        // Both per-file arrays start cleared, so every test builds its group from the same known
        // state.
        g.sourceFromFile.fill(0);
        g.receiversFromFile.fill(0);
    }
    // One plane wave (delta source) per file over the geometry's receivers, listed in the group;
    // `written` > 0 keeps only that many traces in each file.
    void ListPlaneWaves(const std::vector<float>& azimuths, int samples = SyntheticMicrotremor::kSamples, int first = 10,
                        int written = 0)
    {
        // Each azimuth becomes one file named mam<first+f>.8hd, generated with seed f+1. With
        // first = 10 and ten azimuths the files run from mam10 to mam19. The seed restarts at 1 on
        // every call.
        CMamGeometry& g = ws.MamGeometry();
        const int n = static_cast<int>(g.receivers.size());
        for (size_t f = 0; f < azimuths.size(); ++f) {
            SyntheticMicrotremor s;
            s.samples = samples;
            // The index bounds run 0..n-1 by 0..samples-1, one row per receiver of the current
            // geometry.
            Matrix2D<float> rows(0, n - 1, 0, samples - 1);
            std::vector<CTraceHeader> h(static_cast<size_t>(n));
            MemoryLogSink log;
            s.Generate(g.receivers, h, rows, n, azimuths[f], SyntheticMicrotremor::kDelta, 0,
                       static_cast<uint32_t>(f + 1), log);
            const std::string name = "mam" + std::to_string(first + static_cast<int>(f)) + ".8hd";
            // When written is 0, every one of the n traces goes into the file. A positive value
            // cuts the file to that many traces, which is how a record shorter than the array is
            // made.
            ASSERT_TRUE(WriteEightHeaderFile(folder.File(name), rows, h, written > 0 ? written : n).ok);
            ws.fileGroup.AddFile(name, 0.0f, 0.0f, 1.0f);
        }
    }
    // The preset must be set before BuildArrayGeometry, which fills the receiver positions for
    // that many traces.
    void BuildArray(int preset, int traces)
    {
        CMamGeometry& g = ws.MamGeometry();
        g.iGeometry = preset;
        std::vector<CTraceHeader> h(static_cast<size_t>(traces));
        ASSERT_TRUE(g.BuildArrayGeometry(traces, h, MamContext{ui, -1, NullLog()}));
    }
    // Reads sample j of row k from the store's current data set, where every command leaves its
    // result.
    float Row(int k, int j) const { return ws.store.current.rows[k][j]; }
};

TEST_F(Spac, GroupOfPlaneWavesAveragesToJ0)
{
    // Ten plane waves arrive from 0° to 324° in steps of 36° at a single ring of 9 receivers.
    // Averaged over files, the coherence of each separation should follow J0.
    ws.MamGeometry().ArraySize = 20.0f;
    BuildArray(CMamGeometry::kSingleCircle9, 9);
    std::vector<float> azimuths;
    for (int a = 0; a < 360; a += 36) azimuths.push_back(static_cast<float>(a));
    ListPlaneWaves(azimuths);
    // Queues the answer for the array geometry dialog that Spac2DFileGroup opens before it reads
    // the files.
    ui.AnswerDialog("CArrayGeometryDlg");
    QuietProgress progress;
    ASSERT_TRUE(Spac2DFileGroup(ws, ui, progress));
    // The result has one row per distinct receiver separation of the ring, 6 here. It is pushed as
    // one undo level, and its second name spans the first and last file of the group.
    ASSERT_EQ(ws.store.TraceCount(), 6);
    EXPECT_EQ(ws.store.DispersionFlag(), 2);
    EXPECT_EQ(ws.store.undoDepth, 1);
    EXPECT_EQ(ws.display.drawing.secondFileName, "mam10.8hd-mam19.8hd");

    // Each reference line holds a separation in metres, a frequency index and the J0 value. The
    // matching row is found by its header distance: receiverHundredths 1000 reads as 10.0 m,
    // accepted within 1 cm.
    std::ifstream in(std::string(VELK_SOURCE_DIR) + "/tests/reference/spac_j0.txt");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        double r = 0, j0 = 0;
        int j = 0;
        s >> r >> j >> j0;
        int k = 0;
        while (k < 6 && std::fabs(H(k).receiverHundredths * 0.01 - r) > 0.01) ++k;
        ASSERT_LT(k, 6) << r;
        EXPECT_NEAR(Row(k, j), j0, 0.002) << line;
        ++checked;
    }
    // A fixed count of lines checked, so a reference file that is truncated or does not open fails
    // here and cannot pass with nothing compared.
    EXPECT_EQ(checked, 426);
}

TEST_F(Spac, FilesOfAnotherLengthOrTooFewTracesAreLeftOutByName)
{
    // A linear array of 4 receivers spaced 2 m.
    ws.MamGeometry().nReceiver = 4;
    ws.MamGeometry().SpacingForLinearArray = 2.0f;
    BuildArray(CMamGeometry::kLinearArray, 4);
    // An odd first file: the average is of the length most files share.
    ListPlaneWaves({40.0f}, 200, 20);
    // The first ListPlaneWaves call gave mam20 with 200 samples. This one adds mam10 and mam11
    // with 64 samples, and the next adds mam30 with 3 traces. Group order is mam20, mam10, mam11,
    // mam30, so entry 1 is mam10.
    ListPlaneWaves({270.0f, 270.0f}, 64);
    ListPlaneWaves({90.0f}, 64, 30, 3);  // a short record: 3 of the array's 4 traces
    // The two files of 64 samples alone.
    Matrix2D<float> rows(0, 3, 0, ws.store.RowLength() - 1);
    std::vector<CTraceHeader> h(4);
    std::vector<CTraceHeaderEx> ex(4);
    ws.fileGroup.ReadNthFile(1, rows, h, ex, nullptr, MakeGroupReadContext(ws, ui));
    const int nfft = ws.MamGeometry().Spac2D(4, 64, rows, h, 1, 4, NullLog());
    ASSERT_EQ(nfft, 64);
    ui.AnswerDialog("CArrayGeometryDlg");
    // A 200-sample file needs a 256-point transform, so it differs from the 64 that most files
    // share. A 3-trace file does not fit the 4 receivers. Both files are named in a single
    // message.
    ui.ExpectMessage("2 of 4 files are left out of the average:\nmam20.8hd (transform length 256, not 64)\n"
                     "mam30.8hd (3 traces, the array has 4 receivers)");
    QuietProgress progress;
    ASSERT_TRUE(Spac2DFileGroup(ws, ui, progress));
    for (int k = 0; k < ws.store.TraceCount(); ++k)
        for (int j = 0; j < 64; ++j) ASSERT_NEAR(Row(k, j), rows[k][j], 1e-6) << k << " " << j;
    // The first line of SPAC2DAll.txt holds 32 numbers, half of the 64-point transform the two
    // kept files share.
    std::istringstream all(Log().Text("SPAC2DAll.txt"));
    std::string line;
    std::getline(all, line);
    std::istringstream values(line);
    int count = 0;
    for (float v; values >> v;) ++count;
    EXPECT_EQ(count, 32);
}

TEST_F(Spac, EmptyGroupIsRefused)
{
    // An empty group is refused with a message. The Fourier command over the group returns 0 as
    // well, and neither pushes an undo level.
    ui.ExpectMessage("No file is listed in the file group !");
    QuietProgress progress;
    EXPECT_FALSE(Spac2DFileGroup(ws, ui, progress));
    EXPECT_EQ(ForwardFourierAll(ws, ui, progress), 0);
    EXPECT_EQ(ws.store.undoDepth, 0);
}

// A plane wave along a spread of 8 traces 2 m apart: row k is cos(2 pi f k dx / c), also with a
// dead trace in the middle.
TEST_F(Spac, OneDimensionalPairsFollowTheCosine)
{
    // Eight receivers 2 m apart, with a plane wave from 270°, source kind 0 and seed 5, generated
    // straight into the store. The first pass keeps all traces; the second zeroes trace 4, which
    // must not pull any row off the cosine.
    ws.MamGeometry().nReceiver = 8;
    ws.MamGeometry().SpacingForLinearArray = 2.0f;
    BuildArray(CMamGeometry::kLinearArray, 8);
    const int N = SyntheticMicrotremor::kSamples;
    for (int dead : {-1, 4}) {
        SyntheticMicrotremor s;
        std::vector<CTraceHeader> h(8);
        s.Generate(ws.MamGeometry().receivers, h, ws.store.current.rows, 8, 270.0f, 0, 0, 5u, NullLog());
        for (int i = 0; i < 8; ++i) ws.store.current.headers[static_cast<size_t>(i)] = h[static_cast<size_t>(i)];
        if (dead >= 0) std::fill_n(ws.store.current.rows.Row(dead).begin(), N, 0.0f);
        ws.store.Params().traceCount = 8;
        ws.store.Params().samplesPerTrace = N;
        ws.store.dataKind() = kTimeDomain;
        ASSERT_TRUE(Spac1DAllPairs(ws, ui));
        // Samples are 4 ms apart, so df = 1000 / (4N) Hz; for N = 8192 that is about 0.0305 Hz.
        // Row k is checked at a separation of 2k m with 200 m/s in the cosine, so row 0 must be 1
        // at every frequency.
        const double df = 1000.0 / (N * 4.0);
        for (int k = 0; k < 7; ++k)
            for (int j = 0; j < N / 2; j += 101)
                ASSERT_NEAR(Row(k, j), std::cos(2 * M_PI * j * df * 2.0 * k / 200.0), 1e-3) << dead << " " << k;
        ws.store.Params().recordKind = 0;
        if (dead >= 0) continue;
        // Against trace 0: row k is trace k's coherence with it.
        ASSERT_TRUE(ws.store.RestoreUndo());
        ASSERT_TRUE(Spac1DReferenceTrace(ws, ui));
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < N / 2; j += 101)
                ASSERT_NEAR(Row(k, j), std::cos(2 * M_PI * j * df * 2.0 * k / 200.0), 1e-3) << k;
        EXPECT_EQ(H(7).receiverHundredths, 700);
        ws.store.Params().recordKind = 0;
    }
    // After the last pass the store still holds the all-pairs result of the dead-trace record. It
    // is not time-domain data, so the command refuses it.
    ui.ExpectMessage("Not time-domain !");
    EXPECT_FALSE(Spac1DAllPairs(ws, ui));
}

// A microtremor record of 12 stations whose trace i starts 0.1 x i s later: every coherence road
// says so and leaves the record; a file group leaves the file out by name.
TEST_F(Spac, TracesThatStartApartAreRefusedByEveryCoherenceRoad)
{
    // Twelve stations with trace i delayed by 100000 µs × i, so trace 11 starts 1.1 s after trace
    // 0. Selecting trace 0 gives the coherence road its reference.
    ws.MamGeometry().nReceiver = 12;
    BuildArray(CMamGeometry::kLinearArray, 12);
    SyntheticMicrotremor s;
    s.Generate(ws.MamGeometry().receivers, ws.store.current.headers, ws.store.current.rows, 12, 270.0f, 0, 0, 5u, NullLog());
    for (int i = 0; i < 12; ++i) ws.store.current.headers[static_cast<size_t>(i)].delayUs = 100000.0f * static_cast<float>(i);
    CParameterSet& p = ws.store.Params();
    p.traceCount = 12, p.samplesPerTrace = SyntheticMicrotremor::kSamples, p.sampleInterval = 4.0f, p.selectionFlags[0] = 1;
    CWaveOperations ops(ws, ui);
    QuietProgress progress;
    for (int road = 0; road < 5; ++road) {
        // The roads are numbered 0 to 4: the all-pairs SPAC, the reference-trace SPAC, coherence
        // of the selection, 2D SPAC of the record, and the phase velocity analysis in SPAC mode.
        // Each must show the same message, return false and push no undo level.
        if (road == 4) ui.AnswerDialog("CPhaseVelocityDlg", {{"Method", "SPAC"}});
        ui.ExpectMessage("The traces of the record do not start at the same time: the analysis is not made !");
        const bool made = road == 0   ? Spac1DAllPairs(ws, ui)
                          : road == 1 ? Spac1DReferenceTrace(ws, ui)
                          : road == 2 ? ops.CoherenceSelected() != 0
                          : road == 3 ? Spac2DRecord(ws, ui, progress)
                                      : RunPhaseVelocityAnalysis(ws, ui, nullptr, true, 40.0f);
        EXPECT_FALSE(made) << road;
        EXPECT_EQ(ws.store.undoDepth, 0) << road;
    }
    // The same record written as a file. The group command names it as the reason for leaving it
    // out, and with its only file left out it makes nothing.
    ASSERT_TRUE(WriteEightHeaderFile(folder.File("apart.8hd"), ws.store.current.rows, ws.store.current.headers, 12).ok);
    ws.fileGroup.AddFile("apart.8hd", 0.0f, 0.0f, 1.0f);
    ui.AnswerDialog("CArrayGeometryDlg");
    ui.ExpectMessage("1 of 1 files are left out of the average:\napart.8hd (its traces do not start at the same time)");
    EXPECT_FALSE(Spac2DFileGroup(ws, ui, progress));
}

TEST_F(Spac, CoherenceOfATraceWithItself)
{
    WaveformStore& st = ws.store;
    st.Params().traceCount = 2, st.Params().samplesPerTrace = 100, st.Params().sampleInterval = 1.0f;
    for (int i = 0; i < 2; ++i) st.current.headers[static_cast<size_t>(i)].Set(i + 1, i * 100, 0, 1, 1, 0, 1000, 100);
    // A sine plus a small term that repeats every 7 samples, so the trace carries energy at more
    // than one frequency.
    for (int j = 0; j < 100; ++j) st.current.rows[0][j] = std::sin(j * 0.37f) + 0.01f * static_cast<float>(j % 7);
    st.Params().selectionFlags[0] = 1;
    CWaveOperations ops(ws, ui);
    // Trace 0 with itself must give a coherence of 1 at every checked bin. Trace 1 was never
    // filled, and the test expects zeros from it. The 100-sample record comes back as 64 real
    // spectral values.
    ASSERT_EQ(ops.CoherenceSelected(), 1);
    for (int j = 0; j < 128; ++j) {
        EXPECT_NEAR(Row(0, j), 1.0f, 1e-5) << j;
        EXPECT_EQ(Row(1, j), 0.0f) << j;
    }
    EXPECT_EQ(st.Params().samplesPerTrace, 64);
    EXPECT_EQ(st.dataKind(), kRealSpectrum);
}

TEST_F(Spac, CoherenceMatrixForTheViewer)
{
    // A shared block and a fake launcher stand in for the viewer's process, so both the start
    // arguments and the block contents can be read back.
    OwnSharedBlocks blocks{"spac"};
    auto* launcher = new FakeLauncher;
    ws.launcher.reset(launcher);
    ws.olvenarLink = std::make_unique<COlvenarLink>(profile);
    ws.olvenarLink->path = "/opt/Olvenar";
    WaveformStore& st = ws.store;
    st.Params().traceCount = 3;
    for (int i = 0; i < 3; ++i) {
        // The receivers are 750 hundredths apart, so trace 2 sits at 15 m. Row i is i + 0.001 j,
        // so each sample's value tells which row and column it came from.
        st.current.headers[static_cast<size_t>(i)].Set(i + 1, 750 * i, 0, 1, 1, 0, 30.0f, 40);
        for (int j = 0; j < 40; ++j) st.current.rows[i][j] = static_cast<float>(i) + 0.001f * static_cast<float>(j);
    }
    st.Params().recordKind = 2;
    st.Params().sampleInterval = 0.0305f;  // the exact step beside the headers' 30 thousandths
    ASSERT_EQ(SendCoherenceToViewer(ws, ui), 1);
    ASSERT_EQ(launcher->starts.size(), 1u);
    EXPECT_EQ(launcher->starts[0].args, (std::vector<std::string>{"-Velkarine", "-COHERENCE", "-MATRIX"}));
    const uint8_t* b = ws.olvenarLink->Block();
    // Block layout: a trace count at byte 0 and a sample count at byte 4. Rows of 1024 floats
    // follow from byte 8, so sample 5 of row 2 is at 8 + 4 × 2053. After 50 such rows come 50
    // distances, then the frequencies.
    auto word = [b](size_t at) { int32_t v; std::memcpy(&v, b + at, 4); return v; };
    auto value = [b](size_t at) { float v; std::memcpy(&v, b + at, 4); return v; };
    EXPECT_EQ(word(0), 3);
    EXPECT_EQ(word(4), 40);
    EXPECT_EQ(value(8 + 4 * (2 * 1024 + 5)), st.current.rows[2][5]);
    const size_t distances = 8 + 4 * 50 * 1024, frequencies = distances + 4 * 50;
    EXPECT_EQ(value(distances + 4 * 2), 15.0f);
    // Frequency index 10 must be 10 × 0.0305 = 0.305 from the parameter set's interval, not from
    // the 30 in the headers.
    EXPECT_FLOAT_EQ(value(frequencies + 4 * 10), 10 * 0.0305f);
}

TEST_F(Spac, CorrelationWithTheReference)
{
    WaveformStore& st = ws.store;
    st.Params().traceCount = 2, st.Params().samplesPerTrace = 256, st.Params().sampleInterval = 1.0f;
    for (int i = 0; i < 2; ++i) st.current.headers[static_cast<size_t>(i)].Set(i + 1, i * 100, 0, 1, 1, 0, 1000, 256);
    // Impulses at sample 20 in the reference and 37 in trace 1. Their correlation peaks at the lag
    // 37 − 20 = 17; the test expects the value there to be −1, and 0 one lag earlier.
    st.current.rows[0][20] = 1.0f;
    st.current.rows[1][37] = 1.0f;
    st.Params().selectionFlags[0] = 1;
    CWaveOperations ops(ws, ui);
    ASSERT_EQ(ops.CorrelateWithReference(), 1);
    // A 256-sample record comes back as 128 lags. Undo must restore both the length and the
    // impulses.
    EXPECT_EQ(st.Params().samplesPerTrace, 128);
    EXPECT_NEAR(Row(1, 17), -1.0f, 1e-6);
    EXPECT_NEAR(Row(0, 0), -1.0f, 1e-6);
    EXPECT_NEAR(Row(1, 16), 0.0f, 1e-6);
    ASSERT_TRUE(st.RestoreUndo());
    EXPECT_EQ(Row(1, 37), 1.0f);
    EXPECT_EQ(st.Params().samplesPerTrace, 256);

    // More than 4096 samples is refused before any work is done, and so is a call with no
    // reference trace selected. Both return 0.
    st.Params().samplesPerTrace = 5000;
    ui.ExpectMessage("Cross correlation (up to 2048) takes records of at most 4096 samples !");
    EXPECT_EQ(ops.CorrelateWithReference(), 0);
    st.Params().selectionFlags[0] = 0;
    ui.ExpectMessage("No reference trace is selected !");
    EXPECT_EQ(ops.CorrelateWithReference(), 0);
}

TEST_F(Spac, CrossCorrelationGathersOfTheGroup)
{
    ws.MamGeometry().nReceiver = 6;
    ws.MamGeometry().SpacingForLinearArray = 2.0f;
    BuildArray(CMamGeometry::kLinearArray, 6);
    ListPlaneWaves({270.0f, 270.0f}, 256);
    // A store that differs from the files, with a marked sample, to prove the command leaves it
    // alone: no undo, same count and same marker.
    ws.store.Params().traceCount = 3;
    ws.store.current.rows[1][7] = 5.0f;
    QuietProgress progress;
    EXPECT_EQ(CrossCorrelationGathers(ws, ui, progress), 0);
    EXPECT_EQ(ws.store.undoDepth, 0);
    EXPECT_EQ(ws.store.TraceCount(), 3);
    EXPECT_EQ(Row(1, 7), 5.0f);
    // The command writes one file per group member, the source name with _ccg.sg2. Each is added
    // to the group and read back as 6 traces, one per receiver of the array.
    for (const char* name : {"mam10_ccg.sg2", "mam11_ccg.sg2"}) {
        ws.fileGroup.AddFile(name, 0.0f, 0.0f, 1.0f);
        Matrix2D<float> rows(0, 63, 0, ws.store.RowLength() - 1);
        std::vector<CTraceHeader> h(64);
        std::vector<CTraceHeaderEx> ex(64);
        EXPECT_EQ(ws.fileGroup.ReadNthFile(ws.fileGroup.entryCount - 1, rows, h, ex, nullptr,
                                           MakeGroupReadContext(ws, ui)),
                  6)
            << name;
    }
}

// Two files of two traces; trace 1 of the second has no position (-1000): it never enters the mean.
TEST_F(Spac, GroupGpsMeanLeavesOutMissingPositions)
{
    // Trace 0's mean latitude is (35.0 + 35.003) / 2 = 35.0015. Trace 1 only has 35.001, since
    // −1000 marks a missing position. Had −1000 entered, trace 1's mean would be near −482. So x0
    // = 110952 × 0.0005 ≈ 55.5 m from trace 1 at 0.
    const float positions[2][2] = {{35.0f, 35.001f}, {35.003f, -1000.0f}};
    for (int f = 0; f < 2; ++f) {
        Matrix2D<float> rows(0, 1, 0, 15);
        std::vector<CTraceHeader> h(2);
        std::vector<CTraceHeaderEx> records(2);
        for (int i = 0; i < 2; ++i) {
            h[static_cast<size_t>(i)].Set(i + 1, i * 100, 0, 1, 1, 0.0f, 500.0f, 16);
            records[static_cast<size_t>(i)].latitude = positions[f][i];
            // A missing position has both its latitude and longitude at −1000. A valid one gets
            // longitude 139.
            records[static_cast<size_t>(i)].longitude = positions[f][i] < 0.0f ? -1000.0f : 139.0f;
            rows[i][3] = 1.0f;
        }
        ByteSink sink;
        ASSERT_TRUE(WriteSeg2(sink, rows, h, 2, 4, 1.0f, records).ok);
        const std::string name = "gps" + std::to_string(f + 1) + ".sg2";
        std::ofstream(folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(sink.Bytes().data()), static_cast<std::streamsize>(sink.Bytes().size()));
        ws.fileGroup.AddFile(name, 0.0f, 0.0f, 1.0f);
    }
    ws.store.Params().traceCount = 2;
    // Reads the two SEG-2 files' positions over the two store traces and turns the mean positions
    // into receiver x values.
    ASSERT_TRUE(WriteGpsGeometry(ws, ui, -1));
    const CMamGeometry& g = ws.MamGeometry();
    EXPECT_NEAR(g.receivers[0].x, 110952.0 * (35.0015 - 35.001), 0.5);
    EXPECT_NEAR(g.receivers[1].x, 0.0, 1e-3);
    EXPECT_EQ(ws.display.displayMode, 4);
    EXPECT_EQ(ws.arrayGeometry.points.size(), 2u);
}

TEST_F(Spac, SuccessiveCorrelationDropsTheSpacing)
{
    ws.store.Params().traceCount = 6, ws.store.Params().samplesPerTrace = 32;
    ui.AnswerDialog("CInputIntegerDlg", {{"Value", "2"}});
    // Six traces at a spacing of 2 come back as 6 − 2 = 4 traces.
    EXPECT_EQ(SuccessiveCrossCorrelation(ws, ui), 1);
    EXPECT_EQ(ws.store.TraceCount(), 4);
}

TEST_F(Spac, PhaseSubtractionKeepsTheShift)
{
    ws.store.Params().traceCount = 4, ws.store.Params().samplesPerTrace = 32;
    // The message is shown first with nothing selected. Then traces 1 and 3 are selected, with
    // trace 3 put at 250 hundredths, so the message reads 0 m and 2.5 m. The shift from the dialog
    // is kept even though the command returns 0 and pushes no undo level.
    ui.ExpectMessage(" Select 2 traces ! ");
    EXPECT_EQ(PhaseSubtraction(ws, ui), 0);
    ws.store.Params().selectionFlags[1] = ws.store.Params().selectionFlags[3] = 1;
    ws.store.current.headers[3].receiverHundredths = 250;
    ui.ExpectMessage(" Selected traces are 0.000000 m and 2.500000 m");
    ui.AnswerDialog("CPhaseVelocityCurveDlg", {{"N shift", "4"}});
    EXPECT_EQ(PhaseSubtraction(ws, ui), 0);
    EXPECT_EQ(ws.contour.nShift, 4);
    EXPECT_EQ(ws.store.undoDepth, 0);
}

TEST_F(Spac, SyntheticArrayRecordsFitTheStore)
{
    ws.MamGeometry().iGeometry = CMamGeometry::kTriangle4;
    // The dialog answers are queued inside the lambda, so each run gets its own pair. Seed 99 is
    // fixed, so both runs must write byte-identical files.
    auto run = [&] {
        ui.AnswerDialog("CArrayGeometryDlg");
        ui.AnswerDialog("CMicrotremorArrayDlg", {{"# of direction", "3"}});
        return GenerateMicrotremorArrayData(ws, ui, 99u);
    };
    ASSERT_EQ(run(), 4);
    EXPECT_EQ(ws.store.TraceCount(), 4);
    // A 4-receiver triangle gives 4 traces, and the records fill 8192 samples, the default
    // profile's limit.
    EXPECT_EQ(ws.store.Params().samplesPerTrace, 8192);
    const std::string first = testing::ReadFileText(folder.File("MicrotremorArrayData_03.8hd"));
    ASSERT_EQ(run(), 4);
    EXPECT_EQ(testing::ReadFileText(folder.File("MicrotremorArrayData_03.8hd")), first);
    ASSERT_TRUE(ws.store.RestoreUndo());
    // The files are numbered up to 10 however many directions are asked for. The last one reads
    // back with the array's 4 traces.
    ws.fileGroup.AddFile("MicrotremorArrayData_10.8hd", 0.0f, 0.0f, 1.0f);
    Matrix2D<float> rows(0, 63, 0, ws.store.RowLength() - 1);
    std::vector<CTraceHeader> h(64);
    std::vector<CTraceHeaderEx> ex(64);
    EXPECT_EQ(ws.fileGroup.ReadNthFile(0, rows, h, ex, nullptr, MakeGroupReadContext(ws, ui)), 4);
}

// Array records of the generator's defaults (200 m/s) through the program's own commands: a file
// list, "Spatial autocorrelation (MAM : SPAC)", the phase velocity-frequency transformation with
// its dialog as it opens on that image, and "Pick phase velocity": every picked velocity lies
// within 2 % of the generator's, on the generator's own records and on records four times as
// long (32768 samples at 4 ms: a frequency step of 7.63 mHz, not a whole number of mHz).
struct SpacLongRecords : Spac {
    // A profile allowing 32768 samples, so records four times the generator's length fit in the
    // store. The command table and context drive the commands as the menu would.
    SpacLongRecords() : Spac("[General]\nMAXTRACES=64\nMAX_SAMPLE=32768\n") {}
    const CommandTable table = BuildCommandTable();
    CommandContext ctx = Context();

    // The records listed and averaged into a coherence image.
    void Average(const std::vector<std::string>& records)
    {
        // Queues answers for every dialog the file-list command opens, in the order it opens them.
        // The group's SPAC then replaces the store with the averaged coherence image.
        ui.AnswerFilesOpen(records);
        ui.ExpectMessage(FormatC("%d files have been opened!", static_cast<int>(records.size())));
        // An array's records all say 0 m over its one spread.
        ui.ExpectMessage("The source positions are not taken from the files: every file declares its source at 0 m over "
                         "the same receivers. The source positions of the file list are used.");
        ui.AnswerDialog("CUseFileInfoDlg");
        ui.AnswerDialog("CFileListDlg");
        ASSERT_EQ(RunCommand(table, cmd::kMakeFileList, ctx), 1);
        ui.AnswerDialog("CArrayGeometryDlg");
        RunCommand(table, cmd::kSpac2DFileGroup, ctx);
    }
    // The records listed, averaged, transformed and picked: the picks' velocities.
    void ExpectPicksNearTheGenerators(const std::vector<std::string>& records)
    {
        Average(records);
        ExpectImagePicksNearTheGenerators();
    }
    // The coherence image on show transformed and picked.
    void ExpectImagePicksNearTheGenerators()
    {
        // Checks that the phase velocity dialog opens already set to SPAC in 2D for a coherence
        // image, and accepts it as it stands.
        ui.AnswerDialogWith("CPhaseVelocityDlg", [](DialogRequest& r) {
            EXPECT_EQ(r.Find("Method")->Text(), "SPAC");
            EXPECT_EQ(r.Find("SPAC")->Text(), "2D");
            return true;
        });
        ASSERT_EQ(RunCommand(table, cmd::kPhaseVelocityTransform, ctx), 1);
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        RunCommand(table, cmd::kPickPhaseVelocity, ctx);
        int picks = 0;
        for (int k = 0; k < ws.store.TraceCount(); ++k) {
            // After picking, pickTimes holds one velocity per frequency row. The !(v > 0) test
            // skips both unpicked rows and NaN. The message prints the row's receiverHundredths
            // field as its frequency.
            const float v = ws.store.Params().pickTimes[static_cast<size_t>(k)];
            if (!(v > 0.0f)) continue;
            ++picks;
            EXPECT_NEAR(v / SyntheticMicrotremor::kDefaultVelocity, 1.0, 0.02) << H(k).receiverHundredths * 0.01 << " Hz";
        }
        // At least 5 picks are needed, so an image with almost no picks cannot pass the 2 % check.
        EXPECT_GE(picks, 5);
    }
};

TEST_F(SpacLongRecords, SyntheticArrayRecordsGiveTheGeneratorsVelocity)
{
    // Two rings of receivers: a plane wave from one direction is seen at 36 orientations of each
    // separation, so the pairs' mean coherence is the J0 of the model.
    ws.MamGeometry().iGeometry = CMamGeometry::kDoubleCircle37;
    // Seed 7, with ten files named _01 to _10, as the generator writes them.
    ui.AnswerDialog("CArrayGeometryDlg");
    ui.AnswerDialog("CMicrotremorArrayDlg");
    ASSERT_GT(GenerateMicrotremorArrayData(ws, ui, 7u), 0);
    std::vector<std::string> records;
    for (int i = 1; i <= 10; ++i) records.push_back(folder.File(FormatC("MicrotremorArrayData_%02d.8hd", i)));
    ExpectPicksNearTheGenerators(records);

    // The same array and waves, made 32768 samples long.
    const CMamGeometry& g = ws.MamGeometry();
    const int n = static_cast<int>(g.receivers.size());
    records.clear();
    for (int i = 1; i <= 10; ++i) {
        SyntheticMicrotremor s;
        s.samples = 32768;
        Matrix2D<float> rows(0, n - 1, 0, s.samples - 1);
        std::vector<CTraceHeader> h(static_cast<size_t>(n));
        MemoryLogSink log;
        // The long records use one azimuth of 10°, a delta source and seeds 101 to 110, over the
        // same receivers as the generated files.
        s.Generate(g.receivers, h, rows, n, 10.0f, SyntheticMicrotremor::kDelta, 0, static_cast<uint32_t>(100 + i), log);
        records.push_back(folder.File(FormatC("long_%02d.8hd", i)));
        ASSERT_TRUE(WriteEightHeaderFile(records.back(), rows, h, n).ok);
    }
    ExpectPicksNearTheGenerators(records);

    // That image saved as SEG-2 holds the exact step (32768 samples at 4 ms), and reopens as the
    // same image: same rows, same picks. Another SEG-2 road refuses it.
    Average(records);
    const DataSet before = ws.store.current;
    const std::string saved = folder.File("coherence.sg2");
    ui.AnswerFileSave(saved);
    RunCommand(table, cmd::kSaveSeg2, ctx);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header must carry the full digits of the step from 32768 samples at 4 ms, not a rounded
    // value. Otherwise the reopened image would not match the saved one.
    EXPECT_NE(bytes.find("SAMPLE_INTERVAL 0.00000762939453"), std::string::npos);
    ui.AnswerFileOpen(saved);
    ui.AnswerDialog("COpenDataFileDlg");
    RunCommand(table, cmd::kOpenSeg2, ctx);
    // The reopened image must match the saved one in trace count, dispersion flag, data kind,
    // step, shown length, row distances and every 97th sample.
    ASSERT_EQ(ws.store.TraceCount(), before.params.traceCount);
    EXPECT_EQ(ws.store.DispersionFlag(), 2);
    EXPECT_EQ(ws.store.dataKind(), kComplexShowReal);
    EXPECT_EQ(ws.store.Params().sampleInterval, before.params.sampleInterval);
    EXPECT_EQ(ws.store.Params().samplesShown, before.params.samplesShown);
    for (int k = 0; k < before.params.traceCount; ++k) {
        EXPECT_EQ(H(k).receiverHundredths, before.headers[static_cast<size_t>(k)].receiverHundredths);
        for (int j = 0; j < 4096; j += 97) ASSERT_EQ(Row(k, j), before.rows[k][j]) << k << " " << j;
    }
    ExpectImagePicksNearTheGenerators();
    // The waveform SEG-2 reader refuses the coherence file with -1 and a message naming the
    // command that opens it.
    LoadTarget target(0, 64, 32768, 32768);
    ByteSource file = ByteSource::FromFile(saved);
    MemoryLogSink log;
    FormatContext fc{ui, 0, log};
    ui.ExpectMessage(" The file holds a coherence image, not waveforms: open it with \"Open SEG2 file\".\n\n The data was not changed.");
    EXPECT_EQ(ReadSeg2(file, target, 1, fc), -1);
}

struct SpacSmallStore : Spac {
    // A profile with no MAX_SAMPLE line, which leaves the store too short for the generator's
    // 8192-sample records.
    SpacSmallStore() : Spac("[General]\nMAXTRACES=64\n") {}
};

TEST_F(SpacSmallStore, SyntheticArrayRecordsLargerThanTheStoreAreRefusedBeforeAnyFile)
{
    ws.MamGeometry().iGeometry = CMamGeometry::kTriangle4;
    ui.AnswerDialog("CArrayGeometryDlg");
    ui.AnswerDialog("CMicrotremorArrayDlg");
    // The length check comes before any file is written: the command returns 0, pushes no undo
    // level, and none of files 01 to 10 exist.
    ui.ExpectMessage(RecordLongerThanMaxSampleText(-1, 8192, 4100));
    EXPECT_EQ(GenerateMicrotremorArrayData(ws, ui, 1u), 0);
    EXPECT_EQ(ws.store.undoDepth, 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(std::filesystem::exists(folder.File(FormatC("MicrotremorArrayData_%02d.8hd", i)))) << i;
}

}  // namespace
}  // namespace velk
