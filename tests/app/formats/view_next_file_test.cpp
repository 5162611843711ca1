// Next and previous file through a file group (a double stands in for the reading of members
// and the building of gathers), with the overwrite question and the document's save road; the
// trace window without a group; the gathers of Show left/right side.

#include <map>
#include <set>

#include "app/formats/document.h"
#include "app/formats/next_file.h"
#include "app/view/record_extents.h"
#include "platform/byte_io.h"
#include "tools/test_support.h"
#include "app/field_shot.h"
#include "app/view/view_fixture.h"

namespace velk {
namespace {

using velk::testing::ReadFileText;
using velk::testing::TempFolder;
using velk::testing::WriteFileText;
using viewtest::ViewTest;

// Member k has four traces of 50 samples: sample j of trace i is (k + 1) * 1000 + i * 10 + j;
// its source is at k m. Gathers have three traces marked 7000 + index.
class FakeGroup : public FileGroupAccess {
public:
    int ReadNthFile(int index, Matrix2D<float>& rows, std::span<CTraceHeader> headers,
                    std::span<CTraceHeaderEx>) override
    {
        reads.push_back(index);
        // A failed read first writes -1 into sample 0 of trace 0 and then reports no traces, so a
        // test can check that the rows on show are not left holding that -1.
        if (unreadable.count(index)) {
            rows[0][0] = -1.0f;  // a reader that fails part way
            return 0;
        }
        // Member 1, for instance, gets base 2000 and source 1 m, so its first sample is 2000;
        // tests read that value back through FirstSample.
        return Fill(rows, headers, 4, static_cast<float>((index + 1) * 1000), index);
    }
    int BuildGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int index) override
    {
        // It fills the rows just as ReadNthFile does but logs into `built`, so a test can tell a
        // built member from one that was read.
        built.push_back(index);
        return Fill(rows, headers, 4, static_cast<float>((index + 1) * 1000), index);
    }
    int CommonReceiverGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int index) override
    {
        // The common receiver at 10 + index m stands in the source word, the shots at 0, 1, 2 m
        // in the receiver words.
        gathers.push_back(index);
        // Index 2, for instance, yields three traces starting at 7002 with the source word at 12
        // m; with emptyGathers set it returns 0 and leaves the rows untouched.
        return emptyGathers ? 0 : Fill(rows, headers, 3, static_cast<float>(7000 + index), 10 + index);
    }
    int CdpGather(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int index) override
    {
        // Midpoint 1.25 (index + 1) m.
        gathers.push_back(index);
        if (emptyGathers) return 0;
        // Fill has already set the source word to index m.
        const int n = Fill(rows, headers, 3, static_cast<float>(7000 + index), index);
        for (int i = 0; i < n; ++i) {
            CTraceHeader& h = headers[static_cast<size_t>(i)];
            // The receiver word is set so that source plus receiver is 250 (index + 1) hundredths.
            // For index 1 the source is 100 and the receiver 400, so the midpoint is 250
            // hundredths, or 2.5 m.
            h.receiverHundredths = 250 * (index + 1) - h.sourceHundredths;
        }
        return n;
    }
    std::string MemberPath(int index) override
    {
        // An index past the list gives an empty path, which MemberFileType then maps to kFileSeg2.
        return index < static_cast<int>(paths.size()) ? paths[static_cast<size_t>(index)] : std::string();
    }
    // The type as the file-type table gives it for these names.
    int MemberFileType(int index) override
    {
        const std::string path = MemberPath(index);
        // The suffix is tested in this order, and any other name, the empty one included, falls
        // through to kFileSeg2.
        if (path.ends_with(".8hd")) return kFileEightHeader;
        if (path.ends_with(".sgy")) return kFileSegY;
        return kFileSeg2;
    }

    std::vector<std::string> paths;
    std::set<int> unreadable;
    bool emptyGathers = false;
    // Copied into every header Fill writes; a test sets it to 0 to make the record's sampling time
    // invalid.
    float intervalUs = 500.0f;
    // Call logs in call order. Tests compare them whole, so repeated or clamped indices show up.
    std::vector<int> reads, built, gathers;

private:
    // Precondition: rows must hold at least n rows of 50 samples, and headers must hold at least n
    // entries.
    int Fill(Matrix2D<float>& rows, std::span<CTraceHeader> headers, int n, float base, int source,
             float firstReceiver = 0.0f)
    {
        for (int i = 0; i < n; ++i) {
            CTraceHeader& h = headers[static_cast<size_t>(i)];
            // Each header is reset first, so nothing from the record on show survives in the
            // fields Fill leaves alone.
            h = CTraceHeader{};
            h.traceNumber = i + 1;
            // Receivers are one metre apart from firstReceiver, so trace 2 with the default gets
            // 200 hundredths.
            h.receiverHundredths = static_cast<int32_t>((firstReceiver + static_cast<float>(i)) * 100.0f);
            h.sourceHundredths = source * 100;
            h.intervalUs = intervalUs;
            h.samples = 50;
            for (int j = 0; j < 50; ++j) rows[i][j] = base + static_cast<float>(i * 10 + j);
        }
        return n;
    }
};

class NextFile : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        doc = std::make_unique<CVelkarineDoc>(*ws);
        // Each member starts out holding "old", so a test can see whether a save overwrote it.
        for (int k = 0; k < 3; ++k) {
            const std::string path = folder.File("shot" + std::to_string(k) + ".8hd");
            WriteFileText(path, "old");
            group.paths.push_back(path);
        }
        // A group of three members with member 0 current; SetUp then shows member 0, so
        // FirstSample starts at 1000.
        ws->fileGroup.active = 1;
        ws->fileGroup.entryCount = 3;
        ws->fileGroup.currentIndex = 0;
        ShowMember(0);
    }
    // The record as the group's member `k`, as if it had been opened.
    void ShowMember(int k)
    {
        const int n = group.ReadNthFile(k, ws->store.current.rows, ws->store.current.headers, ws->store.headersEx);
        // The setup read is forgotten, so `reads` logs only what Next and Previous read.
        group.reads.clear();
        ws->store.Params().traceCount = n;
        testing::MarkFieldShot(ws->store);  // a member of a list of shots
        ws->fileGroup.currentIndex = k;
        RecalcRecordExtents(*ws, 1);
    }
    // An 8-header writer that writes the trace count, or fails.
    void RegisterWriter(bool fails = false)
    {
        // Member 0 has four traces, so a working writer leaves "8HD 4" in its file. A failing
        // writer still counts the attempt in `writes` before it returns false.
        doc->Formats().SetWriter(kFileEightHeader, [this, fails](ByteSink& sink, SaveContext& ctx) {
            ++writes;
            if (fails) return false;
            return sink.WriteText("8HD " + std::to_string(ctx.ws.store.TraceCount()));
        });
    }
    int Next(bool handOff = true)
    {
        // A fresh context is made on each call. handOff is passed straight through, and
        // PicksGoToTheTraveltimeSetInAutomaticProcessing shows that false keeps the picks out of
        // the traveltime set.
        StepContext ctx{*ws, *doc, ui, group};
        return ShowNextWaveformFile(ctx, handOff);
    }
    int Previous()
    {
        StepContext ctx{*ws, *doc, ui, group};
        return ShowPreviousWaveformFile(ctx);
    }
    // Tells which data is on show: 1000 (k + 1) for member k, 7000 + k for gather k.
    float FirstSample() const { return ws->store.current.rows[0][0]; }

    TempFolder folder;
    FakeGroup group;
    std::unique_ptr<CVelkarineDoc> doc;
    int writes = 0;
};

TEST_F(NextFile, YesSavesWithTheWriterOfTheMembersOwnType)
{
    // Answering Yes saves member 0 through the 8-header writer before member 1 is read. The
    // modified flag is then cleared, and the folder keeps exactly its three files.
    RegisterWriter();
    ws->display.modified = 1;
    ui.ExpectMessage(kOverwriteModifiedText, MsgButtons::YesNo, MsgResult::Yes);
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(ReadFileText(group.paths[0]), "8HD 4");
    EXPECT_EQ(ReadFileText(group.paths[1]), "old");
    EXPECT_EQ(group.reads, std::vector<int>{1});
    EXPECT_EQ(ws->fileGroup.currentIndex, 1);
    EXPECT_EQ(FirstSample(), 2000.0f);
    EXPECT_EQ(ws->display.modified, 0);
    EXPECT_EQ(folder.Entries().size(), 3u);  // no temporary file left
}

TEST_F(NextFile, NoWritesNothingAndMovesOn)
{
    // Answering No skips the write, the question's focus is on No, and the step still goes on. The
    // record left behind stays on the undo stack.
    RegisterWriter();
    ws->display.modified = 1;
    ui.ExpectMessage(kOverwriteModifiedText, MsgButtons::YesNo, MsgResult::No);
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(ui.FocusOnNo(kOverwriteModifiedText));
    EXPECT_EQ(ReadFileText(group.paths[0]), "old");
    EXPECT_EQ(FirstSample(), 2000.0f);
    EXPECT_EQ(ws->display.modified, 0);
    // The record left behind is one undo away.
    ws->store.RestoreUndo();
    EXPECT_EQ(FirstSample(), 1000.0f);
}

TEST_F(NextFile, AFailingWriterKeepsTheRecordModified)
{
    // A failed save stops the step: Next returns 0 and the second message begins with kSaveFailed.
    // Nothing is read, and the index, samples, modified flag, undo depth and document type all
    // stay as they were.
    RegisterWriter(/*fails=*/true);
    ws->display.modified = 1;
    const int depth = ws->store.undoDepth;
    ui.ExpectMessage(kOverwriteModifiedText, MsgButtons::YesNo, MsgResult::Yes);
    ui.ExpectAnyMessage();
    EXPECT_EQ(Next(), 0);
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].rfind(kSaveFailed, 0), 0u) << ui.Messages()[1];
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(ReadFileText(group.paths[0]), "old");
    EXPECT_TRUE(group.reads.empty());
    EXPECT_EQ(ws->fileGroup.currentIndex, 0);
    EXPECT_EQ(FirstSample(), 1000.0f);
    EXPECT_EQ(ws->display.modified, 1);
    EXPECT_EQ(ws->store.undoDepth, depth);
    EXPECT_EQ(doc->fileType, kFileSeg2);  // the document's type is as it was
}

TEST_F(NextFile, AMemberWithoutAWriterIsLeftUntouched)
{
    // An .sgy member maps to kFileSegY, for which no writer is registered. kCannotSaveType is then
    // shown, nothing is written and the step does not happen.
    RegisterWriter();
    group.paths[0] = folder.File("shot0.sgy");
    WriteFileText(group.paths[0], "segy bytes");
    ws->display.modified = 1;
    ui.ExpectMessage(kOverwriteModifiedText, MsgButtons::YesNo, MsgResult::Yes);
    ui.ExpectMessage(kCannotSaveType);
    EXPECT_EQ(Next(), 0);
    EXPECT_EQ(ReadFileText(group.paths[0]), "segy bytes");
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(ws->fileGroup.currentIndex, 0);
    EXPECT_EQ(ws->display.modified, 1);
}

TEST_F(NextFile, AProjectBuildsTheMemberWithoutAsking)
{
    // No message is expected here, so a modified project is not asked about; member 1 comes from
    // BuildGather, not ReadNthFile.
    doc->fileType = kFileProject;
    ws->fileGroup.sourceCount = 3;  // a project steps through the sources of its table
    ws->display.modified = 1;
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(group.built, std::vector<int>{1});
    EXPECT_TRUE(group.reads.empty());
    EXPECT_EQ(FirstSample(), 2000.0f);
}

TEST_F(NextFile, StepsClampToTheGroup)
{
    // At either end the step re-reads the same member rather than wrapping: Previous at 0 reads 0,
    // and Next at 2 reads 2.
    Previous();
    EXPECT_EQ(group.reads, std::vector<int>{0});
    ShowMember(2);
    Next();
    EXPECT_EQ(group.reads, std::vector<int>{2});
    EXPECT_EQ(ws->fileGroup.currentIndex, 2);
}

TEST_F(NextFile, AnUnreadableMemberIsPassedOverAndTheLastLeavesTheRecordOnShow)
{
    // Member 1 fails, so Next reads on to 2. Then, with 1 and 2 failing, Next from 0 tries both
    // and stays on member 0, whose four traces and first row are unchanged despite the -1 the fake
    // wrote.
    group.unreadable = {1};
    Next();
    EXPECT_EQ(group.reads, (std::vector<int>{1, 2}));
    EXPECT_EQ(ws->fileGroup.currentIndex, 2);
    Previous();
    EXPECT_EQ(ws->fileGroup.currentIndex, 0);

    group.unreadable = {1, 2};
    group.reads.clear();
    const std::vector<float> before = Row(0, 50);
    Next();
    EXPECT_EQ(group.reads, (std::vector<int>{1, 2}));
    EXPECT_EQ(ws->fileGroup.currentIndex, 0);
    EXPECT_EQ(ws->store.TraceCount(), 4);
    EXPECT_EQ(Row(0, 50), before);
}

TEST_F(NextFile, PicksGoToTheTraveltimeSetInAutomaticProcessing)
{
    ws->display.automaticProcessing = 1;
    for (int i = 0; i < 4; ++i) ws->store.Params().pickTimes[static_cast<size_t>(i)] = 5.0f + static_cast<float>(i);

    // Without hand-off no shot is added, yet sourcePosition already comes from member 1's header
    // (1 m).
    Next(/*handOff=*/false);
    EXPECT_EQ(ws->traveltimeSet.shotCount, 0);
    EXPECT_FLOAT_EQ(ws->display.sourcePosition, 1.0f);  // from the new record's first header

    for (int i = 0; i < 4; ++i) ws->store.Params().pickTimes[static_cast<size_t>(i)] = 5.0f;
    // With hand-off the four picks become shot 1 at 1 m, and traveltime curves are switched on.
    Next(/*handOff=*/true);
    EXPECT_EQ(ws->traveltimeSet.shotCount, 1);
    EXPECT_EQ(ws->traveltimeSet.pickCount[0], 4);
    EXPECT_FLOAT_EQ(ws->traveltimeSet.sourcePosition[0], 1.0f);
    EXPECT_EQ(ws->display.showTraveltimeCurves, 1);

    for (int i = 0; i < 4; ++i) ws->store.Params().pickTimes[static_cast<size_t>(i)] = 6.0f;
    Previous();  // always hands the picks over
    EXPECT_EQ(ws->traveltimeSet.shotCount, 2);

    ws->display.automaticProcessing = 0;
    // With automatic processing off, Next hands nothing over, so the count stays at 2.
    Next();
    EXPECT_EQ(ws->traveltimeSet.shotCount, 2);
}

TEST_F(NextFile, WithPickingOnThePicksOfEachShotTravelWithIt)
{
    ws->display.editMode = 1;
    ws->display.sourcePosition = 0.0f;
    // In pick mode the picks of shot 0 are stored as a shot. Member 1 arrives with none, and going
    // back brings the 5.0 picks back.
    for (int i = 0; i < 4; ++i) ws->store.Params().pickTimes[static_cast<size_t>(i)] = 5.0f;
    Next();
    EXPECT_EQ(ws->traveltimeSet.shotCount, 1);
    EXPECT_EQ(ws->store.Params().pickTimes[0], 0.0f);  // shot 1 has no picks yet
    Previous();
    EXPECT_EQ(ws->store.Params().pickTimes[3], 5.0f);
}

TEST_F(NextFile, ASpectrumGoesBackAndTheDisplayValuesComeFromLevelOne)
{
    CParameterSet& p = ws->store.Params();
    p.hscale = 3.0f;
    p.tracesShown = 2;
    p.normalisation = 1;
    // The values pushed here (hscale 3, two traces, normalisation 1) are what the step must
    // restore. It must also clear recordKind and the display filter, return the data to the time
    // domain, and then show member 1.
    ws->store.PushUndo();          // the spectrum command's snapshot
    ws->store.dataKind() = kRealSpectrum;
    p.hscale = 9.0f;
    p.tracesShown = 4;
    p.normalisation = 0;
    ws->displayFilter.applied = 1;
    p.recordKind = 1;

    Next();
    EXPECT_EQ(ws->store.dataKind(), kTimeDomain);
    EXPECT_EQ(p.recordKind, 0);
    EXPECT_EQ(ws->displayFilter.applied, 0);
    EXPECT_EQ(p.hscale, 3.0f);
    EXPECT_EQ(p.tracesShown, 2);
    EXPECT_EQ(p.normalisation, 1);
    EXPECT_EQ(FirstSample(), 2000.0f);
}

TEST_F(NextFile, ASpectrumWithoutUndoGoesOn)
{
    // With an empty undo stack there is nothing to restore, yet the step still goes on and the
    // data kind still returns to the time domain.
    ws->store.dataKind() = kRealSpectrum;
    ASSERT_EQ(ws->store.undoDepth, 0);
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(ws->store.dataKind(), kTimeDomain);
    EXPECT_EQ(FirstSample(), 2000.0f);
}

TEST_F(NextFile, AnInvalidIntervalIsReported)
{
    // The invalid interval is reported, but the step is still taken: Next returns 1 and member 1
    // becomes current.
    group.intervalUs = 0.0f;
    ui.ExpectMessage("The sampling time of this record is not valid.");
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(ws->fileGroup.currentIndex, 1);
}

TEST_F(NextFile, WithoutAGroupTheTraceWindowMoves)
{
    ws->fileGroup.active = 0;
    // 48 traces with 12 shown: each step moves the window by 6 until it stops at 36 (48 - 12).
    // Eight steps back return it to 0. A window of 60, wider than the record, stays at 0, and no
    // group member is read.
    Load(48, 10);
    RecalcRecordExtents(*ws, 0);
    ws->store.Params().tracesShown = 12;
    std::vector<int> firsts;
    for (int k = 0; k < 8; ++k) {
        Next();
        firsts.push_back(ws->display.firstTraceShown);
    }
    EXPECT_EQ(firsts, (std::vector<int>{6, 12, 18, 24, 30, 36, 36, 36}));
    for (int k = 0; k < 8; ++k) Previous();
    EXPECT_EQ(ws->display.firstTraceShown, 0);
    ws->store.Params().tracesShown = 60;
    Next();
    EXPECT_EQ(ws->display.firstTraceShown, 0);
    EXPECT_TRUE(group.reads.empty());
}

// ---------------------------------------------------------------------------------------------

using Gathers = NextFile;

TEST_F(Gathers, CommonReceiverGathersStepAndClamp)
{
    ws->fileGroup.gatherKind = 0;  // anything but 1 or 2 becomes 1
    ws->fileGroup.receiverCount = 3;
    ws->fileGroup.gatherIndex = 1;
    // Index 1 steps to 2, giving gather 2: first sample 7002 and the common receiver at 12 m.
    // Stepping past either end calls the gather again at the clamped index, hence the repeated 2
    // and 0 in the log.
    EXPECT_EQ(ShowSideWaveforms(*ws, ui, group, true), 1);
    EXPECT_EQ(ws->fileGroup.gatherKind, 1);
    EXPECT_EQ(ws->fileGroup.gatherIndex, 2);
    EXPECT_EQ(ws->store.TraceCount(), 3);
    EXPECT_EQ(FirstSample(), 7002.0f);
    EXPECT_FLOAT_EQ(ws->display.gatherPosition, 12.0f);  // the common receiver
    EXPECT_FLOAT_EQ(ws->display.sourcePosition, 12.0f);  // where the gather's source stands
    ShowSideWaveforms(*ws, ui, group, true);
    EXPECT_EQ(ws->fileGroup.gatherIndex, 2);
    for (int k = 0; k < 4; ++k) ShowSideWaveforms(*ws, ui, group, false);
    EXPECT_EQ(ws->fileGroup.gatherIndex, 0);
    EXPECT_EQ(group.gathers, (std::vector<int>{2, 2, 1, 0, 0, 0}));
}

TEST_F(Gathers, MidpointGathersAreTitledWithTheirPosition)
{
    ws->fileGroup.gatherKind = 2;
    ws->fileGroup.cdpCount = 4;
    ws->fileGroup.cdpPositions[1] = 250;
    ws->fileGroup.gatherIndex = 0;
    // Index 0 steps to 1, and the position comes from cdpPositions[1]: 250 hundredths, or 2.5 m.
    ShowSideWaveforms(*ws, ui, group, true);
    EXPECT_FLOAT_EQ(ws->display.gatherPosition, 2.5f);
    EXPECT_EQ(ws->store.TraceCount(), 3);
}

TEST_F(Gathers, NoReceiversOrAnEmptyGatherChangeNothing)
{
    ws->fileGroup.gatherKind = 1;
    ws->fileGroup.receiverCount = 0;
    ws->fileGroup.gatherIndex = 0;
    // With no receivers the gather is never asked for. An empty gather returns 0 and keeps both
    // the index and the four traces on show.
    EXPECT_EQ(ShowSideWaveforms(*ws, ui, group, true), 0);
    EXPECT_TRUE(group.gathers.empty());

    ws->fileGroup.receiverCount = 5;
    group.emptyGathers = true;
    EXPECT_EQ(ShowSideWaveforms(*ws, ui, group, true), 0);
    EXPECT_EQ(ws->fileGroup.gatherIndex, 0);
    EXPECT_EQ(ws->store.TraceCount(), 4);
}

TEST_F(Gathers, AGatherIsTimeDomainData)
{
    ws->fileGroup.receiverCount = 3;
    // A gather replaces complex spectral data with time-domain data.
    ws->store.dataKind() = kComplexShowImag;
    ShowSideWaveforms(*ws, ui, group, true);
    EXPECT_EQ(ws->store.dataKind(), kTimeDomain);
}

TEST_F(Gathers, FromASpectrumTheDisplayValuesComeBack)
{
    ws->fileGroup.receiverCount = 3;
    ws->fileGroup.gatherIndex = 0;
    ws->store.Params().hscale = 4.0f;
    // As with Next, a spectrum is unwound through the undo snapshot, so hscale returns to 4 before
    // the gather is shown.
    ws->store.PushUndo();
    ws->store.dataKind() = kRealSpectrum;
    ws->store.Params().hscale = 8.0f;
    ShowSideWaveforms(*ws, ui, group, true);
    EXPECT_EQ(ws->store.dataKind(), kTimeDomain);
    EXPECT_EQ(ws->store.Params().hscale, 4.0f);
}

}  // namespace
}  // namespace velk
