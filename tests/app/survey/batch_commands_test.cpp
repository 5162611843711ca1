// The batches and the appends run headless on files of a temporary folder.

#include "app/survey/batch_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/formats/file_road_fixture.h"
#include "app/survey/automatic_processing.h"
#include "app/survey/file_list_commands.h"
#include "dsp/fixture.h"
#include "formats/eight_header.h"
#include "formats/file_roads.h"
#include "formats/load_target.h"
#include "formats/seg2.h"
#include "platform/byte_io.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "tests/formats/import_fixtures.h"

namespace velk {
namespace {

using testing::FileRoad;

// Runs batch and append commands headless through the file-road fixture. Optional profile text
// lets a subclass shrink the store.
class Batch : public ::testing::Test, public FileRoad {
protected:
    explicit Batch(const std::string& profileText = "") : FileRoad(profileText) {}
    int Do(int (*command)(CommandContext&)) { return FileRoad::Run(command); }

    // A SEG-2 float file of n traces: receiver i x 100, sample k of trace i = i + k / 4; with a
    // latitude the extended records carry it.
    std::string WriteSeg2(const std::string& name, int n, int samples = 16, float latitude = -1000.0f)
    {
        Matrix2D<float> rows(0, n - 1, 0, samples - 1);
        std::vector<CTraceHeader> headers(static_cast<size_t>(n));
        std::vector<CTraceHeaderEx> records(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            headers[static_cast<size_t>(i)].Set(i + 1, i * 100, 0, 1, 7, 0.0f, 500.0f, samples);
            records[static_cast<size_t>(i)].latitude = latitude;
            records[static_cast<size_t>(i)].longitude = latitude;
            for (int k = 0; k < samples; ++k) rows[i][k] = static_cast<float>(i) + 0.25f * static_cast<float>(k);
        }
        ByteSink sink;
        EXPECT_TRUE(velk::WriteSeg2(sink, rows, headers, n, 4, 1.0f, records).ok);
        const std::string path = folder.File(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(sink.Bytes().data()), static_cast<std::streamsize>(sink.Bytes().size()));
        return path;
    }

    // A written output read back by the program's readers.
    struct Back {
        int traces = 0;
        std::unique_ptr<LoadTarget> target;
        const CTraceHeader& H(int i) const { return target->HeaderAt(i); }
        float S(int i, int k) const { return target->RowIfAny(i)[static_cast<size_t>(k)]; }
    };
    // Reads an output through the program's own type-based reader with a silent host, returning
    // the trace count next to the loaded target.
    Back ReadBack(const std::string& path)
    {
        NullUiHost quiet;
        FormatContext ctx{quiet, -1, NullLog()};
        Back b;
        b.target = std::make_unique<LoadTarget>(0, 128, 8192, 4100);
        b.traces = BatchReadByType(path, *b.target, ctx);
        return b;
    }

    // The user's record: two traces and one undo level, to prove the batches leave it alone.
    void LoadUserRecord()
    {
        WaveformStore& s = ws.store;
        s.Params().traceCount = 2;
        s.current.rows[1][3] = 42.0f;
        s.current.headers[1].receiverHundredths = 1234;
        s.PushUndo();
    }
    // Sample 0 of a third trace must still be 0, so no batch output leaked into the store.
    void ExpectUserRecordKept()
    {
        EXPECT_EQ(ws.store.TraceCount(), 2);
        EXPECT_EQ(ws.store.undoDepth, 1);
        EXPECT_EQ(S(1, 3), 42.0f);
        EXPECT_EQ(H(1).receiverHundredths, 1234);
        EXPECT_EQ(S(2, 0), 0.0f);
    }
};

// Each output name replaces the file's own extension with the key and the output type: 0 keeps
// .sg2, 1 gives .8hd. Dots in folder names are not taken as extensions. A name ending in a
// separator, an unknown extension such as .txt, or a trailing .bak gives an empty name.
TEST(BatchNames, ExtensionsEndTheFileName)
{
    struct Case {
        std::string got, want;
    } cases[] = {
        {BatchOutputName("/d/a.b/x.sg2", "_key", 0), "/d/a.b/x_key.sg2"},
        {BatchOutputName("C:\\a.b\\x.sg2", "_key", 0), "C:\\a.b\\x_key.sg2"},
        {BatchOutputName("/d/run.dat/S1.dat", "_key", 1), "/d/run.dat/S1_key.8hd"},
        {BatchOutputName("/d/t.ORG", "_key", 1), "/d/t_key.8hd"},
        {BatchReadFile("/d/r.8hd", "_ccg"), "/d/r_ccg.sg2"},
        {BatchBandPassName("/d/line1.dat", "_BPF"), "/d/line1_BPF.8hd"},
        {BatchBandPassName("/d/run.dat/", "_BPF"), ""},
        {BatchOutputName("/d/notes.txt", "_key", 0), ""},
        {BatchOutputName("/d/x.dat.bak", "_key", 0), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Both output formats. In the queue, a.dat is keyed with first receiver 1, interval 2.5 and source
// −3.5. Then s2 is refused 30 traces and mended to 2 with 20 samples. The unknown file is skipped
// without a dialog, s3's dialog is cancelled, and the empty file yields no traces.
TEST_F(Batch, KeysByDialogBoxAreWrittenAndTheRecordIsKept)
{
    LoadUserRecord();
    const std::string a = WriteSeg2("s1.dat", 3);
    const std::string b = WriteSeg2("s2.sg2", 3);
    const std::string c = WriteSeg2("s3.dat", 3);
    const std::string empty = folder.File("e.dat");
    std::ofstream(empty).put('\n');
    const std::string unknown = folder.File("notes.txt");
    for (const char* format : {"8 header", "Seg2"}) {
        const std::string ext = format[0] == '8' ? ".8hd" : ".sg2";
        ui.AnswerDialog("CBatchDlg", {{"Output file", format}});
        ui.AnswerFilesOpen({a, b, unknown, c, empty});
        ui.AnswerDialog("CTraceHeaderKeyDlg", {{"First receiver", "1"}, {"Receiver interval", "2.5"}, {"Source", "-3.5"}});
        // The message gives the file's index in the list (1) and the traces written (3), followed
        // by the output path.
        ui.ExpectMessage(" 1 3 " + folder.File("s1_key") + ext);
        ui.AnswerDialog("CTraceHeaderKeyDlg", {{"Number of traces", "30"}});
        ui.ExpectMessage("The number of traces must be between 1 and 3 !");
        // The re-shown dialog still holds the previous file's source, −3.5, and accepts the mended
        // count and length.
        ui.AnswerDialogWith("CTraceHeaderKeyDlg", [](DialogRequest& r) {
            // The source stays from the file before; the refused count comes back to be mended.
            EXPECT_EQ(r.Find("Source")->Text(), "-3.5");
            EXPECT_EQ(r.SetFromText("Number of traces", "2"), "");
            EXPECT_EQ(r.SetFromText("Data length", "20"), "");
            return true;
        });
        ui.ExpectMessage(" 2 2 " + folder.File("s2_key") + ext);
        ui.CancelDialog("CTraceHeaderKeyDlg");
        // Lenient only while the empty file's reader speaks, then strict again for the checks.
        ui.SetStrict(false);  // the empty file's reader messages
        EXPECT_EQ(Do(BatchSourceReceiverLocations), 0);
        ui.SetStrict(true);
        ExpectUserRecordKept();

        Back one = ReadBack(folder.File("s1_key") + ext);
        ASSERT_EQ(one.traces, 3);
        // Receivers 1, 3.5 and 6 m come out as 100, 350 and 600 hundredths, the source −3.5 m as
        // −350, and sample values pass through unchanged.
        EXPECT_EQ(one.H(0).receiverHundredths, 100);
        EXPECT_EQ(one.H(1).receiverHundredths, 350);
        EXPECT_EQ(one.H(2).receiverHundredths, 600);
        EXPECT_EQ(one.H(2).sourceHundredths, -350);
        EXPECT_EQ(one.S(2, 3), 2.75f);
        Back two = ReadBack(folder.File("s2_key") + ext);
        ASSERT_EQ(two.traces, 2);
        // A data length of 20 beyond the file's 16 samples pads with zeros: sample 15 keeps 1 +
        // 15/4 = 4.75, sample 19 is 0.
        EXPECT_EQ(two.H(1).samples, 20);
        EXPECT_EQ(two.S(1, 15), 4.75f);
        EXPECT_EQ(two.S(1, 19), 0.0f);
        // Each file logs an index-and-path line, and each skip adds a second line under the same
        // index with its reason.
        EXPECT_EQ(Log().Text("multi_select.txt"),
                  "0 : " + a + " \n1 : " + b + " \n2 : " + unknown + " \n2 : no output name for this file type, skipped \n" +
                      "3 : " + c + " \n3 : cancelled, skipped \n4 : " + empty + " \n4 : no trace read, skipped \n");
    }
}

// Key-file lines give each output trace's file trace, receiver and component. The dialog is
// prefilled from them: 500 and 900 hundredths give first receiver 5 and interval 4.
TEST_F(Batch, KeysFromAKeyFileRelabelAndReorder)
{
    LoadUserRecord();
    const std::string a = WriteSeg2("k1.dat", 3);
    const std::string one = WriteSeg2("k2.dat", 1);
    const std::string key = folder.File("keys.txt");
    testing::WriteFileText(key, "3 500 0 1 0 0\n1 900 0 2 0 0\n");
    ui.AnswerDialog("CBatchDlg", {{"Key", "By key file"}});
    ui.AnswerFilesOpen({a, one});
    ui.AnswerFileOpen(key);
    ui.AnswerDialogWith("CTraceHeaderKeyDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("First receiver")->Text(), "5");
        EXPECT_EQ(r.Find("Receiver interval")->Text(), "4");
        return r.SetFromText("Source", "12").empty();
    });
    // k1 writes 2 traces, as many as the key file has lines.
    ui.ExpectMessage(" 1 2 " + folder.File("k1_key.8hd"));
    // One trace: the interval of the file before stays.
    ui.AnswerDialogWith("CTraceHeaderKeyDlg", [](DialogRequest& r) {
        EXPECT_EQ(r.Find("Receiver interval")->Text(), "4");
        EXPECT_EQ(r.Find("Source")->Text(), "12");
        return true;
    });
    ui.ExpectMessage(" 2 1 " + folder.File("k2_key.8hd"));
    EXPECT_EQ(Do(BatchSourceReceiverLocations), 0);
    ExpectUserRecordKept();
    Back b = ReadBack(folder.File("k1_key.8hd"));
    ASSERT_EQ(b.traces, 2);
    EXPECT_EQ(b.H(0).receiverHundredths, 500);
    // The first output trace is trace 3 of the file, whose first sample is 2, relabelled at 500.
    // The second is trace 1 at 900, with component 2 from the key line and source 12 m, shown as
    // 1200.
    EXPECT_EQ(b.S(0, 0), 2.0f);  // trace 3 of the file
    EXPECT_EQ(b.H(1).receiverHundredths, 900);
    EXPECT_EQ(b.H(1).component, 2);
    EXPECT_EQ(b.H(1).sourceHundredths, 1200);
}

// Three traces, each generated from a seed, a length and an interval in ms (times 1000 for µs)
// read from the reference fixture. The batch output must match the reference to 1e-5 of each
// trace's peak.
TEST_F(Batch, BandPassMatchesTheReference)
{
    LoadUserRecord();
    const dsptest::Fixture fx("batch.txt");
    const int traces = 3;
    Matrix2D<float> rows(0, traces - 1, 0, 99);
    std::vector<CTraceHeader> headers(traces);
    for (int c = 0; c < traces; ++c) {
        const std::vector<double> args = fx.Get("trace_args_" + std::to_string(c));
        const int n = static_cast<int>(args[1]);
        const std::vector<double> x = dsptest::SignalLcg(static_cast<uint32_t>(args[0]), static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) rows[c][k] = static_cast<float>(x[static_cast<size_t>(k)]);
        headers[static_cast<size_t>(c)].Set(c + 1, c * 100, 0, 1, 1, 0.0f, static_cast<float>(args[2] * 1000.0), n);
    }
    const std::string in = folder.File("line1.dat");
    ASSERT_TRUE(WriteSeg2File(in, rows, headers, traces, 4, 1.0f).ok);
    const std::string bad = folder.File("line2.8hd");
    // The second file, line2.8hd, has a zero sampling interval on its one trace. It is refused
    // with a message while the batch goes on to line1.
    headers[0].intervalUs = 0.0f;
    ASSERT_TRUE(WriteEightHeaderFile(bad, rows, headers, 1).ok);

    ws.settings.bpfLowCut = static_cast<float>(fx.Get("cuts")[0]);
    ws.settings.bpfHighCut = static_cast<float>(fx.Get("cuts")[1]);
    ui.AnswerFilesOpen({bad, in});
    // Cancelling the band-pass dialog keeps the corners from the settings and still runs the
    // batch.
    ui.CancelDialog("CBandPassDlg");  // the kept corners, and the batch runs
    ui.ExpectMessage("The sampling time of this record is not valid.");
    ui.ExpectMessage("BPF has been finished !");
    EXPECT_EQ(Do(BatchBandPassCommand), 0);
    ExpectUserRecordKept();
    Back out = ReadBack(folder.File("line1_BPF.8hd"));
    ASSERT_EQ(out.traces, traces);
    for (int c = 0; c < traces; ++c) {
        const std::vector<double>& want = fx.Get("trace_" + std::to_string(c));
        const double peak = dsptest::MaxAbs(want);
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(out.S(c, static_cast<int>(k)), want[k], 1e-5 * peak);
    }

    // Overlapping tapers stop the batch; the end message still comes.
    ws.settings.bpfLowCut = 50.0f;
    ui.AnswerFilesOpen({in});
    ui.AnswerDialog("CBandPassDlg");
    ui.ExpectMessage("Wrong filter parameters !");
    ui.ExpectMessage("BPF has been finished !");
    EXPECT_EQ(Do(BatchBandPassCommand), 0);
}

// An output that cannot be written says why, in the interface language, and the batch goes on
// to its end.
TEST_F(Batch, AnOutputThatCannotBeWrittenSaysWhy)
{
    // One trace of 64 samples. Its output name, line1_BPF.8hd, is taken by a folder, so the write
    // must fail.
    Matrix2D<float> rows(0, 0, 0, 63);
    std::vector<CTraceHeader> headers(1);
    headers[0].Set(1, 0, 0, 1, 1, 0.0f, 1000.0f, 64);
    const std::string in = folder.File("line1.dat");
    ASSERT_TRUE(WriteSeg2File(in, rows, headers, 1, 4, 1.0f).ok);
    const std::string out = folder.File("line1_BPF.8hd");
    std::filesystem::create_directory(out);  // a folder where the output goes
    ws.settings.bpfLowCut = 5.0f;
    ws.settings.bpfHighCut = 100.0f;
    // The same failure in English (−1) and Japanese (1). The message carries the output path and
    // the reason, and the end message follows in the same language. The folder is left in place.
    for (const auto& [language, says] :
         {std::pair{-1, "The file %s could not be written !\nA folder of that name is in the way."},
          std::pair{1, "ファイル %s を書き込めませんでした !\n同じ名前のフォルダがあります。"}}) {
        ws.startup.language = language;
        ui.AnswerFilesOpen({in});
        ui.AnswerDialog("CBandPassDlg");
        ui.ExpectMessage(FormatC(says, out.c_str()));
        ui.ExpectMessage(Msg(language, "BPF has been finished !", "BPF が終了しました !"));
        Do(BatchBandPassCommand);
        EXPECT_TRUE(ui.VerifyAndClear());
    }
    EXPECT_TRUE(std::filesystem::is_directory(out));
}

TEST_F(Batch, BandPassShowsTraceProgressOnlyForLongTransforms)
{
    // Records every transient text with its position, to show which progress lines appear and
    // where.
    struct View : ViewSurface {
        void Repaint() override {}
        void ShowTransientText(const std::string& text, LPoint at) override { texts.push_back({text, at.x, at.y}); }
        std::vector<std::tuple<std::string, int, int>> texts;
    } view;
    // 2048 samples shows no per-trace progress; 2049 samples shows one line per trace at 10,−68.
    // Each finished file gets a count line at 10,−18.
    const std::string shortFile = WriteSeg2("a1.dat", 2, 2048);
    const std::string longFile = WriteSeg2("a2.dat", 2, 2049);
    ui.AnswerFilesOpen({shortFile, longFile});
    ui.AnswerDialog("CBandPassDlg", {{"Low-cut freq.", "5"}, {"High-cut freq.", "100"}});
    ui.ExpectMessage("BPF has been finished !");
    CommandContext c = Context();
    c.view = &view;
    BatchBandPassCommand(c);
    using T = std::tuple<std::string, int, int>;
    EXPECT_EQ(view.texts, (std::vector<T>{T{"1 files have been bandpassed !", 10, -18},
                                          T{" BPF calculation : trace = 1 ", 10, -68},
                                          T{" BPF calculation : trace = 2 ", 10, -68},
                                          T{"2 files have been bandpassed !", 10, -18}}));
    // The low cut typed in the dialog is kept in the settings.
    EXPECT_EQ(ws.settings.bpfLowCut, 5.0f);
}

TEST_F(Batch, AppendedFilesGetComponentsAndPositions)
{
    // The files are given out of name order, with a one-trace station file whose extended records
    // carry a latitude of 35.5.
    const std::string f1 = WriteSeg2("c1.sg2", 2);
    const std::string f2 = WriteSeg2("c2.sg2", 2);
    const std::string f3 = WriteSeg2("c3.sg2", 2);
    const std::string station = WriteSeg2("st_0042.sg2", 1, 16, 35.5f);
    ui.AnswerFilesOpen({f3, f1, f2, station});
    // With No, components are assigned by the command instead of read from the headers, which all
    // hold 7. The c files get 1 to 3 and the station gets 4.
    ui.ExpectMessage("Use receiver component in trace header ?", MsgButtons::YesNo, MsgResult::No);
    ui.ExpectMessage("4 files have been appended !");
    EXPECT_EQ(Do(AppendSelectedFilesCommand), 1);
    // 3 × 2 + 1 = 7 traces, sorted by receiver: three at 0, three at 100, then the station at 42 m
    // (4200). One undo level is pushed.
    ASSERT_EQ(ws.store.TraceCount(), 7);
    EXPECT_EQ(ws.survey.appendFiles, 1);
    // Sorted by receiver: 0, 0, 0, 100, 100, 100, then the station at 42 m.
    const int components[] = {1, 2, 3, 1, 2, 3, 4};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(H(i).component, components[i]) << i;
    EXPECT_EQ(H(6).receiverHundredths, 4200);
    EXPECT_EQ(ws.store.undoDepth, 1);
}

// A profile allowing 64 traces, so a third 24-trace file cannot fit.
class SmallStore : public Batch {
protected:
    SmallStore() : Batch("[General]\nMAXTRACES=64\n") {}
};

TEST_F(SmallStore, AFileThatDoesNotFitIsNotRead)
{
    // 24 + 24 = 48 traces fit. A third file would make 72, above 64, so it is refused with the
    // too-large message and 2 files are appended.
    const std::string a = WriteSeg2("f1.dat", 24);
    const std::string b = WriteSeg2("f2.dat", 24);
    const std::string c = WriteSeg2("f3.dat", 24);
    ui.AnswerFilesOpen({a, b, c});
    ui.ExpectMessage("Use receiver component in trace header ?", MsgButtons::YesNo, MsgResult::Yes);
    ui.ExpectMessage(RecordTooLargeMessage(-1, 64, 4100));
    ui.ExpectMessage("2 files have been appended !");
    EXPECT_EQ(Do(AppendSelectedFilesCommand), 1);
    EXPECT_EQ(ws.store.TraceCount(), 48);
    // Answering Yes keeps the header's component 7.
    EXPECT_EQ(H(0).component, 7);
}

TEST_F(Batch, AFolderSkipsUnknownFilesAndFeedsStations)
{
    // One two-trace record, one text file of no known type, and a station text file of one trace
    // with 8 counts: 2 + 1 = 3 traces, and the strong-motion flag is raised.
    WriteSeg2("b1.dat", 2);
    testing::WriteFileText(folder.File("readme.txt"), "not a record\n");
    namespace fx = testing::importfixture;
    fx::StationText station;
    station.code = "KNG001";
    station.counts = {1, 2, 3, 4, 5, 6, 7, 8};
    station.frequency = 8;
    testing::WriteFileText(folder.File("KNG001.EW"), fx::StationTextFile(station));
    ui.AnswerFolder(folder.Path());
    ui.ExpectMessage("Use receiver component in trace header ?", MsgButtons::YesNo, MsgResult::Yes);
    ui.SetStrict(false);  // what the station reader may say of its text
    Do(AppendFolderCommand);
    ui.SetStrict(true);
    EXPECT_EQ(ui.Messages().back(), "2 files have been appended !");
    EXPECT_EQ(ws.store.TraceCount(), 3);
    EXPECT_EQ(ws.strongMotionFlag, 1);
    // The log is written into the chosen folder, not through the working folder's sink.
    EXPECT_EQ(Log().Text("multi_select.txt"), "");
    // The log in the chosen folder marks readme.txt with −1 and b1.dat with 0.
    const std::string log = testing::ReadFileText(folder.File("multi_select.txt"));
    EXPECT_NE(log.find("readme.txt -1 \n"), std::string::npos);
    EXPECT_NE(log.find("b1.dat 0 \n"), std::string::npos);
}

// Every folder chooser ("Append files (select a folder)", "Make file list(select a folder)", the
// automatic processing's watched folder) is titled "フォルダの選択" and opens on a folder: the one
// of the record on show, else the working folder, never on the toolkit's recent places.
TEST_F(Batch, EveryFolderChooserOpensInTheFolderOfTheRecordOnShow)
{
    // The record lives in a subfolder, so its folder differs from the working folder.
    std::filesystem::create_directory(folder.File("line2"));
    const std::string shot = WriteSeg2("line2/s1.sg2", 2);
    const CommandTable table = BuildCommandTable();
    // The first pass has no record on show, so the chooser opens on the working folder. The second
    // loads the record, then clears the recorded calls so that only the chooser call is checked.
    for (const bool onShow : {false, true}) {
        if (onShow) {
            ui.SetStrict(false);
            ASSERT_TRUE(doc.LoadRecord(ws, shot, ui));
            ui.SetStrict(true);
            ui.ClearCalls();
        }
        for (const int id : {cmd::kAppendFolder, cmd::kMakeFileListFromFolder, cmd::kAutomaticShowLastFile}) {
            // Each command's chooser is cancelled, so nothing runs beyond the question.
            ui.CancelFolder();
            CommandContext ctx = Context();
            RunCommand(table, id, ctx);
            ASSERT_TRUE(ui.VerifyAndClear()) << id;
            const UiCall& call = ui.Calls().back();
            EXPECT_EQ(call.text, "フォルダの選択") << id;
            EXPECT_EQ(call.folder.initialFolder, onShow ? folder.File("line2") : folder.Path()) << id << " " << onShow;
        }
    }
}

}  // namespace
}  // namespace velk
