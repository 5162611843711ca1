// The SEG-2 roads of the File menu, headless over the scripted UiHost: open (new, append,
// cancelled, without a sampling time), the picks of the record left, the sample skip, the
// 20-bit and float-data opens, both saves and their failures, the menu rows, and the
// document's own road through the registered reader and writers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "base/position.h"
#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/formats/document.h"
#include "app/formats/file_road_fixture.h"
#include "app/surfacewave/spac_commands.h"
#include "app/view/display_state.h"
#include "app/view/record_drawing.h"
#include "draw/recording_canvas.h"
#include "surfacewave/mam_geometry.h"
#include "app/formats/file_commands.h"
#include "app/picking/pick_commands.h"
#include "platform/recent_files.h"
#include "app/formats/seg2_commands.h"
#include "app/shell_services.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "formats/seg2.h"
#include "platform/atomic_file.h"
#include "platform/byte_io.h"
#include "platform/profile.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using velk::testing::DeclareDataCode;
using velk::testing::ReadFileBytes;
using velk::testing::TempFolder;

// Frame services that record each document title; every other call does nothing, and Status gives
// no panes.
class TitleFrame : public FrameServices {
public:
    void DocumentTitleChanged(const std::string& title) override { titles.push_back(title); }
    void RecentFilesChanged() override {}
    void RequestClose() override {}
    void ShowAbout() override {}
    StatusPanes* Status() override { return nullptr; }
    // The titles in order of change; the last is the one on show.
    std::vector<std::string> titles;
};

// A shot written by our writer: n traces of `samples` floats, trace i at receiver
// receivers[i] m with samples value(i, k).
struct Shot {
    std::vector<float> receivers;
    float source = 0.0f;
    int samples = 100;
    float intervalUs = 250.0f;
    int component = 1;
    // By default a value tells its origin, i*1000+k: 1007 is trace 1, sample 7.
    std::function<float(int, int)> value = [](int i, int k) { return static_cast<float>(i * 1000 + k); };

    // Writes the shot as SEG-2 with data format code `code` (4 by default) and `scale`, and
    // returns whether the writer succeeded.
    bool Write(const std::string& path, int code = 4, float scale = 1.0f) const
    {
        const int n = static_cast<int>(receivers.size());
        Matrix2D<float> rows(0, n - 1, 0, samples - 1);
        std::vector<CTraceHeader> headers(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The positions come straight from MetresToHundredths' result, so the shot's metres
            // must convert; trace numbers run 1..n.
            headers[static_cast<size_t>(i)].Set(i + 1, *MetresToHundredths(receivers[static_cast<size_t>(i)]),
                                                *MetresToHundredths(source), 0, component, 0.0f, intervalUs, samples);
            for (int k = 0; k < samples; ++k) rows[i][k] = value(i, k);
        }
        return WriteSeg2File(path, rows, headers, n, code, scale).ok;
    }
};

// The last dialog of a class the code under test showed.
const UiCall& LastDialog(const ScriptedUiHost& ui, const std::string& dialogClass)
{
    // Returned after the failure is recorded when no such dialog was shown, so callers still get a
    // reference to a living object.
    static const UiCall none;
    const auto& calls = ui.Calls();
    // The search runs from the newest call, so the last of several dialogs of the class is found.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->kind == UiCallKind::Dialog && it->text == dialogClass) return *it;
    }
    ADD_FAILURE() << "no dialog " << dialogClass;
    return none;
}

// Like the SEG-Y fixture, but the context carries a TitleFrame and the UI keeps its default
// strictness; tests that allow unscripted calls turn strictness off.
struct RoadFixture {
    explicit RoadFixture(const std::string& profileText = "")
        : profile(Profile::FromText(profileText)), ws(profile, ui), doc(ws)
    {
        ws.startup.language = -1;
        ws.InitForView(folder.Path());
        RegisterFileFormats(doc.Formats());
    }
    // The frame receives title changes, so tests can check them.
    CommandContext Context() { return CommandContext{ws, ui, doc, recent, nullptr, &frame}; }
    std::string Write(const std::string& name, const Shot& shot, int code = 4, float scale = 1.0f)
    {
        const std::string path = folder.File(name);
        // A writer failure fails the test, but the path is still returned.
        EXPECT_TRUE(shot.Write(path, code, scale)) << path;
        return path;
    }
    // "Open SEG2 file" of a new record.
    int Open(const std::string& path)
    {
        ui.AnswerFileOpen(path);
        // The new-or-append dialog is asked only when traces are loaded, so its default answer is
        // queued only then.
        if (ws.store.TraceCount() > 0) ui.AnswerDialog("COpenDataFileDlg");
        CommandContext ctx = Context();
        return OpenSeg2Record(ctx);
    }
    const CTraceHeader& H(int i) const { return ws.store.current.headers[static_cast<size_t>(i)]; }

    TempFolder folder;
    ScriptedUiHost ui;
    Profile profile;
    Workspace ws;
    CVelkarineDoc doc;
    RecentFileList recent;
    TitleFrame frame;
};

TEST(OpenSeg2Record, NewRecordIsSortedAndTheDocumentFollows)
{
    RoadFixture f;
    Shot shot;
    // Receivers out of order, with the source at -2.3 m.
    shot.receivers = {10.0f, -2.5f, 5.0f};
    shot.source = -2.3f;
    const std::string path = f.Write("shot.sg2", shot);
    EXPECT_EQ(f.Open(path), 3);
    // The file dialog proposes "*.dat".
    EXPECT_EQ(f.ui.Calls()[0].file.initialName, "*.dat");
    const WaveformStore& s = f.ws.store;
    // The traces are sorted by receiver: -2.5, 5, 10 m.
    EXPECT_EQ(f.H(0).receiverHundredths, -250);
    EXPECT_EQ(f.H(1).receiverHundredths, 500);
    EXPECT_EQ(f.H(2).receiverHundredths, 1000);
    EXPECT_EQ(f.H(0).sourceHundredths, -230);
    EXPECT_EQ(s.current.rows[0][7], 1007.0f);  // the samples moved with their trace
    // The file's trace 0, at 10 m, is now last: 0*1000+7.
    EXPECT_EQ(s.current.rows[2][7], 7.0f);
    EXPECT_EQ(s.Params().samplesPerTrace, 100);
    // 250 µs in the file is 0.25 ms in the store.
    EXPECT_FLOAT_EQ(s.Params().sampleInterval, 0.25f);
    // The largest sample, 2099, is the last sample of the file's trace 2.
    EXPECT_EQ(s.Params().recordMaximum, 2099.0f);
    EXPECT_EQ(s.Params().tracesShown, 3);
    // The display's receiver range spans the sorted traces.
    EXPECT_EQ(f.ws.display.firstReceiver, -2.5f);
    EXPECT_EQ(f.ws.display.lastReceiver, 10.0f);
    EXPECT_EQ(s.loadCounter, 1);
    // The document path, the recent list and the title all follow the opened file.
    EXPECT_EQ(f.doc.Path(), path);
    EXPECT_EQ(f.doc.currentFileName, "shot.sg2");
    EXPECT_EQ(f.recent.At(0), path);
    EXPECT_EQ(f.frame.titles.back(), "shot.sg2");
}

TEST(OpenSeg2Record, UndoGivesTheRecordBeforeTheOpen)
{
    RoadFixture f;
    Shot a;
    a.receivers = {0.0f, 1.0f, 2.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", a)), 3);
    EXPECT_EQ(f.ws.store.undoDepth, 0) << "nothing was loaded before";
    Shot b;
    b.receivers = {5.0f};
    b.value = [](int, int k) { return -static_cast<float>(k); };
    ASSERT_EQ(f.Open(f.Write("b.sg2", b)), 1);
    // Opening over a record spends one undo level.
    EXPECT_EQ(f.ws.store.undoDepth, 1);
    // Undo gives back the three-trace record: 2009 is its trace 2, sample 9.
    ASSERT_TRUE(f.ws.store.RestoreUndo());
    EXPECT_EQ(f.ws.store.TraceCount(), 3);
    EXPECT_EQ(f.ws.store.current.rows[2][9], 2009.0f);
}

TEST(OpenSeg2Record, PicksAreMergedBeforeTheFileDialogAndKeptAfterACancel)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.0f, 2.0f};
    shot.source = 2.5f;
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 3);
    CParameterSet& p = f.ws.store.Params();
    p.pickTimes[1] = 4.0f;
    p.pickTimes[2] = 6.0f;
    // The edit mode and source position are set as a picking session at 2.5 m would leave them.
    f.ws.display.editMode = 1;
    f.ws.display.sourcePosition = 2.5f;
    // The depth is taken here so the cancel below can be seen to spend no undo level.
    const int depth = f.ws.store.undoDepth;

    // Even with the file dialog cancelled, the picks are merged into the traveltime set: one shot
    // at 2.5 m with two picks.
    f.ui.CancelFileOpen();
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSeg2Record(ctx), 3);
    ASSERT_EQ(f.ws.traveltimeSet.shotCount, 1);
    EXPECT_FLOAT_EQ(f.ws.traveltimeSet.sourcePosition[0], 2.5f);
    EXPECT_EQ(f.ws.traveltimeSet.pickCount[0], 2);
    EXPECT_EQ(f.ws.store.undoDepth, depth) << "nothing changed: no undo level is spent";
    EXPECT_EQ(p.pickTimes[1], 4.0f) << "the record is untouched";

    // Another record, then the first again: its picks come back from the set.
    Shot other = shot;
    // At a source of 30 m the set holds no picks, so the record opens with its pick times cleared.
    other.source = 30.0f;
    f.ws.display.editMode = 0;
    ASSERT_EQ(f.Open(f.Write("b.sg2", other)), 3);
    EXPECT_EQ(p.pickTimes[1], 0.0f);
    // Reopening a.sg2, at 2.5 m, brings the picks 4 and 6 back from the set.
    ASSERT_EQ(f.Open(f.folder.File("a.sg2")), 3);
    EXPECT_EQ(p.pickTimes[1], 4.0f);
    EXPECT_EQ(p.pickTimes[2], 6.0f);
}

TEST(OpenSeg2Record, AppendTakesTheDialogSourceAndComponent)
{
    RoadFixture f;
    Shot first;
    first.receivers = {0.0f, 2.0f, 4.0f};
    // A record of component 3 with receivers at 0, 2 and 4 m.
    first.component = 3;
    ASSERT_EQ(f.Open(f.Write("a.sg2", first)), 3);
    Shot more;
    more.receivers = {1.0f, 3.0f};
    more.source = 9.0f;
    // The appended samples are -5000-(i*10+k).
    more.value = [](int i, int k) { return -5000.0f - static_cast<float>(i * 10 + k); };
    f.ui.AnswerFileOpen(f.Write("b.sg2", more));
    f.ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    // The source dialog's answers override the file's source and component.
    f.ui.AnswerDialog("CSourceLocationDlg", {{"Source location", "-7.5"}, {"Component", "5"}});
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSeg2Record(ctx), 5);
    const UiCall& dialog = LastDialog(f.ui, "CSourceLocationDlg");
    // The dialog proposes the record's component 3, a change flag of 1 and the file's own source
    // of 9 m.
    EXPECT_EQ(dialog.Shown("Component"), "3");
    EXPECT_EQ(dialog.Shown("Change component"), "1");
    EXPECT_EQ(dialog.Shown("Source location"), "9");  // the appended file's own
    // The appended traces at 1 and 3 m interleave, because the record is sorted by receiver.
    const int32_t receivers[] = {0, 100, 200, 300, 400};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.H(i).receiverHundredths, receivers[i]);
    // Index 1, the first appended trace, takes -7.5 m and component 5; index 2, from the first
    // file, keeps source 0 and component 3.
    EXPECT_EQ(f.H(1).sourceHundredths, -750);
    EXPECT_EQ(f.H(1).component, 5);
    EXPECT_EQ(f.H(2).sourceHundredths, 0);
    EXPECT_EQ(f.H(2).component, 3);
    // Index 3 is appended trace 1 at 3 m: -5000-(10+2) = -5012.
    EXPECT_EQ(f.ws.store.current.rows[3][2], -5012.0f);
    // The record maximum goes by magnitude: the appended -5000-(10+99) = -5109 outweighs the first
    // file's 2099.
    EXPECT_EQ(f.ws.store.Params().recordMaximum, 5109.0f);
}

TEST(OpenSeg2Record, CancelledAppendDialogKeepsTheFileValuesAndFinishes)
{
    RoadFixture f;
    Shot first;
    first.receivers = {0.0f, 2.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", first)), 2);
    Shot more;
    more.receivers = {1.0f};
    more.source = 9.0f;
    more.component = 4;
    more.value = [](int, int) { return 7777.0f; };
    f.ui.AnswerFileOpen(f.Write("b.sg2", more));
    f.ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    // With the source dialog cancelled the file is still appended, keeping its own values.
    f.ui.CancelDialog("CSourceLocationDlg");
    CommandContext ctx = f.Context();
    // 2 + 1 traces.
    EXPECT_EQ(OpenSeg2Record(ctx), 3);
    EXPECT_EQ(f.H(1).receiverHundredths, 100);
    EXPECT_EQ(f.H(1).sourceHundredths, 900);
    EXPECT_EQ(f.H(1).component, 4);
    // The appended trace at 1 m sits at index 1; both its own maximum and the record's are 7777.
    EXPECT_EQ(f.ws.store.Params().traceMaxima[1], 7777.0f);
    EXPECT_EQ(f.ws.store.Params().recordMaximum, 7777.0f);
}

TEST(OpenSeg2Record, ZeroIntervalAsksAndCancelAbandonsTheLoad)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 2);
    Shot bare = shot;
    bare.intervalUs = 0.0f;
    bare.value = [](int, int) { return 1.0f; };
    const std::string path = f.Write("bare.sg2", bare);

    f.ui.AnswerFileOpen(path);
    f.ui.AnswerDialog("COpenDataFileDlg");
    // Cancelling the sampling-time dialog shows the no-sampling-time message and abandons the
    // load.
    f.ui.CancelDialog("CSamplingTimeDlg");
    f.ui.ExpectMessage(kNoSamplingTime);
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSeg2Record(ctx), 2);
    EXPECT_EQ(f.ws.store.current.rows[1][5], 1005.0f) << "the record is untouched";
    EXPECT_EQ(f.doc.currentFileName, "a.sg2");
    // An abandoned load spends no undo level.
    EXPECT_EQ(f.ws.store.undoDepth, 0);

    f.ui.AnswerFileOpen(path);
    f.ui.AnswerDialog("COpenDataFileDlg");
    // A time of 0 is refused in the same way.
    f.ui.AnswerDialog("CSamplingTimeDlg", {{"Sampling time", "0"}});
    f.ui.ExpectMessage(kNoSamplingTime);
    EXPECT_EQ(OpenSeg2Record(ctx), 2);

    f.ui.AnswerFileOpen(path);
    f.ui.AnswerDialog("COpenDataFileDlg");
    // A positive time is accepted and written into the headers: 0.125 ms is 125 µs.
    f.ui.AnswerDialog("CSamplingTimeDlg", {{"Sampling time", "0.125"}});
    EXPECT_EQ(OpenSeg2Record(ctx), 2);
    // The dialog had proposed the file's interval, 0.
    EXPECT_EQ(LastDialog(f.ui, "CSamplingTimeDlg").Shown("Sampling time"), "0");
    EXPECT_FLOAT_EQ(f.ws.store.Params().sampleInterval, 0.125f);
    EXPECT_FLOAT_EQ(f.H(0).intervalUs, 125.0f);
    EXPECT_EQ(f.ws.store.current.rows[1][5], 1.0f);
}

TEST(OpenSeg2Record, BadFileLeavesTheStoreAsItWas)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 2);
    const std::string bad = f.folder.File("bad.sg2");
    std::vector<uint8_t> bytes = ReadFileBytes(f.folder.File("a.sg2"));
    bytes.resize(bytes.size() / 2);  // truncated: the second trace's samples run past the end
    velk::testing::WriteFileBytes(bad, bytes);
    f.ui.AnswerFileOpen(bad);
    f.ui.AnswerDialog("COpenDataFileDlg");
    // Whatever message the reader shows for the truncated file is accepted.
    f.ui.ExpectAnyMessage();
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSeg2Record(ctx), 2);
    // Trace 1's last sample, 1099, and the document path are both unchanged.
    EXPECT_EQ(f.ws.store.current.rows[1][99], 1099.0f);
    EXPECT_EQ(f.doc.Path(), f.folder.File("a.sg2"));
}

TEST(SkipRoad, SkipFourOn4000SamplesGives1000AtFourTimesTheInterval)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.0f};
    // 4000 samples at 250 µs.
    shot.samples = 4000;
    const std::string path = f.Write("long.sg2", shot);
    // The skip dialog and the file dialog are both queued before the command runs.
    f.ui.AnswerDialog("CSampleSkipDlg", {{"Skip", "4"}});
    f.ui.AnswerFileOpen(path);
    // The summary: 4000/4 = 1000 samples at 4 × 0.25 = 1 ms.
    f.ui.ExpectMessage(" Number of trace = 2 \n Sampling time = 1.000000(msec) \n Number of sample = 1000 ");
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenWithSampleSkip(ctx, Seg2SkipReader()), 1);
    // The skip dialog first proposed 1; the second call is the file dialog with the SEG-2 filter.
    EXPECT_EQ(f.ui.Calls()[0].Shown("Skip"), "1");
    EXPECT_EQ(f.ui.Calls()[1].file.filters[0].description, "Seg2 file (*.*)");
    const WaveformStore& s = f.ws.store;
    EXPECT_EQ(s.TraceCount(), 2);
    EXPECT_EQ(f.H(0).samples, 1000);
    EXPECT_EQ(f.H(0).intervalUs, 1000.0f);
    EXPECT_EQ(s.Params().samplesPerTrace, 1000);
    EXPECT_FLOAT_EQ(s.Params().sampleInterval, 1.0f);
    // Sample 999 holds the file's sample 999*4 = 3996 of trace 1: 1000 + 3996.
    EXPECT_EQ(s.current.rows[1][999], 1000.0f + 3996.0f);
    // Sample 1 is the file's sample 4 of trace 0.
    EXPECT_EQ(s.current.rows[0][1], 4.0f);
    EXPECT_EQ(f.ws.display.sampleSkip, 4);
    EXPECT_EQ(f.doc.Path(), path);

    // The skip is remembered; Cancel in any dialog stops with nothing changed.
    f.ui.CancelDialog("CSampleSkipDlg");
    EXPECT_EQ(OpenWithSampleSkip(ctx, Seg2SkipReader()), 0);
    // The remembered skip of 4 is proposed the next time.
    EXPECT_EQ(f.ui.Calls().back().Shown("Skip"), "4");
    f.ui.AnswerDialog("CSampleSkipDlg");
    // Cancelling the file dialog also returns 0, with the two traces kept.
    f.ui.CancelFileOpen();
    EXPECT_EQ(OpenWithSampleSkip(ctx, Seg2SkipReader()), 0);
    EXPECT_EQ(s.TraceCount(), 2);
}

TEST(SkipRoad, AppendAfterTheQuestion)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 2.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 2);
    Shot more;
    more.receivers = {1.0f};
    // The skip of 2 and the append answer are queued before the command runs.
    f.ui.AnswerDialog("CSampleSkipDlg", {{"Skip", "2"}});
    f.ui.AnswerFileOpen(f.Write("b.sg2", more));
    f.ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    // The summary gives the record's interval and sample count, not the appended file's.
    f.ui.ExpectMessage(" Number of trace = 3 \n Sampling time = 0.250000(msec) \n Number of sample = 100 ");
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenWithSampleSkip(ctx, Seg2SkipReader()), 1);
    EXPECT_EQ(f.ws.store.TraceCount(), 3);
    // The appended trace stays at index 2 with its own skip applied: 100 samples become 50 at 500
    // µs, and sample 3 is file sample 6 of its trace 0.
    EXPECT_EQ(f.H(2).samples, 50);
    EXPECT_EQ(f.H(2).intervalUs, 500.0f);
    EXPECT_EQ(f.ws.store.current.rows[2][3], 6.0f);
}

TEST(SaveSeg2, FloatSaveReadsBackAndAsksBeforeOverwriting)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.5f};
    shot.source = -2.5f;
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 2);
    const std::string out = f.folder.File("out");
    // The name has no extension, and the save writes out + ".dat".
    f.ui.AnswerFileSave(out);
    CommandContext ctx = f.Context();
    SaveSeg2Record(ctx);
    const std::vector<uint8_t> written = ReadFileBytes(out + ".dat");
    ASSERT_FALSE(written.empty());

    // The same name again: "Are you sure ...", Cancel leaves the file.
    f.ws.store.current.rows[0][0] = 123.0f;
    f.ui.AnswerFileSave(out + ".dat");
    // The float save asks with OK/Cancel, and Cancel writes nothing.
    f.ui.ExpectMessage("Are you sure you want to over write?", MsgButtons::OkCancel, MsgResult::Cancel);
    SaveSeg2Record(ctx);
    EXPECT_EQ(ReadFileBytes(out + ".dat"), written);

    // Reopening the saved file gives back trace 1 at 1.5 m, the source at -2.5 m, and sample 42 as
    // 1042.
    ASSERT_EQ(f.Open(out + ".dat"), 2);
    EXPECT_EQ(f.H(1).receiverHundredths, 150);
    EXPECT_EQ(f.H(1).sourceHundredths, -250);
    EXPECT_EQ(f.ws.store.current.rows[1][42], 1042.0f);
}

TEST(SaveSeg2, Int32SaveScalesByThePeak)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f};
    shot.samples = 4;
    // The samples are 0, 1, 0.5 and -1, so the peak magnitude is 1.
    shot.value = [](int, int k) { return k == 1 ? 1.0f : k == 2 ? 0.5f : k == 3 ? -1.0f : 0.0f; };
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 1);
    const std::string out = f.folder.File("int.dat");
    f.ui.AnswerFileSave(out);
    CommandContext ctx = f.Context();
    SaveSeg2Int32Record(ctx);
    EXPECT_EQ(f.ui.Calls().back().file.initialName, "*.dat");
    ASSERT_EQ(f.Open(out), 1);
    // Read back as plain numbers: 1 became 1925431424, 0.5 half of it, and -1 its negative.
    EXPECT_EQ(f.ws.store.current.rows[0][1], 1925431424.0f);
    EXPECT_EQ(f.ws.store.current.rows[0][2], static_cast<float>(962715712));
    EXPECT_EQ(f.ws.store.current.rows[0][3], -1925431424.0f);
}

TEST(SaveSeg2, AFailedSaveSaysSoAndTheOldFileStays)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 2);
    CommandContext ctx = f.Context();

    // A folder that cannot be written into (here: a path whose folder is a plain file; the
    // tests may run as root, for whom permissions stop nothing).
    const std::string plain = f.folder.File("plain");
    velk::testing::WriteFileText(plain, "not a folder");
    // The target's folder is the plain file, so the path cannot be created.
    const std::string target = plain + "/out.dat";
    f.ui.AnswerFileSave(target);
    f.ui.ExpectAnyMessage();
    SaveSeg2Int32Record(ctx);
    // The int32 road's message starts with the failure sentence, followed by the target path.
    EXPECT_EQ(f.ui.Messages().back().rfind("The file could not be saved. The old file was not changed.\n\n" + target, 0),
              0u)
        << f.ui.Messages().back();
    f.ui.AnswerFileSave(target);
    f.ui.ExpectAnyMessage();
    SaveSeg2Record(ctx);
    // The float save fails with the same opening sentence.
    EXPECT_EQ(f.ui.Messages().back().rfind("The file could not be saved.", 0), 0u);

    // A disk that fails in the middle of the write: the old file is byte-identical.
    const std::string old = f.folder.File("old.dat");
    // An old file of 5000 bytes of 0x5a, to compare against afterwards.
    const std::vector<uint8_t> oldBytes(5000, 0x5a);
    velk::testing::WriteFileBytes(old, oldBytes);
    // The folder's entries now, to show that no temporary file survives.
    const std::vector<std::string> before = f.folder.Entries();
    // The injector receives the number of bytes written so far; its answer changes at 600, so the
    // write breaks partway.
    AtomicFileWriter::SetFaultInjector([](size_t soFar) { return soFar < 600; });
    f.ui.AnswerFileSave(old);
    // The int32 road asks with Yes; the failure message that follows is taken as it comes.
    f.ui.ExpectMessage(old + " already exists. Overwrite it?", MsgResult::Yes);
    f.ui.ExpectAnyMessage();
    SaveSeg2Int32Record(ctx);
    f.ui.AnswerFileSave(old);
    // The float road asks its own question; OK goes on to the failing write.
    f.ui.ExpectMessage("Are you sure you want to over write?", MsgButtons::OkCancel, MsgResult::Ok);
    f.ui.ExpectAnyMessage();
    SaveSeg2Record(ctx);
    // The injector is static state, so it is cleared for the writes that follow.
    AtomicFileWriter::SetFaultInjector({});
    EXPECT_EQ(ReadFileBytes(old), oldBytes);
    EXPECT_EQ(f.folder.Entries(), before) << "no temporary file is left";
}

TEST(Packed20Road, HeadersComeFromTheArrays)
{
    RoadFixture f;
    Shot shot;
    // Receivers out of order, one of them at 0.005 m.
    shot.receivers = {2.0f, 0.005f, 1.0f};
    shot.source = -2.5f;
    shot.samples = 8;
    shot.value = [](int, int) { return 0.0f; };  // zero bytes decode as zero samples
    const std::string path = f.Write("p20.sg2", shot);
    // Marks the file as holding data format code 3, which this road reads as 20-bit packed data.
    DeclareDataCode(path, 3);
    auto log = std::make_shared<MemoryLogSink>();
    // A memory log, so the diagnostic can be read back.
    f.ws.diagnostics = log;
    f.ui.AnswerFileOpen(path);
    f.ui.ExpectMessage(" Number of trace = 3 \n Sampling time = 0.250000(msec) \n Number of sample = 8 ");
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSeg2Packed20Record(ctx), 3);
    const int32_t receivers[] = {1, 100, 200};  // 0.005 m rounds to 1
    // Sorted with 0.005 m rounded to 1 hundredth, every trace gets trace number 1, gain 1, the
    // file's interval and its sample count.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.H(i).receiverHundredths, receivers[i]);
        EXPECT_EQ(f.H(i).sourceHundredths, -250) << "nearest, not truncated";
        EXPECT_EQ(f.H(i).traceNumber, 1);
        EXPECT_EQ(f.H(i).gain, 1);
        EXPECT_EQ(f.H(i).intervalUs, 250.0f);
        EXPECT_EQ(f.H(i).samples, 8);
    }
    EXPECT_EQ(f.doc.Path(), path);
    EXPECT_NE(log->Text("seg2.txt"), "") << "the diagnostic goes to the workspace's log";
}

TEST(Packed20Road, SamplesOfThirtyTwoOrSixtyFourBitsAreRefusedByName)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f, 1.0f};
    shot.samples = 8;
    const std::string path = f.Write("float.sg2", shot);
    ASSERT_EQ(f.Open(path), 2);
    // Trace 1's eight samples as shown, to prove that each refusal leaves them alone.
    const std::vector<float> shown(f.ws.store.current.rows.Row(1).begin(), f.ws.store.current.rows.Row(1).begin() + 8);
    ASSERT_EQ(shown[3], 1003.0f);
    // Each code is written into the file and named in the refusal, together with its sample kind.
    for (const auto& [code, samples] : {std::pair{4, "32-bit float"}, {2, "32-bit integer"}, {5, "64-bit float"}}) {
        DeclareDataCode(path, static_cast<uint8_t>(code));
        f.ui.AnswerFileOpen(path);
        f.ui.AnswerDialog("COpenDataFileDlg");
        f.ui.ExpectMessage(FormatC(" Trace 1 of the file holds %s samples (data format code %d), not 20-bit packed ones:"
                                   " open it with \"Open SEG2 file\".\n\n The data was not changed.",
                                   samples, code));
        CommandContext ctx = f.Context();
        // The unchanged trace count, 2, is returned.
        EXPECT_EQ(OpenSeg2Packed20Record(ctx), 2);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), f.ws.store.current.rows.Row(1).begin())) << code;
    }
    // A sound 16-bit file, alone or with zeros after it: unpacked as 20-bit data, its first trace
    // (6 samples) would run into the second one's descriptor.
    const std::string narrow = f.folder.File("int16.sg2");
    // Once as is and once with 8192 zero bytes after it, so extra bytes after the last trace do
    // not let the 20-bit reading through.
    for (const size_t zeros : {size_t{0}, size_t{8192}}) {
        std::vector<uint8_t> bytes = velk::testing::ReadFileBytes(std::string(VELK_TEST_DATA) + "/seg2-code1-int16.sg2");
        bytes.resize(bytes.size() + zeros, 0);
        velk::testing::WriteFileBytes(narrow, bytes);
        f.ui.AnswerFileOpen(narrow);
        f.ui.AnswerDialog("COpenDataFileDlg");
        f.ui.ExpectMessage(" Trace 1 of the file does not hold 20-bit packed samples (data format code 1): its 6 samples,"
                           " unpacked as 20-bit data, would run into the next trace. Open it with \"Open SEG2 file\"."
                           "\n\n The data was not changed.");
        CommandContext ctx = f.Context();
        EXPECT_EQ(OpenSeg2Packed20Record(ctx), 2);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), f.ws.store.current.rows.Row(1).begin())) << zeros;
    }
}

TEST(FloatDataRoad, GenericSetUpAfterTheSamplingTime)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {5.0f, 6.0f};
    shot.samples = 10;
    shot.value = [](int i, int k) { return static_cast<float>(i * 100 + k); };
    // Written as int32 samples, code 2, with the scale the writer takes.
    const std::string path = f.Write("int.dat", shot, 2, 1925431424.0f);  // the samples as int32
    f.ui.AnswerFileOpen(path);
    // This road asks only for the sampling time: 2 ms.
    f.ui.AnswerDialog("CSamplingTimeDlg", {{"Sampling time", "2"}});
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSeg2FloatRecord(ctx), 1);
    const WaveformStore& s = f.ws.store;
    ASSERT_EQ(s.TraceCount(), 2);
    // The generic set-up replaces the file's headers: trace index 1 goes to 200 hundredths, the
    // interval to 2000 µs, and the trace keeps 10 samples.
    EXPECT_EQ(f.H(1), (CTraceHeader{1, 200, 0, 1, 1, 0.0f, 2000.0f, 10}));
    // Trace 1's sample 3, written as 103, reads back as -0.103.
    EXPECT_FLOAT_EQ(s.current.rows[1][3], -0.103f);
    EXPECT_FLOAT_EQ(s.Params().sampleInterval, 2.0f);
    // The display's receiver range reads 1 to 1.
    EXPECT_EQ(f.ws.display.firstReceiver, 1.0f);
    EXPECT_EQ(f.ws.display.lastReceiver, 1.0f);

    f.ui.CancelFileOpen();
    EXPECT_EQ(OpenSeg2FloatRecord(ctx), 0);
    // Float samples read as integers would be noise: the file is refused, the record kept.
    f.ui.AnswerFileOpen(f.Write("float.dat", shot));
    f.ui.ExpectMessage(" Trace 1 of the file holds 32-bit float samples (data format code 4), not 32-bit integer ones:"
                       " open it with \"Open SEG2 file\".\n\n The data was not changed.");
    EXPECT_EQ(OpenSeg2FloatRecord(ctx), 0);
    EXPECT_FLOAT_EQ(s.current.rows[1][3], -0.103f);
}

TEST(Seg2Commands, RowsAndRules)
{
    const CommandTable table = BuildCommandTable();
    struct Expected {
        int id;
        const char* menu;
        const char* english;
        int rule;
    };
    // Each row's menu, English text and enable rule are checked; every row also needs a Japanese
    // text and an action.
    for (const Expected& e : {Expected{cmd::kOpenSeg2, "file", "Open SEG2 file", kRuleAlways},
                              Expected{cmd::kSaveSeg2, "file", "Save SEG2 file", kRuleTracesLoaded},
                              Expected{cmd::kSaveSeg2Int32, "file", "Save SEG2 file(32bit integer)", kRuleTracesLoaded},
                              Expected{cmd::kOpenSeg2WithSkip, "file.option", "Open SEG2 file (with sample skip)", kRuleAlways},
                              Expected{cmd::kOpenSeg2Packed20, "file.option", "Open SEG2 file(20bit float)", kRuleAlways},
                              Expected{cmd::kOpenSeg2Float, "file.option", "Open Seg2 file (float data)", kRuleAlways}}) {
        const CommandRow* row = table.Find(e.id);
        ASSERT_NE(row, nullptr) << e.english;
        EXPECT_EQ(row->menu, e.menu);
        EXPECT_EQ(row->english, e.english);
        EXPECT_FALSE(row->japanese.empty());
        EXPECT_EQ(row->enableRule, e.rule);
        EXPECT_TRUE(row->action);
    }
    // The menu bar built for language 1 still lists Open SEG2 file under file.
    const MenuBarModel ja = table.BuildMenuBar(kMenuDefault, 1);
    bool found = false;
    for (const MenuNode& n : ja.Find("file")->children) found = found || n.id == cmd::kOpenSeg2;
    EXPECT_TRUE(found);

    // The saves are disabled without traces; running one then does nothing.
    RoadFixture f;
    RecentFileList recent;
    // Without traces the save is disabled and the open is enabled.
    EXPECT_FALSE(table.IsEnabled(cmd::kSaveSeg2, f.ws, recent));
    EXPECT_TRUE(table.IsEnabled(cmd::kOpenSeg2, f.ws, recent));
    CommandContext ctx = f.Context();
    // Running the disabled save anyway returns 0 and shows nothing.
    EXPECT_EQ(RunCommand(table, cmd::kSaveSeg2, ctx), 0);
    EXPECT_TRUE(f.ui.Calls().empty());
}

TEST(DocumentSeg2, OpenAndSaveThroughTheRegistry)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {3.0f, 1.0f};
    shot.source = 12.5f;
    const std::string path = f.Write("doc.sg2", shot);
    // The document road's summary leaves out the "(msec)" that the menu road shows.
    f.ui.ExpectMessage(" Number of trace = 2 \n Sampling time = 0.250000 \n Number of sample = 100 ");
    ASSERT_TRUE(f.doc.LoadRecord(f.ws, path, f.ui));
    // Sorted, so the trace at 1 m comes first.
    EXPECT_EQ(f.H(0).receiverHundredths, 100);
    EXPECT_EQ(f.ws.store.current.rows[0][1], 1001.0f);
    // Positions set on trace 0 only, to check that they survive a save.
    f.ws.store.headersEx[0].latitude = 35.25f;
    f.ws.store.headersEx[0].longitude = 139.5f;

    const std::string out = f.folder.File("saved.sg2");
    ASSERT_TRUE(f.doc.SaveRecord(f.ws, out, f.ui));
    f.ui.AnswerDialog("COpenDataFileDlg");
    f.ui.ExpectAnyMessage();
    // Reloading over the record takes the new-or-append default and accepts any message.
    ASSERT_TRUE(f.doc.LoadRecord(f.ws, out, f.ui));
    EXPECT_EQ(f.H(1).receiverHundredths, 300);
    EXPECT_EQ(f.H(1).sourceHundredths, 1250);
    // Latitude and longitude come back exactly.
    EXPECT_FLOAT_EQ(f.ws.store.headersEx[0].latitude, 35.25f);
    EXPECT_FLOAT_EQ(f.ws.store.headersEx[0].longitude, 139.5f);

    // A 560QX record is saved by its own registered writer, as SEG-2 without positions.
    f.doc.fileType = kFile560QX;
    const std::string qx = f.folder.File("qx.sg2");
    ASSERT_TRUE(f.doc.SaveRecord(f.ws, qx, f.ui));
    EXPECT_EQ(f.doc.fileType, kFileSeg2);
    f.ui.AnswerDialog("COpenDataFileDlg");
    f.ui.ExpectAnyMessage();
    ASSERT_TRUE(f.doc.LoadRecord(f.ws, qx, f.ui));
    // No position was written, so latitude reads as unknown.
    EXPECT_EQ(f.ws.store.headersEx[0].latitude, CTraceHeaderEx::kUnknownDegrees);
}

TEST(DocumentSeg2, FileWithoutAnIntervalIsRefusedBeforeTheCommit)
{
    RoadFixture f;
    Shot shot;
    shot.receivers = {0.0f};
    ASSERT_EQ(f.Open(f.Write("a.sg2", shot)), 1);
    Shot bare = shot;
    bare.intervalUs = 0.0f;
    bare.value = [](int, int) { return 5.0f; };
    f.ui.AnswerDialog("COpenDataFileDlg");
    // The document road's unknown-format message.
    f.ui.ExpectMessage(" Unknown file format ! \n\n Exit program and \n Use Option - etc. - Open 8 header file (older)");
    EXPECT_FALSE(f.doc.LoadRecord(f.ws, f.Write("bare.sg2", bare), f.ui));
    EXPECT_EQ(f.ws.store.TraceCount(), 1);
    // The record is kept: trace 0, sample 3 is still 3.
    EXPECT_EQ(f.ws.store.current.rows[0][3], 3.0f);
}

// The first record of the run takes its source position from trace 1 whatever road opened it,
// so that its picks are merged at that shot.
TEST(RecordSourcePosition, EveryRoadSetsItOnTheFirstLoad)
{
    // Each road returns a positive count or 1 on success.
    const std::vector<std::pair<const char*, std::function<int(RoadFixture&, const std::string&)>>> roads = {
        {"command line", [](RoadFixture& f, const std::string& path) {
             CommandContext ctx = f.Context();
             return OpenDocumentFile(ctx, path) ? 1 : 0;
         }},
        {"File > Open", [](RoadFixture& f, const std::string& path) {
             f.ui.AnswerFileOpen(path);
             CommandContext ctx = f.Context();
             return OnFileOpen(ctx);
         }},
        {"Open SEG2 file", [](RoadFixture& f, const std::string& path) { return f.Open(path); }},
    };
    for (const auto& [name, open] : roads) {
        RoadFixture f;
        // Non-strict, so each road may show its own dialogs and messages.
        f.ui.SetStrict(false);
        Shot shot;
        shot.receivers = {0.0f, 5.0f, 10.0f};
        shot.source = -2.5f;
        EXPECT_GT(open(f, f.Write("shot.sg2", shot)), 0) << name;
        // One load per fresh fixture, with the source position taken from trace 1: -2.5 m.
        EXPECT_EQ(f.ws.store.loadCounter, 1) << name;
        EXPECT_FLOAT_EQ(f.ws.display.sourcePosition, -2.5f) << name;
    }
}

TEST(RecordSourcePosition, PicksOfTheFirstRecordAreSavedAtItsShot)
{
    RoadFixture f;
    f.ui.SetStrict(false);
    Shot shot;
    shot.receivers = {0.0f, 5.0f, 10.0f, 15.0f};
    shot.source = -2.5f;
    CommandContext ctx = f.Context();
    ASSERT_TRUE(OpenDocumentFile(ctx, f.Write("shot.sg2", shot)));
    CParameterSet& p = f.ws.store.Params();
    // Picks on traces 0 and 3.
    p.pickTimes[0] = 4.0f;
    p.pickTimes[3] = 9.0f;
    const std::string out = f.folder.File("picks.vs");
    // The picks are saved as first arrivals.
    EXPECT_EQ(SaveRostrelFile(f.ws, f.ui, out, TraveltimeTextSet::FirstArrivals), 1);
    // Line 3 is the shot line: its position, the pick count and the third value.
    std::istringstream lines(velk::testing::ReadFileText(out));
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(lines, line);
    // The shot line carries -2.5 m, 2 picks and 0.
    EXPECT_EQ(line, "-2.500000 2 0.000000");
}


// A coherence image made by the two-dimensional SPAC of a triangle array, its separations not
// whole hundredths, through every SEG-2 save and, in a new run of the program, every open road.
// A save either writes the image or refuses it and writes nothing; an open either shows the
// image as the session showed it (same coherences, steps, separations, display state and
// drawing) or refuses it with a message and reads nothing.
struct ImageProgram : velk::testing::FileRoad {
    // The profile allows 64 traces and 8192 samples; ws.olvenarLink is reset.
    ImageProgram() : FileRoad("[General]\nMAXTRACES=64\nMAX_SAMPLE=8192\n") { ws.olvenarLink.reset(); }
    const CommandTable table = BuildCommandTable();

    // Runs a command by id through the table, as the menu would.
    int Command(int id)
    {
        CommandContext ctx = Context();
        return RunCommand(table, id, ctx);
    }
    // What the view shows of the record: its display state and the texts drawn but the title.
    std::string Drawing()
    {
        RecordingCanvas canvas;
        RecordPaint paint{canvas, nullptr, false, "", ""};
        DrawRecord(paint, ws);
        std::string out = DescribeDisplayState(ws);
        // The title text containing "Coherence : " is left out; the count of drawing operations
        // closes the description.
        for (const std::string& text : canvas.Texts())
            if (text.find("Coherence : ") == std::string::npos) out += text + "\n";
        return out + FormatC("ops %zu\n", canvas.Ops().size());
    }
};

TEST(CoherenceImageRoads, EverySaveRoadAgainstEveryOpenRoad)
{
    ImageProgram made;
    // A four-point triangle array.
    made.ws.MamGeometry().iGeometry = CMamGeometry::kTriangle4;
    made.ui.AnswerDialog("CArrayGeometryDlg");
    made.ui.AnswerDialog("CMicrotremorArrayDlg");
    // The generated record has 4 traces.
    ASSERT_EQ(GenerateMicrotremorArrayData(made.ws, made.ui, 5u), 4);
    made.ui.AnswerDialog("CArrayGeometryDlg");
    // 2D SPAC turns the record into a coherence image, with dispersion flag 2.
    ASSERT_EQ(made.Command(cmd::kSpac2DRecord), 1);
    ASSERT_EQ(made.ws.store.DispersionFlag(), 2);
    // The session's data, separations and drawing are the reference that every open must
    // reproduce.
    const DataSet session = made.ws.store.current;
    const std::vector<float> separations = made.ws.coherenceSeparations;
    ASSERT_EQ(separations.size(), static_cast<size_t>(session.params.traceCount));
    const std::string drawn = made.Drawing();
    // At least one separation is not a whole number of hundredths, so a road that kept only
    // hundredths would differ.
    ASSERT_TRUE(std::any_of(separations.begin(), separations.end(), [](float metres) {
        return std::fabs(metres * 100.0 - std::round(metres * 100.0)) > 0.01;
    })) << "a separation that is not a whole number of hundredths";

    // The saves: "Save SEG2 file" and File > Save As write the image with its separations; the
    // 32-bit road refuses it before its file dialog.
    auto files = [&] { return std::distance(std::filesystem::directory_iterator(made.folder.Path()), {}); };
    // Entries before the saves, so only the two intended files are counted.
    const auto before = files();
    const std::vector<std::string> saved = {made.folder.File("image.dat"), made.folder.File("image.sg2")};
    made.ui.AnswerFileSave(saved[0]);
    // The first two saves write files; the 32-bit save refuses with its message before any file
    // dialog.
    made.Command(cmd::kSaveSeg2);
    made.ui.AnswerFileSave(saved[1]);
    made.Command(cmd::kFileSaveAs);
    made.ui.ExpectMessage("A coherence image cannot be saved as 32-bit integers: save it with \"Save SEG2 file\".");
    made.Command(cmd::kSaveSeg2Int32);
    EXPECT_EQ(files(), before + 2) << "the 32-bit road writes nothing";
    for (const std::string& path : saved) {
        // Each saved file holds every separation as RECEIVER_LOCATION with nine significant
        // digits.
        const std::string bytes = velk::testing::ReadFileText(path);
        for (float metres : separations)
            EXPECT_NE(bytes.find("RECEIVER_LOCATION " + FormatC("%.9g", static_cast<double>(metres))), std::string::npos)
                << metres;
    }

    using Road = std::function<void(ImageProgram&, const std::string&)>;
    // Four roads that must show the image exactly as the session did.
    const std::vector<std::pair<std::string, Road>> opening = {
        {"Open SEG2 file", [](ImageProgram& run, const std::string& path) {
             run.ui.AnswerFileOpen(path);
             run.Command(cmd::kOpenSeg2);
         }},
        {"File > Open", [](ImageProgram& run, const std::string& path) {
             run.ui.AnswerFileOpen(path);
             run.Command(cmd::kFileOpen);
         }},
        {"recent file", [](ImageProgram& run, const std::string& path) {
             // The path becomes recent entry 0, which is then opened.
             run.recent.Add(path);
             CommandContext ctx = run.Context();
             OnOpenRecentFile(ctx, 0);
         }},
        {"command line", [](ImageProgram& run, const std::string& path) {
             CommandContext ctx = run.Context();
             OpenDocumentFile(ctx, path);
         }},
    };
    const std::string refusal =
        " The file holds a coherence image, not waveforms: open it with \"Open SEG2 file\".\n\n The data was not changed.";
    // Three option roads that must refuse the image with the same message and load nothing.
    const std::vector<std::pair<std::string, Road>> refusing = {
        {"Open SEG2 file(20bit float)", [&](ImageProgram& run, const std::string& path) {
             run.ui.AnswerFileOpen(path);
             run.ui.ExpectMessage(refusal);
             run.Command(cmd::kOpenSeg2Packed20);
         }},
        {"Open SEG2 file (with sample skip)", [&](ImageProgram& run, const std::string& path) {
             // The skip dialog takes its default before the file dialog.
             run.ui.AnswerDialog("CSampleSkipDlg");
             run.ui.AnswerFileOpen(path);
             run.ui.ExpectMessage(refusal);
             run.Command(cmd::kOpenSeg2WithSkip);
         }},
        {"Open Seg2 file (float data)", [&](ImageProgram& run, const std::string& path) {
             run.ui.AnswerFileOpen(path);
             run.ui.ExpectMessage(refusal);
             run.Command(cmd::kOpenSeg2Float);
         }},
    };
    for (const std::string& path : saved) {
        for (const auto& [name, open] : opening) {
            // Failure output names the road and the file.
            SCOPED_TRACE(name + " of " + FileNameOf(path));
            // A fresh program for each road, like a new run.
            ImageProgram run;
            open(run, path);
            // The scripted calls must all have been used, with no others.
            ASSERT_TRUE(run.ui.VerifyAndClear());
            ASSERT_EQ(run.ws.store.TraceCount(), session.params.traceCount);
            EXPECT_EQ(run.ws.store.DispersionFlag(), 2);
            EXPECT_EQ(run.ws.store.dataKind(), kComplexShowReal);
            EXPECT_EQ(run.ws.coherenceDimension, 2);
            EXPECT_EQ(run.ws.coherenceSeparations, separations);
            EXPECT_EQ(run.ws.store.Params().sampleInterval, session.params.sampleInterval);
            for (int k = 0; k < session.params.traceCount; ++k) {
                EXPECT_EQ(run.H(k).receiverHundredths, session.headers[static_cast<size_t>(k)].receiverHundredths);
                // Every coherence value and every receiver must match exactly.
                for (int j = 0; j < session.params.samplesPerTrace; ++j)
                    ASSERT_EQ(run.S(k, j), session.rows[k][j]) << k << " " << j;
            }
            // The same display state, the same texts and the same count of drawing operations.
            EXPECT_EQ(run.Drawing(), drawn);
            EXPECT_EQ(run.doc.Path(), path);
        }
        for (const auto& [name, open] : refusing) {
            SCOPED_TRACE(name + " of " + FileNameOf(path));
            ImageProgram run;
            open(run, path);
            ASSERT_TRUE(run.ui.VerifyAndClear());
            // Nothing was loaded at all.
            EXPECT_EQ(run.ws.store.loadCounter, 0);
            EXPECT_EQ(run.ws.store.TraceCount(), 0);
        }
    }

    // File > Open cannot append the image to a shot on show: the shot stays.
    ImageProgram run;
    // A two-trace shot goes on show first, then the image is offered for append through File >
    // Open.
    Shot shot;
    shot.receivers = {0.0f, 5.0f};
    const std::string shotPath = run.folder.File("shot.sg2");
    ASSERT_TRUE(shot.Write(shotPath));
    // Non-strict only for the shot's open; strictness returns for the refused append.
    run.ui.SetStrict(false);
    CommandContext ctx = run.Context();
    ASSERT_TRUE(OpenDocumentFile(ctx, shotPath));
    run.ui.SetStrict(true);
    run.ui.AnswerFileOpen(saved[1]);
    run.ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    run.ui.ExpectMessage("The file holds a coherence image: it cannot be added to the traces shown.\n\n The data was not changed.");
    EXPECT_EQ(run.Command(cmd::kFileOpen), 0);
    EXPECT_EQ(run.ws.store.TraceCount(), 2);
    // The shot stays on show: no image, and the same path.
    EXPECT_EQ(run.ws.store.DispersionFlag(), 0);
    EXPECT_EQ(run.doc.Path(), shotPath);
}

}  // namespace
}  // namespace velk
