/*
 * Provides the SPAC and trace-pair commands on the waveform store: SPAC along a line against the
 * first trace or over all pairs, two-dimensional SPAC of one record or averaged over a file group,
 * the coherence sent to an outside viewer, cross-correlation gathers, successive
 * cross-correlation, a phase-subtraction step and synthetic microtremor array files. Each command
 * checks first (time domain, RecordForAnalysis, array geometry, sample interval) and shows a
 * message on refusal. Only after that does it call BeforeRecordReplaced and PushUndo, write into
 * store.current and let SetCoherenceImage describe the result. The array geometry lives in
 * ws.MamGeometry(); the array dialog edits it, BuildArrayGeometry fits it to a record's headers,
 * and ShowArrayGeometry copies its receivers into the view.
 */
#include "app/surfacewave/spac_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <vector>

#include "acquisition/input_integer_dlg.h"
#include "acquisition/keypad_dialogs.h"
#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/formats/document.h"
#include "app/formats/load_setup.h"
#include "app/operations.h"
#include "app/record_arrival.h"
#include "app/surfacewave/cmp_commands.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/record_shots.h"
#include "app/survey/exchange_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "base/shot_groups.h"
#include "dsp/correlation.h"
#include "dsp/fourier.h"
#include "dsp/synthetic.h"
#include "formats/eight_header.h"
#include "formats/format_support.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "surfacewave/array_geometry_dlg.h"
#include "surfacewave/mam_geometry.h"
#include "surfacewave/phase_velocity_curve_dlg.h"
#include "surfacewave/spac_kernels.h"
#include "surfacewave/synthetic_microtremor.h"
#include "surfacewave/trace_pair_kernels.h"

namespace velk {

namespace {

void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

std::string NotTimeDomainText(int language)
{
    return Msg(language, "Not time-domain !", "時間領域のデータではありません !");
}

std::string WorkingFile(const Workspace& ws, const std::string& name)
{
    // An empty working folder gives the bare name.
    return ws.workingFolder.empty() ? name : ws.workingFolder + "/" + name;
}

MamContext GeometryContext(Workspace& ws, UiHost& ui)
{
    return MamContext{ui, ws.startup.language, DiagnosticLog(ws), &ws.profile()};
}

// The store shows `count` coherence rows of `samples` bins at df Hz from an FFT of `nfft` points
// made by a SPAC of `dimension` dimensions: headers' interval and count words, the data kind 2
// with zero imaginary parts, the dispersion flag 2, the window up to the Nyquist frequency (the
// bins above it mirror those below). The image is titled with `title`, the names of what it was
// made from (the document becomes untitled).
void SetCoherenceImage(Workspace& ws, int count, int samples, double df, int nfft, int dimension,
                       const std::string& title)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    for (int k = 0; k < count; ++k) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(k)];
        // The interval word holds the step in whole thousandths of a hertz, truncated: a step of
        // 0.9765625 Hz is stored as 976.
        h.intervalUs = static_cast<float>(std::trunc(df * 1000.0));
        h.samples = samples;
        // The imaginary rows may start at RowLow, so row k is offset like the real rows.
        const std::span<float> im = store.current.imag.Row(store.current.imag.RowLow() + k);
        std::fill(im.begin(), im.end(), 0.0f);
    }
    p.traceCount = count;
    p.tracesShown = count;
    p.samplesPerTrace = samples;
    // Only the bins up to the Nyquist frequency are shown: with nfft 1024 and 2048 samples, 513
    // are shown. With nfft of 1 or less all samples are shown.
    p.samplesShown = nfft > 1 ? std::min(samples, nfft / 2 + 1) : samples;
    p.sampleInterval = static_cast<float>(df);  // exact beside the headers' thousandths
    p.recordKind = 2;
    ws.coherenceDimension = dimension;
    // A two-dimensional SPAC's rows are the array's spacings, which the headers cut to hundredths.
    const std::vector<float>& spacings = ws.MamGeometry().spacings;
    ws.coherenceSeparations.clear();
    // For a one-dimensional SPAC, or when the geometry has fewer spacings than rows, the
    // separations stay empty.
    if (dimension == 2 && count <= static_cast<int>(spacings.size()))
        ws.coherenceSeparations.assign(spacings.begin(), spacings.begin() + count);
    store.dataKind() = kComplexShowReal;
    store.transformFlag() = 0;
    store.ComputeTraceMaxima();
    store.ComputeImagMaxima();
    ws.display.firstReceiver = 0.0f;
    // The last receiver comes from the last row's receiver word, in hundredths of a metre; an
    // empty image gives 0.
    ws.display.lastReceiver = count > 0 ? store.current.headers[static_cast<size_t>(count - 1)].receiverHundredths * 0.01f
                                        : 0.0f;
    ws.display.firstSampleShown = 0;
    ws.display.drawing.secondFileName = title;
    ws.display.drawing.secondFileNameFlag = title.empty() ? 0 : 1;
    // The display window is clamped only after every count and kind above is set, and only then
    // does AfterRecordBuilt run.
    ClampDisplayWindow(ws);
    AfterRecordBuilt(ws);
}

ArrayDialogSource DialogSource(Workspace& ws, const std::string& fileName)
{
    ArrayDialogSource s;
    s.fileName = fileName;
    s.folder = ws.workingFolder;
    s.km = ws.settings.kmDisplay == 1;
    s.traceCount = ws.store.TraceCount();
    // The dialog sees only the first traceCount headers of the store.
    s.headers = std::span<const CTraceHeader>(ws.store.current.headers.data(), static_cast<size_t>(s.traceCount));
    return s;
}

// The receivers the array dialog's geometry takes: the preset's own count, else the count set
// (0 for a choice that builds no geometry at all).
int ArrayReceiverCount(const CMamGeometry& g)
{
    if (g.iGeometry < 0 || g.iGeometry >= CMamGeometry::kPresetCount || g.iGeometry == CMamGeometry::kTriangle13) return 0;
    const int fixed = CMamGeometry::PresetReceiverCount(g.iGeometry);
    // A preset whose own count is 0 or less falls back to the receiver count set in the geometry.
    return fixed > 0 ? fixed : g.nReceiver;
}

// The receivers' channels for a record, or the geometry error shown and empty.
std::vector<int> CheckedChannels(const CMamGeometry& g, int receivers, int traces, UiHost& ui, int language)
{
    std::vector<int> channels = g.ReceiverChannels(receivers, traces);
    // An empty channel list is the only error this reports.
    if (channels.empty()) Warn(ui, ArrayGeometryErrorText(language));
    return channels;
}

}  // namespace

bool RunArrayDialog(Workspace& ws, UiHost& ui, const std::string& fileName)
{
    // Edits the shared geometry in place and returns whether the dialog was accepted.
    return CArrayGeometryDlg::Edit(ws.MamGeometry(), ui, ws.startup.language, DialogSource(ws, fileName));
}

void ShowArrayGeometry(Workspace& ws)
{
    const CMamGeometry& g = ws.MamGeometry();
    ArrayGeometryView& v = ws.arrayGeometry;
    v.points.clear();
    // One display point per receiver of the geometry, in receiver order; the numbering starts at
    // the geometry's start channel.
    for (const CTraceHeaderEx& r : g.receivers) v.points.push_back({r.x, r.y, 1});
    v.firstNumber = g.startChannel;
    v.shown = 1;
}

bool ArrayGeometryDialog(Workspace& ws, UiHost& ui, const std::string& fileName)
{
    CMamGeometry& g = ws.MamGeometry();
    // Clearing the usable channels before the dialog keeps an earlier build's choice from carrying
    // into this one.
    g.ResetUsableChannels();
    if (!RunArrayDialog(ws, ui, fileName)) return false;
    int traces = ws.store.TraceCount();
    if (!g.BuildArrayGeometry(traces, ws.store.current.headers, GeometryContext(ws, ui))) return false;
    ShowArrayGeometry(ws);
    // The display mode changes only after a successful build; a cancel or a failed build leaves
    // the view as it was.
    ws.display.displayMode = 4;
    return true;
}

bool MamGeometryFromGps(Workspace& ws, UiHost& ui, int zone)
{
    CMamGeometry& g = ws.MamGeometry();
    g.ResetUsableChannels();
    const int traces = ws.store.TraceCount();
    // A result of 0 or less means no geometry was made, and the view is left as it was.
    if (g.GeometryFromGps(traces, ws.store.current.headers, ws.store.headersEx, zone, ui, ws.startup.language) <= 0) {
        return false;
    }
    ShowArrayGeometry(ws);
    ws.display.displayMode = 4;
    return true;
}

namespace {

// What both linear-spread SPAC commands check before they replace the record: a time-domain
// record (else `logName` is emptied), traces and samples, a valid interval (ms into `dt`).
bool PrepareSpac1D(Workspace& ws, UiHost& ui, const char* logName, int& traces, int& samples, double& dt)
{
    WaveformStore& store = ws.store;
    if (store.dataKind() != kTimeDomain) {
        // The log is emptied so that it holds no rows from an earlier run for a record that was
        // not analysed.
        DiagnosticLog(ws).Rewrite(logName, "");
        Warn(ui, NotTimeDomainText(ws.startup.language));
        return false;
    }
    traces = store.TraceCount();
    // The sample count never exceeds a row's length.
    samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    // An empty record is refused without a message.
    if (traces < 1 || samples < 1) return false;
    // The coherence of receiver pairs of one shot on one time base.
    if (RecordForAnalysis(store.current.rows, store.current.headers, traces, ShotNeed::OneShotOneStart)
            .Refused(ws.startup.language, ui)) {
        return false;
    }
    // The interval word is in microseconds: 500 gives 0.5 ms.
    dt = store.current.headers[0].intervalUs * 0.001;
    if (!IsValidInterval(static_cast<float>(dt))) {
        Warn(ui, InvalidIntervalMessage(ws.startup.language));
        return false;
    }
    // Undo is pushed only after every check has passed, so a refusal leaves both the store and the
    // undo as they were.
    BeforeRecordReplaced(ws);
    store.PushUndo();
    return true;
}

}  // namespace

bool Spac1DReferenceTrace(Workspace& ws, UiHost& ui, const std::string& fileName)
{
    WaveformStore& store = ws.store;
    int traces = 0, samples = 0;
    double dt = 0.0;
    if (!PrepareSpac1D(ws, ui, "SPAC.txt", traces, samples, dt)) return false;
    // After PushUndo the input is read from level1, the snapshot, while the results are written
    // over the current rows.
    const DataSet& input = store.level1;
    // The first trace is the reference for every coherence, itself included.
    const std::span<const float> first = input.rows.Row(input.rows.RowLow());
    // Receivers are measured from the first trace. Receiver words of 1000 and 1500 become 0 and
    // 500, that is 0 m and 5 m. The subtraction is done in 64 bits before it is narrowed.
    const int32_t origin = input.headers[0].receiverHundredths;
    int nfft = 0;
    std::string text;
    for (int j = 0; j < traces; ++j) {
        const std::span<float> out = store.current.rows.Row(store.current.rows.RowLow() + j);
        // Every call gets the same sample count, so the transform length of the last call serves
        // for the frequency step.
        nfft = CoherenceSpectrum(samples, first, input.rows.Row(input.rows.RowLow() + j), out);
        CTraceHeader& h = store.current.headers[static_cast<size_t>(j)];
        h.receiverHundredths = static_cast<int32_t>(static_cast<int64_t>(input.headers[static_cast<size_t>(j)].receiverHundredths) - origin);
        // The log keeps the first 30 coherence values of each trace, one line per trace.
        for (int k = 0; k < 30 && k < samples; ++k) text += FormatC(" %f ", static_cast<double>(out[static_cast<size_t>(k)]));
        text += "\n";
    }
    DiagnosticLog(ws).Rewrite("SPAC.txt", text);
    SetCoherenceImage(ws, traces, samples, FrequencyStep(nfft, dt), nfft, 1, FileNameOf(fileName));
    return true;
}

bool Spac1DAllPairs(Workspace& ws, UiHost& ui, const std::string& fileName)
{
    WaveformStore& store = ws.store;
    int traces = 0, samples = 0;
    double dt = 0.0;
    if (!PrepareSpac1D(ws, ui, "SPACAll.txt", traces, samples, dt)) return false;
    // The spectra are computed in place over the current rows and the first `traces` headers.
    const int nfft = SpacSpectra(traces, samples, store.current.rows,
                                 std::span<CTraceHeader>(store.current.headers.data(), static_cast<size_t>(traces)), 1);
    const double df = FrequencyStep(nfft, dt);
    std::string text;
    for (int k = 0; k < traces; ++k) {
        const std::span<const float> row = store.current.rows.Row(store.current.rows.RowLow() + k);
        for (int j = 0; j < 30 && j < samples; ++j) text += FormatC(" %f ", static_cast<double>(row[static_cast<size_t>(j)]));
        text += "\n";
    }
    DiagnosticLog(ws).Rewrite("SPACAll.txt", text);
    SetCoherenceImage(ws, traces, samples, df, nfft, 1, FileNameOf(fileName));
    ws.display.lastReceiver = store.current.headers[static_cast<size_t>(traces - 1)].receiverHundredths * 0.01f;
    return true;
}

bool Spac2DRecord(Workspace& ws, UiHost& ui, ProgressSink&, const std::string& fileName)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    // Unlike the one-dimensional commands, this refusal leaves the log alone.
    if (store.dataKind() != kTimeDomain) {
        Warn(ui, NotTimeDomainText(language));
        return false;
    }
    // A record of several shots, or one whose traces start apart, is refused before the dialog
    // opens.
    if (RecordForAnalysis(store.current.rows, store.current.headers, store.TraceCount(), ShotNeed::OneShotOneStart)
            .Refused(language, ui)) {
        return false;
    }
    CMamGeometry& g = ws.MamGeometry();
    g.ResetUsableChannels();
    if (!RunArrayDialog(ws, ui, fileName)) return false;
    const int traces = store.TraceCount();
    // The receiver count starts at the trace count. The build may change it, and the value it
    // leaves is what the channel check and Spac2D receive.
    int receivers = traces;
    if (!g.BuildArrayGeometry(receivers, store.current.headers, GeometryContext(ws, ui))) return false;
    if (CheckedChannels(g, receivers, traces, ui, language).empty()) return false;
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    const double dt = store.current.headers[0].intervalUs * 0.001;
    if (samples < 1 || !IsValidInterval(static_cast<float>(dt))) {
        Warn(ui, InvalidIntervalMessage(language));
        return false;
    }
    // Undo is pushed only once the dialog, the geometry, the channels and the interval have
    // passed.
    BeforeRecordReplaced(ws);
    store.PushUndo();
    // Spac2D writes one row per spacing of the geometry, so the image has spacingCount rows, not
    // one row per trace.
    const int nfft = g.Spac2D(receivers, samples, store.current.rows, store.current.headers, 1, traces, DiagnosticLog(ws));
    SetCoherenceImage(ws, g.spacingCount, samples, FrequencyStep(nfft, dt), nfft, 2, FileNameOf(fileName));
    ShowArrayGeometry(ws);
    return true;
}

bool Spac2DFileGroup(Workspace& ws, UiHost& ui, ProgressSink& progress, const std::string& fileName)
{
    WaveformStore& store = ws.store;
    CFileGroup& group = ws.fileGroup;
    const int language = ws.startup.language;
    // An empty group is refused before the array dialog opens.
    if (group.entryCount < 1) {
        Warn(ui, Msg(language, "No file is listed in the file group !", "ファイルグループにファイルがありません !"));
        return false;
    }
    CMamGeometry& g = ws.MamGeometry();
    if (!RunArrayDialog(ws, ui, fileName)) return false;

    // Each file is read and analysed in scratch rows; only the average reaches the store.
    Matrix2D<float> rows(0, store.MaxTraces() - 1, 0, store.RowLength() - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(store.MaxTraces()));
    std::vector<CTraceHeaderEx> extended(static_cast<size_t>(store.MaxTraces()));
    const GroupReadContext read = MakeGroupReadContext(ws, ui);
    // Each average's sums lay row k out at k times the row length, the same stride the store's
    // rows have.
    const auto stride = static_cast<size_t>(store.RowLength());
    // The members are summed apart by transform length, sample interval and spacing count; the
    // average is of the kind most members share (the first such on a tie), so that one odd file
    // does not leave the others out.
    struct Average {
        int nfft = 0, rowCount = 0, width = 0, used = 0;
        double interval = 0.0;
        std::vector<double> sums;
        std::vector<CTraceHeader> headers;  // the last member's rows
        std::vector<float> spacings;
        std::string firstName, lastName;
        int receivers = 0;                       // the last member's array, to show it again
        std::vector<CTraceHeader> arrayHeaders;
    };
    std::vector<Average> averages;
    int lastBuilt = -1;  // the average of the member whose array the geometry holds
    // Per file, in list order: its name and why it is left out, or the average it went into.
    struct Member {
        std::string name;
        std::string why;
        int average = -1;
    };
    std::vector<Member> members;
    for (int n = 0; n < group.entryCount; ++n) {
        progress.SetText(FormatC("2D SPAC file index = %d", n));
        std::string path;
        // A result of 0 or less means the file was not read.
        const int traces = group.ReadNthFile(n, rows, headers, extended, &path, read);
        std::string name = FileNameOf(path);
        // Files without a name are numbered from 1 in the report.
        if (name.empty()) name = FormatC(Msg(language, "file %d", "ファイル %d").c_str(), n + 1);
        // Every file gets a member entry in list order, including the ones left out, so that the
        // report can name each of them.
        Member& member = members.emplace_back(Member{name, {}, -1});
        if (traces <= 0) {
            member.why = Msg(language, "not read", "読めません");
            continue;
        }
        // The coherence of receiver pairs of one shot on one time base.
        const std::vector<RecordShot> shots = ShotsOfRecord(headers, traces);
        if (shots.size() > 1) {
            member.why = SeveralShotsReason(language, static_cast<int>(shots.size()));
            continue;
        }
        if (!shots.front().startTogether) {
            member.why = StartApartReason(language);
            continue;
        }
        // A member with fewer traces than the array has receivers, or too few usable channels
        // for them, is left out by name; a geometry no member can take still stops the command.
        const int needed = ArrayReceiverCount(g);
        if (needed > 0 && traces < needed) {
            member.why = FormatC(Msg(language, "%d traces, the array has %d receivers", "トレース数 %d (アレイの受振点は %d)").c_str(),
                                 traces, needed);
            continue;
        }
        int receivers = traces;
        // A failed build returns false at once: the remaining files are not read, and the store
        // and undo are unchanged because nothing has been pushed yet.
        if (!g.BuildArrayGeometry(receivers, headers, GeometryContext(ws, ui))) return false;
        // Too few usable channels leave out only this member.
        if (g.ReceiverChannels(receivers, traces).empty()) {
            member.why = FormatC(Msg(language, "fewer than %d usable channels", "使えるチャンネルが %d 未満").c_str(), receivers);
            continue;
        }
        // Each member's own header gives its sample count, clamped to a row's length.
        const int samples = std::clamp(headers[0].samples, 0, store.RowLength());
        const double dt = headers[0].intervalUs * 0.001;
        if (samples < 1 || !IsValidInterval(static_cast<float>(dt))) {
            member.why = Msg(language, "no samples or no valid sample interval", "サンプルまたはサンプリング間隔が正しくありません");
            continue;
        }
        // Members are grouped by this transform length, by an interval within 0.001 ms, and by
        // spacing count.
        const int length = ResolutionFftLength(samples, 1);
        auto same = [&](const Average& a) {
            return a.nfft == length && std::fabs(dt - a.interval) <= 0.001 && g.spacingCount == a.rowCount;
        };
        auto found = std::find_if(averages.begin(), averages.end(), same);
        // A new average starts with zeroed sums for its rows and records the name of its first
        // member.
        if (found == averages.end()) {
            Average a;
            a.nfft = length;
            a.interval = dt;
            a.rowCount = g.spacingCount;
            a.width = samples;
            a.sums.assign(static_cast<size_t>(a.rowCount) * stride, 0.0);
            a.firstName = FileNameOf(path);
            averages.push_back(std::move(a));
            found = averages.end() - 1;
        }
        Average& a = *found;
        // The spacings, receivers and array headers are overwritten by each member, so they end up
        // holding the last member's values.
        a.spacings.assign(g.spacings.begin(),
                          g.spacings.begin() + std::min<ptrdiff_t>(std::ssize(g.spacings), a.rowCount));
        a.receivers = receivers;
        a.arrayHeaders.assign(headers.begin(), headers.begin() + traces);
        g.Spac2D(receivers, samples, rows, headers, 1, traces, DiagnosticLog(ws));
        lastBuilt = static_cast<int>(found - averages.begin());
        member.average = lastBuilt;
        // The width is the fewest samples of any member in the average, so the mean covers only
        // the columns that every member filled.
        a.width = std::min(a.width, samples);
        for (int k = 0; k < a.rowCount; ++k) {
            const std::span<const float> row = rows.Row(k);
            double* sum = a.sums.data() + static_cast<size_t>(k) * stride;
            for (int j = 0; j < samples; ++j) sum[j] += row[static_cast<size_t>(j)];
        }
        a.headers.assign(headers.begin(), headers.begin() + a.rowCount);
        a.lastName = FileNameOf(path);
        ++a.used;
    }
    int chosen = -1;
    // The average with the most members wins, and the strict comparison keeps the first one on a
    // tie. With used counts 3, 5 and 5, index 1 is chosen.
    for (int k = 0; k < static_cast<int>(averages.size()); ++k) {
        if (chosen < 0 || averages[static_cast<size_t>(k)].used > averages[static_cast<size_t>(chosen)].used) chosen = k;
    }
    std::vector<std::string> leftOut;  // "name (why)" of each file not in the average
    for (const Member& m : members) {
        // Only members that went into the chosen average with no reason are left out of the
        // report.
        if (m.average == chosen && m.why.empty()) continue;
        std::string why = m.why;
        if (why.empty()) {
            // The reason names the first property that differs, in this order: transform length,
            // then sample interval, then spacing count.
            const Average& other = averages[static_cast<size_t>(m.average)];
            const Average& reference = averages[static_cast<size_t>(chosen)];
            if (other.nfft != reference.nfft) {
                why = FormatC(Msg(language, "transform length %d, not %d", "変換長 %d (多くのファイルは %d)").c_str(), other.nfft,
                              reference.nfft);
            } else if (std::fabs(other.interval - reference.interval) > 0.001) {
                why = FormatC(Msg(language, "sample interval %g ms, not %g ms", "サンプリング間隔 %g ms (多くのファイルは %g ms)")
                                  .c_str(),
                              other.interval, reference.interval);
            } else {
                why = FormatC(Msg(language, "%d spacings, not %d", "間隔の数 %d (多くのファイルは %d)").c_str(), other.rowCount,
                              reference.rowCount);
            }
        }
        leftOut.push_back(m.name + " (" + why + ")");
    }
    if (!leftOut.empty()) {
        // Which files the average leaves out, and why: the image is the mean of the others.
        WarnFilesLeftOut(ui, language, "%d of %d files are left out of the average:",
                         "%d / %d 個のファイルは平均に含まれていません:", group.entryCount, leftOut);
    }
    // When every file was left out, the command returns false after the report, with the store
    // unchanged.
    if (chosen < 0 || averages[static_cast<size_t>(chosen)].rowCount < 1) return false;
    Average& a = averages[static_cast<size_t>(chosen)];
    // The geometry was last built for a member of another average, so it is rebuilt from the
    // chosen average's last member.
    if (lastBuilt != chosen) {
        // The geometry shown with the image is the average's array.
        int receivers = a.receivers;
        g.BuildArrayGeometry(receivers, a.arrayHeaders, GeometryContext(ws, ui));
    }

    BeforeRecordReplaced(ws);
    store.PushUndo();
    std::string text;
    for (int k = 0; k < a.rowCount; ++k) {
        const std::span<float> row = store.current.rows.Row(store.current.rows.RowLow() + k);
        std::fill(row.begin(), row.end(), 0.0f);
        const double* sum = a.sums.data() + static_cast<size_t>(k) * stride;
        // Each column is the mean over the members used. The columns from the width to the end of
        // the row stay 0.
        for (int j = 0; j < a.width; ++j) row[static_cast<size_t>(j)] = static_cast<float>(sum[j] / a.used);
        CTraceHeader& h = store.current.headers[static_cast<size_t>(k)];
        h = a.headers[static_cast<size_t>(k)];
        const float spacing = static_cast<size_t>(k) < a.spacings.size() ? a.spacings[static_cast<size_t>(k)] : 0.0f;
        // The receiver word holds the spacing in hundredths, truncated: 2.345 m gives 234.
        h.receiverHundredths = static_cast<int32_t>(std::trunc(spacing * 100.0));
        // The log keeps every second value of the first 500 columns of each row.
        for (int j = 0; j < 500 && j < a.width; j += 2) text += FormatC(" %f ", static_cast<double>(row[static_cast<size_t>(j)]));
        text += "\n";
    }
    LineResultLog(ws).Rewrite(kSpac2DAllLog, text);
    SetCoherenceImage(ws, a.rowCount, a.width, FrequencyStep(a.nfft, a.interval), a.nfft, 2,
                      FormatC("%s-%s", a.firstName.c_str(), a.lastName.c_str()));
    ShowArrayGeometry(ws);
    return true;
}

int SendCoherenceToViewer(Workspace& ws, UiHost& ui)
{
    // Without a viewer link, nothing is sent and the result is 0.
    if (!ws.olvenarLink) return 0;
    WaveformStore& store = ws.store;
    const int traces = store.TraceCount();
    // The bins' frequencies from the exact step, which the headers hold in whole thousandths.
    ws.olvenarLink->PutMatrix(store.current.rows,
                              std::span<const CTraceHeader>(store.current.headers.data(), static_cast<size_t>(traces)),
                              traces, traces > 0 ? DrawnIntervalUs(ws, 0) : 0.0);
    // The result is the launch's own result.
    return ws.olvenarLink->Launch("COHERENCE", "MATRIX", LaunchServicesOf(ws, ui));
}

int CrossCorrelationGatherRecord(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    // Fewer than two traces return 0 with no message.
    if (store.TraceCount() < 2) return 0;
    // The pairs of one shot, on one time base: the first shot of several; traces that start
    // apart are refused.
    const RecordForAnalysis record(store.current.rows, store.current.headers, store.TraceCount(), ShotNeed::FirstShotOneStart);
    if (record.Refused(language, ui)) return 0;
    const int traces = record.Traces();
    // The first shot of several may itself hold fewer than two traces.
    if (traces < 2) return 0;
    // The gather is made on a copy, so that a refusal leaves the record and undo as they were.
    Matrix2D<float> rows = record.Rows();
    // Only the analysed traces' headers are copied.
    std::vector<CTraceHeader> headers(record.Headers().begin(), record.Headers().begin() + traces);
    std::vector<float> peaks(static_cast<size_t>(traces));
    TraceMaxima(traces, peaks, rows, headers);
    // A gather result of 0 or less leaves the store and undo untouched.
    if (CrossCorrelationGather(ui, language, traces, rows, headers, peaks) <= 0) return 0;
    store.PushUndo();
    // Only the first `traces` rows and headers are overwritten. When the first shot is taken, the
    // rows beyond it stay but fall outside the trace count set below.
    for (int t = 0; t < traces; ++t) {
        const std::span<const float> from = rows.Row(rows.RowLow() + t);
        const std::span<float> to = store.current.rows.Row(store.current.rows.RowLow() + t);
        std::copy(from.begin(), from.end(), to.begin());
        store.current.headers[static_cast<size_t>(t)] = headers[static_cast<size_t>(t)];
    }
    if (record.FirstShotOnly()) {
        CParameterSet& p = store.Params();
        p.traceCount = traces;
        // The shown traces are cut down, never raised.
        p.tracesShown = std::min(p.tracesShown, traces);
        ClampDisplayWindow(ws);
    }
    store.ComputeTraceMaxima();
    // The first-shot message comes after the result is in the store.
    record.TellFirstShot(language, ui);
    return 1;
}

int PhaseSubtraction(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    const int traces = store.Params().CountInCapacity();
    const std::vector<int32_t>& flags = store.Params().selectionFlags;
    int pair[2] = {0, 0};
    const int selected =
        traces > 0 ? SelectedTraceIndices(pair, std::span<const int32_t>(flags.data(),
                                                                           std::min(flags.size(), static_cast<size_t>(traces))))
                   : 0;
    if (selected < 2) {
        ui.Message(Msg(language, " Select 2 traces ! ", " トレースを2本選んでください ! "));
        return 0;
    }
    const auto& h = store.current.headers;
    ui.Message(FormatC(Msg(language, " Selected traces are %f m and %f m", " 選択したトレースは %f m と %f m です").c_str(),
                       h[static_cast<size_t>(pair[0])].receiverHundredths * 0.01,
                       h[static_cast<size_t>(pair[1])].receiverHundredths * 0.01));
    CPhaseVelocityCurveDlg dlg;
    dlg.Load(PhaseDifferenceParameters{});
    // The shift is taken from the contour settings and written back only when the dialog is
    // accepted.
    dlg.nShift = ws.contour.nShift;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) return 0;
    ws.contour.nShift = dlg.nShift;
    // The two spectra; nothing is made of them yet.
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    // Each selected row is zero-padded to a power-of-two length, with a zero imaginary part,
    // before its transform. The command returns 0 on every path and changes no record.
    const int nfft = PowerOfTwoLength(samples, 1);
    std::vector<double> re(static_cast<size_t>(nfft)), im(static_cast<size_t>(nfft));
    for (int t : pair) {
        const std::span<const float> row = store.current.rows.Row(store.current.rows.RowLow() + t);
        std::fill(re.begin(), re.end(), 0.0);
        std::fill(im.begin(), im.end(), 0.0);
        std::copy_n(row.begin(), std::min({static_cast<size_t>(samples), row.size(), re.size()}), re.begin());
        CFourier::Fft(re.data(), im.data(), nfft, 0, 0);
    }
    return 0;
}

int SuccessiveCrossCorrelation(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    // The pairs of one shot, on one time base: the first shot of several; traces that start
    // apart are refused.
    const RecordForAnalysis record(store.current.rows, store.current.headers, store.TraceCount(), ShotNeed::FirstShotOneStart);
    // The refusal comes before the dialog, so the spacing is asked only for a record that can be
    // analysed.
    if (record.Refused(language, ui)) return 0;
    CInputIntegerDlg dlg;
    dlg.title = Msg(language, "Enter spacing number !", "間隔の番号を入力してください !");
    dlg.value = 1;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) return 0;
    const int s = dlg.value;
    const int traces = record.Traces();
    // The spacing number must lie between 1 and traces-1: 12 traces allow 1 to 11. The max keeps
    // the message at 1 when there is a single trace.
    if (s < 1 || s >= traces) {
        Warn(ui, FormatC(Msg(language, "The spacing number must be 1 to %d !", "間隔の番号は 1 から %d です !").c_str(),
                         std::max(traces - 1, 1)));
        return 0;
    }
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
    store.PushUndo();
    // The first shot's traces are the analysis' own copy; the record's are read from the snapshot.
    const Matrix2D<float>& from = record.FirstShotOnly() ? record.Rows() : store.level1.rows;
    // Row i is the correlation of traces i and i+s. With 6 traces and s = 2, rows 0 to 3 come from
    // the pairs 0-2, 1-3, 2-4 and 3-5.
    for (int i = 0; i + s < traces; ++i) {
        CCorrelationDlg::CrossCorrelateRowsPolar(samples, from.RowLow() + i, from.RowLow() + i + s,
                                                 store.current.rows.RowLow() + i, from, store.current.rows);
        // For a whole record, row i keeps the record's own header i; for a first shot, it takes
        // the shot's header.
        if (record.FirstShotOnly()) store.current.headers[static_cast<size_t>(i)] = record.Headers()[static_cast<size_t>(i)];
    }
    CParameterSet& p = store.Params();
    // The trace count drops by the spacing number, and the shown traces never exceed it.
    p.traceCount = traces - s;
    p.tracesShown = std::min(p.tracesShown, p.traceCount);
    store.ComputeTraceMaxima();
    ClampDisplayWindow(ws);
    record.TellFirstShot(language, ui);
    return 1;
}

int GenerateMicrotremorArrayData(Workspace& ws, UiHost& ui, std::optional<uint32_t> seed)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    CMamGeometry& g = ws.MamGeometry();
    // The geometry dialog comes first, then the wave dialog; cancelling either returns 0 with
    // nothing written.
    if (!RunArrayDialog(ws, ui)) return 0;
    CMicrotremorArrayDlg wave;
    DialogRequest request = wave.Request(language);
    if (!ui.RunDialog(request)) return 0;

    // Fresh headers for the build: one trace per channel of the store's capacity.
    int receivers = store.MaxTraces();
    std::vector<CTraceHeader> fresh(static_cast<size_t>(receivers));
    for (int i = 0; i < receivers; ++i) fresh[static_cast<size_t>(i)].Set(i + 1, i * 100, 0, 10, 1, 0.0f, 4000.0f, 0);
    // The receiver count may be changed by the build; the value it leaves sets the rows generated.
    if (!g.BuildArrayGeometry(receivers, fresh, GeometryContext(ws, ui))) return 0;

    // The sample count comes from the spectrum file in the working folder.
    SyntheticMicrotremor synthetic = SyntheticMicrotremor::FromFile(WorkingFile(ws, SyntheticMicrotremor::kSpectrumFile));
    const int N = synthetic.samples;
    // Records the store cannot hold are not written either.
    if (!CheckRecordFitsMaxSample(ws, ui, N)) return 0;
    // A geometry with more receivers than the store holds is refused before anything is written.
    if (receivers > store.MaxTraces()) {
        Warn(ui, TracesTooLargeText(language, store.MaxTraces()));
        return 0;
    }
    // The scratch rows are at least one column wide, even when the spectrum file gives no samples.
    Matrix2D<float> rows(0, receivers - 1, 0, std::max(N, 1) - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(receivers));
    // A given seed repeats the same data; without one, the clock seeds the generator.
    const uint32_t start = seed ? *seed
                                : static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    SyntheticRandom random(start);
    LogSink& log = DiagnosticLog(ws);
    // Ten records are generated and written. For each one, every direction is generated with 18.5
    // added to the angle per direction and its own random draw.
    for (int record = 1; record <= 10; ++record) {
        for (int d = 0; d < wave.directions; ++d) {
            synthetic.Generate(g.receivers, headers, rows, receivers, wave.angle + 18.5f * static_cast<float>(d),
                               wave.source, d, static_cast<uint32_t>(random.Next()), log);
        }
        // The files are numbered with two digits, from _01 to _10.
        const std::string path = WorkingFile(ws, FormatC("MicrotremorArrayData_%02d.8hd", record));
        const WriteStatus written = WriteEightHeaderFile(path, rows, headers, receivers);
        // The first failed write stops the command: files already written stay, and the store is
        // not changed.
        if (!written) {
            ui.Message(FileSaveFailedMessage(language, path, written), MsgButtons::Ok, MsgIcon::Error);
            return 0;
        }
    }

    // The sample count is taken from the generated header, clamped to the spectrum's length.
    const int samples = std::clamp(headers[0].samples, 0, N);
    // The store shows the last record generated.
    BeforeRecordReplaced(ws);
    store.PushUndo();
    for (int i = 0; i < receivers; ++i) {
        const std::span<float> row = store.current.rows.Row(store.current.rows.RowLow() + i);
        std::fill(row.begin(), row.end(), 0.0f);
        const std::span<const float> from = rows.Row(i);
        std::copy_n(from.begin(), std::min(static_cast<size_t>(std::max(samples, 0)), row.size()), row.begin());
        store.current.headers[static_cast<size_t>(i)] = headers[static_cast<size_t>(i)];
    }
    CParameterSet& p = store.Params();
    p.traceCount = receivers;
    p.tracesShown = receivers;
    p.samplesPerTrace = samples;
    p.samplesShown = samples;
    // The interval word is in microseconds; the shown time is the sample count times the interval
    // in milliseconds.
    p.sampleInterval = headers[0].intervalUs * 0.001f;
    p.shownTime = static_cast<float>(samples) * p.sampleInterval;
    p.recordKind = 0;
    p.plotscale = 50.0f;
    p.hscale = 25.0f;
    store.dataKind() = kTimeDomain;
    store.ComputeTraceMaxima();
    ws.display.firstReceiver = 1.0f;
    ws.display.lastReceiver = static_cast<float>(receivers - 1);
    ShowArrayGeometry(ws);
    ClampDisplayWindow(ws);
    AfterRecordBuilt(ws);
    // Returns the receiver count, which is above 0 on success.
    return receivers;
}

// Returns the answer of the step dialog.
int ConfirmProcedureStep(UiHost& ui, int language) { return CStepConfirmDlg::Ask(ui, language); }

}  // namespace velk
