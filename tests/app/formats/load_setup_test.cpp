// The set-up steps that make freshly read traces the current record: replace and append, the
// repeated-configuration question, the scale rules, the generic set-up of header-less readers,
// and the pick matching the loads rely on.

#include <gtest/gtest.h>

#include <vector>

#include "app/formats/load_setup.h"
#include "app/picking/pick_matching.h"
#include "app/record_arrival.h"
#include "app/workspace.h"
#include "formats/file_roads.h"
#include "formats/load_target.h"
#include "platform/profile.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"
#include "app/field_shot.h"

namespace velk {
namespace {

using velk::testing::TempFolder;

struct SetUpFixture {
    SetUpFixture() : profile(Profile::FromText("")), ws(profile, ui)
    {
        ws.startup.language = -1;
        ws.InitForView(folder.Path());
        // Sized to the store's capacity so Read can write at any start index. Read does no bounds
        // check, so start plus the receiver count must stay within MaxTraces.
        records.resize(static_cast<size_t>(ws.store.MaxTraces()));
    }

    // Trace i of the read: receiver receivers[i] (hundredths), source `source`, interval
    // `intervalUs`, `samples` samples of value (i + 1) x sign at sample 1 (the rest 0), written
    // at store index start + i as a reader and the document's commit would.
    void Read(int start, std::vector<int32_t> receivers, int32_t source = 0, float intervalUs = 500.0f,
              int samples = 10, int component = 1, float sign = 1.0f)
    {
        // Trace numbers and sample values restart from 1 on every call. Traces appended at a later
        // start therefore repeat the numbers and values of the first read, and the expected maxima
        // rely on this.
        for (size_t i = 0; i < receivers.size(); ++i) {
            const int at = start + static_cast<int>(i);
            records[static_cast<size_t>(at)].Set(static_cast<int>(i) + 1, receivers[i], source, 0, component,
                                                 static_cast<float>(i), intervalUs, samples);
            std::span<float> row = ws.store.current.rows.Row(at);
            // The row is cleared first because rows keep the previous read's samples. Only sample
            // 1 carries a value, so each trace's maximum is its own (i + 1) x |sign|.
            std::fill(row.begin(), row.end(), 0.0f);
            row[1] = (static_cast<float>(i) + 1.0f) * sign;
        }
    }
    // The interval is passed as text because the message prints it in milliseconds with six
    // decimals: 500 us reads "0.500000" and 10 us reads "0.010000".
    std::string Summary(int traces, const char* interval = "0.500000", int samples = 10)
    {
        return " Number of trace = " + std::to_string(traces) + " \n Sampling time = " + interval +
               " \n Number of sample = " + std::to_string(samples) + " ";
    }
    // Reads the store's headers, which after the set-up are sorted and renumbered, not the records
    // as written.
    const CTraceHeader& H(int i) const { return ws.store.current.headers[static_cast<size_t>(i)]; }

    TempFolder folder;
    ScriptedUiHost ui;
    Profile profile;
    // Members are built in declaration order, so profile and ui must stay declared before ws,
    // which takes both in the constructor.
    Workspace ws;
    std::vector<CTraceHeader> records;
};

TEST(ReplaceLoadedTraces, SortsStablyAndSetsTheRecordUp)
{
    SetUpFixture f;
    // Values 1 to 4 go with receivers 300, 100, 200 and 100. A stable sort by receiver gives 100
    // (value 2), 100 (value 4), 200 (3) and 300 (1), with the two 100s keeping their read order.
    f.Read(0, {300, 100, 200, 100});
    f.records[3].sourceHundredths = 50;  // the same receiver, another shot: no question
    f.ui.ExpectMessage(f.Summary(4));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 4, f.records));
    const WaveformStore& s = f.ws.store;
    EXPECT_EQ(s.TraceCount(), 4);
    const int32_t receivers[] = {100, 100, 200, 300};
    const float values[] = {2.0f, 4.0f, 3.0f, 1.0f};  // the samples moved with their traces
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.H(i).receiverHundredths, receivers[i]);
        EXPECT_EQ(f.H(i).traceNumber, i + 1);
        EXPECT_EQ(s.current.rows[i][1], values[i]);
        EXPECT_EQ(s.Params().traceMaxima[static_cast<size_t>(i)], values[i]);
        EXPECT_EQ(s.displayFactor[static_cast<size_t>(i)], 1.0f);
        EXPECT_EQ(s.headersEx[static_cast<size_t>(i)].receiverHundredths, receivers[i]);
    }
    EXPECT_EQ(s.Params().recordMaximum, 4.0f);
    EXPECT_EQ(s.Params().samplesPerTrace, 10);
    EXPECT_FLOAT_EQ(s.Params().sampleInterval, 0.5f);
    // Ten samples at 0.5 ms give 5 ms shown, and receivers 100 and 300 hundredths give first and
    // last positions of 1 and 3 m.
    EXPECT_FLOAT_EQ(s.Params().shownTime, 5.0f);
    EXPECT_EQ(s.Params().tracesShown, 4);
    EXPECT_EQ(f.ws.display.firstReceiver, 1.0f);
    EXPECT_EQ(f.ws.display.lastReceiver, 3.0f);
    EXPECT_EQ(f.ws.display.recordLoaded, 1);
}

TEST(ReplaceLoadedTraces, RepeatedConfigurationAnsweredNeglect)
{
    SetUpFixture f;
    // Three traces at one receiver and one source form the repeated configuration that raises the
    // location question. Answering with the preselected choice renumbers the receivers from the
    // trace index: 0, 1 and 2 m.
    f.Read(0, {500, 500, 500}, 700);
    f.ui.AnswerDialog("CSourceReceiverLocationDlg");  // OK with "Neglect" preselected
    f.ui.ExpectMessage(f.Summary(3));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 3, f.records));
    EXPECT_EQ(f.ui.Calls()[0].Shown("Location"), "Neglect receiver locations in trace header");
    EXPECT_EQ(f.H(0).receiverHundredths, 0);
    EXPECT_EQ(f.H(1).receiverHundredths, 100);
    EXPECT_EQ(f.H(2).receiverHundredths, 200);
    EXPECT_EQ(f.ws.display.lastReceiver, 2.0f);
}

TEST(ReplaceLoadedTraces, RepeatedConfigurationAnsweredUse)
{
    SetUpFixture f;
    f.Read(0, {500, 500, 600}, 700);
    // Choosing the header locations keeps 5, 5 and 6 m as read, duplicates included.
    f.ui.AnswerDialog("CSourceReceiverLocationDlg", {{"Location", "Use locations in trace header"}});
    f.ui.ExpectMessage(f.Summary(3));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 3, f.records));
    EXPECT_EQ(f.H(0).receiverHundredths, 500);
    EXPECT_EQ(f.H(2).receiverHundredths, 600);
}

TEST(ReplaceLoadedTraces, ShortIntervalsAndLongSpreadsSetTheScales)
{
    SetUpFixture f;
    CParameterSet& p = f.ws.store.Params();
    p.plotscale = 20.0f;
    p.hscale = 1.0f;
    // 10 us is far below the 500 us of the other tests, and it raises plotscale from 20 to 100 and
    // hscale from 1 to 50.
    f.Read(0, {0, 100}, 0, 10.0f);  // 0.01 ms
    f.ui.ExpectMessage(f.Summary(2, "0.010000"));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(p.plotscale, 100.0f);
    EXPECT_EQ(p.hscale, 50.0f);

    // A spread of more than 1000 m brings a vertical scale of 10 or more down to 10.
    f.Read(0, {0, 200000}, 0, 500.0f);
    // 200000 hundredths is a 2000 m spread. Read at 500 us, it stays outside the short-interval
    // rule, so only the spread rule acts, bringing plotscale from 100 to 10. kmDisplay stays 0
    // below 5000 m.
    f.ui.ExpectMessage(f.Summary(2));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(p.plotscale, 10.0f);
    EXPECT_EQ(f.ws.settings.kmDisplay, 0);

    // Beyond 5000 m the distances are shown in km; with the kept configuration the scales stay.
    f.ws.settings.applyCurrentConfiguration = 1;
    p.plotscale = 30.0f;
    f.Read(0, {0, 600000}, 0, 10.0f);
    f.ui.ExpectMessage(f.Summary(2, "0.010000"));
    // With the configuration kept, even a 10 us interval and a 6000 m spread leave plotscale at
    // 30, while kmDisplay still turns on.
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(p.plotscale, 30.0f);
    EXPECT_EQ(f.ws.settings.kmDisplay, 1);
}

TEST(ReplaceLoadedTraces, Component1000MeansSeconds)
{
    SetUpFixture f;
    // The sixth argument is the component; 1000 marks the record as being in seconds.
    f.Read(0, {0, 100}, 0, 500.0f, 10, 1000);
    f.ui.ExpectMessage(f.Summary(2));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(f.ws.display.secondsFlag, 1);
}

TEST(ReplaceLoadedTraces, UnknownFormatWithoutAnInterval)
{
    SetUpFixture f;
    f.Read(0, {0, 100}, 0, 0.0f);
    f.ui.ExpectMessage(kUnknownFileFormat);
    // A zero interval is refused before anything is set up, so the store keeps no traces and only
    // the unknown-format message is shown.
    EXPECT_FALSE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(f.ws.store.TraceCount(), 0);
    EXPECT_FALSE(HasUsableInterval(f.records[0]));
    CTraceHeader nan;
    nan.intervalUs = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(HasUsableInterval(nan));
}

TEST(ReplaceLoadedTraces, CoherenceRecordKeepsTheDisplayFilterState)
{
    SetUpFixture f;
    f.ws.displayFilter.highCut = 33.0f;
    f.ws.store.Params().recordKind = kRecordCoherence;
    f.Read(0, {0, 100});
    f.ui.ExpectMessage(f.Summary(2));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(f.ws.displayFilter.highCut, 33.0f);
    EXPECT_EQ(f.ws.store.Params().recordKind, kRecordCoherence);

    f.ws.store.Params().recordKind = kRecordDispersion;
    f.ui.ExpectMessage(f.Summary(2));
    // This call reuses the records of the first read, and only the record kind before the load
    // differs. A dispersion kind is reset to a waveform record, with the display filter's high cut
    // at -1.
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    EXPECT_EQ(f.ws.displayFilter.highCut, -1.0f);
    EXPECT_EQ(f.ws.store.Params().recordKind, kRecordWaveform);
}

TEST(ReplaceLoadedTraces, PicksOfTheOldRecordGoToTheSetAndComeBack)
{
    SetUpFixture f;
    f.Read(0, {0, 100, 200}, 250);
    f.ui.ExpectMessage(f.Summary(3));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 3, f.records));
    // Picks are stored and matched back only by AfterRecordReplaced, so each load here is followed
    // by it.
    AfterRecordReplaced(f.ws, nullptr, nullptr, ShotArrival());
    CParameterSet& p = f.ws.store.Params();
    p.pickTimes[0] = 0.0f;
    p.pickTimes[1] = 4.5f;
    p.pickTimes[2] = 6.5f;
    f.ws.display.editMode = 1;

    // A record of another shot: the old picks are stored, the new traces get none.
    f.Read(0, {0, 100, 200}, 900);
    f.ui.ExpectMessage(f.Summary(3));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 3, f.records));
    AfterRecordReplaced(f.ws, nullptr, nullptr, ShotArrival());
    EXPECT_EQ(f.ws.traveltimeSet.shotCount, 1);
    // Source 250 hundredths is the 2.5 m stored. Trace 0's zero pick is not counted, leaving two
    // picks.
    EXPECT_FLOAT_EQ(f.ws.traveltimeSet.sourcePosition[0], 2.5f);
    EXPECT_EQ(f.ws.traveltimeSet.pickCount[0], 2);
    EXPECT_EQ(p.pickTimes[1], 0.0f);
    EXPECT_EQ(f.ws.display.sourcePosition, 9.0f);

    // Back to the first shot: its picks are matched onto the traces by receiver.
    f.Read(0, {0, 100, 200}, 250);
    f.ui.ExpectMessage(f.Summary(3));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 3, f.records));
    AfterRecordReplaced(f.ws, nullptr, nullptr, ShotArrival());
    // Receivers 100 and 200 get back 4.5 and 6.5, while trace 0, stored with no pick, stays at 0.
    EXPECT_EQ(p.pickTimes[1], 4.5f);
    EXPECT_EQ(p.pickTimes[2], 6.5f);
    EXPECT_EQ(p.pickTimes[0], 0.0f);
    EXPECT_EQ(p.layerCodes[0], 3);
}

TEST(AppendLoadedTraces, ThreeOntoTenSortedWithTheDialogValues)
{
    SetUpFixture f;
    std::vector<int32_t> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(i * 200);
    // Ten receivers from 0 to 18 m at 2 m steps, with values 1 to 10. This gives a record maximum
    // of 10, which the appended traces, at most 9 in size, do not exceed.
    f.Read(0, ten, 0);
    f.ui.ExpectMessage(f.Summary(10));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 10, f.records));

    // Three traces are appended at store index 10 with source 50 and values -3, -6 and -9; the
    // dialog shows that source as 0.5 m.
    f.Read(10, {100, 300, 2500}, 50, 500.0f, 10, 1, -3.0f);
    f.ui.AnswerDialog("CSourceLocationDlg", {{"Change source location", "1"}, {"Source location", "-1.25"},
                                             {"Change component", "1"}, {"Component", "2"}});
    f.ui.ExpectMessage(f.Summary(13));
    // The dialog's answers apply only to the appended traces. After the merge by receiver, the one
    // at 1 m carries source -1.25 m (-125 hundredths) and component 2, while the first read's
    // traces keep source 0.
    AppendLoadedTraces(f.ws, f.ui, 3, f.records);
    // Call 0 is the summary of the first load, so call 1 is the source dialog.
    EXPECT_EQ(f.ui.Calls()[1].Shown("Source location"), "0.5");
    const WaveformStore& s = f.ws.store;
    EXPECT_EQ(s.TraceCount(), 13);
    for (int i = 1; i < 13; ++i) EXPECT_LE(f.H(i - 1).receiverHundredths, f.H(i).receiverHundredths);
    EXPECT_EQ(f.H(1).receiverHundredths, 100);
    EXPECT_EQ(f.H(1).sourceHundredths, -125);
    EXPECT_EQ(f.H(1).component, 2);
    EXPECT_EQ(f.H(0).sourceHundredths, 0);
    EXPECT_EQ(f.H(12).receiverHundredths, 2500);
    EXPECT_EQ(s.Params().recordMaximum, 10.0f);
    EXPECT_EQ(f.ws.display.lastReceiver, 25.0f);
}

TEST(AppendLoadedTraces, CancelledDialogKeepsTheFileValuesAndFinishes)
{
    SetUpFixture f;
    f.Read(0, {0, 100}, 0);
    f.ui.ExpectMessage(f.Summary(2));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    // The appended trace has 12 samples and value 20, so it sets both the sample count and the
    // record maximum of the combined record.
    f.Read(2, {50}, 777, 500.0f, 12, 4, 20.0f);
    f.ui.CancelDialog("CSourceLocationDlg");
    f.ui.ExpectMessage(f.Summary(3, "0.500000", 12));
    AppendLoadedTraces(f.ws, f.ui, 1, f.records);
    const WaveformStore& s = f.ws.store;
    EXPECT_EQ(s.TraceCount(), 3);
    // Cancelling keeps the file's values: receiver 0.5 m sorts between 0 and 1 m, with source 777
    // and component 4.
    EXPECT_EQ(f.H(1).receiverHundredths, 50);
    EXPECT_EQ(f.H(1).sourceHundredths, 777);
    EXPECT_EQ(f.H(1).component, 4);
    EXPECT_EQ(s.Params().traceMaxima[1], 20.0f);
    EXPECT_EQ(s.Params().recordMaximum, 20.0f);
    EXPECT_EQ(s.Params().samplesPerTrace, 12);
}

TEST(GenericSetUp, HeadersAndOptions)
{
    SetUpFixture f;
    // GenericSetUp works on samples already in the store. The maxima expected are 2, 4 and 6, the
    // absolute values of these negative samples.
    for (int i = 0; i < 3; ++i) f.ws.store.current.rows[i][2] = -2.0f * (i + 1);
    f.ws.displayFilter.highCut = 5.0f;
    GenericSetUpOptions gpr;
    gpr.showSummary = true;
    gpr.component = 1000;
    gpr.verticalScale = 100.0f;
    gpr.horizontalScale = 0.05f;
    gpr.secondsFlag = 1;
    f.ui.ExpectMessage(f.Summary(3, "0.250000", 64));
    GenericSetUp(f.ws, f.ui, 3, 64, 0.25f, gpr);
    const WaveformStore& s = f.ws.store;
    EXPECT_EQ(s.TraceCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.H(i), (CTraceHeader{1, (i + 1) * 100, 0, 1, 1000, 0.0f, 250.0f, 64}));
        EXPECT_EQ(s.Params().traceMaxima[static_cast<size_t>(i)], 2.0f * (i + 1));
    }
    EXPECT_EQ(f.ws.display.firstReceiver, 1.0f);
    EXPECT_EQ(f.ws.display.lastReceiver, 2.0f);
    // 64 samples at 0.25 ms give the 16 ms shown, and the headers hold the interval as 250 us.
    EXPECT_FLOAT_EQ(s.Params().shownTime, 16.0f);
    EXPECT_EQ(s.Params().plotscale, 100.0f);
    EXPECT_FLOAT_EQ(s.Params().hscale, 0.05f);
    EXPECT_EQ(f.ws.display.secondsFlag, 1);
    EXPECT_EQ(f.ws.displayFilter.highCut, 5.0f);

    GenericSetUpOptions text;  // the imports' numbering, delay and reset
    text.numberFromOne = true;
    text.delayUs = 1.0f;
    text.resetDisplayWindow = true;
    // No message is scripted for this call. Numbering from one gives trace 1 the number 2, and
    // resetDisplayWindow returns the high cut to -1, where the first call left it at 5.
    GenericSetUp(f.ws, f.ui, 2, 8, 1.0f, text);
    EXPECT_EQ(f.H(1).traceNumber, 2);
    EXPECT_EQ(f.H(1).delayUs, 1.0f);
    EXPECT_EQ(f.ws.displayFilter.highCut, -1.0f);
}

TEST(CommitLoadTarget, RowsHeadersAndExtendedHeadersAtTheStart)
{
    SetUpFixture f;
    // The target starts at store index 2 and may fill the rest of the store.
    LoadTarget target(2, f.ws.store.MaxTraces() - 2, f.ws.store.RowLength(), f.ws.store.MaxSample());
    target.Row(0)[0] = 7.0f;
    target.Header(0).Set(9, 1, 2, 3, 4, 5.0f, 6.0f, 1);
    target.HeaderEx(0).latitude = 35.5f;
    f.ws.store.current.rows[2][5] = 99.0f;  // an old sample beyond the new ones
    // Committing one trace at the target's start does three things at store index 2. It writes the
    // row, header and extended header there, clears the rest of that row, and copies the header's
    // trace number into the extended header.
    CommitLoadTarget(f.ws, target, 1, true);
    EXPECT_EQ(f.ws.store.current.rows[2][0], 7.0f);
    EXPECT_EQ(f.ws.store.current.rows[2][5], 0.0f);
    EXPECT_EQ(f.H(2).traceNumber, 9);
    EXPECT_EQ(f.ws.store.headersEx[2].latitude, 35.5f);
    EXPECT_EQ(f.ws.store.headersEx[2].traceNumber, 9);
}

TEST(MatchPicksToTraces, DispersionRecordsWaitAndAmplitudeModeCopiesNothing)
{
    SetUpFixture f;
    // Source 100 hundredths is the 1 m that display.sourcePosition names below, so the picks
    // merged here are stored under that shot.
    f.Read(0, {0, 100}, 100);
    f.ui.ExpectMessage(f.Summary(2));
    ASSERT_TRUE(ReplaceLoadedTraces(f.ws, f.ui, 2, f.records));
    testing::MarkFieldShot(f.ws.store);  // as the open road says once the load set-up is done
    CParameterSet& p = f.ws.store.Params();
    p.pickTimes[1] = 3.0f;
    f.ws.display.sourcePosition = 1.0f;
    // Merging the record's picks stores them and turns the traveltime curves on.
    MergeRecordPicks(f.ws);
    EXPECT_EQ(f.ws.display.showTraveltimeCurves, 1);

    p.pickTimes[1] = 0.0f;
    // Matching restores the cleared pick from the stored shot and reports 1.
    EXPECT_EQ(MatchPicksToTraces(f.ws), 1);
    EXPECT_EQ(p.pickTimes[1], 3.0f);

    f.ws.display.amplitudeFlag = 1;
    // In amplitude mode the match still reports 1 but copies no pick, so the pick stays at 0.
    EXPECT_EQ(MatchPicksToTraces(f.ws), 1);
    EXPECT_EQ(p.pickTimes[1], 0.0f);
    f.ws.display.amplitudeFlag = 0;

    // A dispersion image waits for a curve at its position among the curves, not the shots.
    p.recordKind = kRecordDispersion;
    // With no curve stored yet, a dispersion image finds nothing and reports 0.
    EXPECT_EQ(MatchPicksToTraces(f.ws), 0);
    p.pickTimes[1] = 3.0f;
    // Merging on a dispersion record stores a curve in curveSet and leaves the traveltime set's
    // single pick unchanged.
    MergeRecordPicks(f.ws);
    EXPECT_EQ(f.ws.curveSet.shotCount, 1);
    EXPECT_EQ(f.ws.traveltimeSet.pickCount[0], 1);
    // The stored curve is now found at index 0 and marked pending instead of being copied, so the
    // pick is cleared.
    EXPECT_EQ(MatchPicksToTraces(f.ws), 1);
    EXPECT_EQ(f.ws.display.pendingCurve, 1);
    EXPECT_EQ(f.ws.display.pendingCurveIndex, 0);
    EXPECT_EQ(p.pickTimes[1], 0.0f);

    p.recordKind = kRecordWaveform;
    f.ws.display.sourcePosition = 1.02f;
    // At 1.02 m no stored shot matches, so the match reports 0 and clears the pending curve.
    EXPECT_EQ(MatchPicksToTraces(f.ws), 0);
    EXPECT_EQ(f.ws.display.pendingCurve, 0);
}

}  // namespace
}  // namespace velk
