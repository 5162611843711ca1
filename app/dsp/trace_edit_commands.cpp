/*
 * Trace-editing commands on the waveform store. They delete, zero and insert traces, reverse a
 * 24-trace spread, apply mutes and tapers, and set the pre-trigger and time shifts. They also
 * decimate, normalise and integrate amplitudes, write trace durations, and hand strong-motion
 * spectra to the viewer link. A typical changing command checks that traces exist and runs its
 * dialog, pushes an undo level, then rewrites rows and headers in place. After that it recomputes
 * the per-trace maxima and resets display factors or the display window. The per-trace vectors
 * outside the rows, such as headers, maxima, picks, layer codes, selection flags, display factors
 * and marks, must move in step with their rows, which MoveTrace keeps during deletion.
 */
#include "app/dsp/trace_edit_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "acquisition/input_integer_dlg.h"
#include "base/settings_io.h"
#include "base/shot_groups.h"
#include "app/dsp/data_kind.h"
#include "app/dsp/fourier_commands.h"
#include "app/formats/next_file.h"
#include "app/operations.h"
#include "app/view/record_extents.h"
#include "app/dsp/trace_edit_dialogs.h"
#include "app/dsp/time_shift.h"
#include "app/view/view_commands.h"
#include "app/workspace.h"
#include "dsp/fourier.h"
#include "dsp/trace_edit.h"
#include "formats/strong_motion.h"
#include "formats/trace_arrays.h"
#include "platform/atomic_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "platform/save_reason.h"
#include "surfacewave/fourier_decompose.h"
#include "app/survey/exchange_commands.h"
#include "survey/olvenar_link.h"

namespace velk {

namespace {

// A spread is 24 traces: reversing needs at least that many and swaps only traces 0 to 23.
constexpr int kSpreadTraces = 24;
// The link's point limit bounds every spectrum curve handed to it.
constexpr int kViewerPoints = COlvenarLink::kMaxPoints;

int Language(const Workspace& ws) { return ws.startup.language; }

void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

bool IsSelected(const Workspace& ws, int trace)
{
    const auto& flags = ws.store.Params().selectionFlags;
    // Only a flag equal to 1 selects, and an index past the flag array counts as unselected
    // instead of being read.
    return static_cast<size_t>(trace) < flags.size() && flags[static_cast<size_t>(trace)] == 1;
}

int FirstSelected(const Workspace& ws)
{
    for (int i = 0; i < ws.store.TraceCount(); ++i) {
        if (IsSelected(ws, i)) {
            return i;
        }
    }
    // Returns -1 when nothing is selected; callers use this both to warn and to skip work.
    return -1;
}

std::string NoTraceSelectedText(int language)
{
    return Msg(language, "No trace is selected !", "トレースが選択されていません !");
}

// The warning text is Japanese whatever the language setting.
void RefuseNotFrequencyDomain(UiHost& ui) { Warn(ui, MsgJa("周波数領域の波形ではありません")); }

// The receiver range of the titles: the first and the last trace's receiver in m.
void ReceiverRangeFromEnds(Workspace& ws)
{
    // With no traces the previous range is kept.
    const int traces = ws.store.TraceCount();
    if (traces == 0) {
        return;
    }
    const auto& h = ws.store.current.headers;
    // Hundredths become metres. First and last are the ends of the receiver range only once traces
    // are sorted by receiver, which each caller does first.
    ws.display.firstReceiver = static_cast<float>(h[0].receiverHundredths * 0.01);
    ws.display.lastReceiver = static_cast<float>(h[static_cast<size_t>(traces - 1)].receiverHundredths * 0.01);
}

template <class T>
void MoveEntry(std::vector<T>& values, int from, int to)
{
    // An index outside the vector is skipped, so a shorter per-trace vector is left as it is.
    if (static_cast<size_t>(from) < values.size() && static_cast<size_t>(to) < values.size()) {
        values[static_cast<size_t>(to)] = values[static_cast<size_t>(from)];
    }
}

// Trace `from` with every per-trace value to position `to` (to < from).
void MoveTrace(WaveformStore& store, int from, int to, bool complex)
{
    // Whole rows are copied, not only the header's samples, so the target carries no leftover
    // tail.
    const auto src = store.current.rows.Row(from);
    std::copy(src.begin(), src.end(), store.current.rows.Row(to).begin());
    if (complex) {
        const auto im = store.current.imag.Row(from);
        std::copy(im.begin(), im.end(), store.current.imag.Row(to).begin());
        // imagMaxima moves only for complex data.
        MoveEntry(store.current.imagMaxima, from, to);
    }
    MoveEntry(store.current.headers, from, to);
    MoveEntry(store.headersEx, from, to);
    // Every per-trace vector moves together; one left out would attach its value to the wrong
    // trace after the compaction.
    CParameterSet& p = store.Params();
    MoveEntry(p.traceMaxima, from, to);
    MoveEntry(p.pickTimes, from, to);
    MoveEntry(p.layerCodes, from, to);
    MoveEntry(p.selectionFlags, from, to);
    MoveEntry(store.displayFactor, from, to);
    MoveEntry(store.mark, from, to);
    MoveEntry(store.pickAmplitude, from, to);
    MoveEntry(store.timeShift, from, to);
}

std::string WorkingPath(const Workspace& ws, const std::string& name)
{
    const std::string& folder = ws.workingFolder;
    // An empty folder gives the bare name, a path relative to the current directory.
    if (folder.empty()) {
        return name;
    }
    // A slash is added only when the folder does not already end with one.
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

}  // namespace

// A plain assignment copies every field of the header.
void CopyTraceHeader(CTraceHeader& destination, const CTraceHeader& source) { destination = source; }

// ---------------------------------------------------------------------------------------------
// Delete, kill, insert

int CWaveOperations::DeleteSelectedTraces()
{
    // Compacts the unselected traces to the front in their old order, so no sort is needed
    // afterwards.
    WaveformStore& store = ws.store;
    const int traces = store.TraceCount();
    if (traces == 0) {
        return 0;
    }
    // The refusal comes before the undo push, so the warning costs no undo level.
    if (FirstSelected(ws) < 0) {
        Warn(ui, NoTraceSelectedText(Language(ws)));
        return 0;
    }
    store.PushUndo();
    const bool complex = IsComplexKind(store.dataKind());
    int kept = 0;
    float recordMax = 0.0f;
    // The starting bounds of ±100000 m are replaced by any kept receiver, and they are used only
    // when kept > 0.
    float lowest = 100000.0f;
    float highest = -100000.0f;
    for (int i = 0; i < traces; ++i) {
        if (IsSelected(ws, i)) {
            ws.display.modified = 1;
            continue;
        }
        if (kept != i) {
            MoveTrace(store, i, kept, complex);
        }
        CTraceHeader& h = store.current.headers[static_cast<size_t>(kept)];
        // traceNumber becomes the trace's old 1-based position, not its new one: deleting trace 2
        // of 3 leaves numbers 1 and 3.
        h.traceNumber = i + 1;
        const auto row = store.current.rows.Row(kept);
        // The record maximum is the largest absolute sample over each kept trace's own samples.
        for (int j = 0; j < store.TraceSamples(kept); ++j) {
            recordMax = std::max(recordMax, std::fabs(row[static_cast<size_t>(j)]));
        }
        const auto receiver = static_cast<float>(h.receiverHundredths * 0.01);
        lowest = std::min(lowest, receiver);
        highest = std::max(highest, receiver);
        ++kept;
    }
    CParameterSet& p = store.Params();
    // The dropped traces' places hold no trace now: no selection may be left on them.
    std::fill(p.selectionFlags.begin() + std::min<size_t>(static_cast<size_t>(kept), p.selectionFlags.size()),
              p.selectionFlags.begin() + std::min<size_t>(static_cast<size_t>(traces), p.selectionFlags.size()), 0);
    p.traceCount = kept;
    p.tracesShown = kept;
    // Per-trace maxima are not recomputed; they moved with their traces in MoveTrace.
    p.recordMaximum = recordMax;
    if (kept > 0) {
        ws.display.firstReceiver = lowest;
        ws.display.lastReceiver = highest;
    }
    if (complex) {
        store.ComputeImagMaxima();
    }
    ClampDisplayWindow(ws);
    return 1;
}

// Zeroes the selected traces but keeps them in place with their headers, so the receivers stay.
int OnKillTrace(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    if (store.TraceCount() == 0) {
        return 0;
    }
    if (FirstSelected(ws) < 0) {
        Warn(ui, NoTraceSelectedText(Language(ws)));
        return 0;
    }
    store.PushUndo();
    const bool complex = IsComplexKind(store.dataKind());
    std::vector<int32_t> receivers;
    for (int i = 0; i < store.TraceCount(); ++i) {
        if (!IsSelected(ws, i)) {
            continue;
        }
        // Only the header's samples are zeroed; anything past them in the row stays as it was.
        const auto n = static_cast<size_t>(store.TraceSamples(i));
        std::fill_n(store.current.rows.Row(i).begin(), n, 0.0f);
        if (complex) {
            std::fill_n(store.current.imag.Row(i).begin(), n, 0.0f);
        }
        // The receivers are gathered in hundredths and passed to the file group if the user agrees
        // below.
        receivers.push_back(store.current.headers[static_cast<size_t>(i)].receiverHundredths);
        ws.display.modified = 1;
    }
    store.ComputeTraceMaxima();
    if (complex) {
        store.ComputeImagMaxima();
    }
    // The question comes only when the file group has files and after the current record is
    // already zeroed; answering No keeps the change made here.
    if (FileGroupHasFiles(ws) &&
        ui.AskBeforeReplacing(Msg(Language(ws), "Kill trace for all waveform data ?", "全ての波形データのトレースを消去しますか ?")) ==
            MsgResult::Yes) {
        ws.fileGroup.KillTraces(receivers);
    }
    return 1;
}

// The dialog runs first, and its distance is kept as the next default even when the insert is then
// refused.
int OnInsertTrace(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = Language(ws);
    CDistanceDlg dlg;
    dlg.distance = ws.traceEdit.insertDistance;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) {
        return 0;
    }
    ws.traceEdit.insertDistance = dlg.distance;
    const int n = store.TraceCount();
    // A full store is refused before any undo level is pushed.
    if (n >= store.MaxTraces()) {
        Warn(ui, TracesTooLargeText(language, store.MaxTraces()));
        return 0;
    }
    if (!store.IsAllocated()) {
        return 0;
    }
    store.PushUndo();
    CParameterSet& p = store.Params();
    CTraceHeader h;
    if (n > 0) {
        // The new trace copies the last trace's header, so its interval, sample count and
        // component follow that trace.
        h = store.current.headers[static_cast<size_t>(n - 1)];
    } else {
        // No trace to copy from: the record's own values where it has them.
        const int samples = p.samplesPerTrace > 0 ? p.samplesPerTrace : std::min(1024, store.MaxSample());
        // An interval that is not valid falls back to 1 in the record's unit and is handed to the
        // header times 1000.
        const float interval = IsValidInterval(p.sampleInterval) ? p.sampleInterval : 1.0f;
        h.Set(0, 0, 0, 0, 1, 0.0f, interval * 1000.0f, std::min(samples, store.RowLength()));
        p.samplesPerTrace = h.samples;
        p.samplesShown = h.samples;
        p.sampleInterval = interval;
    }
    h.traceNumber = n + 1;
    // The dialog value is stored as the receiver in hundredths as it stands.
    h.receiverHundredths = dlg.distance;
    h.samples = std::clamp(h.samples, 0, store.RowLength());
    store.current.headers[static_cast<size_t>(n)] = h;
    std::fill_n(store.current.rows.Row(n).begin(), static_cast<size_t>(h.samples), 0.0f);
    if (IsComplexKind(store.dataKind())) {
        std::fill_n(store.current.imag.Row(n).begin(), static_cast<size_t>(h.samples), 0.0f);
    }
    const auto un = static_cast<size_t>(n);
    p.traceMaxima[un] = 0.0f;
    p.pickTimes[un] = 0.0f;
    // Layer code 3, no selection and display factor 1 are the new trace's starting values.
    p.layerCodes[un] = 3;
    p.selectionFlags[un] = 0;
    store.displayFactor[un] = 1.0f;
    store.headersEx[un] = CTraceHeaderEx{};
    // The extended header is reset first, then its base part is set to the new header, so its
    // extra fields hold their defaults.
    static_cast<CTraceHeader&>(store.headersEx[un]) = h;
    // The count grows before sorting, so the sort includes the new trace and moves it to its
    // receiver position.
    p.traceCount = n + 1;
    SortStoreByReceiver(store, n + 1);
    p.tracesShown = n + 1;
    ReceiverRangeFromEnds(ws);
    ClampDisplayWindow(ws);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Reverse spread

bool CanReverseSpread(const Workspace& ws) { return ws.store.TraceCount() > kSpreadTraces - 1; }

// Reverses only the first 24 traces. Rows and sample counts are swapped in pairs (0 with 23, 1
// with 22, ...), while the rest of each header stays in place, so the waveforms move across fixed
// receivers.
void ReverseTraceOrder(Workspace& ws)
{
    WaveformStore& store = ws.store;
    if (store.TraceCount() < kSpreadTraces) {
        return;
    }
    const bool complex = IsComplexKind(store.dataKind());
    for (int j = 0; j < kSpreadTraces / 2; ++j) {
        const int k = kSpreadTraces - 1 - j;
        auto a = store.current.rows.Row(j);
        auto b = store.current.rows.Row(k);
        std::swap_ranges(a.begin(), a.end(), b.begin());
        if (complex) {
            auto ia = store.current.imag.Row(j);
            auto ib = store.current.imag.Row(k);
            std::swap_ranges(ia.begin(), ia.end(), ib.begin());
        }
        // Only the sample count travels with the row; the receiver and the other header fields
        // stay with the position.
        std::swap(store.current.headers[static_cast<size_t>(j)].samples,
                  store.current.headers[static_cast<size_t>(k)].samples);
    }
    // Sorting, maxima and the receiver range are redone over the whole record after the swap.
    SortStoreByReceiver(store, store.TraceCount());
    store.ComputeTraceMaxima();
    if (complex) {
        store.ComputeImagMaxima();
    }
    ReceiverRangeFromEnds(ws);
}

int OnReverseSpread(Workspace& ws)
{
    if (!CanReverseSpread(ws)) {
        return 0;
    }
    // The undo level is pushed here rather than inside ReverseTraceOrder, so the group variant can
    // push one per shot.
    ws.store.PushUndo();
    ReverseTraceOrder(ws);
    return 1;
}

// Each shot's gather is built into the current rows and headers, reversed there and stored back
// into the group, so the current record is overwritten on the way.
int ReverseTraceOrderInGroup(Workspace& ws, CFileGroup& group)
{
    WaveformStore& store = ws.store;
    // Every shot of the table: one row per source.
    const int shots = std::min<int>(group.sourceCount, static_cast<int>(group.table.size()));
    int reversed = 0;
    for (int i = 0; i < shots; ++i) {
        const int n = group.BuildGather(store.current.rows, store.current.headers, i);
        // Gathers shorter than a spread are skipped and not counted.
        if (n < kSpreadTraces) {
            continue;
        }
        store.Params().traceCount = n;
        // The kind is set to time domain so ReverseTraceOrder treats the gather as real data and
        // leaves the imaginary rows alone.
        store.dataKind() = kTimeDomain;
        store.PushUndo();
        ReverseTraceOrder(ws);
        group.StoreRow(store.current.rows, store.current.headers, i, store.TraceCount());
        ++reversed;
    }
    // Returns the number of shots reversed, 0 when no gather had 24 traces.
    return reversed;
}

// ---------------------------------------------------------------------------------------------
// Mutes

int OnApparentVelocityMute(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = Language(ws);
    CApparentVelocityMuteDlg dlg;
    dlg.minVelocity = ws.traceEdit.mute.minVelocity;
    dlg.maxVelocity = ws.traceEdit.mute.maxVelocity;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) {
        return 0;
    }
    // The velocities are stored before the check, so a refused value still reappears in the next
    // dialog.
    ws.traceEdit.mute.minVelocity = dlg.minVelocity;
    ws.traceEdit.mute.maxVelocity = dlg.maxVelocity;
    // The negated test also refuses a NaN velocity.
    if (!(dlg.maxVelocity > 0.0f)) {
        Warn(ui, Msg(language, "Max. velocity must be larger than 0 !", "最大速度は 0 より大きくしてください !"));
        return 0;
    }
    if (store.TraceCount() == 0 || !CheckTraceIntervals(ws, ui)) {
        return 0;
    }
    store.PushUndo();
    for (int i = 0; i < store.TraceCount(); ++i) {
        // Every trace is muted with the same stored velocity pair; the trace's own geometry comes
        // from its header.
        CApparentVelocityMuteDlg::MuteTrace(store.current.rows.Row(i), store.current.headers[static_cast<size_t>(i)],
                                            ws.traceEdit.mute);
    }
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

int OnMuteByMouse(Workspace& ws)
{
    // Sets edit mode 9 and clears the mute lines; the record itself is not touched here.
    ws.display.editMode = 9;
    ws.display.mute = MuteLines{};
    return 1;
}

int TaperAllTraces(Workspace& ws, UiHost& ui, float intercept1, float intercept2, float velocity1, float velocity2)
{
    WaveformStore& store = ws.store;
    // Zero and non-finite velocities are refused before the divisions below.
    if (velocity1 == 0.0f || velocity2 == 0.0f || !std::isfinite(velocity1) || !std::isfinite(velocity2)) {
        Warn(ui, Msg(Language(ws), "The velocity of a mute line is 0 !", "ミュート線の速度が 0 です !"));
        return 0;
    }
    if (store.TraceCount() == 0 || !CheckTraceIntervals(ws, ui)) {
        return 0;
    }
    store.PushUndo();
    for (int i = 0; i < store.TraceCount(); ++i) {
        const CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Receiver in metres. start = intercept1 + x / velocity1, so intercept 10, x = 50 m and
        // velocity 500 give 10.1.
        const auto x = static_cast<float>(h.receiverHundredths) / 100.0f;
        const float start = intercept1 + x / velocity1;
        // The window is the gap between the two lines at this receiver and can be negative where
        // the lines cross.
        const float window = intercept2 + x / velocity2 - start;
        TaperWindow(store.current.rows.Row(i), h.intervalUs * 0.001f, h.samples, start, window, 30.0f, 30.0f);
    }
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Time shifts

std::string SeveralDelaysNote(const Workspace& ws)
{
    // Lowest and highest delay in ms; with no traces both stay 0.
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < ws.store.TraceCount(); ++i) {
        const float delay = ws.store.current.headers[static_cast<size_t>(i)].delayUs * 0.001f;
        lowest = i == 0 ? delay : std::min(lowest, delay);
        highest = i == 0 ? delay : std::max(highest, delay);
    }
    // Empty text means the traces start together, which the caller reads as a single delay.
    if (TracesStartTogether(ws.store.current.headers, ws.store.TraceCount())) return "";
    const auto low = static_cast<double>(lowest), high = static_cast<double>(highest);
    return IsJapanese(Language(ws)) ? FormatC("トレースの遅延時間が複数あります (%.1f～%.1f msec)", low, high)
                                    : FormatC("The traces carry several delays (%.1f to %.1f msec)", low, high);
}

// The pre-trigger shown is minus the display time offset, and OK writes it back negated into every
// header's delay.
int OnEditPretrigger(Workspace& ws, UiHost& ui)
{
    const int language = Language(ws);
    CPretriggerDlg dlg;
    dlg.pretrigger = 0.0f - ws.display.displayTimeOffset;  // a record without delay shows 0, not -0
    // The traces of shots appended to one another keep their own delays: the dialog says so,
    // OK with the value as shown keeps them, and a new value replaces them only after a question.
    dlg.delaysNote = SeveralDelaysNote(ws);
    const bool severalDelays = !dlg.delaysNote.empty();
    const float shown = dlg.pretrigger;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) {
        return 0;
    }
    if (severalDelays) {
        // Unchanged as the dialog shows a value (six digits): the delays stay.
        if (FormatC("%.6g", static_cast<double>(dlg.pretrigger)) == FormatC("%.6g", static_cast<double>(shown))) return 0;
        const auto value = static_cast<double>(dlg.pretrigger);
        const std::string question =
            dlg.delaysNote + (IsJapanese(language) ? FormatC("。すべてのトレースにプリトリガー %.1f msec を書き込みますか ?", value)
                                                   : FormatC(". Write the pre-trigger %.1f msec into every trace ?", value));
        if (ui.AskBeforeReplacing(question) != MsgResult::Yes) return 0;
    }
    // A pre-trigger of 5 ms gives an offset of -5 ms and a delay of -5000 µs in every header.
    ws.display.displayTimeOffset = 0.0f - dlg.pretrigger;
    for (int i = 0; i < ws.store.TraceCount(); ++i) {
        ws.store.current.headers[static_cast<size_t>(i)].delayUs = ws.display.displayTimeOffset * 1000.0f;
    }
    ws.settings.triggerPlot = 1;
    return 1;
}

int OnFourierTimeShift(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    // Works only on complex, frequency-domain data; anything else is refused with the warning.
    if (!IsComplexKind(store.dataKind())) {
        RefuseNotFrequencyDomain(ui);
        return 0;
    }
    CShiftAllTracesDlg dlg;
    dlg.changeLength = ws.settings.changeDataLength;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) {
        return 0;
    }
    // The row-clamped samples per trace give the point count, and the store's interval is passed
    // as the frequency step.
    const int n = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const float df = store.Params().sampleInterval;
    for (int i = 0; i < store.TraceCount(); ++i) {
        FourierTimeShift(store.current.rows.Row(i), store.current.imag.Row(i), n, dlg.shift, df);
    }
    ComputeComplexMaxima(ws);
    return 1;
}

int OnFourierDifferential(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    if (!IsComplexKind(store.dataKind())) {
        RefuseNotFrequencyDomain(ui);
        return 0;
    }
    const int n = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const float df = store.Params().sampleInterval;
    for (int i = 0; i < store.TraceCount(); ++i) {
        FourierDifferential(store.current.rows.Row(i), store.current.imag.Row(i), n, df);
    }
    ComputeComplexMaxima(ws);
    return 1;
}

int OnTimeShiftByComponent(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    if (store.TraceCount() == 0) {
        return 0;
    }
    CComponentShiftDlg dlg;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) {
        return 0;
    }
    int largest = 0;
    for (int i = 0; i < store.TraceCount(); ++i) {
        // The largest component bounds the loops below, together with the dialog's component
        // count.
        largest = std::max(largest, store.current.headers[static_cast<size_t>(i)].component);
    }
    // componentToEdit is borrowed to steer ShiftedTraceLength and ShiftTraces one component at a
    // time, and it is restored after each loop.
    const int kept = ws.componentToEdit;
    long long longest = 0;
    for (int c = 1; c <= std::min(largest, CComponentShiftDlg::kComponents); ++c) {
        ws.componentToEdit = c;
        // Component c uses the dialog's shift c - 1, and the longest result over all components is
        // checked once against the sample limit before anything changes.
        longest = std::max(longest, ShiftedTraceLength(ws, dlg.shifts[static_cast<size_t>(c - 1)]));
    }
    ws.componentToEdit = kept;
    if (!CheckRecordFitsMaxSample(ws, ui, longest)) {
        return 0;
    }
    // One undo level covers every component, and ShiftTraces is told with 0 not to push its own.
    store.PushUndo();
    for (int c = 1; c <= std::min(largest, CComponentShiftDlg::kComponents); ++c) {
        ws.componentToEdit = c;
        ShiftTraces(ws, dlg.shifts[static_cast<size_t>(c - 1)], 0);
    }
    ws.componentToEdit = kept;
    ws.display.modified = 1;
    store.ComputeTraceMaxima();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Length and resolution

int OnDecimate(Workspace& ws, int k)
{
    WaveformStore& store = ws.store;
    // k below 1 is refused, so the divisions by k below never divide by zero.
    if (store.TraceCount() == 0 || k < 1) {
        return 0;
    }
    store.PushUndo();
    CParameterSet& p = store.Params();
    const int n = std::clamp(p.samplesPerTrace, 0, store.RowLength());
    for (int i = 0; i < store.TraceCount(); ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        h.samples = DecimateRow(store.current.rows.Row(i), store.TraceSamples(i), k);
        h.intervalUs *= static_cast<float>(k);
    }
    // Integer division drops the remainder: 1000 samples at 0.5 ms with k = 3 become 333 at 1.5
    // ms.
    p.samplesPerTrace = n / k;
    p.samplesShown = n / k;
    p.sampleInterval *= static_cast<float>(k);
    ws.display.modified = 1;
    store.ComputeTraceMaxima();
    ClampDisplayWindow(ws);
    return 1;
}

int OnRecordLengthArbitrary(Workspace& ws, UiHost& ui)
{
    CDataLengthDlg dlg;
    dlg.length = ws.store.Params().samplesPerTrace;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) {
        return 0;
    }
    return OnChangeRecordLength(ws, ui, dlg.length);
}

// ---------------------------------------------------------------------------------------------
// Amplitudes

int NormalizeToMax(Workspace& ws)
{
    WaveformStore& store = ws.store;
    if (store.TraceCount() == 0) {
        return 0;
    }
    store.ComputeTraceMaxima();
    // recordMaximum comes from the ComputeTraceMaxima call just above.
    const float peak = store.Params().recordMaximum;
    // A zero, negative, NaN or infinite peak is refused before the undo push.
    if (!(peak > 0.0f) || !std::isfinite(peak)) {
        return 0;
    }
    store.PushUndo();
    for (int i = 0; i < store.TraceCount(); ++i) {
        const auto row = store.current.rows.Row(i);
        for (int j = 0; j < store.TraceSamples(i); ++j) {
            row[static_cast<size_t>(j)] /= peak;
        }
    }
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    // Set to 1 after the recompute, so the record maximum is exactly 1.
    store.Params().recordMaximum = 1.0f;
    return 1;
}

int OnIntegrationInTime(Workspace& ws)
{
    WaveformStore& store = ws.store;
    if (store.TraceCount() == 0) {
        return 0;
    }
    store.PushUndo();
    CParameterSet& p = store.Params();
    float recordMax = 0.0f;
    for (int i = 0; i < store.TraceCount(); ++i) {
        // The value RunningAbsoluteSum returns is stored as this trace's maximum and folded into
        // the record maximum, instead of calling ComputeTraceMaxima.
        const float last = RunningAbsoluteSum(store.current.rows.Row(i), store.TraceSamples(i));
        p.traceMaxima[static_cast<size_t>(i)] = last;
        recordMax = std::max(recordMax, last);
    }
    p.recordMaximum = recordMax;
    ResetDisplayFactors(ws);
    return 1;
}

int WriteDuration(Workspace& ws, UiHost& ui)
{
    const WaveformStore& store = ws.store;
    if (store.TraceCount() == 0 || !CheckTraceIntervals(ws, ui)) {
        return 0;
    }
    // One line per trace: index, receiver and source in m, and the value TraceDuration returns.
    std::string text;
    for (int i = 0; i < store.TraceCount(); ++i) {
        const CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        const float duration = TraceDuration(store.current.rows.Row(i), store.TraceSamples(i), h.intervalUs);
        text += FormatC("%d %f %f %f \n", i, static_cast<double>(h.receiverHundredths) / 100.0,
                        static_cast<double>(h.sourceHundredths) / 100.0, static_cast<double>(duration));
    }
    std::string error;
    int errorNumber = 0;
    // Written under the working folder; a failure is shown with its save reason.
    if (!WriteFileAtomically(WorkingPath(ws, "Duration.dat"), text, &error, &errorNumber)) {
        ui.Message(WithSaveFailureReason(Msg(Language(ws), "Cannot write the file") + "\n" + WorkingPath(ws, "Duration.dat"),
                                         errorNumber, Language(ws)),
                   MsgButtons::Ok, MsgIcon::Error);
    }
    // Returns 0 in every case; the record is not changed.
    return 0;
}

int OnExtractSingleFrequency(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    CFrequencyDlg dlg;
    dlg.frequency = ws.wavelet.frequency;  // shared with the wavelet dialogs
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) {
        return 0;
    }
    // The count is checked after the dialog, and the frequency is stored only when traces exist.
    if (store.TraceCount() == 0) {
        return 0;
    }
    store.PushUndo();
    ws.wavelet.frequency = dlg.frequency;
    CFourier::KeepOneFrequency(store.TraceCount(), store.current.rows, store.current.headers, dlg.frequency);
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

int OnFourierDecomposition(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    if (store.TraceCount() == 0) {
        return 0;
    }
    // Without a selection the decomposition says so itself; no undo level is spent on it.
    if (FirstSelected(ws) >= 0) {
        store.PushUndo();
    }
    // Any result but 1 ends the command; an undo level pushed above stays.
    if (HarmonicDecompositionSelected(store, ui, Language(ws)) != 1) {
        return 0;
    }
    // The result is sorted by receiver, and the shown counts are reset to the full record.
    SortStoreByReceiver(store, store.TraceCount());
    store.ComputeTraceMaxima();
    ReceiverRangeFromEnds(ws);
    CParameterSet& p = store.Params();
    p.tracesShown = store.TraceCount();
    p.samplesShown = p.samplesPerTrace;
    ResetDisplayFactors(ws);
    ClampDisplayWindow(ws);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Strong-motion spectra

namespace {

// The amplitude spectrum of `count` samples at `intervalUs`, times N dt / 2 (dt in s), over
// the frequencies j x df; the points handed on are min(count, 8192). False when the interval
// gives no frequency step.
bool SpectrumCurve(std::span<const float> samples, int count, float intervalUs, std::vector<float>& x,
                   std::vector<float>& y, int& points)
{
    // Microseconds to seconds.
    const float dt = intervalUs * 1e-6f;
    std::vector<float> amplitude(static_cast<size_t>(kViewerPoints));
    int length = 0;
    // The spectrum fills at most the viewer's points and reports the transform length in length;
    // its return is the frequency step.
    const float df = CFourier::AmplitudeSpectrum(amplitude.data(), kViewerPoints, samples.data(), count, dt, &length);
    if (!(df > 0.0f)) {
        return false;
    }
    points = std::clamp(count, 0, kViewerPoints);
    x.resize(static_cast<size_t>(points));
    y.resize(static_cast<size_t>(points));
    // The scale is N dt / 2: N = 1024 at 1000 µs gives 0.512.
    const float scale = static_cast<float>(length) * dt * 0.5f;
    for (int j = 0; j < points; ++j) {
        x[static_cast<size_t>(j)] = static_cast<float>(j) * df;
        y[static_cast<size_t>(j)] = amplitude[static_cast<size_t>(j)] * scale;
    }
    return true;
}

constexpr const char* kFrequencyLabel = "Frequency(Hz)";
constexpr const char* kAmplitudeLabel = "Kine*sec";

}  // namespace

int StrongMotionSpectrum(Workspace& ws, UiHost& ui)
{
    const WaveformStore& store = ws.store;
    const int trace = FirstSelected(ws);
    if (trace < 0) {
        Warn(ui, NoTraceSelectedText(Language(ws)));
        return 0;
    }
    // Without a link nothing is computed, after the selection check.
    if (!ws.olvenarLink) {
        return 0;
    }
    const CTraceHeader& h = store.current.headers[static_cast<size_t>(trace)];
    std::vector<float> x, y;
    int points = 0;
    if (!SpectrumCurve(store.current.rows.Row(trace), store.TraceSamples(trace), h.intervalUs, x, y, points)) {
        // A failed spectrum runs the interval check for its message.
        CheckIntervalUs(ws, ui, h.intervalUs);
        return 0;
    }
    ws.olvenarLink->PutSpectrum(points, x.data(), y.data(), kFrequencyLabel, kAmplitudeLabel);
    ws.olvenarLink->Launch("StrongGroundMotion", "8192", LaunchServicesOf(ws, ui));
    // Returns 0: the record is unchanged.
    return 0;
}

int StrongMotionSpectrum3C(Workspace& ws, UiHost& ui)
{
    const WaveformStore& store = ws.store;
    // Sends traces from 0 up to the link's channel count, not the selection.
    const int channels = std::min(store.TraceCount(), COlvenarLink::kMaxChannels);
    if (channels == 0 || !ws.olvenarLink) {
        return 0;
    }
    COlvenarLink& link = *ws.olvenarLink;
    link.BeginChannels(kFrequencyLabel, kAmplitudeLabel);
    for (int c = 0; c < channels; ++c) {
        const CTraceHeader& h = store.current.headers[static_cast<size_t>(c)];
        const auto row = store.current.rows.Row(c);
        std::vector<float> x, y;
        int points = 0;
        // Time-domain traces are transformed here; any other kind is taken as a spectrum already.
        if (store.dataKind() == kTimeDomain) {
            if (!SpectrumCurve(row, store.TraceSamples(c), h.intervalUs, x, y, points)) {
                CheckIntervalUs(ws, ui, h.intervalUs);
                return 0;
            }
        } else {
            // Already a spectrum: the time-domain record it came from gives the scale.
            const CTraceHeader& before = store.level1.headers[static_cast<size_t>(c)];
            // The scale is N dt / 2 from store.level1's header for this trace: 2048 samples at 500
            // µs give 0.512.
            const float scale = static_cast<float>(before.samples) * before.intervalUs * 1e-6f * 0.5f;
            points = std::clamp(store.TraceSamples(c), 0, kViewerPoints);
            x.resize(static_cast<size_t>(points));
            y.resize(static_cast<size_t>(points));
            for (int j = 0; j < points; ++j) {
                // The frequencies step by the header interval times 0.001.
                x[static_cast<size_t>(j)] = static_cast<float>(j) * h.intervalUs * 0.001f;
                y[static_cast<size_t>(j)] = row[static_cast<size_t>(j)] * scale;
            }
        }
        // Each channel carries its header's component.
        link.PutChannel(c, h.component, points, x.data(), y.data());
    }
    link.Launch("StrongGroundMotionThreeComponent", "8192ThreeComponents", LaunchServicesOf(ws, ui));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Settings commands

bool CanSetAngleRange(const Workspace& ws) { return ws.store.TraceCount() > 0 && ws.survey.appendFiles == 1; }

int OnAngleRange(Workspace& ws, UiHost& ui)
{
    CStrongMotionSet& set = ws.strongMotion;
    CAngleRangeDlg dlg;
    // The stored angles are clamped to 0..360 only for the dialog; what comes back is stored as it
    // is.
    dlg.minAngle = std::clamp(set.minimumAngle, 0.0f, 360.0f);
    dlg.maxAngle = std::clamp(set.maximumAngle, 0.0f, 360.0f);
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) {
        return 0;
    }
    set.minimumAngle = dlg.minAngle;
    set.maximumAngle = dlg.maxAngle;
    return 1;
}

int OnSetupCoordinate(Workspace& ws, UiHost& ui)
{
    CInputIntegerDlg dlg;
    dlg.title = "XY Coordinate";
    dlg.value = ws.settings.coordinateMode;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) {
        return 0;
    }
    ws.settings.coordinateMode = dlg.value;
    // Saved to the profile as iCoordinate; returns 0 since no trace changes.
    WriteSettingInt(ws.profile(), "iCoordinate", dlg.value);
    return 0;
}

int OnSpacialFilter(Workspace& ws, UiHost& ui)
{
    // Only shows the message and changes nothing.
    ui.Message(Msg(Language(ws), "No service !", "サービスしていません !"));
    return 0;
}

bool CanSetReceiverInterval(const Workspace& ws)
{
    if (ws.store.TraceCount() > 1) {
        return true;
    }
    // With at most one trace, it is enabled only in acquisition mode 1 with a manager whose survey
    // type is above 0.
    return ws.startup.acquisitionMode == 1 && ws.acquisitionManager && ws.acquisitionManager->surveyType > 0;
}

// ---------------------------------------------------------------------------------------------
// A view point back to a trace and a time

int PointToTraceTime(const WaveformStore& store, const TracePointGeometry& g, int x, int y, float& time, float& value)
{
    // y is negated before use, so the geometry's origins are compared with -y.
    y = -y;
    int along = x;    // the time axis
    int across = y;   // the distance axis
    if (g.timeVertical) {
        // With time vertical the axes swap: y gives the time and x the distance.
        std::swap(along, across);
    }
    // along 250, origin 50, scale 2 and start 10 give 110.
    time = static_cast<float>(along - g.timeOrigin) / g.timeScale + g.startTime;
    const int traces = store.TraceCount();
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < traces; ++i) {
        const float receiver = static_cast<float>(store.current.headers[static_cast<size_t>(i)].receiverHundredths) / 100.0f;
        const long long position =
            static_cast<long long>(TruncIndex(g.distanceScale * (receiver - g.firstReceiver))) + g.distanceOrigin;
        const long long distance = std::llabs(position - across);
        // With <=, a tie in distance goes to the later trace.
        if (best < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0) {
        return -1;
    }
    const CTraceHeader& h = store.current.headers[static_cast<size_t>(best)];
    const int n = store.TraceSamples(best);
    value = 0.0f;
    if (n > 0 && h.intervalUs > 0.0f) {
        // The sample index is the elapsed time divided by the interval in µs times 1000, clamped
        // to the trace: 12.5 ms at 500 µs gives sample 25.
        const int index = std::clamp(TruncIndex((time - g.startTime) / h.intervalUs * 1000.0f), 0, n - 1);
        value = store.current.rows.Row(best)[static_cast<size_t>(index)];
    }
    // Returns the nearest trace, -1 only when there are none; value stays 0 when that trace has no
    // samples or no positive interval.
    return best;
}

}  // namespace velk
