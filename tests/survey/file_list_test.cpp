// The file group against files on disk: the geometry and the waveform read of a line, the
// project file, the list makers and readers, naming, and the file-list dialog's model.

#include <gtest/gtest.h>

#include "platform/numtext.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "formats/eight_header.h"
#include "formats/format_support.h"
#include "formats/org_file.h"
#include "platform/byte_io.h"
#include "survey/file_group.h"
#include "survey/file_list_dialogs.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::TempFolder;

// A trace of a test record: receiver and source (cm), samples and their value.
struct Trace {
    int receiver = 0;
    int source = 0;
    int samples = 8;
    // WriteShot writes sample j as value + j, so a read sample tells which file and trace it came
    // from.
    float value = 1.0f;
};

// Writes the traces as one file through WriteEightHeaderFile, trace k numbered k + 1, in a matrix
// as wide as the longest trace.
void WriteShot(const std::string& path, const std::vector<Trace>& traces)
{
    const int n = static_cast<int>(traces.size());
    // Starting at 1 keeps the matrix at least one column wide even if every trace has zero
    // samples.
    int longest = 1;
    for (const Trace& t : traces) longest = std::max(longest, t.samples);
    Matrix2D<float> rows(0, n - 1, 0, longest - 1);
    std::vector<CTraceHeader> headers(traces.size());
    for (int k = 0; k < n; ++k) {
        const Trace& t = traces[static_cast<size_t>(k)];
        headers[static_cast<size_t>(k)].Set(k + 1, t.receiver, t.source, 1, 1, 0.0f, 250.0f, t.samples);
        // Only the first t.samples columns of row k are set, so shorter traces leave the rest of
        // their row unwritten.
        for (int j = 0; j < t.samples; ++j) rows[k][j] = t.value + static_cast<float>(j);
    }
    // An ASSERT inside a helper ends only this function on failure; the calling test goes on
    // running.
    ASSERT_TRUE(WriteEightHeaderFile(path, rows, headers, n));
}

// 24 receivers from `first` cm, 100 cm apart, at one source.
std::vector<Trace> Spread(int source, int first, float value, int samples = 8)
{
    std::vector<Trace> t;
    // Receiver k sits at first + 100k cm with value + k. For example, Spread(101, 200, 100) puts
    // trace 13 at 1500 cm, and its sample 0 is 113.
    for (int k = 0; k < 24; ++k) t.push_back({first + 100 * k, source, samples, value + static_cast<float>(k)});
    return t;
}

class FileListTest : public ::testing::Test {
protected:
    // Bare file names added by the tests resolve against the list folder, here the temporary
    // folder.
    void SetUp() override { group.listFolder = dir.Path(); }
    // Messages go to the scripted ui and written text files to log, so the tests can check both.
    GroupReadContext Context() { return GroupReadContext{ui, -1, log}; }

    TempFolder dir;
    ScriptedUiHost ui;
    MemoryLogSink log;
    CFileGroup group;
};

TEST_F(FileListTest, GeometryAndWaveformsOfALine)
{
    // Two files at one source with overlapping receivers, one at another source.
    WriteShot(dir.File("shot1.8hd"), Spread(101, 200, 100.0f));
    WriteShot(dir.File("shot2.8hd"), Spread(101, 1500, 200.0f));
    WriteShot(dir.File("shot3.8hd"), Spread(5000, 200, 300.0f));
    for (const char* name : {"shot1.8hd", "shot2.8hd", "shot3.8hd"}) group.AddFile(name, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(group.entryCount, 3);
    EXPECT_EQ(group.entries[0].fileType, 2);

    // There are 2 sources, and 37 receivers from 200 to 3800 cm in 100 cm steps. The 61 traces are
    // 24 + 24 - 11 shared cells (1500 to 2500 cm at source 101) + 24.
    ui.ExpectMessage("# of sources = 2 # of receivers = 37 # of positisons = 78 # of CDP = 61 ");
    ui.ExpectMessage("Total traces in Geometry = 61 from 101 cm to 5000 cm");
    std::vector<std::string> progress;
    // BuildGeometry returns the number of traces in the geometry and calls the callback once per
    // file.
    ASSERT_EQ(group.BuildGeometry(Context(), true, [&](const std::string& t) { progress.push_back(t); }), 61);
    EXPECT_EQ(progress, (std::vector<std::string>{"file=1/3 # of traces=24", "file=2/3 # of traces=24",
                                                  "file=3/3 # of traces=24"}));
    EXPECT_EQ(group.cdpPositions[0], 150);  // (101 + 200) / 2
    EXPECT_EQ(group.positions, 78);
    const CTraceEntry& shared = group.table[0][13];  // 101 cm / 1500 cm: in both files
    // A cell filled by two files keeps the first file's trace: file 0, trace 13 (200 + 13 × 100 =
    // 1500 cm).
    EXPECT_EQ(shared.fileIndex, 0);
    EXPECT_EQ(shared.traceIndex, 13);

    const std::string geometry = log.Text("geometry.txt");
    EXPECT_EQ(geometry.substr(0, geometry.find("file number")),
              "File header : # of files = 3\n 0 24 0 file type=2 " + dir.File("shot1.8hd") + " \n");
    EXPECT_NE(geometry.find("file number=2 trace number=23 source=5000cm receiver=2500 \n"), std::string::npos);
    EXPECT_NE(geometry.find("Receiver location\n0 200 \n1 300 \n"), std::string::npos);
    EXPECT_NE(geometry.find("Source location\n0 101 \n1 5000 \nCDP location\n0 150 \n"), std::string::npos);

    ui.ExpectMessage("61 waveform trace data are read for 61 traces");
    EXPECT_EQ(group.ReadWaveformData(Context(), true), 1);
    // The 11 duplicate cells from shot2 are not read again, so 72 - 11 = 61.
    EXPECT_EQ(group.tracesRead, 61);  // of 72 traces in the files
    EXPECT_EQ(shared.samples[0], 113.0f);  // the earlier file's trace
    // Row 1 is source 5000 cm and column 0 is receiver 200 cm, which is shot3's trace 0: 300 + 3.
    EXPECT_EQ(group.table[1][0].samples[3], 303.0f);
}

TEST_F(FileListTest, ShorterRecordsArePaddedToTheLongestOnOk)
{
    WriteShot(dir.File("a1.8hd"), Spread(0, 100, 1.0f, 1000));
    WriteShot(dir.File("a2.8hd"), Spread(500, 100, 1.0f, 1200));
    group.AddFile("a1.8hd", 0.0f, 0.0f, 1.0f);
    group.AddFile("a2.8hd", 0.0f, 0.0f, 1.0f);
    // 48 traces = 24 per file at two separate sources (0 and 500 cm).
    ASSERT_EQ(group.BuildGeometry(Context(), false), 48);
    // The records differ in length (1000 and 1200 samples), so the longer length is offered with
    // OK/Cancel; answering OK pads the shorter traces.
    ui.ExpectMessage("Set data length to 1200", MsgButtons::OkCancel, MsgResult::Ok);
    EXPECT_EQ(group.ReadWaveformData(Context(), false), 1);
    const CTraceEntry& shortOne = group.table[0][0];
    EXPECT_EQ(shortOne.header.samples, 1200);
    ASSERT_EQ(shortOne.samples.size(), 1200u);
    // Sample 999 is 1 + 999 = 1000, the last written value; index 1000 is the first padded zero.
    EXPECT_EQ(shortOne.samples[999], 1000.0f);
    EXPECT_EQ(shortOne.samples[1000], 0.0f);
}

// A loaded two-source line of a few traces, in memory.
void LoadSmallTable(CFileGroup& g)
{
    // Two sources by three receivers. Cells (0,0), (0,2) and (1,1) hold 4, 3 and 2 samples, all
    // taken from the same row.
    g.AllocateTable(2, 3);
    g.sourceCount = 2;
    g.receiverCount = 3;
    g.sourcePositions[0] = -50;
    g.sourcePositions[1] = 150;
    for (int r = 0; r < 3; ++r) g.receiverPositions[static_cast<size_t>(r)] = 100 * r;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // -0.0 and NaN make the round trip a bit check: -0 compares equal to 0 and NaN never equals
    // itself, so only memcmp catches a changed bit.
    const std::vector<float> row = {1.5f, -0.0f, nan, 3.0f};
    CTraceHeader h;
    h.Set(1, 0, -50, 1, 1, 0.0f, 500.0f, 4);
    g.table[0][0].SetTrace(row, h);
    h.Set(2, 200, -50, 1, 1, 0.0f, 500.0f, 3);
    g.table[0][2].SetTrace(row, h);
    h.Set(3, 100, 150, 1, 1, 0.0f, 500.0f, 2);
    g.table[1][1].SetTrace(row, h);
    g.table[1][2].use = 1;  // in the geometry, without samples
    g.dataLoaded = 1;
}

TEST(ProjectFile, LayoutAndBitIdenticalRoundTrip)
{
    CFileGroup g;
    LoadSmallTable(g);
    ByteSink sink;
    ASSERT_EQ(g.Save(sink), 1);
    const std::vector<uint8_t>& b = sink.Bytes();
    auto word = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // The file opens with a 10-byte signature that includes its trailing NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 10), std::string("VELKARINE\0", 10));
    EXPECT_EQ(word(10), 0);
    // The source count is at 14 and the receiver count at 18. Positions start at 22, sources first
    // (22: -50, 26: 150), then the receivers from 30.
    EXPECT_EQ(word(14), 2);
    EXPECT_EQ(word(18), 3);
    EXPECT_EQ(word(22), -50);
    EXPECT_EQ(word(30), 0);  // receivers after the two sources
    // Cells of 40 bytes, plus the samples of those that hold them: 4 + 3 + 2 samples.
    EXPECT_EQ(b.size(), 22u + 4 * 5 + 6 * 40 + 4 * 9);
    // Cells start at 42 = 22 + 5 positions × 4. In each 40-byte cell the use flag is at +32 and
    // the has-samples flag at +36.
    EXPECT_EQ(word(42 + 32), 1);  // cell (0, 0): use, has samples
    EXPECT_EQ(word(42 + 36), 1);

    CFileGroup back;
    ByteSource src = ByteSource::FromSpan(b);
    int traces = 0;
    // 4100 is the sample limit per cell; traces receives the number of cells that carry samples,
    // here 3.
    ASSERT_EQ(back.Load(src, 4100, &traces), ProjectLoadStatus::Loaded);
    EXPECT_EQ(traces, 3);
    EXPECT_EQ(back.dataLoaded, 1);
    Matrix2D<float> r1(0, 7, 0, 7), r2(0, 7, 0, 7);
    std::vector<CTraceHeader> h1(8), h2(8);
    for (int s = 0; s < 2; ++s) {
        // Gathers are compared source by source, with headers by value and samples byte for byte.
        ASSERT_EQ(g.BuildGather(r1, h1, s), back.BuildGather(r2, h2, s));
        EXPECT_EQ(h1, h2);
        EXPECT_EQ(std::memcmp(r1.Elements().data(), r2.Elements().data(), r1.Elements().size_bytes()), 0);
    }
    // A cell that is in use but has no samples keeps both states through the round trip.
    EXPECT_EQ(back.table[1][2].use, 1);
    EXPECT_EQ(back.table[1][2].hasSamples, 0);
}

TEST(ProjectFile, BadFilesChangeNothing)
{
    CFileGroup good;
    LoadSmallTable(good);
    ByteSink sink;
    ASSERT_EQ(good.Save(sink), 1);
    const std::vector<uint8_t> bytes = sink.Bytes();
    // Copies the good file with one 4-byte word replaced at offset at.
    auto with = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // Dropping the last two bytes cuts the final sample short.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    std::vector<uint8_t> sig = bytes;
    sig[0] = 'X';
    // The word at 14 is the source count and the word at 18 the receiver count; 42 + 28 is the
    // sample count of the first cell.
    const struct {
        std::vector<uint8_t> file;
        ProjectLoadStatus status;
    } cases[] = {
        {with(14, 5000), ProjectLoadStatus::Bad},
        {with(18, -1), ProjectLoadStatus::Bad},
        {with(42 + 28, 1000000000), ProjectLoadStatus::Bad},  // sample count of cell (0, 0)
        {with(42 + 28, -3), ProjectLoadStatus::Bad},
        {cut, ProjectLoadStatus::Bad},
        {sig, ProjectLoadStatus::WrongSignature},
    };
    for (const auto& c : cases) {
        CFileGroup g;
        g.AddFile("f7.dat", 1.0f, 2.0f, 3.0f);
        // A snapshot of the group before the load; after a failed load the list entries must still
        // match it.
        const CFileGroup before = g;
        ByteSource src = ByteSource::FromSpan(c.file);
        EXPECT_EQ(g.Load(src, 4100), c.status);
        EXPECT_EQ(g.entries, before.entries);
        EXPECT_EQ(g.tableAllocated, 0);
        EXPECT_EQ(g.sourceCount, 0);
    }
    // With the intact file and a limit of 3, cell (0,0)'s 4 samples are too many, and the table
    // again stays unallocated.
    CFileGroup g;
    ByteSource src = ByteSource::FromSpan(bytes);
    EXPECT_EQ(g.Load(src, 3), ProjectLoadStatus::TooLarge);  // 4 samples, MAX_SAMPLE 3
    EXPECT_EQ(g.tableAllocated, 0);
}

TEST(FileGroupList, NumbersNamesAndKills)
{
    CFileGroup g;
    // AddFile returns the entry count after the call. A name without a number is not added, so the
    // count stays 0 until x-.dat.
    EXPECT_EQ(g.AddFile("abc.dat", 0, 0, 1), 0);
    EXPECT_EQ(g.AddFile("202403151230.sg2", 0, 0, 1), 0);  // beyond int32: no number
    EXPECT_EQ(g.AddFile("x-.dat", 0, 0, 1), 1);             // a lone "-" is 0
    EXPECT_EQ(g.entries[0].id, 0);
    EXPECT_EQ(g.AddFile("file0012.dat", 0, 0, 1), 2);
    EXPECT_EQ(g.entries[1].id, 12);
    // PatternFileName builds a name from the entry's id; fileType 1 switches to the Tq…_qk.org
    // form.
    g.entries[0].id = 1;
    EXPECT_EQ(g.PatternFileName(0), "file0001.dat");
    g.fileType = 1;
    EXPECT_EQ(g.PatternFileName(0), "Tq001_qk.org");
    g.fileType = 0;
    g.digits[0] = 2;
    // With digits[0] = 2 the id prints as three digits here.
    EXPECT_EQ(g.PatternFileName(0), "file001.dat");

    // Receivers are 0, 100 and 200 cm, so 200 is column 2. Cell (0,2) is zeroed and marked dead,
    // while (0,0) at 0 cm stays alive.
    LoadSmallTable(g);
    const int32_t receivers[] = {200};
    EXPECT_EQ(g.KillTraces(receivers), 1);
    EXPECT_EQ(g.table[0][2].alive, 0);
    EXPECT_EQ(g.table[0][2].samples[0], 0.0f);
    EXPECT_EQ(g.table[0][0].alive, 1);
}

TEST(FileGroupList, ListedPathsResolveAgainstTheirFolder)
{
    NullUiHost ui;
    CFileGroup g;
    g.AddFile("a1.dat", 0, 0, 1);
    g.AddFile("/abs/b2.dat", 0, 0, 1);
    GroupReadContext ctx{ui, -1, NullLog()};
    ctx.workingFolder = "/work";
    auto path = [&](int n) {
        std::string p = "unchanged";
        g.GetListedPath(n, p, ctx);
        return p;
    };
    // With no list folder, a relative name resolves against the context's working folder; an
    // absolute one is kept as it is.
    EXPECT_EQ(path(0), "/work/a1.dat");
    EXPECT_EQ(path(1), "/abs/b2.dat");
    EXPECT_EQ(path(2), "unchanged");  // not in use
    g.listFolder = "/lists";
    // A list folder takes the place of the working folder.
    EXPECT_EQ(path(0), "/lists/a1.dat");
    ctx.instrumentMenu = 1;
    ctx.dataFolder = "/qk";
    // With instrumentMenu set, the context's data folder takes the place of the list folder.
    EXPECT_EQ(path(0), "/qk/a1.dat");
}

TEST_F(FileListTest, FolderListSkipsUnnumberedNamesAndTheProgramsResultsAndSortsById)
{
    // a.dat has no number and is skipped; x-3.sg2 reads as id -3.
    for (const char* name : {"a.dat", "b12.dat", "x-3.sg2"}) testing::WriteFileText(dir.File(name), "x");
    // What the program writes into a line's folder is never listed, numbered or not.
    for (const char* name : {"line1.vs", "line1.PVS", "line2.xml", "project3.QZ4", "SPAC2DAll.txt", "Spac2D.txt",
                             "qkaa_SPAC2DAll.txt", "seg2.txt", "read470.txt", "torvane9.txt", "multi_select.txt"}) {
        testing::WriteFileText(dir.File(name), "x");
    }
    // This stale value left in the entry array must not carry over: listed entries get receiver
    // interval 1 and no auxiliary channels.
    group.entries[5].numberOfAuxiliary = 9;  // an entry of an earlier list
    // Two files are listed and sorted by id, so -3 comes before 12.
    ASSERT_EQ(group.ListFolder(dir.Path(), Context()), 2);
    EXPECT_EQ(group.entries[0].fileName, "x-3.sg2");
    EXPECT_EQ(group.entries[0].id, -3);
    EXPECT_EQ(group.entries[1].fileName, "b12.dat");
    EXPECT_EQ(group.entries[1].receiverInterval, 1.0f);
    EXPECT_EQ(group.entries[1].numberOfAuxiliary, 0);
    // multi_select.txt holds the search pattern on its first line, then the pattern, name, id and
    // a number per file, with b12 written before x-3.
    const std::string search = dir.File("*.*");
    EXPECT_EQ(log.Text("multi_select.txt"),
              search + "\n" + search + " b12.dat 12 0 \n" + search + " x-3.sg2 -3 1 \n");
}

TEST_F(FileListTest, ReadNthFilePutsTheListsPositionsOnTheTraces)
{
    // Four traces at receivers 7 to 10 and source 7.
    WriteShot(dir.File("r5.8hd"), {{7, 7}, {8, 7}, {9, 7}, {10, 7}});
    // The list gives source -0.5 m, first receiver 1 m and interval 2.5 m.
    group.AddFile("r5.8hd", -0.5f, 1.0f, 2.5f);
    // One auxiliary channel leaves 3 of the 4 traces, so ReadNthFile returns 3.
    group.entries[0].numberOfAuxiliary = 1;
    // Index 2 is file type 2, the type given to these files; with both flags cleared, positions
    // come from the list.
    group.sourceFromFile[2] = 0;
    group.receiversFromFile[2] = 0;
    Matrix2D<float> rows(0, 7, 0, 15);
    std::vector<CTraceHeader> h(8);
    std::vector<CTraceHeaderEx> ex(8);
    std::string path;
    ASSERT_EQ(group.ReadNthFile(0, rows, h, ex, &path, Context()), 3);
    EXPECT_EQ(path, dir.File("r5.8hd"));
    EXPECT_EQ(h[0].sourceHundredths, -50);
    // Receivers 1.0, 3.5 and 6.0 m become 100, 350 and 600 hundredths.
    EXPECT_EQ(h[0].receiverHundredths, 100);
    EXPECT_EQ(h[1].receiverHundredths, 350);
    EXPECT_EQ(h[2].receiverHundredths, 600);
    EXPECT_EQ(group.cmpList, 0);

    group.receiversFromFile[2] = 1;  // the file's own receivers
    ASSERT_EQ(group.ReadNthFile(0, rows, h, ex, nullptr, Context()), 3);
    // Trace 1's written receiver 8 comes back as stored in the file.
    EXPECT_EQ(h[1].receiverHundredths, 8);

    // Unreadable files and types without a reader: nothing read, the path shown with the reason.
    group.AddFile("cmp9.8hd", 0, 0, 1);
    // Type -1 with no file on disk gives the does-not-exist message.
    group.entries[1].fileType = -1;
    group.AddFile("q6.dat", 0, 0, 1);
    group.entries[2].fileType = 6;  // read with the current type's flags, the type unchanged
    rows.Fill(5.0f);
    ui.ExpectMessage(dir.File("cmp9.8hd") + "\nThe file does not exist.");
    EXPECT_EQ(group.ReadNthFile(1, rows, h, ex, nullptr, Context()), 0);
    // The file exists but is empty, so the reader reports no channel count.
    testing::WriteFileText(dir.File("q6.dat"), "");
    ui.ExpectMessage(dir.File("q6.dat") + "\n The 560QX file gives no number of channels.\n\n The data was not changed.");
    EXPECT_EQ(group.ReadNthFile(2, rows, h, ex, nullptr, Context()), 0);
    // The group's type is still 2 after the read with type 6's entry.
    EXPECT_EQ(group.fileType, 2);
    EXPECT_EQ(rows[0][0], 5.0f);  // the caller's rows untouched
    EXPECT_EQ(group.ReadNthFile(3, rows, h, ex, nullptr, Context()), 0);  // no such entry

    // A damaged SEG-2 file: its reader's message headed by the file, as above, and no second box.
    testing::WriteFileText(dir.File("file0004.dat"), std::string("\x55\x3a\x01\x00", 4));
    group.AddFile("file0004.dat", 0, 0, 1);
    group.entries[3].fileType = 0;
    ui.ExpectMessage(dir.File("file0004.dat") +
                     "\n The SEG-2 file is too short: its file descriptor is cut.\n\n The data was not changed.");
    EXPECT_EQ(group.ReadNthFile(3, rows, h, ex, nullptr, Context()), 0);
}

TEST_F(FileListTest, UnknownTypeFallsBackToTheOrgName)
{
    Matrix2D<float> rows(0, 1, 0, 9);
    std::vector<CTraceHeader> h(2);
    for (auto& x : h) x.Set(1, 0, 0, 0, 1, 0.0f, 250.0f, 10);
    // The file is named by the Tq<id>_qk.org pattern, the form PatternFileName gives for type 1;
    // ReadNthFile falls back to it for an entry with no type of its own.
    ASSERT_TRUE(WriteTorvaneOrgFile(dir.File("Tq007_qk.org"), rows, h, 2));
    group.entryCount = 1;
    group.entries[0].id = 7;  // not in use, no type of its own
    group.fileType = 3;
    std::string path;
    Matrix2D<float> out(0, 7, 0, 15);
    std::vector<CTraceHeader> oh(8);
    std::vector<CTraceHeaderEx> ex(8);
    EXPECT_GT(group.ReadNthFile(0, out, oh, ex, &path, Context()), 0);
    EXPECT_EQ(path, dir.File("Tq007_qk.org"));
}

TEST_F(FileListTest, CellSpectraOfAUnitImpulse)
{
    LoadSmallTable(group);
    group.table[0][0].samples = {1.0f, 0.0f, 0.0f, 0.0f};
    const int cells = group.ComputeCellSpectra(9);  // factor clamped to 4
    // Three cells hold samples, so three spectra are computed.
    EXPECT_EQ(cells, 3);
    const CTraceEntry& e = group.table[0][0];
    ASSERT_EQ(e.spectrumLength, 32);  // PowerOfTwoLength(4, 4)
    // An impulse at sample 0 has a flat spectrum; each real part being 1/32 shows the result is
    // divided by the transform length.
    for (int i = 0; i < 32; ++i) EXPECT_FLOAT_EQ(e.spectrumRe[static_cast<size_t>(i)], 1.0f / 32);
}

TEST_F(FileListTest, TextListsInBothForms)
{
    const struct {
        const char* text;
        bool asks;
        int count;
        int aux;
    } cases[] = {
        {"1 0.0 1.0 2.0 3\n2 5.0 6.0 2.0 4\n", false, 3, 4},
        {"1 0.0 1.0 2.0\n2 5.0 6.0 2.0\n", true, 3, 2},
        {"", false, 1, 0},
    };
    for (const auto& c : cases) {
        CFileGroup g;
        // The dialog is scripted only for the four-column case, the one that asks; its answer 2
        // lands on the last entry.
        if (c.asks) ui.AnswerDialog("CAuxChannelCountDlg", {{"Number of auxiliary channels", "2"}});
        EXPECT_EQ(g.ReadTextListText(c.text, 1, ui, -1), c.count);
        EXPECT_EQ(g.entries[static_cast<size_t>(c.count - 1)].numberOfAuxiliary, c.aux);
    }
    CFileGroup g;
    // Cancelling the auxiliary-count dialog still lists the one row.
    ui.CancelDialog("CAuxChannelCountDlg");
    EXPECT_EQ(g.ReadTextListText("1 0 0 1\n", 2, ui, -1), 2);

    // A line that cannot be read is named and left out, the rows after it kept; a garbage first
    // line says so too. A Shift-JIS line shows its other bytes as escapes; a line is cut at 80
    // bytes before the character that crosses them.
    const std::string long79(79, '#');
    const struct {
        std::string text;
        int count;
        std::string said;
    } damaged[] = {
        {"1 0 0 1 0\n2 2 0 1 0\n#?garbage\n3 4 0 1 0\n4 6 0 1 0\n5 8 0 1 0\n", 5, "line 3: #?garbage"},
        {"FILE LIST\n1 0 0 1 0\n2 2 0 1 0\n", 2, "line 1: FILE LIST"},
        {"garbage\n", 0, "line 1: garbage"},
        {"1 0 0 1 0\n\x83t\x83@\x83" "C\x83\x8B\x88\xEA\x97\x97\t\x01\n", 1,
         "line 2: \\x83t\\x83@\\x83C\\x83\\x8B\\x88\\xEA\\x97\\x97\t\\x01"},
        {long79 + "\xE3\x81\x82\n1 0 0 1 0\n", 1, "line 1: " + long79},
    };
    for (const auto& d : damaged) {
        CFileGroup list;
        ui.ExpectMessage(FormatC("The file list has lines that cannot be read: they are left out and %d files are listed.\n%s",
                                 d.count, d.said.c_str()));
        EXPECT_EQ(list.ReadTextListText(d.text, 0, ui, -1), d.count) << d.text;
        if (d.count > 0) {
            // The rows kept are numbered 1 upward, so the last entry's id equals the count (5 in
            // the first case, 2 in the second).
            EXPECT_EQ(list.entries[static_cast<size_t>(d.count - 1)].id, d.count) << d.text;
        }
    }

    std::string many;
    // 1005 rows with ids 0 to 1004; reading stops at 1000.
    for (int i = 0; i < 1005; ++i) many += std::to_string(i) + " 1.5 0.5 1.0 0\n";
    ui.ExpectMessage("The file list is full: at most 1000 files can be listed.");
    EXPECT_EQ(g.ReadTextListText(many, 0, ui, -1), 1000);
    EXPECT_EQ(g.entries[999].id, 999);
    // Entry 999 keeps id 999 but is marked not in use.
    EXPECT_EQ(g.entries[999].inUse, 0);
}

TEST_F(FileListTest, TextListRoundTripsInAnyLocale)
{
    // Under a German locale printf and scanf would use a decimal comma; the list must still be
    // written and read with points.
    testing::ScopedGlobalLocale german("de_DE.UTF-8");
    group.ReadTextListText("3 -0.5 0.25 2.5 1\n9 12.75 1.0 0.5 0\n", 0, ui, -1);
    // Each row is written as id, three values with six decimals, and the auxiliary count.
    ASSERT_EQ(group.WriteTextList(dir.File("list.txt")), 1);
    EXPECT_EQ(testing::ReadFileText(dir.File("list.txt")),
              " 3 -0.500000 0.250000 2.500000 1\n 9 12.750000 1.000000 0.500000 0\n");
    CFileGroup back;
    EXPECT_EQ(back.ReadTextList(dir.File("list.txt"), 0, ui, -1), 2);
    EXPECT_EQ(std::vector<FileListEntry>(back.entries.begin(), back.entries.begin() + 2),
              std::vector<FileListEntry>(group.entries.begin(), group.entries.begin() + 2));
}

TEST_F(FileListTest, TabularListFollowsTheFromFileFlags)
{
    WriteShot(dir.File("t1.8hd"), {{100, 300}, {250, 300}, {400, 300}});
    WriteShot(dir.File("t2.8hd"), {{700, 900}});
    group.AddFile("t1.8hd", 1.0f, 2.0f, 3.0f);
    group.AddFile("t2.8hd", 4.0f, 5.0f, 6.0f);
    // Sources and receivers are read from the files. t1 has source 3 m, receivers from 1 to 4 m,
    // and spacing (4 - 1) / 2 = 1.5. t2 has one receiver, so its spacing is the list's 6.
    ASSERT_EQ(group.WriteTabularList(dir.File("tab.txt"), Context()), 1);
    EXPECT_EQ(testing::ReadFileText(dir.File("tab.txt")),
              "FileName\tSourceLocation(m)\tFirstReceiverLocation(m)\tLastReceiverLocation(m)\tReceiverSpacing(m)\t"
              "NumberOfReceivers\n"
              "t1.8hd\t3.000000\t1.000000\t4.000000\t1.500000\t3\n"
              "t2.8hd\t9.000000\t7.000000\t7.000000\t6.000000\t1\n");
}

TEST_F(FileListTest, DetectionComparesTheFilesOwnSources)
{
    // The files declare different sources (0 and 500 cm) over two receivers each, so detection
    // turns both from-file flags on.
    WriteShot(dir.File("d1.8hd"), {{100, 0}, {200, 0}});
    WriteShot(dir.File("d2.8hd"), {{100, 500}, {200, 500}});
    group.AddFile("d1.8hd", 0, 0, 1);
    group.AddFile("d2.8hd", 0, 0, 1);
    group.fileType = 2;
    group.sourceFromFile[2] = 0;
    group.receiversFromFile[2] = 0;
    group.DetectFilePositions(Context());
    EXPECT_EQ(group.sourceFromFile[2], 1);
    EXPECT_EQ(group.receiversFromFile[2], 1);
}

TEST_F(FileListTest, FilesThatCannotTellTheirPositionsKeepTheListsAndSaySo)
{
    // One trace each at one receiver and source 0 m: neither can be told.
    WriteShot(dir.File("o1.8hd"), {{100, 0}});
    WriteShot(dir.File("o2.8hd"), {{100, 0}});
    group.AddFile("o1.8hd", 0, 0, 1);
    group.AddFile("o2.8hd", 0, 0, 1);
    group.fileType = 2;
    // Expects the message, runs detection, and checks the two flags for type 2.
    auto detect = [&](const std::string& said, int source, int receivers) {
        ui.ExpectMessage(said);
        group.DetectFilePositions(Context());
        EXPECT_EQ(group.sourceFromFile[2], source) << said;
        EXPECT_EQ(group.receiversFromFile[2], receivers) << said;
    };
    const std::string receiversNotTold = "The receiver positions are not taken from the files: no file holds two "
                                         "receivers. The receiver positions of the file list are used.";
    detect("The source and receiver positions are not taken from the files: no file holds two receivers, and every "
           "file declares its source at 0 m over the same receivers. The positions of the file list are used.",
           0, 0);
    // A source elsewhere than 0 m, common to every file, or members on different receivers:
    // the sources are the files' own.
    WriteShot(dir.File("o1.8hd"), {{100, 4700}});
    WriteShot(dir.File("o2.8hd"), {{100, 4700}});
    detect(receiversNotTold, 1, 0);
    WriteShot(dir.File("o1.8hd"), {{100, 0}});
    WriteShot(dir.File("o2.8hd"), {{200, 0}});
    detect(receiversNotTold, 1, 0);
    // Two receivers each, the same, at 0 m: the sources are the list's.
    WriteShot(dir.File("o1.8hd"), {{100, 0}, {200, 0}});
    WriteShot(dir.File("o2.8hd"), {{200, 0}, {100, 0}});
    detect("The source positions are not taken from the files: every file declares its source at 0 m over the same "
           "receivers. The source positions of the file list are used.",
           0, 1);
}

TEST(FileListDialog, PagesSetUpCountAndDelete)
{
    ScriptedUiHost ui;
    CFileGroup g;
    for (int i = 0; i < 3; ++i) g.AddFile("f" + std::to_string(i + 1) + ".dat", 0, 0, 1);
    FileListEditModel dlg;
    dlg.LoadList(g);
    DialogRequest r = dlg.Request(-1, ui);
    // An empty row shows id -1, and the page runs to at least index 10.
    EXPECT_EQ(r.Find("ID 4")->Text(), "-1");
    EXPECT_EQ(r.Find("Index 10")->Text(), "9");
    r.Press(FileListEditModel::kNext);
    // With three entries, Next leaves the first row at 0.
    EXPECT_EQ(dlg.FirstRow(), 0);

    // "Property" with its defaults on a short list: fixed receivers.
    ui.AnswerDialogWith("CPropertyDlg", [](DialogRequest& p) { return p.Find("Layout")->IntValue() == 1; });
    r.Press(FileListEditModel::kSetUp);
    // Set-up gives row 2 a source of 1.5 m and a first receiver of 0.
    EXPECT_EQ(r.Find("Source(m) 2")->Text(), "1.5");
    EXPECT_EQ(r.Find("1st receiver(m) 2")->Text(), "0");
    EXPECT_EQ(dlg.SetUpRuns(), 1);

    // Rows 1 and 3 are checked for deletion, leaving f2.dat, whose ID is 2.
    ASSERT_TRUE(r.SetFromText("Edit 1", "1").empty());
    ASSERT_TRUE(r.SetFromText("Edit 3", "1").empty());
    r.Press(FileListEditModel::kDelete);
    EXPECT_EQ(dlg.Count(), 1);
    EXPECT_EQ(r.Find("ID 1")->Text(), "2");

    // Setting the file count to 12 and committing makes StoreList return 12. The first entry is
    // the kept row, with source 1.5 m.
    ASSERT_TRUE(r.SetFromText("Number of files", "12").empty());
    r.Commit();
    dlg.Finish(true);
    g.entryCount = dlg.StoreList(g);
    EXPECT_EQ(g.entryCount, 12);
    EXPECT_EQ(g.entries[0].shotDistance, 1.5f);
}

}  // namespace
}  // namespace velk
