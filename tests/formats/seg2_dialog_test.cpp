// CSeg2FileDlg: the SEG-2 menu commands' dialogs through a scripted UiHost. The dialogs only read
// into a LoadTarget; a refused or cancelled open gives no target, so the store cannot change.

#include <gtest/gtest.h>

#include <cstring>

#include "base/waveform_store.h"
#include "platform/atomic_file.h"
#include "seg2_fixture_writer.h"
#include "seg2_test_support.h"
#include "tools/test_support.h"

namespace velk {
namespace {

namespace fx = testing::seg2fixture;
using testing::Samples;

// A value that none of these fixture files contain and that float holds exactly, so the plain !=
// in Untouched is an exact test and any row cell still holding it was never written.
constexpr float kSentinel = -12345.5f;

// A small store whose every row value is the sentinel and every header distinctive.
struct SentinelStore {
    // The store handed to the dialogs; each test checks this same object afterwards, because the
    // dialogs must leave it alone and only hand back a LoadTarget.
    WaveformStore store;
    // The defaults give room for 8 traces of 100 samples. Capacity is set before both allocations,
    // and a failed waveform allocation is reported through EXPECT_TRUE without stopping the
    // fixture.
    SentinelStore(int maxTraces = 8, int maxSample = 100)
    {
        store.SetCapacity(maxTraces, maxSample);
        store.AllocateParameterSets();
        EXPECT_TRUE(store.AllocateWaveformStore());
        // Every cell gets the sentinel, including cells past any trace's length, so a write
        // anywhere in the rows shows up in Untouched.
        store.current.rows.Fill(kSentinel);
        // Every field of every header gets 9, a header that no reader in these tests builds from
        // the fixtures.
        for (auto& h : store.current.headers) h.Set(9, 9, 9, 9, 9, 9.0f, 9.0f, 9);
    }
    // True only if every row element still equals kSentinel and every header compares equal to a
    // freshly set all-nines header; one changed sample or field makes it false.
    bool Untouched() const
    {
        for (float v : store.current.rows.Elements())
            if (v != kSentinel) return false;
        // The reference header is built with the same Set call as the constructor, so the check
        // goes through CTraceHeader's own operator==.
        CTraceHeader nines;
        nines.Set(9, 9, 9, 9, 9, 9.0f, 9.0f, 9);
        for (const auto& h : store.current.headers)
            if (!(h == nines)) return false;
        return true;
    }
};

// Returns the full path inside the temp folder, which the tests then hand to the scripted
// file-open answer.
std::string WriteFile(testing::TempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder.File(name);
    testing::WriteFileBytes(path, bytes);
    return path;
}

// Two code-4 traces of three float samples each at 0.0005 s, which the tests expect back as 3
// samples, a 0.5 ms interval and {4, 5, 6} for trace 1.
std::vector<uint8_t> TwoTraces()
{
    fx::File f;
    f.traces.push_back(fx::MakeTrace(4, 3, fx::Float32Data({1, 2, 3}), 0.0005, 4.0, -1.0));
    f.traces.push_back(fx::MakeTrace(4, 3, fx::Float32Data({4, 5, 6}), 0.0005, 2.0, -1.0));
    return fx::WriteStandard(f);
}

// ---------------------------------------------------------------------------------------------
// OpenSeg2Dialog

TEST(OpenSeg2Dialog, CancelReadsNothing)
{
    SentinelStore s;
    ScriptedUiHost ui;
    // The file dialog is scripted to be dismissed, so the open must end before any file is
    // touched.
    ui.CancelFileOpen();
    // The last argument is the number of traces already loaded. With 0, no new-or-append question
    // is scripted; the tests that pass 5 script one.
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 0);
    EXPECT_EQ(r.outcome, OpenOutcome::NothingRead);
    EXPECT_EQ(r.target, nullptr);
    // Exactly one UI call proves that the cancel ended the dialog before any message or question.
    ASSERT_EQ(ui.Calls().size(), 1u);
    const FileRequest& req = ui.Calls()[0].file;
    // The request offers the two SEG-2 patterns, *.dat and *.sg2, before "All files", and presets
    // the name with the *.dat pattern.
    EXPECT_EQ(req.initialName, "*.dat");
    ASSERT_EQ(req.filters.size(), 3u);
    EXPECT_EQ(req.filters[0].description, "Seg2 file(*.dat)");
    EXPECT_EQ(req.filters[1].pattern, "*.sg2");
    EXPECT_EQ(req.filters[2].description, "All files(*.*)");
    EXPECT_TRUE(s.Untouched());
}

TEST(OpenSeg2Dialog, NewRecordWithNothingLoaded)
{
    testing::TempFolder folder;
    const std::string path = WriteFile(folder, "shot.sg2", TwoTraces());
    SentinelStore s;
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 0);
    EXPECT_EQ(r.outcome, OpenOutcome::NewRecord);
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.start, 0);
    // tracesRead counts the traces taken from the file, and traceCount is the total held after the
    // read. With start 0 they match; when appending they differ, as in 5 + 2 = 7 below.
    EXPECT_EQ(r.tracesRead, 2);
    EXPECT_EQ(r.traceCount, 2);
    EXPECT_EQ(r.samples, 3);
    EXPECT_FLOAT_EQ(r.intervalMs, 0.5f);
    ASSERT_NE(r.target, nullptr);
    EXPECT_EQ(Samples(*r.target, 1), (std::vector<float>{4, 5, 6}));
    EXPECT_TRUE(s.Untouched());  // the road commits, not the dialog
}

TEST(OpenSeg2Dialog, AppendBehindTheLoadedTraces)
{
    testing::TempFolder folder;
    const std::string path = WriteFile(folder, "shot.dat", TwoTraces());
    SentinelStore s;
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    // Choosing append puts the file's two traces after the 5 that are loaded, so start is 5 and
    // traceCount is 5 + 2 = 7.
    ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 5);
    EXPECT_EQ(r.outcome, OpenOutcome::Appended);
    EXPECT_EQ(r.start, 5);
    EXPECT_EQ(r.traceCount, 7);
    ASSERT_NE(r.target, nullptr);
    EXPECT_EQ(r.target->Start(), 5);
    // Index 0 of the target is its first new trace, and its trace number continues the store's
    // numbering at 5.
    EXPECT_EQ(r.target->HeaderAt(0).traceNumber, 5);
    EXPECT_EQ(ui.Calls()[1].Shown("File"), "New file");  // preset "New file"
}

TEST(OpenSeg2Dialog, AppendPastTheCapacityReadsWhatFits)
{
    testing::TempFolder folder;
    const std::string path = WriteFile(folder, "shot.dat", TwoTraces());
    // A capacity of 8 with 7 loaded leaves room for 8 - 7 = 1 of the file's two traces. That 1
    // appears in the message, and traceCount stops at 8.
    SentinelStore s(8);
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    // The expected text must match exactly, including the blanks before and after each newline.
    ui.ExpectMessage("The total number of traces was too large ! \n Only 1 traces has been read !\n"
                     " Change maximum traces by 'Option', 'Dimension size' !");
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 7);
    EXPECT_EQ(r.outcome, OpenOutcome::Appended);
    EXPECT_EQ(r.traceCount, 8);
}

TEST(OpenSeg2Dialog, NewRecordChosenWhenLoaded)
{
    testing::TempFolder folder;
    const std::string path = WriteFile(folder, "shot.dat", TwoTraces());
    SentinelStore s;
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    // No control values are given, so the preset "New file" stands: the 5 loaded traces are
    // ignored and start falls back to 0.
    ui.AnswerDialog("COpenDataFileDlg");
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 5);
    EXPECT_EQ(r.outcome, OpenOutcome::NewRecord);
    EXPECT_EQ(r.start, 0);
}

TEST(OpenSeg2Dialog, UnreadableAndBadFilesLeaveTheStore)
{
    testing::TempFolder folder;
    // One store serves every case below, so each refusal is checked against the same sentinel
    // contents.
    SentinelStore s;
    {
        ScriptedUiHost ui;
        // This path was never written, so the open fails and the message names the full path.
        ui.AnswerFileOpen(folder.File("missing.sg2"));
        ui.ExpectMessage("Cannot open the file\n\n" + folder.File("missing.sg2"));
        EXPECT_EQ(CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 0).outcome, OpenOutcome::NothingRead);
    }
    const std::vector<uint8_t> good = TwoTraces();
    // Dropping the last 5 bytes leaves a file shorter than its own tables claim.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
    std::vector<uint8_t> badPointer = good;
    badPointer[37] = 0x40;
    std::vector<uint8_t> badId = good;
    // Zeroing the first byte breaks the file's leading ID.
    badId[0] = 0;
    // Each variant is written over the same name. ExpectAnyMessage accepts whatever refusal text
    // appears, because this loop checks only the outcome, the absent target and the unchanged
    // store.
    for (const auto& bytes : {fx::ToBigEndian(good), truncated, badPointer, badId}) {
        const std::string path = WriteFile(folder, "bad.sg2", bytes);
        ScriptedUiHost ui;
        ui.AnswerFileOpen(path);
        ui.ExpectAnyMessage();
        const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Dialog(ui, kLanguageEnglish, s.store, 0);
        EXPECT_EQ(r.outcome, OpenOutcome::NothingRead);
        EXPECT_EQ(r.target, nullptr);
        EXPECT_TRUE(s.Untouched());
    }
}

// ---------------------------------------------------------------------------------------------
// OpenSeg2FloatDialog

// A trace block of 512 bytes without strings, text placed at P + 48 + offset, int32 samples.
std::vector<uint8_t> FloatDataFile(const std::vector<std::pair<size_t, std::string>>& texts,
                                   const std::vector<std::vector<int32_t>>& traces)
{
    fx::File f;
    for (const auto& samples : traces) {
        fx::Trace t;
        // Code 2 marks int32 samples, which matches the Int32Data payload.
        t.code = 2;
        t.samples = static_cast<uint32_t>(samples.size());
        t.data = fx::Int32Data(samples);
        // Fixes the block at 512 bytes, so that offsets up to the text's end stay inside the
        // block; offset 290 puts text at P + 338.
        t.blockSize = 512;
        f.traces.push_back(t);
    }
    std::vector<uint8_t> b = fx::WriteStandard(f);
    for (size_t i = 0; i < traces.size(); ++i) {
        // Reads trace i's pointer from the table that starts at byte 32 with 4 bytes per entry,
        // then copies every text into that trace's block.
        uint32_t p;
        std::memcpy(&p, &b[32 + 4 * i], 4);
        for (const auto& [offset, text] : texts) std::memcpy(&b[p + 48 + offset], text.data(), text.size());
    }
    return b;
}

// The int32 samples {1000, -2000, 3} are expected as {-1, 2, -0.003}: each is divided by 1000 and
// negated. The text "0.00050000" at offset 290 gives 0.5 ms.
TEST(OpenSeg2FloatDialog, IntervalAtTheFixedPlaceAndNegatedMilliUnits)
{
    testing::TempFolder folder;
    const std::string path =
        WriteFile(folder, "float.dat", FloatDataFile({{290, "0.00050000"}}, {{1000, -2000, 3}, {5, 6}}));
    SentinelStore s;
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2FloatDialog(ui, kLanguageEnglish, s.store);
    ASSERT_EQ(r.outcome, OpenOutcome::NewRecord);
    EXPECT_EQ(r.traceCount, 2);
    EXPECT_EQ(r.samples, 2);  // the last trace's
    EXPECT_FLOAT_EQ(r.intervalMs, 0.5f);
    // This dialog's first filter matches every file, unlike the *.dat filter of OpenSeg2Dialog.
    EXPECT_EQ(ui.Calls()[0].file.filters[0].description, "Seg2 file(*.*)");
    EXPECT_EQ(Samples(*r.target, 0), (std::vector<float>{-1.0f, 2.0f, -0.003f}));
}

// At offset 290 the text starts with letters, so the first place yields no number. The expected 1
// ms comes from 0.00100 s.
TEST(OpenSeg2FloatDialog, SecondPlaceWhenTheFirstGivesNothing)
{
    testing::TempFolder folder;
    const std::string path = WriteFile(folder, "float.dat", FloatDataFile({{290, "abc0.00100 "}}, {{1}}));
    SentinelStore s;
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2FloatDialog(ui, kLanguageEnglish, s.store);
    EXPECT_FLOAT_EQ(r.intervalMs, 1.0f);
}

TEST(OpenSeg2FloatDialog, CancelAndBadFiles)
{
    SentinelStore s;
    ScriptedUiHost ui;
    // The cancel is used by the first call. The same host is then scripted again, so the file
    // answer and the message belong to the second call.
    ui.CancelFileOpen();
    EXPECT_EQ(CSeg2FileDlg().OpenSeg2FloatDialog(ui, kLanguageEnglish, s.store).outcome, OpenOutcome::NothingRead);
    testing::TempFolder folder;
    std::vector<uint8_t> b = FloatDataFile({{290, "0.001"}}, {{1, 2, 3}});
    // Cutting two bytes from the end puts trace 1's last int32 sample past the end of the file,
    // which gives the quoted refusal.
    b.resize(b.size() - 2);
    ui.AnswerFileOpen(WriteFile(folder, "cut.dat", b));
    ui.ExpectMessage(" The SEG-2 file is damaged or cut: the samples of trace 1 lie outside the file.\n\n"
                     " The data was not changed.");
    EXPECT_EQ(CSeg2FileDlg().OpenSeg2FloatDialog(ui, kLanguageEnglish, s.store).outcome, OpenOutcome::NothingRead);
    EXPECT_TRUE(s.Untouched());
}

// ---------------------------------------------------------------------------------------------
// SaveSeg2Dialog

TEST(SaveSeg2Dialog, AddsDatAndWrites)
{
    testing::TempFolder folder;
    // Two traces with different values, so any mix-up of rows would change the written bytes that
    // are compared below.
    testing::Record r(2, 4);
    r.Fill(0, 2, [](int k) { return 1.0f + k; });
    r.Fill(1, 2, [](int k) { return 3.0f + k; });
    // Both headers get a 100 µs interval, so the writer has an interval to put into the file.
    r.headers[0].intervalUs = r.headers[1].intervalUs = 100.0f;
    ScriptedUiHost ui;
    // The chosen name has no extension, so line1.dat is written. Its bytes must equal WriteToBytes
    // for the same record and trace count.
    ui.AnswerFileSave(folder.File("line1"));
    EXPECT_EQ(CSeg2FileDlg().SaveSeg2Dialog(ui, kLanguageEnglish, r.rows, r.headers, 2), SaveOutcome::Written);
    EXPECT_EQ(testing::ReadFileBytes(folder.File("line1.dat")), testing::WriteToBytes(r, 2));
    // The file dialog itself is not asked to prompt; the dialog asks its own question only when
    // the file exists (next test).
    EXPECT_FALSE(ui.Calls()[0].file.overwritePrompt);

    // A name that already ends in ".SG2", even in upper case, is kept as given with no .dat added,
    // and the folder then holds exactly the two files.
    ui.AnswerFileSave(folder.File("line2.SG2"));
    EXPECT_EQ(CSeg2FileDlg().SaveSeg2Dialog(ui, kLanguageEnglish, r.rows, r.headers, 2), SaveOutcome::Written);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"line1.dat", "line2.SG2"}));
}

TEST(SaveSeg2Dialog, AsksBeforeOverwritingAndCancelKeepsTheFile)
{
    testing::TempFolder folder;
    testing::WriteFileText(folder.File("old.dat"), "old");
    testing::Record r(1, 4);
    r.Fill(0, 2, [](int) { return 1.0f; });
    ScriptedUiHost ui;
    ui.AnswerFileSave(folder.File("old.dat"));
    // Answering Cancel to the OkCancel question gives Cancelled and leaves the content "old" as it
    // was.
    ui.ExpectMessage("Are you sure you want to over write?", MsgButtons::OkCancel, MsgResult::Cancel);
    EXPECT_EQ(CSeg2FileDlg().SaveSeg2Dialog(ui, kLanguageEnglish, r.rows, r.headers, 1), SaveOutcome::Cancelled);
    EXPECT_EQ(testing::ReadFileText(folder.File("old.dat")), "old");
    // FocusOnNo must hold for the question just shown.
    EXPECT_TRUE(ui.FocusOnNo("Are you sure you want to over write?"));

    ui.AnswerFileSave(folder.File("old.dat"));
    ui.ExpectMessage("Are you sure you want to over write?", MsgButtons::OkCancel, MsgResult::Ok);
    EXPECT_EQ(CSeg2FileDlg().SaveSeg2Dialog(ui, kLanguageEnglish, r.rows, r.headers, 1), SaveOutcome::Written);
    // After Ok, the file no longer holds "old".
    EXPECT_NE(testing::ReadFileText(folder.File("old.dat")), "old");

    // Dismissing the save dialog itself also gives Cancelled, and no question is asked.
    ui.CancelFileSave();
    EXPECT_EQ(CSeg2FileDlg().SaveSeg2Dialog(ui, kLanguageEnglish, r.rows, r.headers, 1), SaveOutcome::Cancelled);
}

TEST(SaveSeg2Dialog, AFailedWriteSaysSoAndKeepsTheOldFile)
{
    testing::TempFolder folder;
    const std::string path = folder.File("old.dat");
    testing::WriteFileText(path, "old");
    testing::Record r(1, 4);
    r.Fill(0, 2, [](int) { return 1.0f; });
    ScriptedUiHost ui;
    ui.AnswerFileSave(path);
    ui.ExpectMessage("Are you sure you want to over write?", MsgButtons::OkCancel, MsgResult::Ok);
    // Accepts the failure message, whose start is checked exactly below.
    ui.ExpectAnyMessage();
    // The injector returns false for every write, so the atomic writer fails. It is reset right
    // after the call so that later writes in the process succeed.
    AtomicFileWriter::SetFaultInjector([](size_t) { return false; });
    const SaveOutcome outcome = CSeg2FileDlg().SaveSeg2Dialog(ui, kLanguageEnglish, r.rows, r.headers, 1);
    AtomicFileWriter::SetFaultInjector({});
    EXPECT_EQ(outcome, SaveOutcome::Failed);
    // rfind with position 0 returns 0 only when the last message starts with this text and the
    // path; anything after the path is not checked.
    EXPECT_EQ(ui.Messages().back().rfind("The file could not be saved. The old file was not changed.\n\n" + path, 0), 0u);
    EXPECT_EQ(testing::ReadFileText(path), "old");
    // Only old.dat is left: the failed write leaves no other file behind in the folder.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"old.dat"});
}

// ---------------------------------------------------------------------------------------------
// OpenSeg2Packed20Dialog

std::vector<uint8_t> Packed20File(int traces, uint32_t ns)
{
    fx::File f;
    for (int i = 0; i < traces; ++i) {
        std::vector<fx::Packed20> v;
        // Sample k of trace i gets mantissa k + 10i and a second field of 1. Trace 1 is therefore
        // expected as (k + 10) << 1: k = 0 gives 20, and k = 7 gives 34.
        for (uint32_t k = 0; k < ns; ++k) v.push_back({static_cast<int16_t>(k + 10 * i), 1});
        fx::Trace t = fx::MakeTrace(0, ns, fx::Packed20Data(v, false), 0.00025, 0.0, 3.5);  // a code the format does not know
        // Every trace carries RECEIVER_COMPONENT 2, which shows up both in the result's components
        // and in each header's component.
        t.strings.push_back("RECEIVER_COMPONENT 2");
        f.traces.push_back(t);
    }
    return fx::WriteStandard(f);
}

TEST(OpenSeg2Packed20Dialog, UnpacksAnUnknownCodeAndLogs)
{
    testing::TempFolder folder;
    const std::string path = WriteFile(folder, "p20.sg2", Packed20File(3, 8));
    SentinelStore s;
    ScriptedUiHost ui;
    MemoryLogSink log;
    ui.AnswerFileOpen(path);
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Packed20Dialog(ui, kLanguageEnglish, log, s.store, 0);
    ASSERT_EQ(r.outcome, OpenOutcome::NewRecord);
    EXPECT_EQ(r.traceCount, 3);
    EXPECT_EQ(r.samples, 8);
    // The 0.00025 s interval gives 0.25 ms here and 250 µs in the header.
    EXPECT_FLOAT_EQ(r.intervalMs, 0.25f);
    EXPECT_EQ(r.receivers, (std::vector<float>{0, 1, 2}));  // all zero: 0, 1, 2
    EXPECT_EQ(r.sources, (std::vector<float>{3.5f, 3.5f, 3.5f}));
    EXPECT_EQ(r.components, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Samples(*r.target, 1), (std::vector<float>{20, 22, 24, 26, 28, 30, 32, 34}));
    const CTraceHeader& h = r.target->HeaderAt(2);
    EXPECT_EQ(h.traceNumber, 1);
    // 2 m and 3.5 m in hundredths give 200 and 350.
    EXPECT_EQ(h.receiverHundredths, 200);
    EXPECT_EQ(h.sourceHundredths, 350);
    EXPECT_EQ(h.gain, 1);
    EXPECT_EQ(h.component, 2);
    EXPECT_EQ(h.intervalUs, 250.0f);
    // The sink keeps the text written under the name seg2.txt. Its first two lines are checked
    // exactly, and an "offset " entry must appear somewhere.
    const std::string text = log.Text("seg2.txt");
    EXPECT_EQ(text.rfind("0 14933 \n1 1 \n", 0), 0u) << text.substr(0, 40);  // 0x3A55 and the revision
    EXPECT_NE(text.find("offset "), std::string::npos);
}

TEST(OpenSeg2Packed20Dialog, LimitsAndAppend)
{
    testing::TempFolder folder;
    // Three traces of 30 samples each against a store of 4 traces and 20 samples, appended after 2
    // loaded traces.
    const std::string path = WriteFile(folder, "p20.sg2", Packed20File(3, 30));
    SentinelStore s(4, 20);
    ScriptedUiHost ui;
    ui.AnswerFileOpen(path);
    ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    // 2 loaded + 3 in the file is 5, which is more than 4, so only 2 traces are read and
    // traceCount becomes 4.
    ui.ExpectMessage("The total number of traces was too large ! \n It has been set to 4\n"
                     " Change maximum traces by 'Option', 'Dimension size' !");
    // One samples message is shown for this read, and each trace is cut to 20 samples.
    ui.ExpectMessage("The number of samples was too large ! \n Maximum sample number is 20 ");
    // NullLog keeps no log for this read.
    const Seg2OpenResult r = CSeg2FileDlg().OpenSeg2Packed20Dialog(ui, kLanguageEnglish, NullLog(), s.store, 2);
    ASSERT_EQ(r.outcome, OpenOutcome::Appended);
    EXPECT_EQ(r.start, 2);
    EXPECT_EQ(r.tracesRead, 2);
    EXPECT_EQ(r.traceCount, 4);
    EXPECT_EQ(r.samples, 20);
    EXPECT_EQ(r.target->HeaderAt(1).samples, 20);
}

TEST(OpenSeg2Packed20Dialog, BadFileRefusedWithTheLogWritten)
{
    testing::TempFolder folder;
    std::vector<uint8_t> b = Packed20File(2, 8);
    // Cutting 3 bytes makes the file a refused one. The log must be non-empty even so, which the
    // check below confirms.
    b.resize(b.size() - 3);
    const std::string path = WriteFile(folder, "p20.sg2", b);
    SentinelStore s;
    ScriptedUiHost ui;
    MemoryLogSink log;
    ui.AnswerFileOpen(path);
    ui.ExpectAnyMessage();
    EXPECT_EQ(CSeg2FileDlg().OpenSeg2Packed20Dialog(ui, kLanguageEnglish, log, s.store, 0).outcome,
              OpenOutcome::NothingRead);
    EXPECT_FALSE(log.Text("seg2.txt").empty());
    EXPECT_TRUE(s.Untouched());
}

}  // namespace
}  // namespace velk
