// The memory-recorder and text/binary import commands headless over the scripted UiHost: the
// roads of each family with their set-ups, the key-file rebuild and input gain, the writes with
// a failing one, Brevik's side files, the Perrow files and their rule, the menu rows.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/formats/document.h"
#include "app/formats/memory_recorder_commands.h"
#include "platform/recent_files.h"
#include "app/formats/text_import_commands.h"
#include "app/workspace.h"
#include "formats/memory_recorder.h"
#include "formats/text_imports.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "tests/formats/import_fixtures.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

namespace fx = velk::testing::importfixture;
using velk::testing::ReadFileBytes;
using velk::testing::TempFolder;

// The profile sets MAXTRACES=16 and MAX_SAMPLE=64.
struct ImportFixture {
    ImportFixture() : profile(Profile::FromText("[General]\nMAXTRACES=16\nMAX_SAMPLE=64\n")), ws(profile, ui), doc(ws)
    {
        ws.startup.language = -1;
        // Shares the fixture's log, so tests can read the side files a command writes through
        // diagnostics with log->Text(name).
        ws.diagnostics = log;
        ws.InitForView(folder.Path());
        RegisterFileFormats(doc.Formats());
    }
    // No frame is passed here, unlike FileRoad's context.
    CommandContext Context() { return CommandContext{ws, ui, doc, recent, nullptr, nullptr}; }
    std::string Put(const std::string& name, const fx::Bytes& bytes)
    {
        velk::testing::WriteFileBytes(folder.File(name), bytes);
        return folder.File(name);
    }
    std::string Put(const std::string& name, const std::string& text) { return Put(name, fx::ToBytes(text)); }
    // Dispatches by id through the table built for the fixture, the same road as a menu command.
    int Run(int id)
    {
        CommandContext ctx = Context();
        return RunCommand(table, id, ctx);
    }
    // An 8840 record of `channels` channels of 4 samples, channel c holding code 2048 + c + 1.
    int Load8840(int channels)
    {
        fx::Hioki8840 h;
        // Flags are 16 characters: channels '1's, then '0's. For 2 channels that gives
        // "1100000000000000". More than 16 channels makes the size_t subtraction wrap.
        h.flags = std::string(static_cast<size_t>(channels), '1') + std::string(16 - static_cast<size_t>(channels), '0');
        h.ranges.assign(static_cast<size_t>(channels), "80");
        h.units.assign(static_cast<size_t>(channels), "mV");
        // Channel c holds code 2049 + c, one more than 2048 + c.
        for (int c = 0; c < channels; ++c) h.codes.push_back(std::vector<uint16_t>(4, static_cast<uint16_t>(2049 + c)));
        ui.AnswerFileOpen(Put("rec.mem", fx::Hioki8840File(h)));
        // The scripted host is given every dialog answer and expected message before the command
        // runs.
        ui.ExpectAnyMessage();  // the summary
        return Run(cmd::kOpenHioki8840);
    }
    float Sample(int i, int j) const { return ws.store.current.rows[i][j]; }
    const CTraceHeader& H(int i) const { return ws.store.current.headers[static_cast<size_t>(i)]; }

    TempFolder folder;
    ScriptedUiHost ui;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    Profile profile;
    Workspace ws;
    CVelkarineDoc doc;
    RecentFileList recent;
    CommandTable table = BuildCommandTable();
};

TEST(MemoryRecorderRoads, Open8840WithTheGenericSetUp)
{
    ImportFixture f;
    ASSERT_EQ(f.Load8840(2), 1);
    EXPECT_EQ(f.ui.Messages().back(), " Number of trace = 2 \n Sampling time = 0.001000 \n Number of sample = 4 ");
    EXPECT_EQ(f.ws.store.TraceCount(), 2);
    EXPECT_EQ(f.H(1), (CTraceHeader{1, 200, 0, 1, 1, 0.0f, 1.0f, 4}));
    // Channel 1 holds code 2050, which is 2 above 2048. Times the range 80 and 0.0000125, that
    // gives 2 * 80 * 0.0000125 = 0.002.
    EXPECT_FLOAT_EQ(f.Sample(1, 0), static_cast<float>(2 * 80 * 0.0000125));
    EXPECT_EQ(f.ws.store.Params().plotscale, 100.0f);
    EXPECT_EQ(f.ws.store.Params().hscale, 50.0f);
    // The imported file has no writer: the document is untitled and keeps the file's name.
    EXPECT_EQ(f.doc.Path(), "");
    EXPECT_EQ(f.doc.currentFileName, "rec.mem");
}

TEST(MemoryRecorderRoads, Open8826AskingForTheHeaderCount)
{
    ImportFixture f;
    fx::Hioki8826 h;
    h.samples = {{1, 2, 3}, {4, 5, 6}};
    const std::string path = f.Put("rec.826", fx::Hioki8826File(h));
    f.ui.AnswerFileOpen(path);
    // The first run cancels the header-count dialog. It must return 0 and load nothing, and the
    // second run answers it with its defaults.
    f.ui.CancelDialog(CHeaderCountDlg::kClass);
    EXPECT_EQ(f.Run(cmd::kOpenHioki8826), 0);
    EXPECT_EQ(f.ws.store.TraceCount(), 0);

    f.ui.AnswerFileOpen(path);
    f.ui.AnswerDialog(CHeaderCountDlg::kClass);
    f.ui.ExpectAnyMessage();
    ASSERT_EQ(f.Run(cmd::kOpenHioki8826), 1);
    EXPECT_EQ(f.ws.store.TraceCount(), 2);
    // With the dialog defaults, the two traces scale by different factors per code: 500 for trace
    // 1 and 5000 for trace 0.
    EXPECT_FLOAT_EQ(f.Sample(1, 2), static_cast<float>(6 * 500 * 0.0000125));
    EXPECT_FLOAT_EQ(f.Sample(0, 2), static_cast<float>(3 * 5000 * 0.0000125));
}

TEST(MemoryRecorderRoads, KeyFilesRebuildTracesFromChannelsAndShowThemAll)
{
    ImportFixture f;
    ASSERT_EQ(f.Load8840(4), 1);
    const float channel3 = f.Sample(2, 0);
    const int curves = f.ws.display.showTraveltimeCurves;
    // Both keys take channel 3, which is row 2 of the record. Receiver 500 gets factor 2.0 and
    // receiver 100 gets factor 1.0. Sorting by receiver puts the 1.0 copy first, so row 1 is twice
    // the channel.
    f.ui.AnswerFileOpen(f.Put("keys.txt", "3 500 0 0 0 2.0\n3 100 0 0 0 1.0\n"));
    ASSERT_EQ(f.Run(cmd::kOpenMemoryRecorderKeyFile), 1);
    EXPECT_EQ(f.ws.store.TraceCount(), 2);
    EXPECT_EQ(f.H(0).receiverHundredths, 100);  // sorted by receiver
    EXPECT_EQ(f.Sample(0, 0), channel3);
    EXPECT_EQ(f.Sample(1, 0), 2.0f * channel3);
    EXPECT_FLOAT_EQ(f.ws.store.Params().traceMaxima[1], 2.0f * channel3);
    EXPECT_FLOAT_EQ(f.H(1).intervalUs, 1.01f);
    // Loading keys negates the travel-time curve toggle.
    EXPECT_EQ(f.ws.display.showTraveltimeCurves, -curves);

    // Keys that make more traces than the record had show them all, from the first.
    f.ws.store.Params().tracesShown = 1;
    f.ws.display.firstTraceShown = 1;
    f.ui.AnswerFileOpen(f.Put("more.txt", "1 100 0 1 0 0\n1 200 0 1 0 0\n2 300 0 1 0 0\n2 400 0 1 0 0\n"));
    ASSERT_EQ(f.Run(cmd::kOpenKeyFile), 1);
    EXPECT_EQ(f.ws.store.TraceCount(), 4);
    EXPECT_EQ(f.ws.store.Params().tracesShown, 4);
    EXPECT_EQ(f.ws.display.firstTraceShown, 0);

    // A key file that names no channel of the record changes nothing.
    f.ui.AnswerFileOpen(f.Put("none.txt", "9 500 0 0 0 1\n"));
    f.ui.ExpectMessage("The key file names no channel of the record ! \n The data was not changed.");
    EXPECT_EQ(f.Run(cmd::kOpenKeyFile), 0);
    EXPECT_EQ(f.ws.store.TraceCount(), 4);
}

TEST(MemoryRecorderRoads, InputGainOfTheFirstEightChannels)
{
    ImportFixture f;
    ASSERT_EQ(f.Load8840(10), 1);
    const float second = f.Sample(1, 0), ninth = f.Sample(8, 0);
    // Only Gain2 and Gain8 are answered, so rows 1 and 7 change. Row 8, the ninth channel, lies
    // outside the first eight and keeps its value.
    f.ui.AnswerDialog(CInputGainDlg::kClass, {{"Gain2", "2.0"}, {"Gain8", "0"}});
    ASSERT_EQ(f.Run(cmd::kInputGain), 1);
    EXPECT_EQ(f.Sample(1, 0), 2.0f * second);
    EXPECT_EQ(f.Sample(7, 0), 0.0f);
    EXPECT_EQ(f.Sample(8, 0), ninth);
    EXPECT_FLOAT_EQ(f.ws.store.Params().traceMaxima[1], 2.0f * second);
}

TEST(TextImportRoads, TextColumnsWithTheCommonSetUp)
{
    ImportFixture f;
    f.ui.AnswerFileOpen(f.Put("cols.txt", fx::Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
    // Ten numbers at 4 samples a trace make 2 traces, 1..4 and 5..8, so trace 1 sample 3 is 8. The
    // 0.5 ms interval becomes 500 µs, and the shown time is 4 * 0.5 = 2.0.
    f.ui.AnswerDialog(CReadTextFormatDlg::kClass, {{"Samples", "4"}, {"SamplingTime", "0.5"}});
    f.ui.ExpectMessage(" Number of trace = 2 \n Sampling time = 0.500000 \n Number of sample = 4 ");
    ASSERT_EQ(f.Run(cmd::kOpenTextData), 1);
    EXPECT_EQ(f.H(1), (CTraceHeader{2, 200, 0, 1, 1, 1.0f, 500.0f, 4}));
    EXPECT_EQ(f.Sample(1, 3), 8.0f);
    EXPECT_EQ(f.ws.store.Params().plotscale, 50.0f);
    EXPECT_EQ(f.ws.store.Params().hscale, 25.0f);
    EXPECT_EQ(f.ws.display.firstReceiver, 1.0f);
    EXPECT_EQ(f.ws.display.lastReceiver, 1.0f);
    EXPECT_FLOAT_EQ(f.ws.store.Params().shownTime, 2.0f);
}

TEST(TextImportRoads, BinaryThroughTheOperationsHolder)
{
    ImportFixture f;
    f.ui.AnswerFileOpen(f.Put("dump.bin", fx::Int32Words({1, 2, 3, 4, 5, 6, 7})));
    // Seven 32-bit words are 28 bytes.
    f.ui.ExpectMessage("28 7");
    // The format dialog comes pre-filled with 7 samples and 10 as the sampling time. Answering 2
    // samples splits the seven words into 3 traces of 2, so trace 2 sample 1 is 6.
    f.ui.AnswerDialogWith(CReadTextFormatDlg::kClass, [](DialogRequest& request) {
        EXPECT_EQ(request.Find("Samples")->Text(), "7");
        EXPECT_EQ(request.Find("SamplingTime")->Text(), "10");
        request.SetFromText("Samples", "2");
        return true;
    });
    f.ui.ExpectAnyMessage();
    ASSERT_EQ(f.Run(cmd::kOpenBinaryData), 1);
    EXPECT_EQ(f.ws.store.TraceCount(), 3);
    EXPECT_EQ(f.Sample(2, 1), 6.0f);
    EXPECT_EQ(f.log->Text("open_binary_file.txt").substr(0, 9), "1.000000\n");
}

TEST(TextImportRoads, BrevikTracesAlsoBecomeEightHeaderFiles)
{
    ImportFixture f;
    // Non-strict mode lets this command's messages pass without being scripted one by one.
    f.ui.SetStrict(false);
    // The store gets room for 16 traces of 4 samples before the command reads.
    f.ws.store.SetCapacity(16, 4);
    ASSERT_TRUE(f.ws.store.Resize(16, 4));
    f.ui.AnswerFileOpen(f.Put("line.txt", fx::PairsFile(9, 0.001)));
    f.ui.AnswerDialog("CReceiverLocationDlg", {{"Location", "2.5"}});
    ASSERT_EQ(f.Run(cmd::kReadBrevik), 1);
    EXPECT_EQ(f.ws.store.TraceCount(), 2);
    const std::string side = f.log->Text("mam1_line.8hd");
    // The side file is one 32-byte header followed by 4 four-byte samples. The memcpy below relies
    // on CTraceHeader matching that 32-byte layout.
    ASSERT_EQ(side.size(), 32u + 4 * 4);  // one 8-header trace of 4 samples
    CTraceHeader h;
    std::memcpy(&h, side.data(), 32);
    // The answered location 2.5 becomes 250 hundredths.
    EXPECT_EQ(h.receiverHundredths, 250);
    EXPECT_EQ(h.traceNumber, 2);
}

TEST(TextExportRoads, FailedWriteKeepsTheOldFile)
{
    ImportFixture f;
    ASSERT_EQ(f.Load8840(2), 1);
    const std::string out = f.folder.File("rows.txt");
    velk::testing::WriteFileText(out, "old contents");
    const std::vector<uint8_t> old = ReadFileBytes(out);
    // An injector that returns false for every call makes the atomic write fail, so the old bytes
    // must survive.
    AtomicFileWriter::SetFaultInjector([](size_t) { return false; });
    f.ui.AnswerFileSave(out);
    f.ui.ExpectMessage(out + " already exists. Overwrite it?", MsgResult::Yes);
    f.ui.ExpectAnyMessage();
    f.Run(cmd::kSaveTextAsRows);
    // The injector is process-wide, so it is cleared before the second save, which must succeed.
    AtomicFileWriter::SetFaultInjector({});
    EXPECT_EQ(ReadFileBytes(out), old);

    f.ui.AnswerFileSave(out);
    f.ui.ExpectMessage(out + " already exists. Overwrite it?", MsgResult::Yes);
    f.Run(cmd::kSaveTextAsRows);
    // The rows file starts with its trace and sample counts: 2 traces of 4 samples.
    EXPECT_EQ(velk::testing::ReadFileText(out).substr(0, 4), "2 4\n");
}

TEST(TextExportRoads, PerrowFilesEnergyAndTheirRules)
{
    ImportFixture f;
    // The command is disabled while nothing is loaded.
    EXPECT_FALSE(f.table.IsEnabled(cmd::kSavePerrow, f.ws, f.recent));
    ASSERT_EQ(f.Load8840(2), 1);
    EXPECT_TRUE(f.table.IsEnabled(cmd::kSavePerrow, f.ws, f.recent));
    f.Run(cmd::kSavePerrow);
    // One file per trace, numbered from 01 and named after the loaded rec.mem.
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("c.mem01.cdm")));
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("c.mem02.cdm")));
    f.Run(cmd::kSaveEnergy);
    EXPECT_EQ(f.log->Text("energy.txt").substr(0, 10), " 0.003000 ");
    // On a 128 by 64 store the rule turns on the trace count: 99 still enables the command and 100
    // disables it.
    ASSERT_TRUE(f.ws.store.Resize(128, 64));
    f.ws.store.Params().traceCount = 99;
    EXPECT_TRUE(f.table.IsEnabled(cmd::kSavePerrow, f.ws, f.recent));
    f.ws.store.Params().traceCount = 100;
    EXPECT_FALSE(f.table.IsEnabled(cmd::kSavePerrow, f.ws, f.recent));
}

}  // namespace
}  // namespace velk
