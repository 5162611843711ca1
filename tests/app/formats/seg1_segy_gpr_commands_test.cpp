// The imported formats in the program, headless over the scripted UiHost: SEG-Y through File >
// Open and through "Open SEGY file" against segyio's readings, the question road, capacity,
// append and cut files; the 560QX file through File > Open and its menu road; .DZT and .DAT
// through File > Open; "Open GPR file"; the menu rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/position.h"
#include "app/formats/document.h"
#include "app/formats/load_setup.h"
#include "platform/recent_files.h"
#include "app/formats/seg1_segy_gpr_commands.h"
#include "app/workspace.h"
#include "formats/gpr_radar.h"
#include "formats/instrument_fixture_writer.h"
#include "formats/seg2.h"
#include "formats/segy_reference.h"
#include "platform/profile.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::LoadSegYReference;
using testing::MaxDifference;
using testing::SegYFixture;
using testing::TempFolder;

// Builds a fresh workspace, document and recent-file list over a scripted UI in its own temporary
// folder, so each test, and each loop pass that declares one, starts with an empty store. The
// members are declared with profile and ui before ws, and ws before doc, which is the order the
// initializer list needs.
struct Fixture {
    explicit Fixture(const std::string& profileText = "")
        : profile(Profile::FromText(profileText)), ws(profile, ui), doc(ws)
    {
        ws.startup.language = -1;
        ws.InitForView(folder.Path());
        ws.diagnostics = std::make_shared<NullLogSink>();
        // Without the registered formats LoadRecord has no reader to pick for a path, and every
        // File > Open check here goes through it.
        RegisterFileFormats(doc.Formats());
        // Non-strict: messages and dialogs that a test did not script are accepted.
        // Seg1Roads.MenuRoadAsksNewOrAppendBeforeTheFile turns strictness back on where the call
        // order matters.
        ui.SetStrict(false);
    }
    // The two trailing services are left null; these roads run without them.
    CommandContext Context() { return CommandContext{ws, ui, doc, recent, nullptr, nullptr}; }
    // The matrix row may be wider than the trace, so the copy stops at TraceSamples(i) and
    // comparisons see only the samples the trace holds.
    std::vector<float> Row(int i) const
    {
        const auto row = ws.store.current.rows.Row(i);
        return std::vector<float>(row.begin(), row.begin() + ws.store.TraceSamples(i));
    }
    const CTraceHeader& H(int i) const { return ws.store.current.headers[static_cast<size_t>(i)]; }
    // The store's traces first .. first + count - 1 against the reference's traces from 0.
    void ExpectReference(const std::string& name, int first = 0)
    {
        const testing::SegYReference ref = LoadSegYReference(name);
        // ASSERT stops the helper on a count mismatch, so the loop never indexes past ref.data;
        // subtracting first lets an appended file be checked behind earlier traces.
        ASSERT_EQ(ws.store.TraceCount() - first, ref.traces) << name;
        // The reference gives microseconds and the store milliseconds: 250 µs must read as 0.25.
        EXPECT_FLOAT_EQ(ws.store.Params().sampleInterval, static_cast<float>(ref.intervalUs * 0.001)) << name;
        // Equality is exact: a MaxDifference above 0.0 on any trace fails and reports the trace's
        // index.
        for (int k = 0; k < ref.traces; ++k)
            EXPECT_EQ(MaxDifference(Row(first + k), ref.data[static_cast<size_t>(k)]), 0.0) << name << " " << k;
    }

    TempFolder folder;
    ScriptedUiHost ui;
    Profile profile;
    Workspace ws;
    CVelkarineDoc doc;
    RecentFileList recent;
};

// These are the SEG-Y fixtures that both roads must read exactly as the reference does. Files
// needing a question (code 0), over-long, truncated or without an interval are tested separately.
const char* const kValidSegY[] = {"segy-ibm-be.sgy", "segy-int32-be.sgy", "segy-int16-be.sgy",
                                  "segy-ieee-be-1000x25.sgy", "segy-int8-be.sgy", "segy-ibm-le.sgy",
                                  "segy-ieee-le.sgy", "segy-ext2.sgy", "segy-ext-endtext.sgy",
                                  "segy-bom-le.sgy", "segy-dead.sgy"};

// True if any message shown so far equals text exactly, wherever it came in the sequence.
bool Shown(const ScriptedUiHost& ui, const std::string& text)
{
    const auto m = ui.Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
}

// ---------------------------------------------------------------------------------------------
// SEG-Y

TEST(SegYRoads, FileOpenReadsEveryFixtureAsSegyio)
{
    for (const char* name : kValidSegY) {
        // A new Fixture on each pass, so one file's traces never stay behind for the next.
        Fixture f;
        ASSERT_TRUE(f.doc.LoadRecord(f.ws, SegYFixture(name), f.ui)) << name;
        EXPECT_EQ(f.doc.fileType, kFileSegY);
        f.ExpectReference(name);
        // File > Open puts trace index 1 at 100 hundredths, 1 m, for every fixture.
        EXPECT_EQ(f.H(1).receiverHundredths, 100);
    }
}

TEST(SegYRoads, OpenSegYReadsEveryFixtureAsSegyioWithTheCommonSetUp)
{
    for (const char* name : kValidSegY) {
        Fixture f;
        const testing::SegYReference ref = LoadSegYReference(name);
        // The file dialog's answer is queued before the command asks for it.
        f.ui.AnswerFileOpen(SegYFixture(name));
        CommandContext ctx = f.Context();
        ASSERT_EQ(OpenSegYRecord(ctx), 1) << name;
        f.ExpectReference(name);
        // The first message is the summary in milliseconds, built from the reference's trace
        // count, interval and sample count.
        EXPECT_EQ(f.ui.Messages().front(),
                  RecordSummaryMessageMsec(ref.traces, static_cast<float>(ref.intervalUs * 0.001), ref.samples));
        CTraceHeader want;
        // The menu road's common set-up rewrites the headers. Trace index 1 sits at 200
        // hundredths, twice the File > Open spacing, and keeps the file's interval and sample
        // count.
        want.Set(1, 200, 0, 1, 1, 0.0f, static_cast<float>(ref.intervalUs), ref.samples);
        EXPECT_EQ(f.H(1), want) << name;
        // This road also sets the plot scale to 50 and the horizontal scale to 25.
        EXPECT_EQ(f.ws.store.Params().plotscale, 50.0f);
        EXPECT_EQ(f.ws.store.Params().hscale, 25.0f);
        EXPECT_EQ(f.doc.fileType, kFileSegY);
    }
}

TEST(SegYRoads, Code0AsksOnBothRoads)
{
    // One fixture per road, since each road must start empty.
    Fixture doc;
    // The question is scripted before the load. Yes keeps the IBM reading, so the reference
    // matches below.
    doc.ui.ExpectMessage("Convert to IEEE format ?", MsgButtons::YesNo, MsgResult::Yes);
    ASSERT_TRUE(doc.doc.LoadRecord(doc.ws, SegYFixture("segy-code0.sgy"), doc.ui));
    doc.ExpectReference("segy-code0.sgy");  // Yes on the document road: IBM

    Fixture menu;
    menu.ui.AnswerFileOpen(SegYFixture("segy-code0.sgy"));
    // On the menu road, No reads the samples as int32 words, so trace 0 differs from the
    // reference.
    menu.ui.ExpectMessage("Convert to IEEE format ?", MsgButtons::YesNo, MsgResult::No);
    CommandContext ctx = menu.Context();
    ASSERT_EQ(OpenSegYRecord(ctx), 1);
    EXPECT_EQ(menu.ws.store.TraceCount(), 2);
    EXPECT_NE(MaxDifference(menu.Row(0), LoadSegYReference("segy-code0.sgy").data[0]), 0.0);  // int32 words
    // A SEG-2 file is named for what it is before any question on its format.
    menu.ui.AnswerFileOpen(SegYFixture("seg2-code1-int16.sg2"));
    menu.ui.ExpectMessage(" This is a SEG-2 file, not a SEG-Y file: open it with \"Open SEG2 file\".\n\n The data was not changed.");
    // 0: the SEG-2 file is refused and nothing is loaded.
    EXPECT_EQ(OpenSegYRecord(ctx), 0);
}

TEST(SegYRoads, TooManyTracesCutFilesAndAppends)
{
    {
        Fixture f;
        ASSERT_TRUE(f.doc.LoadRecord(f.ws, SegYFixture("segy-240tr.sgy"), f.ui));
        // The file holds 240 traces and 128 are kept, the cap under this default profile; the
        // total-traces message announces it.
        EXPECT_EQ(f.ws.store.TraceCount(), 128);
        EXPECT_TRUE(Shown(f.ui, TracesMessage(kLanguageEnglish, kTotalTracesReadMsg, 128)));
    }
    {
        Fixture f;
        ASSERT_TRUE(f.doc.LoadRecord(f.ws, SegYFixture("segy-truncated.sgy"), f.ui));
        f.ExpectReference("segy-truncated.sgy");
        // The partial trace at the end is dropped with a message, and the complete traces still
        // match the reference.
        EXPECT_TRUE(Shown(f.ui, " The SEG-Y file ends inside a trace: the incomplete last trace was not read."));
    }
    {  // Ten traces loaded, then the SEG-Y file appended behind them.
        Fixture f;
        // Ten traces of four samples, indices 0..9 by 0..3. Trace i holds i*10+k and sits at
        // receiver i*100 hundredths.
        Matrix2D<float> rows(0, 9, 0, 3);
        std::vector<CTraceHeader> headers(10);
        for (int i = 0; i < 10; ++i) {
            headers[static_cast<size_t>(i)].Set(i + 1, i * 100, 0, 0, 1, 0.0f, 500.0f, 4);
            for (int k = 0; k < 4; ++k) rows[i][k] = static_cast<float>(i * 10 + k);
        }
        const std::string seg2 = f.folder.File("ten.sg2");
        ASSERT_TRUE(WriteSeg2File(seg2, rows, headers, 10, 4, 1.0f).ok);
        ASSERT_TRUE(f.doc.LoadRecord(f.ws, seg2, f.ui));
        // Both dialogs are queued before the load: the first picks append, the second takes its
        // defaults.
        f.ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
        f.ui.AnswerDialog("CSourceLocationDlg");
        ASSERT_TRUE(f.doc.LoadRecord(f.ws, SegYFixture("segy-ibm-be.sgy"), f.ui));
        // The SEG-2 traces keep their places and values; for example, trace 3 is 30, 31, 32, 33.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(f.Row(i), (std::vector<float>{i * 10.0f, i * 10.0f + 1, i * 10.0f + 2, i * 10.0f + 3}));
        f.ExpectReference("segy-ibm-be.sgy", 10);
        // The first appended trace lands at 1000 hundredths, 10 m, one step past the last SEG-2
        // receiver at 900.
        EXPECT_EQ(f.H(10).receiverHundredths, 1000);
    }
}

TEST(SegYRoads, NoIntervalIsRefusedOnBothRoads)
{
    const std::vector<uint8_t> good = testing::ReadFileBytes(SegYFixture("segy-ibm-be.sgy"));
    std::vector<uint8_t> bytes = good;
    // A copy of a good file with bytes 3216 and 3217 set to zero, which this test treats as
    // removing the sample interval.
    bytes[3216] = bytes[3217] = 0;
    Fixture f;
    const std::string path = f.folder.File("nointerval.sgy");
    testing::WriteFileBytes(path, bytes);
    // File > Open refuses the file with the generic unknown-format message and loads nothing.
    EXPECT_FALSE(f.doc.LoadRecord(f.ws, path, f.ui));
    EXPECT_TRUE(Shown(f.ui, kUnknownFileFormat));
    EXPECT_EQ(f.ws.store.TraceCount(), 0);

    // The menu road refuses the same file, with a message that names the missing sample interval.
    f.ui.AnswerFileOpen(path);
    CommandContext ctx = f.Context();
    EXPECT_EQ(OpenSegYRecord(ctx), 0);
    EXPECT_NE(f.ui.Messages().back().find("no sample interval"), std::string::npos);
    EXPECT_EQ(f.ws.store.TraceCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// 560QX

std::vector<uint8_t> Seg1File(int channels, int samples)
{
    // Each sample is t*10+e, so trace 2 reads 20, 21, 22; "0.5" is the interval text handed to the
    // fixture writer.
    return testing::instrumentfixture::Seg1File(channels, samples, "0.5", [](int t, int e) { return t * 10 + e; });
}

TEST(Seg1Roads, FileOpenNamesTheInstrumentAndReads)
{
    Fixture f;
    const std::string path = f.folder.File("shot.dat");
    testing::WriteFileBytes(path, Seg1File(2, 3));
    ASSERT_TRUE(f.doc.LoadRecord(f.ws, path, f.ui));
    // The first message names the instrument.
    EXPECT_EQ(f.ui.Messages().front(), "560QX");
    EXPECT_EQ(f.ws.store.TraceCount(), 3);
    EXPECT_EQ(f.Row(2), (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(f.doc.fileType, kFile560QX);
}

TEST(Seg1Roads, MenuRoadAsksNewOrAppendBeforeTheFile)
{
    Fixture f;
    const std::string path = f.folder.File("shot.dat");
    testing::WriteFileBytes(path, Seg1File(1, 4));
    // From here on, every dialog and message must be scripted and shown in order.
    f.ui.SetStrict(true);
    f.ui.AnswerFileOpen(path);
    CommandContext ctx = f.Context();
    // With nothing loaded, no new-or-append question is asked; the interval text "0.5" becomes 500
    // µs in the header.
    EXPECT_EQ(Open560QXRecord(ctx), 2);
    EXPECT_EQ(f.H(1).intervalUs, 500.0f);

    // With traces loaded: "Open data file" first, then the file, then "Source location etc.".
    f.ui.AnswerDialog("COpenDataFileDlg", {{"File", "Append to present data"}});
    f.ui.AnswerFileOpen(path);
    f.ui.AnswerDialog("CSourceLocationDlg", {{"Source location", "12.5"}});
    // The two loaded traces are followed by two more: 4 in all.
    EXPECT_EQ(Open560QXRecord(ctx), 4);
    const auto& calls = f.ui.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The last three calls prove the order: the new-or-append dialog, then the file dialog, then
    // the source dialog.
    EXPECT_EQ(calls[calls.size() - 3].text, "COpenDataFileDlg");
    EXPECT_EQ(calls[calls.size() - 2].kind, UiCallKind::OpenFile);
    // The source location of 12.5 m applies only to the appended traces: 1250 hundredths at index
    // 3, while index 0 keeps 0.
    EXPECT_EQ(f.H(3).sourceHundredths, 1250);
    EXPECT_EQ(f.H(0).sourceHundredths, 0);
    // The record is none of the files appended: Save asks for a name.
    EXPECT_EQ(f.doc.Path(), "");
}

// ---------------------------------------------------------------------------------------------
// .DZT and .DAT through File > Open

TEST(GprAndDatRoads, DztThroughFileOpen)
{
    Fixture f;
    // A 1024-byte header of zeros with a few fields set, followed by six data bytes.
    std::vector<uint8_t> b(1024, 0);
    b[4] = 2;
    b[6] = 8;
    const float v = 50.0f;
    std::memcpy(&b[16], &v, 4);
    // The six bytes 128..133 read as three traces of two samples; 128 is the zero level, so trace
    // 2 holds 4 and 5.
    for (int i = 0; i < 6; ++i) b.push_back(static_cast<uint8_t>(128 + i));
    const std::string path = f.folder.File("line.dzt");
    testing::WriteFileBytes(path, b);
    ASSERT_TRUE(f.doc.LoadRecord(f.ws, path, f.ui));
    // The first message lists the counts and the spacing the reader found.
    EXPECT_EQ(f.ui.Messages().front(), "# of traces=3 # of samples=2 bits=8 Trace spacing=0.020000 50.000000 0.000000");
    EXPECT_EQ(f.ws.store.TraceCount(), 3);
    // A spacing of 0.02 m puts trace 2 at 0.04 m, 4 hundredths.
    EXPECT_EQ(f.H(2).receiverHundredths, 4);
    EXPECT_EQ(f.Row(2), (std::vector<float>{4, 5}));
}

TEST(GprAndDatRoads, DatThroughFileOpen)
{
    Fixture f;
    const std::string path = f.folder.File("stNS.DAT");
    // Two lines of time and value; the times step by 0.01.
    testing::WriteFileText(path, "0 1\n0.01 3\n");
    ASSERT_TRUE(f.doc.LoadRecord(f.ws, path, f.ui));
    EXPECT_EQ(f.doc.fileType, kFileThreeComponentDat);
    EXPECT_EQ(f.H(0).component, 1);
    // The 0.01 step becomes a 10 ms interval.
    EXPECT_FLOAT_EQ(f.ws.store.Params().sampleInterval, 10.0f);
    EXPECT_EQ(f.Row(0), (std::vector<float>{-0.01f, 0.01f}));

    // One sample: no interval, "Unknown file format", the store as it was.
    const std::string one = f.folder.File("oneNS.DAT");
    // A single line gives no time step, so no interval can be derived.
    testing::WriteFileText(one, "0 1\n");
    // Traces are loaded, so the new-or-append dialog comes first and takes its default.
    f.ui.AnswerDialog("COpenDataFileDlg");
    EXPECT_FALSE(f.doc.LoadRecord(f.ws, one, f.ui));
    EXPECT_EQ(f.ui.Messages().back(), kUnknownFileFormat);
    // The record read from stNS.DAT is still there.
    EXPECT_EQ(f.ws.store.TraceCount(), 1);
    EXPECT_EQ(f.Row(0), (std::vector<float>{-0.01f, 0.01f}));
}

TEST(GprAndDatRoads, OpenGprSetsUpTheRadarRecord)
{
    Fixture f;
    const std::string path = f.folder.File("radar.txt");
    // Two lines of a text radar file, each holding three samples.
    testing::WriteFileText(path, "3 0 0.001 0 1 0 W 0 1 2 3\n3 0 0.001 0 1 0 W 0 4 5 6\n");
    f.ui.AnswerFileOpen(path);
    CommandContext ctx = f.Context();
    ASSERT_EQ(OpenGprRecord(ctx), 1);
    EXPECT_EQ(f.ui.Messages().front(), RecordSummaryMessage(2, 1.0f, 3));
    // The samples come out ten thousand times the file's values: 4, 5, 6 become 40000, 50000,
    // 60000.
    EXPECT_EQ(f.Row(1), (std::vector<float>{40000, 50000, 60000}));
    EXPECT_EQ(f.H(1).component, 1000);
    EXPECT_EQ(f.H(1).receiverHundredths, 200);
    // The radar set-up fixes the scales and switches the display to seconds.
    EXPECT_EQ(f.ws.store.Params().plotscale, 100.0f);
    EXPECT_EQ(f.ws.store.Params().hscale, 0.05f);
    EXPECT_EQ(f.ws.display.secondsFlag, 1);

    // A missing file returns 0 and shows the not-opened message, and the two traces stay.
    f.ui.AnswerFileOpen(f.folder.File("missing.txt"));
    EXPECT_EQ(OpenGprRecord(ctx), 0);
    EXPECT_EQ(f.ui.Messages().back(), kDataFileNotOpened);
    EXPECT_EQ(f.ws.store.TraceCount(), 2);
}

TEST(Seg1SegYGprCommands, MenuRows)
{
    // Each of the three commands has a row under file.option, with its English text as listed and
    // a Japanese text.
    CommandTable table = BuildCommandTable();
    for (auto [id, text] : {std::pair{cmd::kOpen560QX, "Open ZAV 560QX (SEG1) file"},
                            std::pair{cmd::kOpenSegY, "Open SEGY file"}, std::pair{cmd::kOpenGpr, "Open GPR file"}}) {
        const CommandRow* row = table.Find(id);
        ASSERT_NE(row, nullptr) << text;
        EXPECT_EQ(row->english, text);
        EXPECT_EQ(row->menu, "file.option");
        EXPECT_FALSE(row->japanese.empty());
    }
}

}  // namespace
}  // namespace velk
