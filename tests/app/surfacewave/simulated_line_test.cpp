// A two-dimensional surface-wave line shot on the simulated seismograph, taken through the
// program's own commands (file list, geometry, waveforms, CMP gather files, the curves of every
// file) to its phase-velocity curves, which are checked against the simulator's c(f).

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "acquisition/instrument/simulated_seismograph.h"
#include "app/command_table.h"
#include "app/formats/file_road_fixture.h"
#include "app/formats/seg2_commands.h"
#include "app/picking/pick_commands.h"
#include "app/simulated_line.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/spac_commands.h"
#include "app/surfacewave/taup_commands.h"
#include "app/dsp/correlation_commands.h"
#include "surfacewave/taup_stack.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/surfacewave/trace_pair_commands.h"
#include "app/view/view_commands.h"
#include "formats/format_support.h"
#include "formats/seg2.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "traveltime/traveltime_set.h"
#include "traveltime/traveltime_text.h"
#include "tools/fake_launcher.h"

namespace velk {
namespace {

constexpr int kShots = 25;
constexpr int kChannels = 24;
constexpr int kSamples = 1024;       // at 1 ms
constexpr double kSpacing = 1.0;     // m between receivers
constexpr double kMoveUp = 2.0;      // m the spread and the shot move per shot
constexpr double kShotOffset = 2.0;  // m from the shot to the first receiver
constexpr double kC0 = 400.0, kCinf = 150.0, kFref = 15.0;

double SimulatorVelocity(double f) { return kCinf + (kC0 - kCinf) * std::exp(-f / kFref); }

class SimulatedLine : public ::testing::Test, public testing::FileRoad {
protected:
    SimulatedLine() : FileRoad("[General]\nMAXTRACES=128\n"), table(BuildCommandTable()) { ws.olvenarLink.reset(); }

    // The line's shot files in their own folder, written with our SEG-2 writer: shot n over
    // receivers `spacing` m apart from first(n), its source at source(n); with descending(n) the
    // file holds the traces from the far receiver back to the first; with traces(n) the file
    // keeps that many of its first traces.
    template <class First, class Source>
    void ShootLine(int shots, double spacing, First first, Source source, std::function<bool(int)> descending = {},
                   std::function<int(int)> traces = {})
    {
        SimulatorConfig config;
        EXPECT_TRUE(ParseSurfaceWave("400,150,15", config));
        config.noiseLevel = noise;
        ManualClock clock;
        SimulatedSeismograph seismograph(config, clock);
        std::filesystem::create_directories(line);
        for (int n = 0; n < shots; ++n) {
            std::array<float, kInstrumentRows> receivers{};
            for (int r = 0; r < kChannels; ++r) receivers[static_cast<size_t>(r)] = static_cast<float>(first(n) + r * spacing);
            seismograph.SetSpreadHint(static_cast<float>(source(n)), receivers);
            const auto record = seismograph.MakeRecord(static_cast<uint64_t>(n), kSamples, 1000.0, kSamples / 10);
            Matrix2D<float> rows(0, kChannels - 1, 0, kSamples - 1);
            std::vector<CTraceHeader> headers(kChannels);
            for (int k = 0; k < kChannels; ++k) {
                const int r = descending && descending(n) ? kChannels - 1 - k : k;
                headers[static_cast<size_t>(k)].Set(k + 1, std::lround(receivers[static_cast<size_t>(r)] * 100.0),
                                                    std::lround(source(n) * 100.0), 1, 1, 0.0f, 1000.0f, kSamples);
                for (int i = 0; i < kSamples; ++i) rows[k][i] = static_cast<float>(record[static_cast<size_t>(r)][static_cast<size_t>(i)]);
            }
            const std::string path = (line / FormatC("%d.sg2", 1001 + n)).string();
            EXPECT_TRUE(WriteSeg2File(path, rows, headers, traces ? traces(n) : kChannels, 4, 1.0f).ok);
        }
    }

    // "Make file list(select a folder)" on the line's folder, then "Set up geometry" with the
    // waveforms.
    // `detected` sees "Use information in file" as it opens.
    void ListTheLine(int files, std::function<void(const DialogRequest&)> detected = {})
    {
        ListFolder(line, files, std::move(detected));
    }
    void ListFolder(const std::filesystem::path& where, int files, std::function<void(const DialogRequest&)> detected = {})
    {
        ui.AnswerFolder(where.string());
        ui.ExpectMessage(FormatC("%d files have been opened!\nFolder: %s", files, where.string().c_str()));
        ui.AnswerDialogWith("CUseFileInfoDlg", [detected](DialogRequest& r) {
            if (detected) detected(r);
            return true;
        });
        ui.AnswerDialog("CFileListDlg");
        ASSERT_EQ(Run(cmd::kMakeFileListFromFolder), 1);
        ui.ExpectAnyMessage();
        ui.ExpectAnyMessage();
        ui.ExpectMessage("Set waveform data ?");
        ui.ExpectAnyMessage();
        Run(cmd::kSetUpGeometry);
        ASSERT_EQ(ws.fileGroup.dataLoaded, 1);
    }

    // The same on a line with a damaged or odd member, whose messages the test does not pin but
    // for "Set waveform data ?" and those `more` expects before the set-up runs.
    void ListTheLineLoosely(std::function<void()> more = {})
    {
        ui.SetStrict(false);
        ui.AnswerFolder(line.string());
        ui.AnswerDialog("CUseFileInfoDlg");
        ui.AnswerDialog("CFileListDlg");
        Run(cmd::kMakeFileListFromFolder);
        ui.ExpectMessage("Set waveform data ?");
        if (more) more();
        Run(cmd::kSetUpGeometry);
    }

    int Run(int id)
    {
        CommandContext ctx = Context();
        return RunCommand(table, id, ctx);
    }

    // "Phase velocity (2D : automatic)" on the list, its dialogs as they open: per curve its
    // position and its points (frequency, velocity).
    using Curve = std::pair<float, std::vector<std::array<float, 2>>>;
    std::vector<Curve> Curves()
    {
        ui.SetStrict(false);
        ui.AnswerDialog("CPhaseVelocityDlg");
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        Run(cmd::kPhaseVelocityCurves2D);
        EXPECT_TRUE(ui.VerifyAndClear());
        ui.SetStrict(true);
        const CTraveltimeSet& set = ws.curveSet;
        std::vector<Curve> out;
        for (int s = 0; s < set.shotCount; ++s) {
            out.push_back({set.sourcePosition[s], {}});
            for (int p = 0; p < set.pickCount[s]; ++p) out.back().second.push_back({set.X(s, p), set.T(s, p)});
        }
        return out;
    }
    // The share of the points at 10-40 Hz within 5 % of c(f).
    static double Share(const std::vector<Curve>& some)
    {
        int inBand = 0, near = 0;
        for (const Curve& c : some) {
            for (const auto& [f, v] : c.second) {
                if (f < 10.0f || f > 40.0f) continue;
                ++inBand;
                if (std::fabs(v / SimulatorVelocity(f) - 1.0) <= 0.05) ++near;
            }
        }
        std::printf("%zu curves, %d points at 10-40 Hz, %.1f%% within 5%% of c(f)\n", some.size(), inBand,
                    100.0 * near / std::max(inBand, 1));
        return static_cast<double>(near) / std::max(inBand, 1);
    }

    const CommandTable table;
    double noise = SimulatorConfig{}.noiseLevel;  // V RMS on every trace
    std::filesystem::path line = std::filesystem::path(folder.Path()) / "line";
};

TEST_F(SimulatedLine, CmpCurvesFollowTheSimulatorsDispersion)
{
    ShootLine(kShots, kSpacing, [](int n) { return n * kMoveUp; }, [](int n) { return n * kMoveUp - kShotOffset; });
    // The diagnostic files go where the program puts them, beside the results.
    ws.diagnostics = std::make_shared<FolderLogSink>(folder.Path());

    // The line's folder, the files' own positions, the list as it is; the line's folder becomes
    // the working folder.
    ListTheLine(kShots);
    EXPECT_EQ(ws.workingFolder, line.string());

    // "Make CMP gather files(2D)" into a new list, every dialog at its defaults.
    ui.ExpectMessage("Make new file list ?", MsgResult::Ok);
    ui.AnswerDialog("CCmpPhaseVelocityDlg");
    ui.AnswerDialog("CCmpPhaseVelocityDlg");
    ui.ExpectMessage("CMP files have been calculated !");
    Run(cmd::kMakeCmpGatherFiles2D);
    const CFileGroup& g = ws.fileGroup;
    ASSERT_GT(g.entryCount, 10);
    ASSERT_EQ(g.cmpList, 1);

    // "Phase velocity (2D : automatic)" with the picking limits of a fresh profile.
    ASSERT_EQ(ws.contour.minMaxPlot, 1);
    ui.AnswerDialogWith("CPhaseVelocityDlg", [](DialogRequest& r) {
        // CMP gathers are stacked forward: the dialog says so and offers no other direction.
        EXPECT_EQ(r.Find("Direction")->Choices(), std::vector<std::string>{"Forward"});
        EXPECT_TRUE(r.Find("Direction")->IsReadOnly());
        return true;
    });
    ui.AnswerDialog("CMinMaxFrequencyDlg");
    // The first CMP, at the line's end, gives no curve (see below) and the user is told.
    ui.ExpectMessage("1 of " + std::to_string(g.entryCount) + " CMPs gave no phase-velocity curve (too few traces or no pick).");
    ui.ExpectAnyMessage();
    Run(cmd::kPhaseVelocityCurves2D);
    // Everything the line made stays in its folder; the CMP curves beside their gathers, apart
    // from the curves of the shots.
    for (const char* name : {"cmp_gathers/phase_velocity_curves.pvs", "multi_select.txt", "geometry.txt", "cmp_gathers/cmp_000300.sg2"}) {
        EXPECT_TRUE(std::filesystem::exists(line / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()) / name)) << name;
    }

    // The first CMP, at the line's end, holds two separations: too short a spread for any
    // wavelength to pass the limits. The set and the file hold the other CMPs' curves, none empty.
    const CTraveltimeSet& set = ws.curveSet;
    const int gathers = g.entryCount;
    ASSERT_EQ(set.shotCount, gathers - 1);
    auto owned = std::make_unique<CTraveltimeSet>();
    TraveltimeTextOptions options;
    options.keepEmptyShots = true;
    ASSERT_EQ(ParseTraveltimeText(*owned, testing::ReadFileText((line / "cmp_gathers/phase_velocity_curves.pvs").string()), options).end,
              TextReadEnd::Complete);
    EXPECT_EQ(owned->shotCount, set.shotCount);
    int inBand = 0, near = 0;
    for (int s = 0; s < set.shotCount; ++s) {
        // Each curve stands at its CMP file's position ("cmp_%06d" = CMP x 100).
        const std::string name = std::filesystem::path(g.entries[static_cast<size_t>(s + 1)].fileName).filename().string();
        EXPECT_NEAR(set.sourcePosition[s] * 100.0, std::stoi(name.substr(4, 6)), 1.0) << name;
        EXPECT_GT(owned->pickCount[s], 0) << name;
        for (int p = 0; p < set.pickCount[s]; ++p) {
            const double f = set.X(s, p);
            if (f < 10.0 || f > 40.0) continue;
            ++inBand;
            if (std::fabs(set.T(s, p) / SimulatorVelocity(f) - 1.0) <= 0.05) ++near;
        }
    }
    ASSERT_GT(inBand, 0);
    const double share = static_cast<double>(near) / inBand;
    std::printf("simulated line: %d curves, %d points at 10-40 Hz, %.1f%% within 5%% of c(f)\n", set.shotCount, inBand,
                100.0 * share);
    EXPECT_GE(share, 0.8);

    // The gathers copied through a FAT stick come back upper-case: still a CMP list, the same
    // curves.
    std::vector<std::vector<float>> lower(static_cast<size_t>(set.shotCount));
    for (int s = 0; s < set.shotCount; ++s) {
        lower[static_cast<size_t>(s)].push_back(set.sourcePosition[s]);
        for (int p = 0; p < set.pickCount[s]; ++p) lower[static_cast<size_t>(s)].push_back(set.T(s, p));
    }
    const std::filesystem::path upper = std::filesystem::path(folder.Path()) / "stick";
    std::filesystem::create_directories(upper);
    for (const auto& e : std::filesystem::directory_iterator(line / kCmpGatherFolder)) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".sg2") continue;
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::filesystem::copy_file(e.path(), upper / name);
    }
    ListFolder(upper, gathers);
    ASSERT_EQ(ws.fileGroup.cmpList, 1);
    EXPECT_FALSE(std::filesystem::exists(upper / kPhaseVelocityCurvesFileName));
    ui.AnswerDialog("CPhaseVelocityDlg");
    ui.AnswerDialog("CMinMaxFrequencyDlg");
    ui.ExpectAnyMessage();
    ui.ExpectAnyMessage();
    Run(cmd::kPhaseVelocityCurves2D);
    ASSERT_EQ(set.shotCount, static_cast<int>(lower.size()));
    for (int s = 0; s < set.shotCount; ++s) {
        std::vector<float> now{set.sourcePosition[s]};
        for (int p = 0; p < set.pickCount[s]; ++p) now.push_back(set.T(s, p));
        EXPECT_EQ(now, lower[static_cast<size_t>(s)]) << s;
    }
    EXPECT_TRUE(std::filesystem::exists(upper / kPhaseVelocityCurvesFileName));
}

// One record through "Open SEG2 file", the transformation, the picking and the save, the
// simulator at c(f) = 150 + 250 exp(-f / 10) m/s: a shot whose trace i starts 0.01 x i s later
// gives its curve; a file of two shots (24 traces from -5 m, 24 from 51 m over the same
// receivers) gives its first shot's curve and says so.
TEST_F(SimulatedLine, TwoShotsOrTracesStartingApartGiveTheFirstShotsTrueCurve)
{
    testing::SimulatedLine line;
    line.config = SimulatorConfig{};
    ASSERT_TRUE(ParseSurfaceWave("400,150,10", line.config));
    line.samples = 2048, line.intervalUs = 1000.0f;
    for (const int traces : {24, 48}) {
        Matrix2D<float> rows(0, traces - 1, 0, line.samples - 1);
        std::vector<CTraceHeader> headers(static_cast<size_t>(traces));
        line.Shoot(-5.0f, 1, rows, headers, 0, traces == 24 ? 10.0f : 0.0f);
        if (traces == 48) line.Shoot(51.0f, 2, rows, headers, 24);
        ASSERT_TRUE(WriteSeg2File(folder.File("record.sg2"), rows, headers, traces, 4, 1.0f).ok);
        ui.AnswerFileOpen(folder.File("record.sg2"));
        if (traces == 48) ui.AnswerDialog("COpenDataFileDlg");  // a new record, not appended
        Run(cmd::kOpenSeg2);
        ASSERT_EQ(ws.store.TraceCount(), traces);
        ui.AnswerDialog("CPhaseVelocityDlg");
        if (traces == 48) ui.ExpectMessage("The record holds 2 shots: only the first shot (source -5.00 m) is analysed !");
        ASSERT_EQ(Run(cmd::kPhaseVelocityTransform), 1);
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        Run(cmd::kPickPhaseVelocity);
        ui.AnswerFileSave(folder.File("curves.pvs"));
        ui.ExpectAnyMessage();
        Run(cmd::kSaveRostrelFile);
        ASSERT_TRUE(ui.VerifyAndClear());
        const auto owned = std::make_unique<CTraveltimeSet>();
        const CTraveltimeSet& set = *owned;
        ASSERT_EQ(ParseTraveltimeText(*owned, testing::ReadFileText(folder.File("curves.pvs")), {}).end, TextReadEnd::Complete);
        ASSERT_EQ(set.shotCount, 1);
        EXPECT_FLOAT_EQ(set.sourcePosition[0], -5.0f);
        int near = 0;
        for (int p = 0; p < set.pickCount[0]; ++p) {
            near += std::fabs(set.T(0, p) / (150.0 + 250.0 * std::exp(-set.X(0, p) / 10.0)) - 1.0) <= 0.05;
        }
        ASSERT_GT(set.pickCount[0], 30);
        EXPECT_GE(near, 0.9 * set.pickCount[0]) << near << " of " << set.pickCount[0] << " points, " << traces << " traces";
    }
}

// Shot records of both ends of the spread through "Phase velocity (2D : automatic)", each
// stacked from its own source's side whatever the folder's name or the trace order of its file;
// gathers made beside the shots do not change the shot list or its curves.
TEST_F(SimulatedLine, EveryShotFollowsTheSimulatorsDispersionFromItsOwnSide)
{
    // Receivers 0-46 m from first(n) (each file on a spread of its own): forward shots on the
    // first receiver and 2 m before it, reverse shots on the last receiver, 0.5 m and 2 m beyond
    // it, a split spread (10 m) and a source in the middle (23 m); every other file holds its
    // traces from the far end back.
    constexpr std::array<double, 7> kSources = {0.0, -2.0, 46.0, 46.5, 48.0, 10.0, 23.0};
    constexpr int kFiles = 2 * static_cast<int>(kSources.size());
    line = std::filesystem::path(folder.Path()) / "cmpline";
    ShootLine(kFiles, 2.0, [](int n) { return n * 10.0; },
              [&](int n) { return n * 10.0 + kSources[static_cast<size_t>(n / 2)]; },
              [](int n) { return n % 2 == 1; });
    ListTheLine(kFiles);
    ASSERT_EQ(ws.fileGroup.cmpList, 0);

    // The dialog shows one direction for the whole list: each shot its own.
    auto curves = [&] {
        ui.AnswerDialogWith("CPhaseVelocityDlg", [](DialogRequest& r) {
            EXPECT_EQ(r.Find("Direction")->Text(), "Each shot its own");
            return true;
        });
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        ui.ExpectAnyMessage();
        Run(cmd::kPhaseVelocityCurves2D);
        const CTraveltimeSet& set = ws.curveSet;
        std::vector<std::vector<std::array<double, 2>>> points(static_cast<size_t>(set.shotCount));
        for (int s = 0; s < set.shotCount; ++s) {
            for (int p = 0; p < set.pickCount[s]; ++p) points[static_cast<size_t>(s)].push_back({set.X(s, p), set.T(s, p)});
        }
        return points;
    };
    const auto first = curves();
    ASSERT_EQ(first.size(), static_cast<size_t>(kFiles));
    for (int s = 0; s < kFiles; ++s) {
        const auto& curve = first[static_cast<size_t>(s)];
        const auto near = std::count_if(curve.begin(), curve.end(), [](const std::array<double, 2>& p) {
            return std::fabs(p[1] / SimulatorVelocity(p[0]) - 1.0) <= 0.05;
        });
        ASSERT_GT(curve.size(), 5u) << s;
        const double share = static_cast<double>(near) / static_cast<double>(curve.size());
        std::printf("shot at %.1f m: %zu points, %.1f%% within 5%% of c(f)\n", ws.curveSet.sourcePosition[s],
                    curve.size(), 100.0 * share);
        // A source in the middle sees offsets of 1-23 m, the same on both sides: one side alone
        // gives the same curve. Over that aperture the simulator's direct wave (400 m/s, the
        // curve's own low-frequency limit; as strong as the surface wave at 1 m, falling as 1/d
        // against its 1/sqrt(d)) merges with the surface wave's peaks and pulls them by up to
        // 10 % at 8-12 Hz and 6 % at 16-19 Hz: 78 % (100 % on the same record without the
        // direct wave; 79 % end-on over offsets 1-24 m). A larger minimum offset shortens the
        // aperture and makes it worse.
        const bool middle = s / 2 == static_cast<int>(kSources.size()) - 1;
        EXPECT_GE(share, middle ? 0.75 : 0.9) << "shot at " << ws.curveSet.sourcePosition[s] << " m";
    }

    // "Make CMP gather files(2D)" without a new list: the gathers go into their own folder, and
    // the line's folder listed again gives the same shots and the same curves.
    ui.ExpectMessage("Make new file list ?", MsgResult::Cancel);
    ui.AnswerDialog("CCmpPhaseVelocityDlg");
    ui.AnswerDialog("CCmpPhaseVelocityDlg");
    ui.ExpectMessage("CMP files have been calculated !");
    Run(cmd::kMakeCmpGatherFiles2D);
    EXPECT_TRUE(ui.FocusOnNo("Make new file list ?"));
    const std::filesystem::path gathers = line / kCmpGatherFolder;
    ASSERT_TRUE(std::filesystem::is_directory(gathers));
    const std::vector<FileListEntry> entries = ws.fileGroup.entries;
    ListTheLine(kFiles);
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(ws.fileGroup.entries[static_cast<size_t>(i)].fileName, entries[static_cast<size_t>(i)].fileName);
    const std::string written = testing::ReadFileText((line / kPhaseVelocityCurvesFileName).string());
    const auto second = curves();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(testing::ReadFileText((line / kPhaseVelocityCurvesFileName).string()), written);

    // One of the gathers among the shots: the list is analysed as neither, the gather named.
    const std::filesystem::path gather = std::filesystem::directory_iterator(gathers)->path();
    std::filesystem::copy_file(gather, line / gather.filename());
    ListTheLine(kFiles + 1);
    ui.ExpectMessage("The file list holds shot records and CMP gathers (1): make a list of the one or the other !\n" +
                     gather.filename().string());
    ui.ExpectMessage("The file list holds shot records and CMP gathers (1): make a list of the one or the other !\n" +
                     gather.filename().string());
    ui.ExpectMessage("The file list holds shot records and CMP gathers (1): make a list of the one or the other !\n" +
                     gather.filename().string());
    Run(cmd::kPhaseVelocityCurves2D);
    Run(cmd::kMakeCmpGatherFiles2D);
    Run(cmd::kGroupCommonSourceDispersion);
}

// Lists whose first member holds one trace take every member's positions from the files: the
// gathers of a line whose edge bin holds one pair, listed from their folder, and shots whose
// first file by name is a one-trace record.
TEST_F(SimulatedLine, ListsWhoseFirstMemberHoldsOneTraceFollowTheSimulatorsDispersion)
{
    // The first member as the list reads it.
    auto firstMemberTraces = [&](const char* name) {
        std::vector<CTraceHeader> headers(static_cast<size_t>(ws.store.MaxTraces()));
        std::string path;
        const int n = ws.fileGroup.ReadNthFileHeader(headers, 0, &path, MakeGroupReadContext(ws, ui));
        EXPECT_EQ(std::filesystem::path(path).filename().string(), name);
        return n;
    };

    // Five shots on one spread (0-46 m at 2 m); "Make CMP gather files(2D)" into a new list.
    constexpr std::array<double, 5> kSources = {-10.0, -5.0, -2.0, 48.0, 51.0};
    ShootLine(5, 2.0, [](int) { return 0.0; }, [&](int n) { return kSources[static_cast<size_t>(n)]; });
    ListTheLine(5);
    ui.SetStrict(false);
    ui.ExpectMessage("Make new file list ?", MsgResult::Ok);
    ui.AnswerDialog("CCmpPhaseVelocityDlg");
    ui.AnswerDialog("CCmpPhaseVelocityDlg");
    Run(cmd::kMakeCmpGatherFiles2D);
    const std::vector<Curve> made = Curves();
    ASSERT_GE(made.size(), 10u);
    const std::filesystem::path gathers = line / kCmpGatherFolder;
    int written = 0;
    for (const auto& e : std::filesystem::directory_iterator(gathers)) written += e.path().extension() == ".sg2";

    // The same gathers in a new list of their folder: the edge bin's gather, with one trace,
    // comes first; the curves are those of the list made with them.
    ListFolder(gathers, written);
    ASSERT_EQ(ws.fileGroup.cmpList, 1);
    EXPECT_EQ(firstMemberTraces("cmp_-00100.sg2"), 1);
    const std::vector<Curve> listed = Curves();
    EXPECT_EQ(listed, made);
    // The CMPs near the ends of the spread, of few and short pairs, fall up to 16 % low at
    // 16-20 Hz: 76 % (at -50 % before the gathers' own receivers were taken: none).
    EXPECT_GE(Share(listed), 0.7);

    // Six shots, the first file a one-trace record: the other five give their curves.
    line = std::filesystem::path(folder.Path()) / "shots";
    ShootLine(6, 2.0, [](int n) { return n * 10.0; }, [](int n) { return n * 10.0 - 2.0; }, {},
              [](int n) { return n == 0 ? 1 : kChannels; });
    ListTheLine(6);
    EXPECT_EQ(firstMemberTraces("1001.sg2"), 1);
    const std::vector<Curve> shots = Curves();
    ASSERT_EQ(shots.size(), 5u);
    for (size_t s = 0; s < shots.size(); ++s) {
        EXPECT_FLOAT_EQ(shots[s].first, static_cast<float>(s) * 10.0f + 8.0f);
        EXPECT_GE(Share({shots[s]}), 0.9);
    }
}

// A walkaway: three spreads (0-46, 48-94 and 96-142 m) fired from one shot point at 47 m that
// every file declares. The list takes the files' source, and "Phase velocity (2D : automatic)"
// gives each shot's curve at 47 m from its own side, on the shots and on their CMP gathers.
TEST_F(SimulatedLine, AWalkawayFromOneShotPointFollowsTheSimulatorsDispersion)
{
    ShootLine(3, 2.0, [](int n) { return n * 48.0; }, [](int) { return 47.0; });
    ListTheLine(3, [](const DialogRequest& r) { EXPECT_TRUE(r.Find("Source position")->BoolValue()); });
    const std::vector<Curve> shots = Curves();
    ASSERT_EQ(shots.size(), 3u);
    for (const Curve& c : shots) {
        EXPECT_FLOAT_EQ(c.first, 47.0f);
        EXPECT_GE(Share({c}), 0.9);
    }

    // "Make CMP gather files(2D)" over the whole line into a new list, pairs 12 m or more from
    // the source: the CMPs of the reverse shot's spread (none when its shot was put at 0 m) and
    // of the forward ones. Nearer the source, pairs of one shot alone sit in the simulator's
    // direct wave: CMPs 12-23 m from it fall to 30-80 %.
    ui.SetStrict(false);
    ui.ExpectMessage("Make new file list ?", MsgResult::Ok);
    ui.AnswerDialog("CCmpPhaseVelocityDlg", {{"Value 2", "0"}, {"Value 3", "142"}});
    ui.AnswerDialog("CCmpPhaseVelocityDlg", {{"Value 1", "12"}});
    Run(cmd::kMakeCmpGatherFiles2D);
    ASSERT_EQ(ws.fileGroup.cmpList, 1);
    std::vector<Curve> reverse, forward;
    for (const Curve& c : Curves()) (c.first < 47.0f ? reverse : forward).push_back(c);
    ASSERT_GE(reverse.size(), 5u);
    ASSERT_GE(forward.size(), 5u);
    EXPECT_GE(Share(reverse), 0.7);
    EXPECT_GE(Share(forward), 0.8);
}

// A member of one-sample traces, padded with the rest to the line's length: too short for an
// image, it gives no curve and is counted, once, with why; alone, it gives no image.
TEST_F(SimulatedLine, AMemberTooShortForAnImageGivesNoCurve)
{
    ShootLine(5, 2.0, [](int n) { return n * 10.0; }, [](int n) { return n * 10.0 - 2.0; });
    Matrix2D<float> rows(0, kChannels - 1, 0, 0);
    std::vector<CTraceHeader> headers(kChannels);
    for (int k = 0; k < kChannels; ++k) {
        headers[static_cast<size_t>(k)].Set(k + 1, 2000 + 200 * k, 1800, 1, 1, 0.0f, 1000.0f, 1);
        rows[k][0] = 0.5f;
    }
    const std::string shortOne = (line / "1003.sg2").string();
    ASSERT_TRUE(WriteSeg2File(shortOne, rows, headers, kChannels, 4, 1.0f).ok);
    ListTheLineLoosely([&] { ui.ExpectMessage(FormatC("Set data length to %d", kSamples), MsgResult::Ok); });
    ASSERT_EQ(ws.fileGroup.dataLoaded, 1);
    EXPECT_TRUE(ui.VerifyAndClear());
    ui.ClearCalls();
    const std::vector<Curve> made = Curves();
    // Announced once, with why.
    const std::vector<std::string> said = ui.Messages();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "1 of 5 sources gave no phase-velocity curve.\n1003.sg2 (the traces hold 1.0 ms after the shot, less "
                       "than one period of the end frequency)");
    ASSERT_EQ(made.size(), 4u);
    for (const Curve& c : made) EXPECT_NE(c.first, 18.0f);
    ui.SetStrict(false);

    // The record alone: "Phase velocity-frequency transformation" says so and keeps it.
    ui.AnswerFileOpen(shortOne);
    ui.AnswerDialog("COpenDataFileDlg");
    Run(cmd::kOpenSeg2);
    ASSERT_EQ(ws.store.TraceCount(), kChannels);
    ui.AnswerDialog("CPhaseVelocityDlg");
    ui.ExpectMessage("The traces are too short for an image: they do not span one period of the end frequency !");
    Run(cmd::kPhaseVelocityTransform);
    EXPECT_TRUE(ui.VerifyAndClear());
    EXPECT_EQ(ws.store.DispersionFlag(), 0);
    EXPECT_EQ(ws.store.TraceCount(), kChannels);
}

// A member cut by the store's capacity: 12,000 samples at 0.125 ms with a 0.5 s pre-trigger, of
// which the default 4,100 samples keep 12.5 ms after the shot. It gives no curve, and the count
// of the sources without one says why, once.
TEST_F(SimulatedLine, AMemberCutSoonAfterTheShotGivesNoCurveAndSaysWhy)
{
    ShootLine(3, 2.0, [](int n) { return n * 10.0; }, [](int n) { return n * 10.0 - 2.0; });
    SimulatorConfig config;
    ASSERT_TRUE(ParseSurfaceWave("400,150,15", config));
    ManualClock clock;
    SimulatedSeismograph seismograph(config, clock);
    std::array<float, kInstrumentRows> receivers{};
    for (int r = 0; r < kChannels; ++r) receivers[static_cast<size_t>(r)] = static_cast<float>(30 + 2 * r);
    seismograph.SetSpreadHint(28.0f, receivers);
    constexpr int kLong = 12000;
    const auto record = seismograph.MakeRecord(4, kLong, 125.0, 4000);
    Matrix2D<float> rows(0, kChannels - 1, 0, kLong - 1);
    std::vector<CTraceHeader> headers(kChannels);
    for (int k = 0; k < kChannels; ++k) {
        headers[static_cast<size_t>(k)].Set(k + 1, 3000 + 200 * k, 2800, 1, 1, -500000.0f, 125.0f, kLong);
        for (int i = 0; i < kLong; ++i) rows[k][i] = static_cast<float>(record[static_cast<size_t>(k)][static_cast<size_t>(i)]);
    }
    ASSERT_TRUE(WriteSeg2File((line / "1004.sg2").string(), rows, headers, kChannels, 4, 1.0f).ok);
    ListTheLineLoosely();
    ASSERT_EQ(ws.fileGroup.dataLoaded, 1);
    ui.ClearCalls();
    const std::vector<Curve> made = Curves();
    const std::vector<std::string> said = ui.Messages();
    ASSERT_EQ(made.size(), 3u);
    for (const Curve& c : made) EXPECT_NE(c.first, 28.0f);
    EXPECT_EQ(std::count(said.begin(), said.end(),
                         "1 of 4 sources gave no phase-velocity curve.\n1004.sg2 (the traces hold 12.5 ms after the shot, less than "
                         "one period of the end frequency)"),
              1);
}

// "Phase velocity (2D : automatic)" on a line whose first member is damaged: its dialogs come
// with the first member read; it shows the next file once its curves are saved, before it tells
// its counts, so that the record on show when it ends is the one it leaves; a damaged member it
// passes over there is counted, not named again. Show next and previous go on from there.
TEST_F(SimulatedLine, TheLineAnalysisEndsOnTheFileItShows)
{
    ShootLine(5, 2.0, [](int n) { return n * 10.0; }, [](int n) { return n * 10.0 - 2.0; });
    {
        std::FILE* f = std::fopen((line / "1001.sg2").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a record", f);
        std::fclose(f);
    }
    ListTheLineLoosely();
    ASSERT_EQ(ws.fileGroup.dataLoaded, 1);
    ASSERT_EQ(doc.currentFileName, "1002.sg2");

    // The frame notes each title with the number of calls made before it.
    struct NotingFrame : testing::TitleOnlyFrame {
        explicit NotingFrame(const ScriptedUiHost& host) : host(host) {}
        void DocumentTitleChanged(const std::string& title) override { noted.emplace_back(title, host.Calls().size()); }
        const ScriptedUiHost& host;
        std::vector<std::pair<std::string, size_t>> noted;
    } noting(ui);
    ui.ClearCalls();
    ui.AnswerDialog("CPhaseVelocityDlg");
    ui.AnswerDialog("CMinMaxFrequencyDlg");
    CommandContext ctx{ws, ui, doc, recent, nullptr, &noting};
    RunCommand(table, cmd::kPhaseVelocityCurves2D, ctx);
    const std::vector<std::string> said = ui.Messages();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "1 of 5 sources gave no phase-velocity curve.");
    EXPECT_EQ(said[1].rfind("4 phase-velocity curves have been calculated !", 0), 0u);
    const auto counted = std::find_if(ui.Calls().begin(), ui.Calls().end(),
                                      [](const UiCall& c) { return c.kind == UiCallKind::Message; });
    ASSERT_EQ(noting.noted.size(), 1u);
    EXPECT_EQ(noting.noted[0].first, "1003.sg2");
    EXPECT_LE(noting.noted[0].second, static_cast<size_t>(counted - ui.Calls().begin()));
    EXPECT_EQ(ws.fileGroup.currentIndex, 2);
    EXPECT_TRUE(ui.VerifyAndClear());

    Run(cmd::kShowNextFile);
    EXPECT_EQ(doc.currentFileName, "1004.sg2");
    Run(cmd::kShowPreviousFile);
    Run(cmd::kShowPreviousFile);
    EXPECT_EQ(doc.currentFileName, "1002.sg2");
}

// A repeated shot as the line's first two members, a split spread and a damaged member through "Phase velocity (2D : automatic)": every readable
// shot gives its own curve from its own traces at its own position.
TEST_F(SimulatedLine, EveryShotRecordGivesItsOwnCurve)
{
    // Spreads of 24 receivers 2 m apart (0-46 m from first(n)).
    constexpr std::array<double, 4> kSources = {-2.0, -2.0, 10.0, 48.0};
    constexpr std::array<double, 4> kFirst = {0.0, 0.0, 200.0, 300.0};
    constexpr int kShotFiles = static_cast<int>(kSources.size());
    // Noise enough that a repeated shot's own record gives a curve of its own.
    noise = 0.05;
    ShootLine(kShotFiles, 2.0, [&](int n) { return kFirst[static_cast<size_t>(n)]; },
              [&](int n) { return kFirst[static_cast<size_t>(n)] + kSources[static_cast<size_t>(n)]; });
    {
        std::FILE* f = std::fopen((line / "1005.sg2").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a record", f);
        std::fclose(f);
    }
    ui.SetStrict(false);
    ui.AnswerFolder(line.string());
    ui.AnswerDialogWith("CUseFileInfoDlg", [](DialogRequest& r) {
        // The first two members share a source: the positions are still the files' own.
        EXPECT_TRUE(r.Find("Source position")->BoolValue());
        EXPECT_TRUE(r.Find("Receiver position")->BoolValue());
        return true;
    });
    ui.AnswerDialog("CFileListDlg");
    Run(cmd::kMakeFileListFromFolder);
    ui.ExpectMessage("Set waveform data ?");
    Run(cmd::kSetUpGeometry);
    ASSERT_EQ(ws.fileGroup.dataLoaded, 1);
    auto count = [](const std::vector<std::string>& said, const std::string& part) {
        return std::count_if(said.begin(), said.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
    };
    // The geometry and the waveforms read every member: the damaged one is named once.
    EXPECT_EQ(count(ui.Messages(), "1005.sg2\n This is not a SEG-2 file"), 1);
    ui.ClearCalls();

    ui.AnswerDialog("CPhaseVelocityDlg");
    ui.AnswerDialog("CMinMaxFrequencyDlg");
    Run(cmd::kPhaseVelocityCurves2D);
    const std::vector<std::string> said = ui.Messages();
    const CTraveltimeSet& set = ws.curveSet;
    ASSERT_EQ(set.shotCount, kShotFiles);
    for (int s = 0; s < kShotFiles; ++s) {
        EXPECT_NEAR(set.sourcePosition[s], kFirst[static_cast<size_t>(s)] + kSources[static_cast<size_t>(s)], 1e-3);
        int near = 0;
        for (int p = 0; p < set.pickCount[s]; ++p) {
            if (std::fabs(set.T(s, p) / SimulatorVelocity(set.X(s, p)) - 1.0) <= 0.05) ++near;
        }
        ASSERT_GT(set.pickCount[s], 5) << s;
        const double share = static_cast<double>(near) / set.pickCount[s];
        std::printf("shot at %.1f m: %d points, %.1f%% within 5%% of c(f)\n", set.sourcePosition[s], set.pickCount[s],
                    100.0 * share);
        EXPECT_GE(share, 0.9) << "shot " << s;
    }
    // The repeated shot is its own record, not a copy of the first.
    bool same = set.pickCount[0] == set.pickCount[1];
    for (int p = 0; same && p < set.pickCount[0]; ++p) same = set.T(0, p) == set.T(1, p);
    EXPECT_FALSE(same);
    // The damaged member has no curve and is counted; the shared position is named; the count
    // is of the curves made.
    EXPECT_EQ(count(said, "1 of 5 sources gave no phase-velocity curve."), 1);
    EXPECT_EQ(count(said, "-2.00 m: 1001.sg2, 1002.sg2"), 1);
    EXPECT_EQ(count(said, "4 phase-velocity curves have been calculated !"), 1);
    EXPECT_EQ(count(said, "1005.sg2"), 0);
}

// Every analysis that takes a record or a list member, on the two members the line analyses met
// in the field (c(f) = 150 + 250 exp(-f / 10) m/s, receivers 0-46 m): a file of two shots (-5 m
// and 51 m) and a shot from -5 m whose trace i starts 2 i ms late. Each road gives a curve per
// shot it analyses (the first of several, said so), each within 5 % of c(f) on 90 % of its
// points and of the curve of its shot alone, or refuses with one of the common texts; roads
// that give a record of traces rather than a curve give the first shot's, said so, or refuse.
// Each road runs with the ranges a user sets for such a spread: the phase of neighbouring
// traces 2 m apart up to 25 Hz (above it the simulator's direct and head waves pull it by
// 10-15 %: 62 % of c(f) to 40 Hz), slownesses of 2-8 s/km, and a list stack of both
// directions (-500 to 500 m/s; a reverse shot's velocity is negative); the CMP road also on
// the member among the shots of a line. No road gives the end of the range it searched as a
// velocity without saying so; a member too short, or of one trace, is named with why.
TEST_F(SimulatedLine, EveryRoadTakesAMembersShotsAndStartsAsDeclared)
{
    testing::SimulatedLine shooter;
    ASSERT_TRUE(ParseSurfaceWave("400,150,10", shooter.config));
    shooter.samples = 2048, shooter.intervalUs = 1000.0f;
    const auto c = [](double f) { return 150.0 + 250.0 * std::exp(-f / 10.0); };
    // A member of 16 ms after its shot is too short for one period of the end frequency: every
    // road that takes it says so (`named`). A shot of waves faster than the ranges searched
    // (c(f) = 700 + 300 exp(-f / 10), direct wave at 1500 m/s) and a file of one trace only run
    // the rows that search a range of velocities.
    const std::string noPeak = "not at a peak within it";
    struct Member {
        const char* name;
        bool twoShots;
        float lateMs = 0.0f;
        int samples = 2048;
        const char* wave = "400,150,10";
        int traces = 24;
        std::string named = "";
    };
    const std::array<Member, 5> members = {{{"two_shots", true},
                                            {"apart", false, 2.0f},
                                            {"short", false, 0.0f, 16, "400,150,10", 24, "one period of the end frequency"},
                                            {"fast", false, 0.0f, 2048, "1000,700,10"},
                                            {"one_trace", false, 0.0f, 2048, "400,150,10", 1, OneTraceStackReason(0)}}};
    const std::vector<std::string> refusals = {
        TracesStartApartText(0), "The record holds 2 shots: the analysis takes the traces of one shot !",
        "(its traces do not start at the same time)", "(it holds 2 shots)", members[2].named, members[4].named, noPeak};
    auto launcher = std::make_unique<FakeLauncher>();
    FakeLauncher& launched = *launcher;
    ws.launcher = std::move(launcher);
    const std::string firstShot = "The record holds 2 shots: only the first shot (source -5.00 m) is analysed !";

    // What a road left: its curves (a point of frequency 0 is a velocity of no given frequency),
    // or the traces of the record it made.
    struct Result {
        std::vector<Curve> curves;
        bool curvesRoad = true;
    };
    const auto setCurves = [&] {
        std::vector<Curve> out;
        const CTraveltimeSet& set = ws.curveSet;
        for (int s = 0; s < set.shotCount; ++s) {
            out.push_back({set.sourcePosition[s], {}});
            for (int p = 0; p < set.pickCount[s]; ++p) out.back().second.push_back({set.X(s, p), set.T(s, p)});
        }
        return out;
    };
    // The image of the record on show, picked: its curve.
    const auto pickedCurve = [&] {
        ui.AnswerDialog("CPhaseVelocityDlg");
        ui.AnswerDialog("CMinMaxFrequencyDlg");
        std::vector<Curve> out;
        if (Run(cmd::kPhaseVelocityTransform) != 1) return out;
        Run(cmd::kPickPhaseVelocity);
        out.push_back({ws.store.current.headers[0].sourceHundredths * 0.01f, {}});
        for (int k = 0; k < ws.store.TraceCount(); ++k) {
            const float v = ws.store.Params().pickTimes[static_cast<size_t>(k)];
            if (v > 0.0f) out.back().second.push_back({ws.store.current.headers[static_cast<size_t>(k)].receiverHundredths * 0.01f, v});
        }
        return out;
    };
    // The curve a record road handed to the dispersion program, at 5-25 Hz (none: no curve).
    const auto handed = [&](int command) {
        ui.AnswerDialog("CPhaseVelocityCurveDlg", {{"Show phase velocity curve", "1"}, {"Maximum frequency", "25"}});
        launched.starts.clear();
        Run(command);
        Result r;
        if (launched.starts.empty()) return r;
        const std::vector<std::string>& a = launched.starts.back().args;
        r.curves.push_back({-5.0f, {}});
        for (size_t k = 3; k + 2 < a.size(); k += 3) {
            const float f = std::stof(a[k].substr(1)), v = std::stof(a[k + 1].substr(1));
            if (f >= 5.0f && f <= 25.0f && v > 0.0f) r.curves.back().second.push_back({f, v});
        }
        return r;
    };
    std::string file;  // the member's file
    const auto open = [&] {
        ui.AnswerFileOpen(file);
        if (ws.store.TraceCount() > 0) ui.AnswerDialog("COpenDataFileDlg");
        Run(cmd::kOpenSeg2);
    };
    const auto cmpCurves = [&] {
        ui.AnswerDialog("CCmpPhaseVelocityDlg");
        ui.AnswerDialog("CPhaseVelocityCurveDlg", {{"Maximum frequency", "25"}});
        Run(cmd::kGroupCmpDispersion);
        return Result{setCurves()};
    };
    struct Road {
        const char* name;
        bool list;
        std::function<Result()> run;
        // The curves meet c(f), not only the shot's alone. A CMP takes two pairs a shot, and the
        // simulator's direct and head waves beat with the surface wave by 10-15 % in each pair:
        // the pairs of one or two shots leave 5-58 % of the points within 5 % of c(f) at any
        // bin, separations or offset; those of the member among a line's shots 95-100 %.
        bool truth = true;
        // The member among the shots of a line over the same spread, from this row on.
        bool amongShots = false;
        // The road names a member too short for one period of the end frequency.
        bool namesShort = true;
        // The ends of the range of velocities the road searches (m/s; none: 0): a result there
        // is the edge of the range, said so, not an answer.
        std::array<float, 2> ends = {0.0f, 0.0f};
    };
    const std::vector<Road> roads = {
        {"Phase velocity (2D : automatic)", true,
         [&] {
             ui.AnswerDialog("CPhaseVelocityDlg");
             ui.AnswerDialog("CMinMaxFrequencyDlg");
             Run(cmd::kPhaseVelocityCurves2D);
             return Result{setCurves()};
         }},
        {"Phase velocity (common source)", true,
         [&] {
             ui.AnswerDialog("CPhaseVelocityDlg");
             ui.AnswerDialog("CPhaseVelocityCurveDlg", {{"Maximum frequency", "25"}});
             Run(cmd::kGroupCommonSourceDispersion);
             return Result{setCurves()};
         }},
        {"Phase velocity (CMP)", true, cmpCurves, false},
        {"Velocity analysis (tau-p:constant velocity interval)", true,
         [&] {
             ui.AnswerDialog("CTauPVelocityRangeDlg", {{"Min. velocity", "-0.5"}, {"Max. velocity", "0.5"}});
             Run(cmd::kGroupTauPVelocity);
             Result r;
             for (int k = 0; k < ws.store.TraceCount(); ++k) {
                 const std::span<const float> row = ws.store.current.rows.Row(k);
                 const int n = ws.store.TraceSamples(k);
                 const auto peak = std::max_element(row.begin(), row.begin() + n) - row.begin();
                 if (row[static_cast<size_t>(peak)] > 0.0f) {
                     r.curves.push_back({0.0f, {{0.0f, 1000.0f * TauPValue(ws.tauP, static_cast<int>(peak))}}});
                 }
             }
             return r;
         },
         true, false, true, {-500.0f, 500.0f}},
        {"Cross-correlation gather (list)", true,
         [&] {
             Run(cmd::kCrossCorrelationGather);
             return Result{{}, false};
         },
         true, false, false},
        {"Spatial autocorrelation (MAM : SPAC)", true,
         [&] {
             ui.AnswerDialog("CArrayGeometryDlg");
             Run(cmd::kSpac2DFileGroup);
             return Result{{}, false};
         },
         true, false, false},
        {"Phase velocity (CMP) among the shots of a line", true, cmpCurves, true, true},
        {"Phase velocity-frequency transformation", false,
         [&] {
             open();
             return Result{pickedCurve()};
         }},
        {"Velocity analysis (tau-p)", false,
         [&] {
             open();
             ui.AnswerDialog("CTauPTransformDlg", {{"Minimum p", "2"}, {"Maximum p", "8"}, {"Intervals", "0.05"}});
             ui.ClearCalls();
             Run(cmd::kVelocityAnalysisTauP);
             Result r;
             for (const std::string& m : ui.Messages()) {
                 float v = 0.0f;
                 if (std::sscanf(m.c_str(), "The phase velocity of maximum semblance is %fm/s", &v) == 1) r.curves.push_back({-5.0f, {{0.0f, v}}});
             }
             return r;
         },
         true, false, true, {125.0f, 500.0f}},
        {"From two traces(cross correlation)", false,
         [&] {
             // The traces at 10 and 12 m.
             open();
             for (int k = 0; k < ws.store.TraceCount(); ++k) {
                 const CTraceHeader& h = ws.store.current.headers[static_cast<size_t>(k)];
                 ws.store.Params().selectionFlags[static_cast<size_t>(k)] =
                     h.sourceHundredths == -500 && (h.receiverHundredths == 1000 || h.receiverHundredths == 1200);
             }
             return handed(cmd::kPhaseFromTwoTraces);
         },
         false},
        {"From all traces (cross correlation average)", false,
         [&] {
             open();
             return handed(cmd::kCrossCorrelationAverage);
         },
         false},
        {"From all traces (phase difference average)", false,
         [&] {
             open();
             return handed(cmd::kPhaseDifferenceAverage);
         }},
        {"Cross correlation gather", false,
         [&] {
             open();
             if (Run(cmd::kCrossCorrelationGatherRecord) != 1) return Result{};
             // The gather of the first shot: one trace per separation of its 24 receivers.
             EXPECT_EQ(ws.store.TraceCount(), 24);
             return Result{pickedCurve()};
         }},
        {"Successive cross correlation", false,
         [&] {
             open();
             ui.AnswerDialog("CInputIntegerDlg");
             Run(cmd::kSuccessiveCrossCorrelation);
             return Result{{}, false};
         },
         true, false, false},
        {"Spatial autocorrelation (1D SPAC)", false,
         [&] {
             open();
             Run(cmd::kSpac1DAllPairs);
             return Result{{}, false};
         },
         true, false, false},
        {"Coherence", false,
         [&] {
             open();
             ws.store.Params().selectionFlags[0] = 1;
             Run(cmd::kCoherence);
             return Result{{}, false};
         },
         true, false, false},
    };

    // The same road on the member's shots as separate files that start together: what the road
    // gives shot by shot.
    std::vector<Result> alone(roads.size());
    const auto write = [&](const std::filesystem::path& where, const std::string& name, const Member& member, float lateMs) {
        const int traces = member.twoShots ? 48 : 24;
        const int written = member.twoShots ? 48 : member.traces;
        testing::SimulatedLine own = shooter;
        own.samples = member.samples;
        EXPECT_TRUE(ParseSurfaceWave(member.wave, own.config));
        if (std::string_view(member.wave) != members[0].wave) own.config.v1 = 1500.0, own.config.v2 = 3000.0;
        Matrix2D<float> rows(0, traces - 1, 0, own.samples - 1);
        std::vector<CTraceHeader> headers(static_cast<size_t>(traces));
        own.Shoot(-5.0f, 1, rows, headers, 0, lateMs);
        if (member.twoShots) own.Shoot(51.0f, 2, rows, headers, 24);
        std::filesystem::create_directories(where);
        EXPECT_TRUE(WriteSeg2File((where / name).string(), rows, headers, written, 4, 1.0f).ok);
        return (where / name).string();
    };
    // The share of a curve's points within 5 % of `truth` (a point of frequency 0: a velocity
    // within 5 % of the range of c(f), in either direction).
    const auto share = [&](const std::vector<std::array<float, 2>>& points, const std::function<double(float)>& truth) {
        int near = 0;
        for (const auto& [f, v] : points) {
            near += f > 0.0f ? std::fabs(v / truth(f) - 1.0) <= 0.05 : std::fabs(v) >= 0.95 * c(1e9) && std::fabs(v) <= 1.05 * c(0.0);
        }
        return static_cast<double>(near) / static_cast<double>(std::max<size_t>(points.size(), 1));
    };
    for (const Member& member : members) {
        const bool lineWave = std::string_view(member.wave) == members[0].wave;
        for (const bool reference : {true, false}) {
            line = std::filesystem::path(folder.Path()) / (std::string(member.name) + (reference ? "_alone" : ""));
            if (reference) {
                Member one = member;
                one.twoShots = false;
                file = write(line, "a.sg2", one, 0.0f);
                if (member.twoShots) {
                    testing::SimulatedLine reverse = shooter;
                    Matrix2D<float> rows(0, 23, 0, shooter.samples - 1);
                    std::vector<CTraceHeader> headers(24);
                    reverse.Shoot(51.0f, 2, rows, headers);
                    ASSERT_TRUE(WriteSeg2File((line / "b.sg2").string(), rows, headers, 24, 4, 1.0f).ok);
                }
            } else {
                file = write(line, std::string(member.name) + ".sg2", member, member.lateMs);
            }
            ListTheLineLoosely();
            ASSERT_EQ(ws.fileGroup.dataLoaded, 1) << member.name;
            bool amongShots = false;
            for (size_t r = 0; r < roads.size(); ++r) {
                const Road& road = roads[r];
                if ((member.samples < 100 && !road.namesShort) ||
                    ((!lineWave || member.traces < 24) && road.ends[1] == 0.0f)) {
                    continue;
                }
                if (road.amongShots && !amongShots) {
                    // Fifteen shots on each side, 3 m apart from 3 m beyond the member's.
                    for (int k = 1; k <= 30; ++k) {
                        const float source = k <= 15 ? -5.0f - 3.0f * static_cast<float>(k)
                                                     : 51.0f + 3.0f * static_cast<float>(k - 15);
                        ASSERT_TRUE(shooter.WriteShot((line / FormatC("shot%02d.sg2", k)).string(), source,
                                                      static_cast<uint64_t>(10 + k)));
                    }
                    ListTheLineLoosely();
                    ASSERT_EQ(ws.fileGroup.dataLoaded, 1) << member.name;
                    amongShots = true;
                }
                const std::string where = std::string(road.name) + ", " + member.name + (reference ? " (alone)" : "");
                ui.SetStrict(false);
                ui.ClearCalls();
                const int before = ws.store.TraceCount();
                const Result result = road.run();
                const std::vector<std::string> said = ui.Messages();
                const auto says = [&](const std::string& text) {
                    return std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
                };
                const bool refused = std::any_of(refusals.begin(), refusals.end(), says);
                if (refused) {
                    ui.ForgetAnswers();
                    std::printf("%s: refused\n", where.c_str());
                } else {
                    EXPECT_TRUE(ui.VerifyAndClear()) << where;
                }
                if (reference) {
                    alone[r] = result;
                    continue;
                }
                // A member too short, or of one trace, is named with why on every road that takes it.
                EXPECT_TRUE(member.named.empty() || says(member.named)) << where;
                // A velocity at an end of the range searched is said to be the range's edge.
                for (const Curve& curve : result.curves) {
                    for (const auto& [f, v] : curve.second) {
                        const bool atEnd = std::any_of(road.ends.begin(), road.ends.end(), [v](float e) { return std::fabs(v - e) < 1.0f; });
                        EXPECT_TRUE(!atEnd || says(noPeak)) << where << ": " << v << " m/s is an end of the range";
                    }
                }
                if (refused) {
                    EXPECT_TRUE(result.curves.empty() || road.list) << where;
                    continue;
                }
                // Not refused: the first shot of several is said so; without a curve the road made
                // the record of that shot.
                const bool first = says(firstShot);
                if (!result.curvesRoad) {
                    EXPECT_TRUE(member.twoShots && first) << where << ": neither refused nor of one shot";
                    EXPECT_NE(ws.store.TraceCount(), before) << where;
                    continue;
                }
                // Each curve follows its shot's own curve (of the file alone; the first shot's when the
                // road said so) and c(f).
                const std::vector<Curve>& own = alone[r].curves;
                const size_t shots = first ? std::min<size_t>(own.size(), 1) : own.size();
                EXPECT_EQ(result.curves.size(), shots) << where;
                if (result.curves.size() != shots) continue;
                for (size_t k = 0; k < result.curves.size(); ++k) {
                    const Curve& curve = result.curves[k];
                    const Curve& shot = own[k];
                    const auto ownVelocity = [&](float f) {
                        const auto at = std::min_element(shot.second.begin(), shot.second.end(), [f](const auto& a, const auto& b) {
                            return std::fabs(a[0] - f) < std::fabs(b[0] - f);
                        });
                        return at == shot.second.end() ? 0.0 : static_cast<double>((*at)[1]);
                    };
                    const double againstShot = [&] {
                        if (curve.second.empty() || shot.second.empty()) return 0.0;
                        if (curve.second[0][0] > 0.0f) return share(curve.second, ownVelocity);
                        return std::fabs(curve.second[0][1] / shot.second[0][1] - 1.0) <= 0.05 ? 1.0 : 0.0;
                    }();
                    const double againstTruth = share(curve.second, c);
                    std::printf("%s: curve at %.1f m, %zu points, %.0f%% within 5%% of its shot alone, %.0f%% of c(f)\n",
                                where.c_str(), static_cast<double>(curve.first), curve.second.size(), 100.0 * againstShot,
                                100.0 * againstTruth);
                    EXPECT_FALSE(curve.second.empty()) << where;
                    EXPECT_GE(againstShot, 0.9) << where << ", curve at " << curve.first << " m";
                    if (road.truth && lineWave) {
                        EXPECT_GE(againstTruth, 0.9) << where << ", curve at " << curve.first << " m";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace velk
