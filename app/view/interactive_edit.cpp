/*
 * Implements the record-editing commands of the Edit, View and Option menus and registers them in
 * the command table, each with an enable rule and, for check items, a check rule. The commands
 * cover time shifts, trace selection and polarity, display factors, muting at the picks, and the
 * header, geometry and receiver-interval editors. Each handler reads the workspace's record store,
 * often through a dialog run by the UiHost, and writes its changes back. A handler returns 1 when
 * it changed the record or its display, and 0 after Cancel, a failed check, or a change that needs
 * no repaint. The editors that rewrite traces or headers push an undo snapshot only after their
 * dialog is accepted, so Cancel leaves no snapshot behind. Several of these commands share one
 * receiver-shift table in ws.interactiveEdit, and one applyShift flag couples
 * OnSetTimeShiftEachTrace to OnShowEditHeaders.
 */
#include "app/view/interactive_edit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "acquisition/receiver_interval_dlg.h"
#include "base/edit_text_files.h"
#include "base/position.h"
#include "app/dsp/data_kind.h"
#include "app/formats/import_roads.h"
#include "app/picking/pick_matching.h"
#include "app/picking/several_shots.h"
#include "app/record_arrival.h"
#include "app/view/record_extents.h"
#include "app/dsp/time_shift.h"
#include "app/dsp/trace_edit_menu.h"
#include "app/dsp/trace_edit_dialogs.h"
#include "app/workspace.h"
#include "dsp/trace_edit.h"
#include "formats/file_roads.h"
#include "formats/trace_arrays.h"
#include "platform/atomic_file.h"
#include "platform/byte_io.h"
#include "platform/language.h"
#include "survey/header_edit_dialogs.h"

namespace velk {

namespace {

// The language index that Msg and the dialog requests use to choose between the English and the
// Japanese text.
int Language(const Workspace& ws) { return ws.startup.language; }

// A trace counts as selected only when its flag is exactly 1. An index past the flag vector, or a
// negative one (which wraps to a huge size_t), reads as unselected.
bool IsSelected(const Workspace& ws, int trace)
{
    const auto& flags = ws.store.Params().selectionFlags;
    return static_cast<size_t>(trace) < flags.size() && flags[static_cast<size_t>(trace)] == 1;
}

// The table is shared by every shift command. It is fitted to the store's maximum trace count
// before it is handed out, so the callers can fill one row per trace.
ReceiverShiftTable& ShiftTable(Workspace& ws)
{
    ReceiverShiftTable& table = ws.interactiveEdit.shiftTable;
    table.Fit(ws.store.MaxTraces());
    return table;
}

// One error box stands for both failures: a file that cannot be opened and a file that cannot be
// written.
void ErrorOpening(Workspace& ws, UiHost& ui)
{
    ui.Message(ErrorOpeningFileText(Language(ws)), MsgButtons::Ok, MsgIcon::Error);
}

// The whole text of a file chosen in an open dialog; nullopt after Cancel (silently) or after
// "error in opening file".
std::optional<std::string> ReadChosenFile(Workspace& ws, UiHost& ui, const char* filter)
{
    FileRequest request;
    request.initialName = "*.*";
    request.filters = {{filter, "*"}};
    const std::optional<std::string> path = ui.OpenFile(request);
    if (!path) return std::nullopt;
    ByteSource file = ByteSource::FromFile(*path);
    if (!file.Ok()) {
        ErrorOpening(ws, ui);
        return std::nullopt;
    }
    // The whole file is peeked as one span, and the string copies those bytes, so the text stays
    // valid after the ByteSource goes away.
    const std::span<const uint8_t> bytes = file.Peek(static_cast<size_t>(file.Size()));
    return std::string(bytes.begin(), bytes.end());
}

// The receiver range of the titles from the first and the last trace.
void ReceiverRangeFromEnds(Workspace& ws)
{
    const int n = ws.store.TraceCount();
    // With no traces the range stays as it was. Otherwise the range follows trace order, so it
    // spans the lowest to the highest receiver only when the traces are sorted by receiver.
    if (n == 0) return;
    const auto& h = ws.store.current.headers;
    ws.display.firstReceiver = static_cast<float>(HundredthsToMetres(h[0].receiverHundredths));
    ws.display.lastReceiver = static_cast<float>(HundredthsToMetres(h[static_cast<size_t>(n - 1)].receiverHundredths));
}

// Runs the table shift over `count` pairs after the interval check.
int ShiftByTable(Workspace& ws, UiHost& ui, int count)
{
    // A failed interval check returns 0 before any trace moves.
    if (!CheckIntervalMs(ws, ui, ws.store.Params().sampleInterval)) return 0;
    return ShiftTracesByReceiverTable(ws, count);
}

// The same for a table filled one row per trace: each trace moves by its own row, also where
// traces of several shots share a receiver.
int ShiftEachTraceByItsRow(Workspace& ws, UiHost& ui, int count)
{
    // The trace-table shift gives row k to trace k, so two traces at one receiver can move by
    // different amounts.
    if (!CheckIntervalMs(ws, ui, ws.store.Params().sampleInterval)) return 0;
    return ShiftTracesByTraceTable(ws, count);
}

}  // namespace

DialogRequest CAmplitudeConstantDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "Setup amplitude constant", "振幅定数の設定"));
    r.Float("Constant", constant).Label("Constant=");
    r.String("Unit", unit).Label("Unit=");
    return r;
}

// ---------------------------------------------------------------------------------------------
// Time shifts

int OnPointShotMark(Workspace& ws)
{
    // Only the mode changes here; the next left click in the view sets the shot mark.
    ws.display.editMode = 2;
    return 1;
}

int OnSetTimeShiftAllTraces(Workspace& ws, UiHost& ui)
{
    CShiftAllTracesDlg dlg;
    dlg.changeLength = ws.settings.changeDataLength;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // The change-length choice is saved even when the checks below stop the shift.
    ws.settings.changeDataLength = dlg.changeLength;
    if (ws.store.TraceCount() == 0 || !CheckTraceIntervals(ws, ui)) return 0;
    // The shifted length must fit the largest allowed sample count. This is tested before
    // ShiftTraces, so a failure leaves every trace untouched.
    if (!CheckRecordFitsMaxSample(ws, ui, ShiftedTraceLength(ws, dlg.shift))) return 0;
    if (ShiftTraces(ws, dlg.shift, 1) == 0) return 0;
    ws.display.modified = 1;
    // Shifting moves samples in and out of each trace, so the trace maxima that normalisation uses
    // are computed again.
    ws.store.ComputeTraceMaxima();
    return 1;
}

int OnReadTimeShiftFile(Workspace& ws, UiHost& ui)
{
    // The prompt comes before the open dialog, so the user knows which kind of file to choose.
    ui.Message(Msg(Language(ws), kOpenTimeShiftFileText, "トレースの時間シフトファイルを開いてください !"));
    const std::optional<std::string> text = ReadChosenFile(ws, ui, "Trace time shift file(*.*)");
    if (!text) return 0;
    ReceiverShiftTable& table = ShiftTable(ws);
    // The pairs read from the text become the table's positions and shifts, and their count limits
    // how much of the table the shift uses.
    table.count = ReadReceiverShiftPairs(*text, table.positions, table.shifts);
    return ShiftByTable(ws, ui, table.count);
}

int OnSubtractFirstArrivalTime(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (n == 0) return 0;
    ReceiverShiftTable& table = ShiftTable(ws);
    const CParameterSet& p = store.Params();
    // Each trace gets a row of its own receiver and its own pick time, so the trace-table shift
    // moves every trace by its own first arrival. For example, a trace at 12 m picked at 8.5 ms
    // gets the row (12, 8.5). A trace with no pick-time entry gets 0.
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        table.positions[k] = static_cast<float>(HundredthsToMetres(store.current.headers[k].receiverHundredths));
        table.shifts[k] = k < p.pickTimes.size() ? p.pickTimes[k] : 0.0f;
    }
    table.count = n;
    return ShiftEachTraceByItsRow(ws, ui, n);
}

int OnPreTriggerShift(Workspace& ws)
{
    // The drawing's time zero only (the axis and the trigger line, on every record while the
    // check mark shows): picks stay times from their shots, and the record's delay stays.
    int& plot = ws.settings.triggerPlot;
    // Any value other than 1, including 0, turns the shift on.
    plot = plot == 1 ? -1 : 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Selection

int OnSelectTrace(Workspace& ws)
{
    auto& flags = ws.store.Params().selectionFlags;
    // The flags are cleared both on entering and on leaving mode 5, so a selection never outlasts
    // the mode.
    std::fill(flags.begin(), flags.end(), 0);
    const bool on = ws.display.editMode == 5;
    // From mode 5 the command goes to mode 0, not back to the mode that was active before. From
    // any other mode it goes to 5.
    ws.display.editMode = on ? 0 : 5;
    ws.display.selectionMode = on ? 0 : 1;
    return 1;
}

int OnReverseSelected(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    bool any = false;
    // The sample count is clamped to 0..RowLength, so a samplesPerTrace larger than the rows
    // cannot index past a row.
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    for (int i = 0; i < n; ++i) {
        if (!IsSelected(ws, i)) continue;
        any = true;
        const auto row = store.current.rows.Row(i);
        for (int j = 0; j < samples; ++j) row[static_cast<size_t>(j)] = -row[static_cast<size_t>(j)];
    }
    if (!any) {
        // The warning is given only when traces exist; an empty store just returns 0.
        if (n > 0) ui.Message(Msg(Language(ws), "No trace is selected !", "トレースが選択されていません !"),
                              MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    ws.display.modified = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Display factors, normalisation, amplitude constants

int OnOpenCorrectionFile(Workspace& ws, UiHost& ui)
{
    const std::optional<std::string> text = ReadChosenFile(ws, ui, "Key file(*.*)");
    if (!text) return 0;
    WaveformStore& store = ws.store;
    // The count is bounded by both the trace count and the factor vector, so ReadDisplayFactors
    // writes only factors that exist.
    const size_t n = std::min(static_cast<size_t>(store.TraceCount()), store.displayFactor.size());
    ReadDisplayFactors(*text, std::span<float>(store.displayFactor).first(n));
    return 1;
}

int OnSaveCorrectionFile(Workspace& ws, UiHost& ui)
{
    FileRequest request;
    request.initialName = "*.*";
    request.filters = {{"All files(*.*)", "*"}};
    const std::optional<std::string> path = ui.SaveFile(request);
    if (!path) return 0;
    const WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    const int n = store.TraceCount();
    // One line per trace, with its receiver in metres, its maximum and its display factor. A
    // missing maximum is written as 0 and a missing factor as 1.
    std::vector<float> receivers(static_cast<size_t>(n)), maxima(static_cast<size_t>(n)), factors(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        receivers[k] = static_cast<float>(HundredthsToMetres(store.current.headers[k].receiverHundredths));
        maxima[k] = k < p.traceMaxima.size() ? p.traceMaxima[k] : 0.0f;
        factors[k] = k < store.displayFactor.size() ? store.displayFactor[k] : 1.0f;
    }
    // The file is written whole or not at all. A failure shows the opening error.
    if (!WriteFileAtomically(*path, FormatDisplayFactors(receivers, maxima, factors))) ErrorOpening(ws, ui);
    // Saving changes nothing on screen, so no repaint is asked for.
    return 0;
}

int OnDefaultCorrection(Workspace& ws)
{
    // Every factor in the vector goes back to 1, not only those of the loaded traces.
    std::fill(ws.store.displayFactor.begin(), ws.store.displayFactor.end(), 1.0f);
    return 1;
}

int OnNormalizeTraces(Workspace& ws)
{
    // The maxima are recomputed before the toggle, so the normalised drawing uses the current
    // amplitudes.
    ws.store.ComputeTraceMaxima();
    int& flag = ws.store.Params().normalisation;
    flag = flag == 1 ? 0 : 1;
    return 1;
}

int OnSetupAmplitudeConstants(Workspace& ws, UiHost& ui)
{
    CAmplitudeConstantDlg dlg;
    dlg.constant = ws.settings.amplitudeConstant;
    dlg.unit = ws.settings.amplitudeUnit;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // The settings change only on OK; the dialog works on copies.
    ws.settings.amplitudeConstant = dlg.constant;
    ws.settings.amplitudeUnit = dlg.unit;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Mute at the picks

int OnMuteAtPicks(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    MuteWindow& kept = ws.interactiveEdit.muteWindow;
    CMuteWaveformDlg dlg;
    dlg.taperBefore = kept.taperBefore;
    dlg.window = kept.window;
    dlg.taperAfter = kept.taperAfter;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // The taper and window lengths are kept for the next opening even when there are no traces to
    // mute.
    kept = MuteWindow{dlg.taperBefore, dlg.window, dlg.taperAfter};
    const int n = store.TraceCount();
    if (n == 0 || !CheckTraceIntervals(ws, ui)) return 0;
    // The snapshot is taken before any trace is tapered, so one undo restores the whole mute.
    store.PushUndo();
    const auto& picks = store.Params().pickTimes;
    float start = 0.0f;  // a trace without a pick starts where the trace before it started
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        const float pick = k < picks.size() ? picks[k] : -1.0f;
        // A value above -0.001 counts as a pick, so 0 ms is a pick and -1 is not. For example,
        // with picks {5, -1, 7} the windows start at 5, 5 and 7. Traces before the first pick
        // start at 0.
        if (pick > -0.001f) start = pick;
        // The trace's own interval goes from microseconds to milliseconds, so the window and
        // tapers are applied in ms.
        TaperWindow(store.current.rows.Row(i), store.current.headers[k].intervalUs * 0.001f, store.TraceSamples(i),
                    start, kept.window, kept.taperBefore, kept.taperAfter);
    }
    // Muting changes the amplitudes, so the display factors are reset and the maxima computed
    // again.
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Editors

int OnShowEditHeaders(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (n == 0) return 0;
    ReceiverShiftTable& table = ShiftTable(ws);
    CParameterSet& p = store.Params();
    HeaderInfoColumns c;
    // One column entry per trace. Trace numbers are 1-based, and a missing pick, factor or shift
    // shows its neutral value.
    c.Resize(n);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        const CTraceHeader& h = store.current.headers[k];
        c.traceNumber[k] = i + 1;
        c.receiver[k] = h.receiverHundredths;
        c.source[k] = h.sourceHundredths;
        c.gain[k] = h.gain;
        c.component[k] = h.component;
        c.delay[k] = h.delayUs;
        c.interval[k] = h.intervalUs;
        c.length[k] = h.samples;
        c.firstArrival[k] = k < p.pickTimes.size() ? p.pickTimes[k] : 0.0f;
        c.amplitude[k] = k < store.displayFactor.size() ? store.displayFactor[k] : 1.0f;
        c.timeShift[k] = k < table.shifts.size() ? table.shifts[k] : 0.0f;
    }
    CHeaderInfoDlg dlg;
    dlg.SetHeaders(n, c);
    DialogRequest request = dlg.Request(Language(ws));
    dlg.Finish(ui.RunDialog(request));
    // Anything but status 1 (accepted) leaves the headers as they were.
    if (dlg.GetStatus() != 1) return 0;
    dlg.GetHeaders(c);
    const int rowLength = store.RowLength();
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        CTraceHeader& h = store.current.headers[k];
        const int oldCount = store.TraceSamples(i);
        h.receiverHundredths = c.receiver[k];
        h.sourceHundredths = c.source[k];
        h.gain = c.gain[k];
        h.component = c.component[k];
        h.delayUs = c.delay[k];
        h.intervalUs = c.interval[k];
        // The sample count is limited to 0..RowLength, so an entered length can never exceed the
        // row that holds the trace.
        h.samples = std::clamp(c.length[k], 0, rowLength);
        if (h.samples > oldCount) {  // a longer trace shows zeros, not what the row held before
            const auto row = store.current.rows.Row(i);
            std::fill(row.begin() + oldCount, row.begin() + h.samples, 0.0f);
        }
        // Values are written back only into vector slots that exist; no vector is grown.
        if (k < p.pickTimes.size()) p.pickTimes[k] = c.firstArrival[k];
        if (k < store.displayFactor.size()) store.displayFactor[k] = c.amplitude[k];
        if (k < table.shifts.size()) {
            table.shifts[k] = c.timeShift[k];
            // The shift row takes the edited receiver, so the row moves with the trace's new
            // position.
            table.positions[k] = static_cast<float>(HundredthsToMetres(h.receiverHundredths));
        }
    }
    table.count = std::min(n, table.Capacity());
    // applyShift is 1 only when the editor was opened through "Set time-shift(each trace)". Then
    // each trace is shifted by its row. Otherwise the traces are sorted by receiver and the
    // receiver range is taken again.
    if (ws.survey.applyShift == 1) {
        ShiftEachTraceByItsRow(ws, ui, table.count);
    } else {
        SortStoreByReceiver(store, n);
        ReceiverRangeFromEnds(ws);
    }
    // The flag is cleared after every accepted opening, so the next plain opening applies no
    // shift.
    ws.survey.applyShift = 0;
    return 1;
}

int OnSetTimeShiftEachTrace(Workspace& ws, UiHost& ui)
{
    // This makes the editor apply its time-shift column once the user presses OK.
    ws.survey.applyShift = 1;
    const int result = OnShowEditHeaders(ws, ui);
    ws.survey.applyShift = 0;  // a cancelled editor leaves no shift pending for the next opening
    return result;
}

namespace {

// A new source written into the traces. On a record of one shot it is the shot's corrected
// source: the picks go with it and none is filed under the old one. On a record of several shots
// it makes the traces those of another shot: before, the picks made on them go to the shots they
// were made on (as when the record is left, whatever the edit mode, so that none is lost); after,
// the record stands for its new shot(s) and shows the picks the traveltime data holds for them,
// as an arriving record does. Undo then brings the old sources back with the picks they had, and
// the data holds no shot made up of the others. Returns whether the picks go with the source.
bool BeforeSourcesChange(Workspace& ws)
{
    // The picks follow the new source only when they are the picks of one shot and the traces hold
    // one shot. In every other case the existing picks are merged to their shots before the
    // headers change.
    const bool corrected = ws.store.Params().pickShape == kPicksOfOneShot && !RecordHoldsSeveralShots(ws);
    if (!corrected) MergeRecordPicks(ws);
    return corrected;
}

void AfterSourcesChanged(Workspace& ws, bool picksGoAlong)
{
    CParameterSet& p = ws.store.Params();
    // Only a one-shot or per-trace pick shape is worked out again from the new sources; any other
    // shape is left as it was.
    if (p.pickShape == kPicksOfOneShot || p.pickShape == kPicksPerTrace) p.pickShape = RecordPickShape(ws, kPicksOfOneShot, "");
    TakeRecordSourcePosition(ws);
    if (picksGoAlong) {
        // A corrected source keeps the record's picks and shows the stored picks beside them. A
        // changed shot instead matches the stored picks to the traces afresh.
        ShowStoredPicksBesideKept(ws);
    } else {
        MatchPicksToTraces(ws);
    }
}

}  // namespace

int OnInputSourceLocation(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (n == 0) return 0;
    const CTraceHeader& lead = store.current.headers[0];
    CSourceLocationDlg dlg;
    dlg.sourceLocation = static_cast<float>(HundredthsToMetres(lead.sourceHundredths));
    dlg.component = ComponentIndexOf(lead.component);
    dlg.changeSourceLocation = 1;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // The source as shown is trace 1's: OK with it unchanged keeps every trace's own source, and
    // a record of several shots takes a new one only after a question.
    std::optional<int32_t> source = MetresToHundredths(dlg.sourceLocation);
    // With trace 1 at 10.00 m, OK with 10.00 still shown means no source change. So does an entry
    // that MetresToHundredths rejects, since it yields nullopt.
    if (dlg.changeSourceLocation != 1 || source == lead.sourceHundredths) source.reset();
    if (source && !AskSourceIntoEveryTrace(ws, ui, HundredthsToMetres(*source))) source.reset();
    // With nothing left to change, the command returns before any undo snapshot is taken.
    if (!source && dlg.changeComponent != 1) return 0;
    store.PushUndo();
    // The short circuit means picks are merged or kept only when a source is actually written.
    const bool picksGoAlong = source && BeforeSourcesChange(ws);
    for (int i = 0; i < n; ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        if (source) h.sourceHundredths = *source;
        // The dialog gave the 0-based index of ComponentIndexOf; the header stores it plus one.
        if (dlg.changeComponent == 1) h.component = dlg.component + 1;
    }
    if (source) AfterSourcesChanged(ws, picksGoAlong);
    return 1;
}

int OnEditGeometry(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (n == 0) return 0;
    CGeometryDlg dlg;
    dlg.SetFirstRow(ws.interactiveEdit.geometryFirstRow);
    dlg.LoadLocations(n, std::span<const CTraceHeader>(store.current.headers).first(static_cast<size_t>(n)),
                      ws.settings.unitText);
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // A changed shot coordinate goes into every trace; a record of several shots asks first, and
    // No keeps each trace's own source.
    std::vector<int32_t> sources;
    const std::optional<int32_t> shot = MetresToHundredths(dlg.shot);
    // A shot that MetresToHundredths rejects, or that equals trace 1's source, is not a new shot.
    const bool newShot = shot && *shot != store.current.headers[0].sourceHundredths;
    if (newShot && !AskSourceIntoEveryTrace(ws, ui, dlg.shot)) {
        // After No, every trace's source is saved here and written back after StoreLocations, so
        // the dialog's shot does not reach the traces.
        for (int i = 0; i < n; ++i) sources.push_back(store.current.headers[static_cast<size_t>(i)].sourceHundredths);
    }
    store.PushUndo();
    // Sources change only when the user said yes, which leaves the saved list empty.
    const bool sourcesChange = newShot && sources.empty();
    const bool picksGoAlong = sourcesChange && BeforeSourcesChange(ws);
    std::string unit;
    // StoreLocations returns how many traces it kept, and the record is cut to that count.
    const int kept = dlg.StoreLocations(std::span<CTraceHeader>(store.current.headers).first(static_cast<size_t>(n)), unit);
    for (size_t i = 0; i < sources.size(); ++i) store.current.headers[i].sourceHundredths = sources[i];
    ws.interactiveEdit.geometryFirstRow = dlg.FirstRow();
    CParameterSet& p = store.Params();
    // The flags of the traces past the kept count are cleared. Both ends are bounded by the flag
    // vector's size.
    std::fill(p.selectionFlags.begin() + std::min(p.selectionFlags.size(), static_cast<size_t>(kept)),
              p.selectionFlags.begin() + std::min(p.selectionFlags.size(), static_cast<size_t>(n)), 0);
    p.traceCount = kept;
    // The radio switches between metres and feet; "km" and "kft" stay as long as the kind does.
    const bool feet = ws.settings.unitText.find("ft") != std::string::npos;
    // The unit text is replaced only when its kind changes between feet and metres. For example,
    // "km" survives a choice of "m", but becomes "ft" when feet are chosen.
    if (feet != (unit == "ft")) ws.settings.unitText = unit;
    SortStoreByReceiver(store, kept);
    if (sourcesChange) AfterSourcesChanged(ws, picksGoAlong);
    ReceiverRangeFromEnds(ws);
    // Traces may have gone and receivers may have moved, so the display window is clamped to the
    // new extents.
    ClampDisplayWindow(ws);
    ws.display.modified = 1;
    return 1;
}

int EditReceiverInterval(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    // The dialog works on a copy, so that Cancel leaves no undo snapshot behind.
    std::vector<CTraceHeader> headers(store.current.headers.begin(), store.current.headers.begin() + n);
    // The dialog works in hundredths of a metre, so a 2.5 m interval is passed as 250 and
    // converted back after OK.
    float spacing = ws.geometry.receiverInterval * 100.0f;
    CReceiverIntervalDlg dlg;
    dlg.ApplySpacing(n, headers, spacing, ui, Language(ws));
    if (!dlg.accepted) return 0;
    // An empty record has nothing to undo, so no snapshot is taken.
    if (n > 0) store.PushUndo();
    std::copy(headers.begin(), headers.end(), store.current.headers.begin());
    ws.geometry.receiverInterval = spacing * 0.01f;
    ReceiverRangeFromEnds(ws);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Menu type

int OnMenuTypeSimple(Workspace& ws, UiHost& ui)
{
    // The flag toggles between 1 and 0. The menu is built at startup, so the change shows only
    // after a restart; nothing needs a repaint now.
    ws.startup.fullMenu = ws.startup.fullMenu == 1 ? 0 : 1;
    ui.Message(Msg(Language(ws), kRestartText, "プログラムを再起動してください !"));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Menu rows

void AddInteractiveEditCommands(CommandTable& t)
{
    // Menus another feature may have made already are reused.
    t.AddMenuIfMissing({"edit.selected", "edit", "Selected traces", "選択トレース", kInAllMenus, 110});
    t.AddMenuIfMissing({"edit.timeshift", "edit", "Time shift traces", "トレースの時間シフト", kInAllMenus, 120});
    t.AddMenuIfMissing({"edit.option", "edit", "Option", "オプション", kInAllMenus, 300});
    t.AddMenuIfMissing({"view.option", "view", "Option", "オプション", kInAllMenus, 500});
    t.AddMenuIfMissing({"view.amplitude", "view", "Show amplitude", "振幅表示", kInAllMenus, 350});
    t.AddMenuIfMissing({"option.processing", "option", "Processing", "処理", kInAllMenus, 700});
    t.AddMenuIfMissing({"option.processing.mute", "option.processing", "Mute", "ミュート", kInAllMenus, 45});
    t.AddMenuIfMissing({"option.etc", "option", "etc.", "その他", kInAllMenus, 800});
    t.AddMenuIfMissing({"option.etc.amplitude", "option.etc", "Amplitude correction", "振幅補正", kInAllMenus, 100});
    t.AddMenuIfMissing({"option.etc.menutype", "option.etc", "Menu type", "メニューの種類", kInAllMenus, 110});

    // A row given a check rule becomes a check item whose check mark follows that rule; the others
    // are plain commands.
    auto add = [&](int id, const char* where, double order, const char* en, const char* ja, CommandAction action,
                   int enable, int check = kRuleNone) {
        t.Add(MakeRow(id, where, order, en, ja, std::move(action), enable,
                      check == kRuleNone ? ItemKind::Command : ItemKind::Check, check));
    };
    using WsUi = int (*)(Workspace&, UiHost&);
    using WsOnly = int (*)(Workspace&);
    // These adapt the handlers to the table's action type by taking the workspace and UiHost from
    // the command context.
    auto wsUi = [](WsUi f) -> CommandAction { return [f](CommandContext& c) { return f(c.ws, c.ui); }; };
    auto wsOnly = [](WsOnly f) -> CommandAction { return [f](CommandContext& c) { return f(c.ws); }; };

    // Edit > Time shift traces.
    add(cmd::kPointShotMark, "edit.timeshift", 10, "Point shot-mark by a mouse", "マウスで発震点を指定",
        wsOnly(OnPointShotMark), kRuleTracesLoaded);
    add(cmd::kSetTimeShiftAllTraces, "edit.timeshift", 11, "Set time-shift(all traces)", "時間シフトの設定(全トレース)",
        wsUi(OnSetTimeShiftAllTraces), kRuleTracesLoaded);
    add(cmd::kSetTimeShiftEachTrace, "edit.timeshift", 12, "Set time-shift(each trace)",
        "時間シフトの設定(トレースごと)", wsUi(OnSetTimeShiftEachTrace), kRuleTracesLoaded);
    add(cmd::kReadTimeShiftFile, "edit.timeshift", 13, "Read time-shift file", "時間シフトファイルの読み込み",
        wsUi(OnReadTimeShiftFile), kRuleTracesLoaded);

    // Edit.
    add(cmd::kSelectTrace, "edit", 105, "Select trace", "トレースの選択", wsOnly(OnSelectTrace), kRuleTracesLoaded,
        kRuleSelectTraceChecked);
    add(cmd::kReverseSelected, "edit.selected", 10, "Reverse", "極性の反転", wsUi(OnReverseSelected),
        kRuleTracesLoaded);
    add(cmd::kShowEditHeaders, "edit", 130, "Show/edit source/receiver locations etc.",
        "震源・受振点位置などの表示/編集", wsUi(OnShowEditHeaders), kRuleTracesLoaded);
    add(cmd::kEditGeometry, "edit", 131, "Edit source/receiver locations, etc.", "震源・受振点位置などの編集",
        wsUi(OnEditGeometry), kRuleTracesLoaded);
    {
        CommandRow r = MakeRow(cmd::kReceiverInterval, "edit", 132, "Receiver interval(&I)...", "受振点間隔(&I)...",
                               wsUi(EditReceiverInterval), kRuleReceiverInterval);
        r.accelerator = "Ctrl+I";
        t.Add(std::move(r));
    }
    add(cmd::kInputSourceLocation, "edit.option", 20, "Input source location etc.", "震源位置などの入力",
        wsUi(OnInputSourceLocation), kRuleTracesLoaded);

    // View.
    add(cmd::kPreTriggerShift, "view.option", 30, "Pre-trigger shift", "プリトリガー分ずらす",
        wsOnly(OnPreTriggerShift), kRuleAlways, kRulePreTriggerChecked);
    add(cmd::kNormalizeTraces, "view", 325, "Normalize traces", "トレースの正規化", wsOnly(OnNormalizeTraces),
        kRuleTracesLoaded, kRuleNormalizeChecked);
    add(cmd::kSetupAmplitudeConstants, "view.amplitude", 20, "Setup constants", "定数の設定",
        wsUi(OnSetupAmplitudeConstants), kRuleAlways);

    // Option.
    add(cmd::kOpenCorrectionFile, "option.etc.amplitude", 10, "Open correction file", "補正ファイルを開く",
        wsUi(OnOpenCorrectionFile), kRuleTracesLoaded);
    add(cmd::kSaveCorrectionFile, "option.etc.amplitude", 11, "Save correction file", "補正ファイルの保存",
        wsUi(OnSaveCorrectionFile), kRuleTracesLoaded);
    add(cmd::kDefaultCorrection, "option.etc.amplitude", 12, "Default", "既定値", wsOnly(OnDefaultCorrection),
        kRuleTracesLoaded);
    add(cmd::kMuteAtPicks, "option.processing.mute", 30, "Mute(picked arrivale)", "ミュート(読み取った初動)",
        wsUi(OnMuteAtPicks), kRuleTimeDomain);
    add(cmd::kMenuTypeSimple, "option.etc.menutype", 10, "Simple", "簡易", wsUi(OnMenuTypeSimple), kRuleAlways,
        kRuleSimpleMenuChecked);

    auto rule = [&](int id, bool (*predicate)(const Workspace&)) {
        // The rules here ignore the recent-file list and look only at the workspace.
        t.SetRule(id, [predicate](const Workspace& ws, const RecentFileList&) { return predicate(ws); });
    };
    rule(kRuleSelectTraceChecked, [](const Workspace& ws) { return ws.display.editMode == 5; });
    rule(kRulePreTriggerChecked, [](const Workspace& ws) { return ws.settings.triggerPlot == 1; });
    // "Normalize traces" shows its check mark while the normalisation flag is 0.
    rule(kRuleNormalizeChecked, [](const Workspace& ws) { return ws.store.Params().normalisation == 0; });
    rule(kRuleClipChecked, [](const Workspace& ws) { return ws.display.clip == -1; });
    rule(kRuleSimpleMenuChecked, [](const Workspace& ws) { return ws.startup.fullMenu == 0; });
}

}  // namespace velk
