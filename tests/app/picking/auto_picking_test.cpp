// Automatic picking through the workspace: the command with its offset, log and keys, the set-up
// dialog, the odd records that must not crash or pick, the file list, and the real field shot.

#include "app/picking/auto_picking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/formats/document.h"
#include "app/formats/file_commands.h"
#include "app/formats/load_setup.h"
#include "platform/recent_files.h"
#include "app/picking/pick_matching.h"
#include "app/view/view_fixture.h"
#include "dsp/synthetic.h"
#include "formats/format_support.h"
#include "formats/load_target.h"
#include "formats/seg2.h"
#include "platform/byte_io.h"
#include "traveltime/first_break_picker.h"

namespace velk {
namespace {

// Runs the automatic first-break picker end to end through the workspace and its command table.
// The fixture fills the current record with synthetic shots whose onsets are known from Onset. It
// runs each command through a fresh command table and document, and a recording sink set as the
// workspace diagnostics captures the picker's log. The tests compare pick times and layer codes
// with those onsets, count the kinds of line in the log and read back the profile keys. Last,
// picks on the bundled sample record are checked against a two-layer refraction model, and picks
// on an optional field shot against hand picks.
constexpr double kPi = 3.14159265358979323846;

// Keeps only the last text rewritten under each log name, so a test reads a log's final contents
// by that name.
struct RecordingLog : LogSink {
    std::map<std::string, std::string> files;
    void Rewrite(const std::string& name, std::string_view text) override { files[name] = std::string(text); }
};

// Lines of "automatic.txt": pick lines " t1 t2 t3 ", slowness lines "i T r r/m ", checks.
struct LogShape {
    // Counts of the three kinds of line the parser recognises; a line matching none of them is
    // counted nowhere.
    int picks = 0, slowness = 0, checks = 0;
    explicit LogShape(const std::string& text)
    {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            int i = 0;
            float a = 0, b = 0, c = 0;
            // The order of the tests decides the kind: a "Check " prefix wins, then a leading
            // space with three floats is a pick line, and only after that an integer followed by
            // three numbers counts as a slowness line.
            if (line.rfind("Check ", 0) == 0) {
                ++checks;
            } else if (line[0] == ' ' && std::sscanf(line.c_str(), " %f %f %f", &a, &b, &c) == 3) {
                ++picks;
            } else if (std::sscanf(line.c_str(), "%d %f %f %f", &i, &a, &b, &c) == 4) {
                ++slowness;
            }
        }
    }
};

// First-arrival time in ms at an offset in metres: 20 ms plus travel at 500 m/s, so 10 m gives 20
// + 20 = 40 ms.
double Onset(double receiverM) { return 20.0 + receiverM / 500.0 * 1000.0; }

// Traces at the given receivers (m), source 0, 0.25 ms, `samples` samples: a damped 100 Hz sine
// from Onset(x) over 1 % Gaussian noise.
void FillShot(Matrix2D<float>& rows, std::span<CTraceHeader> headers, const std::vector<double>& receivers,
              int samples, uint32_t seed, float sourceM = 0.0f)
{
    SyntheticRandom random(seed);
    const int traces = static_cast<int>(receivers.size());
    FillGaussianNoise(rows, traces, samples, 0.01f, random);
    for (int i = 0; i < traces; ++i) {
        // Positions are stored in hundredths of a metre, so a receiver at 12 m becomes 1200.
        headers[static_cast<size_t>(i)].Set(i + 1, static_cast<int32_t>(std::lround(receivers[static_cast<size_t>(i)] * 100)),
                                            static_cast<int32_t>(std::lround(sourceM * 100)), 1, 1, 0.0f, 250.0f, samples);
        for (int j = 0; j < samples; ++j) {
            // t is the time in ms since this trace's onset, with sample j at j * 0.25 ms. The sine
            // runs at 0.1 cycles per ms (100 Hz) and decays over 15 ms. Samples before the onset
            // keep only noise, so a receiver 10 m from the source starts its signal at 40 ms,
            // which is sample 160.
            const double t = j * 0.25 - Onset(std::fabs(receivers[static_cast<size_t>(i)] - sourceM));
            if (t >= 0.0) rows[i][j] += static_cast<float>(std::sin(2.0 * kPi * 0.1 * t) * std::exp(-t / 15.0));
        }
    }
}

// Fixture whose Shot replaces the current record and whose Run executes one command; P, Time and
// Code read the parameter set's pick vectors.
class AutoPickTest : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        log = std::make_shared<RecordingLog>();
        // Routes the picker's log into `log`, so the tests can parse what the command wrote.
        ws->diagnostics = log;
    }
    void Shot(std::vector<double> receivers, int samples = 1024)
    {
        // The seed is always 11, so two Shot calls with the same receivers give identical records
        // and the frequency comparison below is exact.
        FillShot(ws->store.current.rows, ws->store.current.headers, receivers, samples, 11);
        P().traceCount = static_cast<int>(receivers.size());
        P().samplesPerTrace = samples;
        P().sampleInterval = 0.25f;
        // Called after the trace and sample counts are set, so the pick vectors follow the new
        // record.
        EnsurePickVectors(*ws);
    }
    int Run(int id)
    {
        // A new table, document and recent-file list on each call, so no state carries between
        // commands; the return value is what the tests compare with 1.
        CommandTable table = BuildCommandTable();
        CVelkarineDoc doc(*ws);
        RecentFileList recent;
        CommandContext ctx{*ws, ui, doc, recent};
        return RunCommand(table, id, ctx);
    }
    CParameterSet& P() { return ws->store.Params(); }
    float Time(int i) { return P().pickTimes[static_cast<size_t>(i)]; }
    int Code(int i) { return P().layerCodes[static_cast<size_t>(i)]; }
    std::shared_ptr<RecordingLog> log;
};

TEST_F(AutoPickTest, CommandPicksAddsTheOffsetAndWritesLogAndKeys)
{
    // Receivers 10 to 24 m give onsets of 40 to 68 ms.
    Shot({10, 12, 14, 16, 18, 20, 22, 24});  // onsets after the first window (28 ms)
    // Recorded 5 ms after the shot: the picks are times from the shot.
    for (int i = 0; i < 8; ++i) ws->store.current.headers[static_cast<size_t>(i)].delayUs = 5000.0f;
    // Set to the opposite of what the command leaves, so the checks below prove that the command
    // switched to edit mode 1 and turned amplitude mode off.
    ws->display.editMode = 0;
    ws->display.amplitudeFlag = 1;
    ws->autoPick.bandPass = 0;
    ws->autoPick.centreFrequency = 120.0f;
    EXPECT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Code(i), 1);
        // The tolerance of 0.75 ms is three samples. Trace 0 expects 5 + Onset(10) = 45 ms, which
        // is the header delay plus the onset.
        EXPECT_NEAR(Time(i), 5.0 + Onset(10.0 + 2.0 * i), 0.75) << i;
    }
    EXPECT_EQ(ws->display.editMode, 1);
    EXPECT_EQ(ws->display.amplitudeFlag, 0);
    const LogShape shape(log->files[kAutoPickLogName]);
    EXPECT_EQ(shape.picks, 8);
    EXPECT_EQ(shape.slowness, 8);
    // The frequency is stored with six decimals, under the key names as the code spells them.
    EXPECT_EQ(profile->GetString("General", "PICKFREQENCY"), "120.000000");
    EXPECT_EQ(profile->GetString("General", "PICKBPF"), "0");
}

TEST_F(AutoPickTest, SetUpDialogStoresOnOkOnly)
{
    // The dialog is answered by field label; the first run is confirmed and must store all four
    // values.
    ui.AnswerDialog("CAutoPickSetupDlg", {{"Center frequency", "50"}, {"Number of checking", "3"}, {"Portion", "4"},
                                          {"BPF", "0"}});
    Run(cmd::kAutoPickSetup);
    EXPECT_EQ(ws->autoPick.centreFrequency, 50.0f);
    EXPECT_EQ(ws->autoPick.numberOfChecking, 3);
    EXPECT_EQ(ws->autoPick.portion, 4);
    EXPECT_EQ(ws->autoPick.bandPass, 0);
    // A cancelled dialog must leave the values from the confirmed run.
    ui.CancelDialog("CAutoPickSetupDlg");
    Run(cmd::kAutoPickSetup);
    EXPECT_EQ(ws->autoPick.centreFrequency, 50.0f);
    EXPECT_EQ(ws->autoPick.portion, 4);

    // The menu item for the picking command must carry its help prompt.
    const MenuBarModel bar = BuildCommandTable().BuildMenuBar(kMenuDefault, -1);
    const MenuNode* pick = bar.Find("pick");
    ASSERT_NE(pick, nullptr);
    bool prompted = false;
    for (const MenuNode& n : pick->children) prompted |= n.id == cmd::kAutoPickFirstArrivals && n.help == "Pick first break automatically";
    EXPECT_TRUE(prompted);
}

TEST_F(AutoPickTest, OddRecordsNeitherCrashNorPickAtTheOffset)
{
    // With a display offset of 5 ms, an unpicked trace must hold 0, not 5, and a picked trace must
    // not land exactly on the offset.
    ws->display.displayTimeOffset = 5.0f;
    struct Case {
        const char* name;
        std::vector<double> receivers;
        int samples;
        float frequency;
        int rounds;
        int failedTrace;  // -1: none
    };
    // The failed case fills trace 1 with 1e17 so that no model forms for it. The 12-sample case is
    // below the 30-sample minimum the checks assume. The rest cover one trace, two traces at one
    // receiver, a frequency of 0 and zero checking rounds.
    const Case cases[] = {
        {"failed model", {2, 4, 6}, 1024, 100.0f, 0, 1},
        {"12 samples", {2, 4, 6}, 12, 100.0f, 1, -1},
        {"one trace", {10}, 1024, 100.0f, 1, -1},
        {"one receiver", {10, 10}, 1024, 100.0f, 1, -1},
        {"frequency 0", {2, 4, 6, 8}, 1024, 0.0f, 1, -1},
        {"no checking", {2, 4, 6, 8}, 1024, 100.0f, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot(c.receivers, c.samples);
        if (c.failedTrace >= 0) {
            for (int j = 0; j < c.samples; ++j) ws->store.current.rows[c.failedTrace][j] = 1e17f;  // no model
        }
        // Settings are reset on each case so an earlier case's frequency or rounds cannot leak
        // into the next.
        ws->autoPick = AutoPickSettings{};
        ws->autoPick.centreFrequency = c.frequency;
        ws->autoPick.numberOfChecking = c.rounds;
        ASSERT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
        for (int i = 0; i < P().traceCount; ++i) {
            EXPECT_TRUE(std::isfinite(Time(i))) << i;
            const bool unpicked = c.samples < 30 || i == c.failedTrace;
            EXPECT_EQ(Code(i), unpicked ? kUnpickedCode : 1) << i;
            if (unpicked) {
                EXPECT_EQ(Time(i), 0.0f) << i;
            } else {
                EXPECT_NE(Time(i), 5.0f) << i;
            }
        }
        const std::string& text = log->files[kAutoPickLogName];
        // No log line may print a non-finite value as "nan".
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        if (c.rounds == 0 || c.receivers.size() < 2) {
            EXPECT_EQ(LogShape(text).checks, 0) << text;
        }
    }
    // A centre frequency of 0 picks as 100 Hz does.
    Shot({2, 4, 6, 8});
    // The same record picked at 0 Hz and then at 100 Hz must give identical pick times.
    ws->autoPick.centreFrequency = 0.0f;
    Run(cmd::kAutoPickFirstArrivals);
    const std::vector<float> zero = P().pickTimes;
    ws->autoPick.centreFrequency = 100.0f;
    Run(cmd::kAutoPickFirstArrivals);
    EXPECT_EQ(P().pickTimes, zero);
}

TEST_F(AutoPickTest, FileListAddsOneShotPerFileAndLogsTheFirst)
{
    CFileGroup& group = ws->fileGroup;
    // Three files of six receivers each; every cell is filled by hand below, in place of being
    // read from disk.
    group.entryCount = 3;
    group.sourceCount = 3;
    group.receiverCount = 6;
    group.table.assign(3, std::vector<CTraceEntry>(6));
    const std::vector<double> receivers{0, 5, 10, 15, 20, 25};
    Matrix2D<float> rows(0, 5, 0, 1023);
    std::vector<CTraceHeader> headers(6);
    for (int f = 0; f < 3; ++f) {
        // Sources at -5, -15 and -25 m, each file with its own noise seed.
        FillShot(rows, headers, receivers, 1024, 20 + f, -5.0f - 10.0f * f);
        for (int i = 0; i < 6; ++i) {
            CTraceEntry& cell = group.table[static_cast<size_t>(f)][static_cast<size_t>(i)];
            cell.use = 1;
            cell.fileIndex = f;
            cell.header = headers[static_cast<size_t>(i)];
            // Delays of 0, -2000 and -4000 us; the picker adds them, so file 2's times come out 4
            // ms earlier than its onsets.
            cell.header.delayUs = -2000.0f * static_cast<float>(f);  // each file recorded from its own pre-trigger
            const auto row = rows.Row(i);
            cell.samples.assign(row.begin(), row.end());
            cell.hasSamples = 1;
        }
    }
    RecordingProgress progress("auto");
    RecordingLog fileLog;
    const GroupReadContext read(ui, -1, fileLog);
    ws->autoPick.bandPass = 0;
    CParameterSet& p = P();
    EnsurePickVectors(*ws);
    const int refused = AutoPickFileList(group, read, ws->traveltimeSet, ws->picksLeftOut, ws->store.current.rows, ws->store.current.headers,
                                         p.pickTimes, p.layerCodes, ws->autoPick, progress, *profile, fileLog);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(progress.Steps(), 3);
    const CTraveltimeSet& set = ws->traveltimeSet;
    ASSERT_EQ(set.shotCount, 3);
    // Shots are sorted by source position, so the file with its source at -25 m comes first.
    EXPECT_EQ(set.sourcePosition[0], -25.0f);  // sorted
    EXPECT_EQ(set.pickCount[2], 6);
    // Times from each file's own shot: its own delay added.
    EXPECT_NEAR(set.T(2, 3), Onset(20.0), 0.75);         // source -5 m, receiver 15 m, no delay
    // Receiver 15 m is 40 m from the source at -25 m, so 20 + 80 = 100 ms, less 4 ms of delay,
    // gives 96 ms.
    EXPECT_NEAR(set.T(0, 3), Onset(40.0) - 4.0, 0.75);   // source -25 m, 4 ms before the shot

    // The log of the first file only: six pick lines, then the check of its one round.
    const LogShape shape(fileLog.files[kAutoPickLogName]);
    EXPECT_EQ(shape.picks, 6);
    EXPECT_EQ(shape.slowness, 6);
    EXPECT_EQ(shape.checks, 0);
    for (const char* key : {"PICKFREQENCY", "PICKNCHECK", "PICKPORTION", "PICKNEAROFFSETLIMIT", "PICKBPF"}) {
        EXPECT_TRUE(profile->GetString("General", key).has_value()) << key;
    }

    // Rows of four traces: the six-trace gathers are cut, and the caller is told so.
    Matrix2D<float> four(0, 3, 0, 1023);
    std::vector<CTraceHeader> fourHeaders(4);
    bool cut = false;
    // Gathers of six traces do not fit in rows for four, so the out-flag must be raised.
    AutoPickFileList(group, read, ws->traveltimeSet, ws->picksLeftOut, four, fourHeaders, p.pickTimes, p.layerCodes,
                     ws->autoPick, progress, *profile, fileLog, {}, &cut);
    EXPECT_TRUE(cut);

    // A member holding two shots (shots appended and saved as one file): each shot's picks go
    // under its own source.
    ws->traveltimeSet.shotCount = 0;
    ws->traveltimeSet.hasData = 0;
    // Moving file 1's last three traces to a source at 30 m splits it into two shots. Sorted, the
    // four shots are -25, -15, -5 and 30 m, and the ones at -15 and 30 m hold three picks each.
    for (int i = 3; i < 6; ++i) group.table[1][static_cast<size_t>(i)].header.sourceHundredths = 3000;
    AutoPickFileList(group, read, ws->traveltimeSet, ws->picksLeftOut, ws->store.current.rows, ws->store.current.headers,
                     p.pickTimes, p.layerCodes, ws->autoPick, progress, *profile, fileLog);
    ASSERT_EQ(set.shotCount, 4);
    EXPECT_EQ(set.sourcePosition[3], 30.0f);
    EXPECT_EQ(set.pickCount[3], 3);
    EXPECT_EQ(set.sourcePosition[1], -15.0f);
    EXPECT_EQ(set.pickCount[1], 3);
}

// The bundled sample record opened and picked as a new user does: every trace within 3 ms of its
// first arrival, the direct wave near the source and the head wave beyond the crossover (its
// model: 400 m/s over 1800 m/s at 6 m).
TEST_F(AutoPickTest, SampleRecordPicksFollowItsFirstArrivals)
{
    CVelkarineDoc doc(*ws);
    RecentFileList recent;
    RegisterFileFormats(doc.Formats());
    CommandContext ctx{*ws, ui, doc, recent};
    // Opening the file reports 24 traces at 0.25 ms with 2000 samples.
    ui.ExpectMessage(RecordSummaryMessage(24, 0.25f, 2000));
    ASSERT_TRUE(OpenDocumentFile(ctx, std::string(VELK_SOURCE_DIR) + "/data/sample-shot.sg2"));
    ASSERT_EQ(ws->store.TraceCount(), 24);
    EXPECT_EQ(Run(cmd::kAutoPickFirstArrivals), 1);
    // Intercept time in ms of the head wave: 2h sqrt(1/v1^2 - 1/v2^2) with h = 6 m, v1 = 400 and
    // v2 = 1800 m/s gives about 29.2 ms.
    const double intercept = 2.0 * 6.0 * std::sqrt(1.0 / (400.0 * 400.0) - 1.0 / (1800.0 * 1800.0)) * 1000.0;
    for (int i = 0; i < 24; ++i) {
        const CTraceHeader& h = ws->store.current.headers[static_cast<size_t>(i)];
        const double offset = std::fabs(h.receiverHundredths - h.sourceHundredths) * 0.01;
        // The first arrival is the earlier of the direct wave (0.4 m/ms) and the head wave (1.8
        // m/ms plus the intercept). They cross near 15 m, since 15 / 0.4 = 37.5 and 15 / 1.8 +
        // 29.2 = 37.5.
        const double first = std::min(offset / 0.4, offset / 1.8 + intercept);
        EXPECT_NEAR(Time(i), first, 3.0) << "trace " << i << " at " << offset << " m";
        EXPECT_EQ(Code(i), 1) << i;
    }
}

// The field shot against picks made by eye (tests/data/picks/field-shot-24ch-hand.txt).
TEST(AutoPickField, NearTracesAgreeWithTheHandPicks)
{
    // The environment variable overrides the built-in data folder, and the test is skipped when
    // the file is absent.
    const char* shared = std::getenv("VELK_SHARED_DATA");
    const std::string path = std::string(shared ? shared : VELK_SHARED_DATA) + "/field-shot-24ch.sg2";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    std::map<int, float> hand;  // receiver cm -> ms
    std::ifstream in(std::string(VELK_TEST_DATA) + "/picks/field-shot-24ch-hand.txt");
    // Each hand-pick line holds the receiver in metres, the time in ms and a third value that is
    // ignored; the key is the receiver in centimetres, to match the headers.
    for (float x = 0, t = 0, q = 0; in >> x >> t >> q;) hand[static_cast<int>(std::lround(x * 100))] = t;
    ASSERT_EQ(hand.size(), 24u);

    // A load target for 24 traces of 4100 samples, filled straight by the SEG-2 reader with no
    // document involved.
    LoadTarget target(0, 24, StoreRowLength(4100), 4100);
    ByteSource file = ByteSource::FromFile(path);
    NullUiHost ui;
    FormatContext ctx{ui, kLanguageEnglish, NullLog()};
    ASSERT_EQ(ReadSeg2(file, target, 1, ctx), 24);
    std::vector<CTraceHeader> headers(24);
    Matrix2D<float> rows(0, 23, 0, 4099);
    for (int i = 0; i < 24; ++i) {
        headers[static_cast<size_t>(i)] = target.HeaderAt(i);
        const std::span<const float> row = target.RowIfAny(i);
        std::copy_n(row.begin(), std::min<size_t>(row.size(), 4100), rows.Row(i).begin());
    }
    std::vector<float> times(24);
    std::vector<int32_t> codes(24);
    // Default settings and no display offset, so the times are the picker's own.
    AutoPickFirstBreaks(rows, headers, 24, 0, times, codes, AutoPickSettings{});
    int close = 0;
    for (int i = 0; i < 24; ++i) {
        const int receiver = headers[static_cast<size_t>(i)].receiverHundredths;
        const float diff = times[static_cast<size_t>(i)] - hand[receiver];
        std::printf("%6.1f m  auto %8.2f ms  hand %8.2f ms  %+7.2f\n", receiver * 0.01, times[static_cast<size_t>(i)],
                    hand[receiver], diff);
        // Only receivers up to 55 m are compared, and a trace counts as close within 2 ms of the
        // hand pick; at least ten must agree.
        if (receiver <= 5500 && std::fabs(diff) <= 2.0f) ++close;
    }
    EXPECT_GE(close, 10);
}

}  // namespace
}  // namespace velk
