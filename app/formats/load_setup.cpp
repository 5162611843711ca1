/*
 * Prepares freshly read traces to become the current record, and decides where results and
 * diagnostic logs go. A reader commits its traces into ws.store with CommitLoadTarget, which also
 * records the lowest start in store.readFrom. Then ReplaceLoadedTraces, AppendLoadedTraces or
 * GenericSetUp fills the headers, extended headers, parameter set and ws.display in a fixed order:
 * headers first, then the sort by receiver, then receiver range, peaks, window and summary.
 * ResultFolder picks the output folder, which DiagnosticLog and LineResultLog follow, and
 * SetWorkingFolder moves it.
 */
#include "app/formats/load_setup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/display_filter.h"
#include "app/record_arrival.h"
#include "app/workspace.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "formats/load_target.h"
#include "formats/trace_arrays.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/paths.h"
#include "platform/uihost.h"
#include "survey/result_files.h"

namespace velk {

namespace {

int Language(const Workspace& ws) { return ws.startup.language; }

}  // namespace

// With count 0 the caller's sentinels become the range unchanged.
void WidenReceiverRange(Workspace& ws, int count, float first, float last)
{
    for (int i = 0; i < count; ++i) {
        const float r = static_cast<float>(ws.store.current.headers[static_cast<size_t>(i)].receiverHundredths * 0.01);
        first = std::min(first, r);
        last = std::max(last, r);
    }
    ws.display.firstReceiver = first;
    ws.display.lastReceiver = last;
}

void KilometresForWideRecords(Workspace& ws)
{
    // The flag is only switched on here, never off, so a narrower record keeps an earlier
    // kilometre display.
    if (ws.display.lastReceiver - ws.display.firstReceiver > 5000.0f) ws.settings.kmDisplay = 1;
}

namespace {

// The neglect answer of "Source and receiver location": receivers 0, 1, 2 ... m.
void AskRepeatedConfiguration(Workspace& ws, UiHost& ui, int count)
{
    std::vector<CTraceHeader>& headers = ws.store.current.headers;
    // The dialog is shown only when HasRepeatedConfiguration finds one.
    if (!HasRepeatedConfiguration(count, headers)) return;
    CSourceReceiverLocationDlg dlg;
    dlg.choice = CSourceReceiverLocationDlg::kNeglect;
    DialogRequest request = dlg.Request(Language(ws));
    ui.RunDialog(request);  // OK only: closing keeps the preset
    // Any answer but kUseHeaders, including the kNeglect preset, renumbers the receivers in the
    // current order. For example, trace 3 gets 300 hundredths, which is 3 m.
    if (dlg.choice != CSourceReceiverLocationDlg::kUseHeaders) {
        for (int i = 0; i < count; ++i) headers[static_cast<size_t>(i)].receiverHundredths = i * 100;
    }
}

}  // namespace

std::string ResultFolder(const Workspace& ws)
{
    // This branch needs both a nonzero acquisition mode and a manager; an empty data folder falls
    // back to WorkingFolder().
    if (ws.startup.acquisitionMode != 0 && ws.acquisitionManager) {
        // The line's records go to the process's folder while it has no data folder.
        const std::string& data = ws.acquisitionManager->GetDataFolder();
        return data.empty() ? WorkingFolder() : data;
    }
    return ws.workingFolder;
}

LogSink& DiagnosticLog(Workspace& ws)
{
    const std::string folder = ResultFolder(ws);
    // The sink is made lazily. A sink that is not a FolderLogSink is returned as it is and never
    // moved.
    if (!ws.diagnostics) {
        ws.diagnostics = std::make_shared<FolderLogSink>(folder);
    } else if (auto* sink = dynamic_cast<FolderLogSink*>(ws.diagnostics.get()); sink && sink->Folder() != folder) {
        sink->SetFolder(folder);  // in place: a reader may still hold it
    }
    return *ws.diagnostics;
}

LineResultLog::LineResultLog(Workspace& ws) : log_(DiagnosticLog(ws))
{
    // lineId_ stays empty otherwise, so Rewrite uses the plain name.
    if (ws.startup.acquisitionMode != 0 && ws.acquisitionManager) lineId_ = ws.acquisitionManager->LineId();
}

void LineResultLog::Rewrite(const std::string& name, std::string_view text)
{
    log_.Rewrite(lineId_.empty() ? name : LineResultFileName(lineId_, name), text);
}

void SetWorkingFolder(Workspace& ws, const std::string& folder)
{
    // An empty folder or the same folder returns early and keeps the current sink.
    if (folder.empty() || folder == ws.workingFolder) return;
    ws.workingFolder = folder;
    // The sink is replaced here rather than moved, so other holders of the old shared pointer keep
    // the old folder. A sink that is not a FolderLogSink stays.
    if (dynamic_cast<FolderLogSink*>(ws.diagnostics.get()) != nullptr) {
        ws.diagnostics = std::make_shared<FolderLogSink>(folder);
    }
}

std::string RecordSummaryMessage(int traces, float intervalMs, int samples, int language)
{
    // Both summaries differ only in "(msec)". The float is widened to double explicitly for %f.
    return FormatC(Msg(language, " Number of trace = %d \n Sampling time = %f \n Number of sample = %d ").c_str(),
                   traces, static_cast<double>(intervalMs), samples);
}

std::string RecordSummaryMessageMsec(int traces, float intervalMs, int samples, int language)
{
    return FormatC(Msg(language, " Number of trace = %d \n Sampling time = %f(msec) \n Number of sample = %d ").c_str(),
                   traces, static_cast<double>(intervalMs), samples);
}

// A microsecond word is converted to milliseconds and must reach 1e-9 ms. NaN fails the
// comparison. For example, 0 is unusable and 250 gives 0.25 ms.
bool HasUsableInterval(const CTraceHeader& first) { return first.intervalUs * 0.001 >= 1e-9; }

void ShowUnknownFileFormat(UiHost& ui, int language)
{
    ui.Message(Msg(language, kUnknownFileFormat,
                   " ファイル形式が不明です ! \n\n プログラムを終了し、\n Option - etc. - Open 8 header file (older) を使ってください"),
               MsgButtons::Ok, MsgIcon::Error);
}

void CommitLoadTarget(Workspace& ws, const LoadTarget& target, int count, bool copyHeaders)
{
    WaveformStore& store = ws.store;
    const int start = target.Start();
    // Count is clamped to the target's capacity and to the store's room after start. For example,
    // MaxTraces 1000, start 990 and capacity 24 allow 10 traces.
    count = std::clamp(count, 0, std::min(target.Capacity(), store.MaxTraces() - start));
    CParameterSet& p = store.Params();
    // The held count is taken before any commit, so every trace at or beyond it counts as
    // appended.
    const int held = store.TraceCount();
    // What the arrival step learns from here: whether the road appended traces to the record.
    if (count > 0) store.readFrom = store.readFrom < 0 ? start : std::min(store.readFrom, start);
    for (int k = 0; k < count; ++k) {
        const auto i = static_cast<size_t>(start + k);
        // A trace read beyond the record held (appended) has no pick until the traveltime data
        // gives it one: its slot may still hold a pick of a longer record shown before. The
        // held record's own picks stay for the merge that follows on some roads.
        if (start + k >= held) {
            // Both pick arrays are bounds-checked, because they may be shorter than the store.
            if (i < p.pickTimes.size()) p.pickTimes[i] = 0.0f;
            if (i < p.layerCodes.size()) p.layerCodes[i] = 3;
        }
        std::span<float> row = store.current.rows.Row(start + k);
        std::span<const float> read = target.RowIfAny(k);
        // Only the shorter of row and read is copied and the rest is zeroed, so an empty read
        // gives an all-zero row.
        const size_t n = std::min(row.size(), read.size());
        std::copy_n(read.begin(), n, row.begin());
        std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.end(), 0.0f);
        // The extended header is always set. With copyHeaders its base part is overwritten by the
        // plain header, so the two agree.
        store.headersEx[i] = target.HeaderExAt(k);
        if (copyHeaders) {
            store.current.headers[i] = target.HeaderAt(k);
            static_cast<CTraceHeader&>(store.headersEx[i]) = target.HeaderAt(k);
        }
    }
}

bool ReplaceLoadedTraces(Workspace& ws, UiHost& ui, int count, std::span<const CTraceHeader> records,
                         const LoadSetupInfo& info)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    DisplayState& d = ws.display;
    count = std::clamp(count, 0, std::min<int>(store.MaxTraces(), static_cast<int>(records.size())));

    // 1-2. The old record's flags go, and its picks go to the traveltime set.
    p.ClearFlags();
    if (store.TraceCount() > 0 && d.editMode == 1) {
        d.sourcePosition = static_cast<float>(store.current.headers[0].sourceHundredths * 0.01);
    }
    // This runs while the old record's headers are still in the store, before the loop below
    // overwrites them.
    BeforeRecordReplaced(ws);

    // 3-5. The headers, the order, the repeated-configuration question.
    p.traceCount = count;
    for (int i = 0; i < count; ++i) {
        store.current.headers[static_cast<size_t>(i)] = records[static_cast<size_t>(i)];
        static_cast<CTraceHeader&>(store.headersEx[static_cast<size_t>(i)]) = records[static_cast<size_t>(i)];
    }
    // The sort comes before the question, so any renumbering of receivers follows receiver order.
    SortStoreByReceiver(store, count, info.moveStationRecords);
    if (!info.coherenceImage) AskRepeatedConfiguration(ws, ui, count);

    // 6. The receiver range.
    d.recordLoaded = 1;
    // The range is kept only when the distance setting and fixed axes are both on; otherwise it is
    // rebuilt from ±1e8 sentinels.
    if (!(ws.settings.applyCurrentConfigurationDistance && d.axesFixed)) {
        WidenReceiverRange(ws, count, 1e8f, -1e8f);
    }

    // 7. Samples per trace, the longest duration, peaks and display factors.
    int samples = count > 0 ? store.TraceSamples(0) : 0;
    float longest = 0.0f;
    for (int i = 0; i < count; ++i) {
        const CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        samples = std::max(samples, store.TraceSamples(i));
        longest = std::max(longest, static_cast<float>(h.samples * h.intervalUs * 0.001));
        store.displayFactor[static_cast<size_t>(i)] = 1.0f;
    }
    p.samplesPerTrace = samples;
    store.ComputeTraceMaxima();

    // 8. Data kind and record kind, the display filter test.
    store.dataKind() = kTimeDomain;
    // A coherence record keeps its kind; every other kind becomes a waveform record.
    if (p.recordKind != kRecordCoherence) {
        p.recordKind = kRecordWaveform;
        KilometresForWideRecords(ws);
        ResetDisplayFilter(ws.displayFilter);
    }

    // 9. The interval.
    if (count <= 0 || !HasUsableInterval(store.current.headers[0])) {
        ShowUnknownFileFormat(ui, Language(ws));
        p.traceCount = 0;
        return false;
    }
    p.sampleInterval = static_cast<float>(store.current.headers[0].intervalUs * 0.001);

    // 10-11. The window and the summary.
    if (!(ws.settings.applyCurrentConfiguration && d.axesFixed)) {
        p.timeAxisStart = 0.0f;
        p.shownTime = longest;
        p.samplesShown = samples;
        p.tracesShown = count;
    }
    // A coherence image returns here, before the summary, scales, seconds flag, offset and CMP
    // mark.
    if (info.coherenceImage) return true;
    ui.Message(RecordSummaryMessage(count, p.sampleInterval, samples, Language(ws)));

    // 12-13. Scales for very short intervals and long spreads; seconds.
    if (!ws.settings.applyCurrentConfiguration) {
        // Both rules can apply. An interval of 0.01 ms raises plotscale to 100 and hscale to 50,
        // and a spread over 1000 then cuts plotscale to 10.
        if (p.sampleInterval < 0.02f && p.plotscale < 100.0f) {
            p.plotscale = 100.0f;
            p.hscale = 50.0f;
        }
        if (std::fabs(d.lastReceiver - d.firstReceiver) > 1000.0f && p.plotscale >= 10.0f) p.plotscale = 10.0f;
    }
    // Component 1000 turns the seconds flag on; nothing here turns it off.
    if (store.current.headers[0].component == 1000) d.secondsFlag = 1;

    // 14-15. The time offset, the CMP mark (the command that loaded the record matches its
    // stored picks once the document names it).
    d.displayTimeOffset = static_cast<float>(store.current.headers[0].delayUs * 0.001);
    // The match is case-sensitive, so "CMP" in the name sets no mark.
    if (info.fileName.find("cmp") != std::string::npos) d.cmpRecord = 1;
    return true;
}

void AppendLoadedTraces(Workspace& ws, UiHost& ui, int newCount, std::span<const CTraceHeader> records,
                        const LoadSetupInfo& info)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const int old = store.TraceCount();
    // A negative newCount appends nothing, and end never passes the store or the records. For
    // example, old 48, newCount 24 and MaxTraces 60 give end 60.
    const int end = std::clamp(old + std::max(newCount, 0), old,
                               std::max(old, std::min<int>(store.MaxTraces(), static_cast<int>(records.size()))));

    // 1. Flags and headers of the new traces.
    for (int i = old; i < end; ++i) {
        if (static_cast<size_t>(i) < p.selectionFlags.size()) p.selectionFlags[static_cast<size_t>(i)] = 0;
        store.current.headers[static_cast<size_t>(i)] = records[static_cast<size_t>(i)];
    }

    // 2. Their source and component; Cancel keeps what the file gave.
    EditSourceLocation(store.current.headers, old, end, ui, Language(ws));
    for (int i = old; i < end; ++i) {
        static_cast<CTraceHeader&>(store.headersEx[static_cast<size_t>(i)]) = store.current.headers[static_cast<size_t>(i)];
    }

    // 3. Count, samples, receiver range, peaks.
    p.traceCount = end;
    // The sample count is the maximum over all traces, old and new.
    p.samplesPerTrace = MaxSampleCount(end, store.current.headers);
    // The range is recomputed over every trace from ±100000 sentinels, so an earlier wider range
    // is not kept.
    WidenReceiverRange(ws, end, 100000.0f, -100000.0f);
    for (int i = old; i < end; ++i) store.displayFactor[static_cast<size_t>(i)] = 1.0f;
    store.ComputeTraceMaxima();

    // 4. Kinds and display state of a waveform record.
    if (p.recordKind == kRecordWaveform) {
        store.dataKind() = kTimeDomain;
        KilometresForWideRecords(ws);
        ResetDisplayFilter(ws.displayFilter);
    }

    // 5-6. The window, the summary, the order.
    const CTraceHeader& first = store.current.headers[0];
    p.timeAxisStart = 0.0f;
    p.sampleInterval = static_cast<float>(first.intervalUs * 0.001);
    p.samplesShown = p.samplesPerTrace;
    p.tracesShown = end;
    p.shownTime = static_cast<float>(first.samples * p.sampleInterval);
    ui.Message(RecordSummaryMessage(end, p.sampleInterval, p.samplesPerTrace, Language(ws)));
    // Unlike a replacing load, the sort comes last, after the summary has been shown.
    SortStoreByReceiver(store, end, info.moveStationRecords);
}

void GenericSetUp(Workspace& ws, UiHost& ui, int traceCount, int samples, float intervalMs,
                  const GenericSetUpOptions& options)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    DisplayState& d = ws.display;
    // The trace count is clamped to the store and the sample count to the row length before
    // anything is written.
    const int count = std::clamp(traceCount, 0, store.MaxTraces());
    samples = std::clamp(samples, 0, store.RowLength());

    p.traceCount = count;
    p.samplesPerTrace = samples;
    p.sampleInterval = intervalMs;
    if (options.showSummary) ui.Message(RecordSummaryMessage(count, intervalMs, samples, Language(ws)));

    for (int i = 0; i < count; ++i) {
        const int number = options.numberFromOne ? i + 1 : 1;
        // The receiver is computed in 64 bits before it is narrowed. For example, trace 0 with
        // firstReceiverNumber 1 gets 100, which is 1 m.
        const int64_t receiver = (static_cast<int64_t>(i) + options.firstReceiverNumber) * 100;
        // The interval goes in as microseconds: 0.5 ms becomes 500.
        store.current.headers[static_cast<size_t>(i)].Set(number, static_cast<int32_t>(receiver), 0, 1,
                                                          options.component, options.delayUs, intervalMs * 1000.0f,
                                                          samples);
        static_cast<CTraceHeader&>(store.headersEx[static_cast<size_t>(i)]) = store.current.headers[static_cast<size_t>(i)];
        store.displayFactor[static_cast<size_t>(i)] = 1.0f;
    }
    store.ComputeTraceMaxima();

    // By default the range is 1..count-1, for example 1..23 for 24 traces.
    const auto range = options.receiverRange.value_or(std::pair<float, float>{1.0f, static_cast<float>(count - 1)});
    d.firstReceiver = range.first;
    d.lastReceiver = range.second;
    p.timeAxisStart = 0.0f;
    p.samplesShown = samples;
    p.tracesShown = count;
    // For example, 1000 samples at 0.5 ms show 500 ms.
    p.shownTime = static_cast<float>(samples * intervalMs);

    // The options are applied last, so they override the values set above.
    if (options.resetDisplayWindow) ResetDisplayFilter(ws.displayFilter);
    if (options.verticalScale) p.plotscale = *options.verticalScale;
    if (options.horizontalScale) p.hscale = *options.horizontalScale;
    if (options.secondsFlag) d.secondsFlag = *options.secondsFlag;
    if (options.timeDomain) store.dataKind() = kTimeDomain;
}

}  // namespace velk
