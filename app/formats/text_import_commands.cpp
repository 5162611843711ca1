/*
 * Imports text and binary trace files into the waveform store and exports it as text, all
 * registered as commands under the "file.text" menu by AddTextImportCommands. Each import asks for
 * a file, and often a format dialog, then runs a reader into a scratch LoadTarget sized from the
 * store's capacity. The scratch is committed to the store only when the reader returns a positive
 * count, then CommonSetUp or a reader-specific set-up follows. A cancelled dialog or a failed read
 * returns 0 before CommitImport, so the store stays as it was. Exports build text from the current
 * rows, clamp the sample count to the row length, write the file atomically and report failures in
 * a message box; every save command returns 0 and every completed import returns 1.
 */
#include "app/formats/text_import_commands.h"
#include "app/picking/pick_matching.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "app/formats/document.h"
#include "app/formats/import_roads.h"
#include "app/formats/load_setup.h"
#include "app/operations.h"
#include "app/record_arrival.h"
#include "app/view/record_extents.h"
#include "platform/recent_files.h"
#include "app/formats/strong_motion_commands.h"
#include "app/workspace.h"
#include "formats/eight_header.h"
#include "formats/entry_dialogs.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "formats/load_target.h"
#include "formats/text_imports.h"
#include "formats/trace_arrays.h"
#include "platform/atomic_file.h"
#include "platform/byte_io.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/save_reason.h"
#include "platform/uihost.h"

namespace velk {

namespace {

int Language(const CommandContext& ctx) { return ctx.ws.startup.language; }

// Views the whole file as characters without copying, so the view borrows the ByteSource's bytes
// and is only usable while that source is alive, as it is for the reader call inside
// ImportTextFile.
std::string_view TextOf(const ByteSource& file)
{
    const std::span<const uint8_t> bytes = file.Peek(static_cast<size_t>(file.Size()));
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Offers a single filter; the optional comes straight from the open dialog, and every caller
// treats an empty result as "stop, return 0".
std::optional<std::string> AskFile(CommandContext& ctx, const char* initialName, const char* description,
                                   const char* pattern)
{
    FileRequest request;
    request.initialName = initialName;
    request.filters = {{description, pattern}};
    return ctx.ui.OpenFile(request);
}

// The file name without folder and extension (the title of a file dialog's choice).
std::string FileTitle(const std::string& path)
{
    std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    // A leading dot is not taken as an extension: "data.v1.txt" gives "data.v1", while ".cfg"
    // stays ".cfg".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// "Read text-format file" preset with `samples` and `samplingTime`; nullopt on Cancel.
std::optional<CReadTextFormatDlg> AskTextFormat(CommandContext& ctx, int samples, float samplingTime)
{
    CReadTextFormatDlg dlg;
    // The preset often comes from the store or a file header; clamping keeps a zero or negative
    // count valid, so 0 becomes 1 and anything above kMaxSamples becomes kMaxSamples.
    dlg.samples = std::clamp(samples, 1, CReadTextFormatDlg::kMaxSamples);
    // A non-positive or unset sampling time is offered as 1.0 instead.
    dlg.samplingTime = samplingTime > 0.0f ? samplingTime : 1.0f;
    DialogRequest request = dlg.Request(Language(ctx));
    if (!ctx.ui.RunDialog(request)) return std::nullopt;
    return dlg;
}

// The imports' common set-up after the commit: summary, headers (numbers from 1, receivers
// (i + 1) x 100, the delay), the whole record shown, scales 50 and 25, time domain.
void CommonSetUp(CommandContext& ctx, const TextImport& read, float delayUs,
                 std::optional<std::pair<float, float>> receiverRange = std::nullopt)
{
    Workspace& ws = ctx.ws;
    GenericSetUpOptions options;
    options.showSummary = true;
    options.numberFromOne = true;
    options.delayUs = delayUs;
    options.verticalScale = 50.0f;
    options.horizontalScale = 25.0f;
    options.timeDomain = true;
    options.receiverRange = receiverRange;
    GenericSetUp(ws, ctx.ui, read.traces, read.samples, read.intervalMs, options);
    // These overrides run after GenericSetUp so they win over anything it set, and
    // AfterRecordReplaced runs last, once the record is flagged as loaded and the view is reset to
    // the first trace and sample.
    ws.store.Params().recordKind = kRecordWaveform;
    ws.display.firstTraceShown = 0;
    ws.display.firstSampleShown = 0;
    ws.display.recordLoaded = 1;
    AfterRecordReplaced(ctx, ShotArrival());
}

using TextReader = std::function<int(std::string_view text, LoadTarget& target, FormatContext& fc, TextImport& out)>;

// What a text import read and committed: its scratch (the file's headers) and the reader's result.
struct CommittedText {
    // Scratch filled by the reader; its headers are what CommitImport copies when copyHeaders is
    // set, and callers can still read them with HeaderAt after the commit.
    LoadTarget target;
    // The reader's counts and interval; traces decides how many scratch rows are committed.
    TextImport out;
};

// The file at `path` read by `read` into scratch and committed to the store, with the file's own
// headers when `copyHeaders`. Nothing (the store as it was) without a file or traces read.
std::optional<CommittedText> ImportTextFile(CommandContext& ctx, const std::optional<std::string>& path,
                                            const TextReader& read, bool copyHeaders)
{
    WaveformStore& store = ctx.ws.store;
    // An unallocated store refuses the import before the file is even opened.
    if (!path || !store.IsAllocated()) return std::nullopt;
    std::optional<ByteSource> file = OpenImportFile(ctx, *path);
    if (!file) return std::nullopt;
    // The scratch is sized from the store's capacity (trace count, row length, last sample), not
    // from the file, so a reader fills at most what the store can take.
    std::optional<CommittedText> text{std::in_place,
                                      CommittedText{LoadTarget(0, store.MaxTraces(), store.RowLength(), store.MaxSample()), {}}};
    FormatContext fc{ctx.ui, Language(ctx), DiagnosticLog(ctx.ws)};
    // A reader returning 0 or less means nothing usable was read; returning here, before
    // CommitImport, leaves the store untouched.
    if (read(TextOf(*file), text->target, fc, text->out) <= 0) return std::nullopt;
    CommitImport(ctx, text->target, text->out.traces, copyHeaders, *path);
    // Returned with the scratch so callers like the laser doppler import can restore the file's
    // own headers after set-up.
    return text;
}

// The road of a text import: the file, the reader into scratch, the commit and the common
// set-up with the reader's delay.
int RunTextImport(CommandContext& ctx, const std::optional<std::string>& path, const TextReader& read, float delayUs)
{
    // The plain imports never copy the file's headers; their headers are made by CommonSetUp
    // instead.
    const std::optional<CommittedText> text = ImportTextFile(ctx, path, read, false);
    if (!text) return 0;
    CommonSetUp(ctx, text->out, delayUs);
    return 1;
}

constexpr const char* kTextFilter = "Text file(*.*)";

// The rows and samples of the store that the writes take.
int Samples(const WaveformStore& store) { return std::clamp(store.Params().samplesPerTrace, 0, store.RowLength()); }

// Shared road of the text writes: `make` is only called after a path was chosen, and the result
// goes out through one atomic write.
int SaveText(CommandContext& ctx, const char* initialName, const std::function<std::string(const WaveformStore&)>& make)
{
    FileRequest request;
    request.initialName = initialName;
    request.filters = {{kTextFilter, "*"}};
    const std::optional<std::string> path = ctx.ui.SaveFile(request);
    // Cancel returns before `make` runs, so no text is built for nothing.
    if (!path) return 0;
    std::string error;
    int errorNumber = 0;
    if (!WriteFileAtomically(*path, make(ctx.ws.store), &error, &errorNumber)) {
        ctx.ui.Message(FileSaveFailedMessage(Language(ctx), *path, error, errorNumber), MsgButtons::Ok, MsgIcon::Error);
    }
    // The same 0 on success, failure or cancel; the outcome shows only in the message box.
    return 0;
}

// Brevik's side files: each trace as an 8-header file of its own in the working folder.
void WriteBrevikSideFile(LogSink& log, const std::string& title, int index, const CTraceHeader& header,
                         std::span<const float> samples)
{
    // One row (0..0) whose columns run 0..n-1; the max with 1 keeps at least one column, so 500
    // samples give columns 0..499 and an empty span gives 0..0.
    Matrix2D<float> row(0, 0, 0, std::max<int>(static_cast<int>(samples.size()), 1) - 1);
    std::copy(samples.begin(), samples.end(), row.Row(0).begin());
    ByteSink sink;
    const CTraceHeader headers[1] = {header};
    // A side file is written only when the 8-header writer reports ok; a failed write leaves no
    // file and no message.
    if (WriteEightHeader(sink, row, headers, 1).ok) {
        log.Rewrite(BrevikSideFileName(index, title),
                    std::string_view(reinterpret_cast<const char*>(sink.Bytes().data()), sink.Bytes().size()));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Imports

int OpenTextDataFile(CommandContext& ctx)
{
    const std::optional<std::string> path = AskFile(ctx, "*.*", kTextFilter, "*");
    if (!path) return 0;
    const CParameterSet& p = ctx.ws.store.Params();
    // The format dialog is preset from the store's current sample count and interval, which the
    // clamps in AskTextFormat keep valid.
    const std::optional<CReadTextFormatDlg> format = AskTextFormat(ctx, p.samplesPerTrace, p.sampleInterval);
    if (!format) return 0;
    return RunTextImport(
        ctx, path,
        [&](std::string_view text, LoadTarget& target, FormatContext& fc, TextImport& out) {
            const int read = ReadTextTraces(text, format->samples, target, fc, out);
            // The interval chosen in the dialog replaces whatever the reader set.
            out.intervalMs = format->samplingTime;
            return read;
        },
        1.0f);
}

int ReadOskerbyRecord(CommandContext& ctx)
{
    // A cancelled file dialog gives an empty path, which RunTextImport turns into a 0 without
    // reading.
    return RunTextImport(ctx, AskFile(ctx, "*.*", kTextFilter, "*"), ReadOskerbyFile, 1.0f);
}

int OpenTextRowsFile(CommandContext& ctx)
{
    return RunTextImport(ctx, AskFile(ctx, "*.*", kTextFilter, "*"), ReadTextRows, 1.0f);
}

int ReadDwmRecord(CommandContext& ctx)
{
    return RunTextImport(ctx, AskFile(ctx, "*.*", "lab2 file(*.*)", "*"), ReadDwmFile, 1.0f);
}

int ReadVarnelRecord(CommandContext& ctx)
{
    const std::optional<std::string> path = AskFile(ctx, "*.*", "text file(*.*)", "*");
    if (!path) return 0;
    return RunTextImport(
        ctx, path,
        [&](std::string_view text, LoadTarget& target, FormatContext& fc, TextImport& out) {
            // The header holds the trace and sample counts; without it the reader stops with a
            // message, so nothing is committed.
            const std::optional<VarnelHeader> header = ReadVarnelHeader(text);
            if (!header) {
                fc.ui.Message(Msg(fc.language, "The file does not start with its numbers of traces and samples ! \n The file has not been read.",
                                  "ファイルの先頭にトレース数とサンプル数がありません ! \n ファイルは読み込まれていません。"),
                              MsgButtons::Ok, MsgIcon::Error);
                return 0;
            }
            // This dialog runs inside the reader, after the file is opened and before the commit,
            // preset with the file's own sample count; Cancel returns 0 and aborts the import.
            const std::optional<CReadTextFormatDlg> format =
                AskTextFormat(ctx, header->samples, ctx.ws.store.Params().sampleInterval);
            if (!format) return 0;
            const int read = ReadVarnelSamples(text, *header, format->samples, target, fc, out);
            out.intervalMs = format->samplingTime;
            return read;
        },
        0.0f);
}

int ReadMorvathRecord(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    // The file's own headers; then peaks, order and extents.
    const std::optional<CommittedText> text =
        ImportTextFile(ctx, AskFile(ctx, "*.*", "Morvath's file (*.*)", "*"), ReadMorvathFile, true);
    if (!text) return 0;
    const int traces = text->out.traces;
    CParameterSet& p = store.Params();
    p.traceCount = traces;
    // Every imported trace starts at a display factor of 1.
    for (int i = 0; i < traces; ++i) store.displayFactor[static_cast<size_t>(i)] = 1.0f;
    // Maxima are computed from the committed rows before the traces are put in receiver order and
    // the extents are recalculated from that order.
    store.ComputeTraceMaxima();
    SortStoreByReceiver(store, traces, StationRecordMover(ws));
    RecalcRecordExtents(ws, 0);
    store.dataKind() = kTimeDomain;
    p.recordKind = kRecordWaveform;
    ws.display.recordLoaded = 1;
    AfterRecordReplaced(ctx, ShotArrival());
    return 1;
}

int ReadLaserDopplerRecord(CommandContext& ctx)
{
    WaveformStore& store = ctx.ws.store;
    const std::optional<CommittedText> text =
        ImportTextFile(ctx, AskFile(ctx, "*.*", "laser doppler file(*.*)", "*"), ReadLaserDopplerFile, true);
    if (!text) return 0;
    // The common set-up over the first trace's interval and count, then every trace keeps the
    // delay, interval and count the file gives it.
    const int traces = text->out.traces;
    // Receivers span 1 to 2 × (traces − 1): 5 traces give 1 to 8.
    CommonSetUp(ctx, text->out, 0.0f, std::pair<float, float>{1.0f, 2.0f * static_cast<float>(traces - 1)});
    for (int k = 0; k < traces; ++k) {
        store.current.headers[static_cast<size_t>(k)] = text->target.HeaderAt(k);
        // Only the CTraceHeader part of each extended header is overwritten, so any extra fields
        // keep what CommonSetUp gave them.
        static_cast<CTraceHeader&>(store.headersEx[static_cast<size_t>(k)]) = text->target.HeaderAt(k);
    }
    // Recomputed after the file's headers are restored, so the maxima match the final headers.
    store.ComputeTraceMaxima();
    return 1;
}

int ReadBrevikRecord(CommandContext& ctx)
{
    const std::optional<std::string> path = AskFile(ctx, "*.txt", "Brevik univ's text file(*.txt)", "*.txt");
    if (!path) return 0;
    // The receiver location is asked before any reading; Cancel returns 0 with no file opened.
    CReceiverLocationDlg location;
    DialogRequest request = location.Request(Language(ctx));
    if (!ctx.ui.RunDialog(request)) return 0;
    LogSink& log = DiagnosticLog(ctx.ws);
    const std::string title = FileTitle(*path);
    return RunTextImport(
        ctx, path,
        [&](std::string_view text, LoadTarget& target, FormatContext& fc, TextImport& out) {
            // The reader calls this back with each trace's index, header and samples, writing one
            // side file per trace named from the index and the file's title; `log` and `title` are
            // captured by reference and outlive the call.
            return ReadBrevikFile(text, location.receiverLocation, target, fc, out,
                                  [&](int index, const CTraceHeader& header, std::span<const float> samples) {
                                      WriteBrevikSideFile(log, title, index, header, samples);
                                  });
        },
        1.0f);
}

int CWaveOperations::OpenBinaryDataFile(CommandContext& ctx)
{
    WaveformStore& store = ws.store;
    const std::optional<std::string> path = AskFile(ctx, "*.*", "Waveform data file", "*");
    if (!path || !store.IsAllocated()) return 0;
    std::optional<ByteSource> file = OpenImportFile(ctx, *path);
    if (!file) return 0;
    const uint64_t size = file->Size();
    // Shows the file's size in bytes and in 4-byte words before the format dialog.
    ui.Message(FormatC("%llu %llu", static_cast<unsigned long long>(size), static_cast<unsigned long long>(size / 4)));
    // Each sample is taken as 4 bytes, capped at the store's last sample: a 4000-byte file gives
    // 1000 words.
    const int words = static_cast<int>(std::min<uint64_t>(size / 4, static_cast<uint64_t>(store.MaxSample())));
    // The max with 1 keeps the preset valid for a file shorter than 4 bytes; the preset interval
    // is 10.
    const std::optional<CReadTextFormatDlg> format = AskTextFormat(ctx, std::max(words, 1), 10.0f);
    if (!format) return 0;

    LoadTarget target(0, store.MaxTraces(), store.RowLength(), store.MaxSample());
    FormatContext fc{ui, Language(ctx), DiagnosticLog(ws)};
    TextImport out;
    // The raw bytes go to the binary reader, not a text view; a result of 0 or less returns before
    // the commit.
    if (ReadBinaryTraces(file->Peek(static_cast<size_t>(size)), format->samples, target, fc, out) <= 0) return 0;
    out.intervalMs = format->samplingTime;
    CommitImport(ctx, target, out.traces, false, *path);
    CommonSetUp(ctx, out, 1.0f);
    return 1;
}

int OpenBinaryDataRecord(CommandContext& ctx)
{
    // A temporary holder built from the context's workspace and UI, so the member import can run
    // from a plain command.
    CWaveOperations holder(ctx.ws, ctx.ui);
    return holder.OpenBinaryDataFile(ctx);
}

// ---------------------------------------------------------------------------------------------
// Writes

int SaveTextAsARow(CommandContext& ctx)
{
    // The text writes differ only in layout; each takes the current rows and the trace count, with
    // samples clamped by Samples.
    return SaveText(ctx, "*.*", [](const WaveformStore& s) { return TextExportAsARow(s.current.rows, s.TraceCount(), Samples(s)); });
}

int SaveTextByTrace(CommandContext& ctx)
{
    return SaveText(ctx, "*.*", [](const WaveformStore& s) { return TextExportByTrace(s.current.rows, s.TraceCount(), Samples(s)); });
}

int SaveTextAsRows(CommandContext& ctx)
{
    return SaveText(ctx, "*.*", [](const WaveformStore& s) {
        return TextExportAsRows(s.current.rows, s.current.headers, s.TraceCount(), Samples(s));
    });
}

int WriteVarnelRecord(CommandContext& ctx)
{
    return SaveText(ctx, "*.*", [](const WaveformStore& s) { return VarnelText(s.current.rows, s.TraceCount(), Samples(s)); });
}

int SavePerrowFiles(CommandContext& ctx)
{
    const Workspace& ws = ctx.ws;
    const WaveformStore& store = ws.store;
    std::string failed;
    // PerrowFiles yields name and text pairs, one file per pair.
    for (const auto& [name, text] :
         PerrowFiles(ctx.doc.currentFileName, store.current.rows, store.current.headers, store.TraceCount(), Samples(store))) {
        // With no working folder the bare name is used, which leaves the location to the process's
        // current folder.
        const std::string path = ws.workingFolder.empty() ? name : ws.workingFolder + "/" + name;
        std::string error;
        int errorNumber = 0;
        if (!WriteFileAtomically(path, text, &error, &errorNumber)) {
            const std::string reason = SaveFailureReason(errorNumber, Language(ctx));
            // Failures are gathered one per line as path then reason, falling back to the raw
            // error text when SaveFailureReason has none, and shown in one message after the loop.
            failed += (failed.empty() ? "" : "\n") + path + " " + (reason.empty() ? error : reason);
        }
    }
    if (!failed.empty()) ctx.ui.Message(FileSaveFailedMessage(Language(ctx), failed, ""), MsgButtons::Ok, MsgIcon::Error);
    return 0;
}

int SaveTotalEnergy(CommandContext& ctx)
{
    const WaveformStore& store = ctx.ws.store;
    // No dialog here; the text always goes to "energy.txt" through the diagnostic log.
    DiagnosticLog(ctx.ws).Rewrite("energy.txt", EnergyText(store.current.rows, store.TraceCount(), Samples(store)));
    return 0;
}

// ---------------------------------------------------------------------------------------------

void AddTextImportCommands(CommandTable& t)
{
    // The menu is added only when no "file.text" menu is registered yet, so calling this again
    // adds no duplicate.
    const bool hasMenu = std::any_of(t.Menus().begin(), t.Menus().end(), [](const MenuDef& m) { return m.key == "file.text"; });
    if (!hasMenu) t.AddMenu({"file.text", "file", "Text and binary data", "テキスト・バイナリデータ", kInAllMenus, 64});
    // Perrow files can be saved only with 1 to 99 traces loaded.
    t.SetRule(kRulePerrowTraces, [](const Workspace& ws, const RecentFileList&) {
        const int n = ws.store.TraceCount();
        return n > 0 && n < 100;
    });
    // Puts every command in the "file.text" menu; `t` is captured by reference, so the helper is
    // only used within this call.
    auto row = [&](int id, double order, const char* en, const char* ja, int rule, CommandAction action) {
        t.Add(MakeRow(id, "file.text", order, en, ja, std::move(action), rule));
    };
    // Orders 10s open files, 20s read named formats and 30s write; reads are always enabled, while
    // writes need loaded traces or the Perrow rule.
    row(cmd::kOpenTextData, 10, "Open text data file", "テキストデータファイルを開く", kRuleAlways, OpenTextDataFile);
    row(cmd::kOpenTextRows, 11, "Open text data file (as rows)", "テキストデータファイルを開く (行単位)", kRuleAlways, OpenTextRowsFile);
    row(cmd::kOpenBinaryData, 12, "Open binary data file", "バイナリデータファイルを開く", kRuleAlways, OpenBinaryDataRecord);
    row(cmd::kReadOskerby, 20, "Read Danvel Oskerby's file", "Danvel Oskerby のファイルを読む", kRuleAlways, ReadOskerbyRecord);
    row(cmd::kReadMorvath, 21, "Read Morvath Delquin's file", "Morvath Delquin のファイルを読む", kRuleAlways, ReadMorvathRecord);
    row(cmd::kReadLaserDoppler, 22, "Read laser doppler file", "レーザードップラーファイルを読む", kRuleAlways, ReadLaserDopplerRecord);
    row(cmd::kReadBrevik, 23, "Read Brevik university's file", "Brevik 大学のファイルを読む", kRuleAlways, ReadBrevikRecord);
    row(cmd::kReadDwm, 24, "Read DWM file", "DWM ファイルを読む", kRuleAlways, ReadDwmRecord);
    row(cmd::kReadVarnel, 25, "Read Varnel Delquin's file", "Varnel Delquin のファイルを読む", kRuleAlways, ReadVarnelRecord);
    row(cmd::kSaveTextAsARow, 30, "Save text data file (as a row)", "テキストデータファイルを保存 (1 列)", kRuleTracesLoaded, SaveTextAsARow);
    row(cmd::kSaveText, 31, "Save text data file", "テキストデータファイルを保存", kRuleTracesLoaded, SaveTextByTrace);
    row(cmd::kSaveTextAsRows, 32, "Save text data file (as rows)", "テキストデータファイルを保存 (行単位)", kRuleTracesLoaded, SaveTextAsRows);
    row(cmd::kWriteVarnel, 33, "Write Varnel Delquin's file", "Varnel Delquin のファイルを書く", kRuleTracesLoaded, WriteVarnelRecord);
    row(cmd::kSavePerrow, 34, "Save Perrow data files", "Perrow データファイルを保存", kRulePerrowTraces, SavePerrowFiles);
    row(cmd::kSaveEnergy, 35, "Save total energy", "全エネルギーを保存", kRuleTracesLoaded, SaveTotalEnergy);
}

}  // namespace velk
