/*
 * Registers the document's readers for the 560QX, three-component .dat, GPR (DZT) and SEG-Y file
 * types, and builds the interactive open commands for 560QX, SEGY and GPR along with their menu
 * rows. Every open road reads into a scratch LoadTarget first, and the store is only touched
 * afterwards. CommitRead then takes the undo snapshot and commits, and AdoptFile points the
 * document, the recent-file list and the frame at the new path. The 560QX road can append to the
 * loaded record and asks for the source and component of the new traces. The SEGY and GPR roads
 * take what their dialogs read and lay it out through GenericSetUp with fixed scales.
 */
#include "app/formats/seg1_segy_gpr_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/display_filter.h"
#include "base/position.h"
#include "app/formats/document.h"
#include "app/formats/file_road_steps.h"
#include "app/formats/load_setup.h"
#include "platform/recent_files.h"
#include "app/formats/seg2_commands.h"
#include "app/record_arrival.h"
#include "app/shell_services.h"
#include "app/workspace.h"
#include "formats/dzt.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "formats/gpr_radar.h"
#include "formats/load_target.h"
#include "formats/seg1_560qx.h"
#include "formats/segy.h"
#include "formats/three_component.h"
#include "formats/trace_arrays.h"
#include "platform/byte_io.h"
#include "platform/language.h"

namespace velk {

namespace {

int Language(const CommandContext& ctx) { return ctx.ws.startup.language; }

// ---------------------------------------------------------------------------------------------
// The document's readers

int Read560QXRecord(ByteSource& file, LoadTarget& target, LoadContext& ctx)
{
    // Only this interactive road names the instrument; classifying a file group stays silent.
    ctx.ui.Message("560QX");
    FormatContext fc{ctx.ui, ctx.language, DiagnosticLog(ctx.ws)};
    return Read560QX(file, target, fc);
}

int ReadComponentDatRecord(ByteSource& file, LoadTarget& target, LoadContext& ctx)
{
    FormatContext fc{ctx.ui, ctx.language, DiagnosticLog(ctx.ws)};
    // The whole file is taken as text from byte 0, whatever position the source was left at.
    file.Seek(0);
    const std::span<const uint8_t> bytes = file.Peek(static_cast<size_t>(file.Size()));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A non-positive count from the parser ends the read with 0 and no message here.
    if (ReadComponentDat(text, ctx.path, target, fc) <= 0) return 0;
    // One sample gives no interval; an appended trace is refused too.
    if (!HasUsableInterval(target.HeaderAt(0))) {
        ShowUnknownFileFormat(ctx.ui, ctx.language);
        return 0;
    }
    return 1;
}

int ReadDztRecord(ByteSource& file, LoadTarget& target, LoadContext& ctx)
{
    FormatContext fc{ctx.ui, ctx.language, DiagnosticLog(ctx.ws)};
    return ReadDzt(file, target, fc);
}

// Unlike the other readers, failure here returns -1: either the layout did not decode or it
// carries no sampling interval.
int ReadSegYRecord(ByteSource& file, LoadTarget& target, LoadContext& ctx)
{
    FormatContext fc{ctx.ui, ctx.language, DiagnosticLog(ctx.ws)};
    SegYLayout layout;
    std::string log;
    // The log built while decoding the layout is handed on to the trace reader.
    if (!DecodeSegYLayout(file, SegYRoad::Document, fc, layout, &log)) return -1;
    if (layout.intervalUs == 0) {
        ShowUnknownFileFormat(ctx.ui, ctx.language);
        return -1;
    }
    return ReadSegYTraces(file, layout, target, fc, std::move(log));
}

// ---------------------------------------------------------------------------------------------
// Steps the open roads share with "Open SEG2 file"

// The document now stands for the file read; the frame and the recent-file list follow.
void AdoptFile(CommandContext& ctx, const std::string& path, int code)
{
    ctx.doc.AdoptPath(path, code);
    ctx.recent.Add(path);
    if (ctx.frame) {
        ctx.frame->RecentFilesChanged();
        ctx.frame->DocumentTitleChanged(ctx.doc.Title());
    }
}

// The undo snapshot, taken only when the record really changes, and the commit.
void CommitRead(Workspace& ws, const LoadTarget& target, int count, bool copyHeaders)
{
    // The picks are handed off first, and the snapshot is pushed only when the store holds traces,
    // so an empty store adds no undo level.
    BeforeRecordReplaced(ws);
    if (ws.store.TraceCount() > 0) ws.store.PushUndo();
    CommitLoadTarget(ws, target, count, copyHeaders);
}

void FillMissingIntervals(LoadTarget& target, int count, float intervalMs)
{
    for (int k = 0; k < count; ++k) {
        CTraceHeader& h = target.Header(k);
        // The negated test also catches NaN; a 0.125 ms interval becomes 125 µs.
        if (!(h.intervalUs > 0.0f)) h.intervalUs = intervalMs * 1000.0f;
    }
}

FileRequest AllFiles(const char* description)
{
    FileRequest request;
    request.initialName = "*.*";
    // A single filter that matches every file, under the given description.
    request.filters = {{description, "*.*"}};
    return request;
}

}  // namespace

void RegisterSeg1SegYGprFormats(FormatRegistry& registry)
{
    // Each reader takes the byte source, the scratch target and the load context, and returns how
    // much it read.
    registry.SetReader(kFile560QX, Read560QXRecord);
    registry.SetReader(kFileThreeComponentDat, ReadComponentDatRecord);
    registry.SetReader(kFileGpr, ReadDztRecord);
    registry.SetReader(kFileSegY, ReadSegYRecord);
}

// ---------------------------------------------------------------------------------------------
// "Open ZAV 560QX (SEG1) file"

int Open560QXRecord(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    const int language = Language(ctx);
    // With no store there is nothing to read into; the current count comes back unchanged.
    if (!store.IsAllocated()) return store.TraceCount();

    // New record or appended, before the file is chosen.
    const int loaded = store.TraceCount();
    int start = 0;
    if (loaded > 0) {
        // A negative answer cancels. Append starts after the loaded traces (24 loaded gives start
        // 24); any other answer replaces from trace 0.
        const int answer = COpenDataFileDlg::Ask(ctx.ui, language);
        if (answer < 0) return loaded;
        if (answer == COpenDataFileDlg::kAppend) start = loaded;
    }
    const bool append = start > 0;
    const std::optional<std::string> path = ctx.ui.OpenFile(AllFiles("SEG1 file(*.*)"));
    if (!path) return loaded;
    // The picks of the record being left go to the traveltime set.
    BeforeRecordReplaced(ws);
    // When start is already at or past capacity no trace fits, so the road stops before reading.
    if (start >= store.MaxTraces()) {
        ctx.ui.Message(TracesMessage(language, kTotalTracesReadMsg, 0), MsgButtons::Ok, MsgIcon::Warning);
        return loaded;
    }

    // Room for the capacity still left: with MaxTraces 1024 and start 24, that is 1000 traces.
    LoadTarget target(start, store.MaxTraces() - start, store.RowLength(), store.MaxSample());
    FormatContext fc{ctx.ui, language, DiagnosticLog(ws)};
    const int read = Read560QXFile(*path, target, fc);
    if (read <= 0) return loaded;

    // The first trace's interval in milliseconds, for example 250 µs becomes 0.25 ms.
    float interval = static_cast<float>(target.HeaderAt(0).intervalUs * 0.001);
    // Only a new record confirms or asks for a sampling time; appended traces join a record that
    // already has one.
    if (!append) {
        const std::optional<float> confirmed = ConfirmSamplingTime(ctx.ui, language, interval);
        if (!confirmed) return loaded;
        interval = *confirmed;
        FillMissingIntervals(target, read, interval);
    }

    CommitRead(ws, target, read, true);
    AdoptFile(ctx, *path, kFile560QX);
    CParameterSet& p = store.Params();
    // The record ends at start plus the traces read, clamped to capacity.
    const int count = std::min(start + read, store.MaxTraces());
    p.traceCount = count;
    // The longest trace among the loaded headers sets the record's sample count.
    p.samplesPerTrace = MaxSampleCount(count, store.current.headers);
    if (!append) p.sampleInterval = interval;

    if (append) {
        // "Source location etc." for the appended traces, seeded with trace 1's component and
        // source; Cancel keeps the file's values.
        CSourceLocationDlg dlg;
        dlg.component = ComponentIndexOf(store.current.headers[0].component);
        // The dialog shows the source in metres, so 1250 hundredths appears as 12.5.
        dlg.sourceLocation = static_cast<float>(store.current.headers[0].sourceHundredths * 0.01);
        dlg.changeComponent = 1;
        DialogRequest request = dlg.Request(language);
        if (ctx.ui.RunDialog(request)) {
            // If the metres do not convert, each appended trace keeps the source it was read with.
            const std::optional<int32_t> source = MetresToHundredths(dlg.sourceLocation);
            for (int i = start; i < count; ++i) {
                CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
                if (dlg.changeComponent) h.component = dlg.component + 1;
                if (source) h.sourceHundredths = *source;
                p.selectionFlags[static_cast<size_t>(i)] = 0;
                // The extended header's base words are overwritten so they match the edited
                // header.
                static_cast<CTraceHeader&>(store.headersEx[static_cast<size_t>(i)]) = h;
            }
        }
    } else {
        // A new record starts with no trace selected.
        p.ClearFlags();
    }
    FinishOpenRoad(ctx, count);
    return store.TraceCount();
}

// ---------------------------------------------------------------------------------------------
// "Open SEGY file"

int OpenSegYRecord(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    const int language = Language(ctx);
    if (!store.IsAllocated()) return 0;
    CSegYFileDlg holder;
    // The dialog chooses and reads the file itself, returning the scratch target, path and counts.
    SegYOpenResult read = holder.OpenSegYDialog(ctx.ui, language, DiagnosticLog(ws), store);
    if (read.outcome == OpenOutcome::NothingRead || !read.target || read.traces <= 0) return 0;

    // Traces beyond capacity are dropped, and the summary reports the clamped count.
    const int count = std::min(read.traces, store.MaxTraces());
    ctx.ui.Message(RecordSummaryMessageMsec(count, read.intervalMs, read.samples, Language(ctx)));
    CommitRead(ws, *read.target, count, false);
    AdoptFile(ctx, read.path, kFileSegY);
    store.Params().ClearFlags();
    GenericSetUpOptions options;
    // Fixed display scales for a SEG-Y record, applied by GenericSetUp together with its
    // time-domain layout.
    options.verticalScale = 50.0f;
    options.horizontalScale = 25.0f;
    options.timeDomain = true;
    GenericSetUp(ws, ctx.ui, count, read.samples, read.intervalMs, options);
    store.Params().recordKind = kRecordWaveform;
    ws.display.recordLoaded = 1;
    AfterRecordReplaced(ctx, ShotArrival());
    return 1;
}

// ---------------------------------------------------------------------------------------------
// "Open GPR file"

int OpenGprRecord(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    const int language = Language(ctx);
    if (!store.IsAllocated()) return 0;
    CGprFileDlg holder;
    // This result nests its counts in read.read, unlike the SEG-Y result.
    GprOpenResult read = holder.ReadGprRadarFile(ctx.ui, language, DiagnosticLog(ws), store);
    if (read.outcome == OpenOutcome::NothingRead || !read.target || read.read.traces <= 0) return 0;

    const int count = std::min(read.read.traces, store.MaxTraces());
    CommitRead(ws, *read.target, count, false);
    AdoptFile(ctx, read.path, kFileGpr);
    store.Params().ClearFlags();
    GenericSetUpOptions options;
    options.showSummary = true;
    // These fixed values, including the component and the seconds flag, go to GenericSetUp
    // unchanged.
    options.component = 1000;
    options.verticalScale = 100.0f;
    options.horizontalScale = 0.05f;
    options.secondsFlag = 1;
    GenericSetUp(ws, ctx.ui, count, read.read.samples, read.read.intervalMs, options);
    // The store is marked time-domain after the set-up, just before the record is announced.
    store.dataKind() = kTimeDomain;
    store.Params().recordKind = kRecordWaveform;
    ws.display.recordLoaded = 1;
    AfterRecordReplaced(ctx, ShotArrival());
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Command rows

void AddSeg1SegYGprCommands(CommandTable& t)
{
    // The "Option" menu is added only when no earlier registration has created it.
    const bool hasOption = std::any_of(t.Menus().begin(), t.Menus().end(),
                                       [](const MenuDef& m) { return m.key == "file.option"; });
    if (!hasOption) t.AddMenu({"file.option", "file", "Option", "オプション", kInAllMenus, 60});

    auto row = [&](int id, double order, const char* en, const char* ja, CommandAction action) {
        t.Add(MakeRow(id, "file.option", order, en, ja, std::move(action)));
    };
    row(cmd::kOpen560QX, 40, "Open ZAV 560QX (SEG1) file", "ZAV 560QX (SEG1)ファイルを開く", [](CommandContext& ctx) {
        // Open560QXRecord returns a trace count, not whether it read anything, so a change is
        // detected by the store's load counter and reported as 1 or 0.
        const int before = ctx.ws.store.loadCounter;
        Open560QXRecord(ctx);
        return ctx.ws.store.loadCounter != before ? 1 : 0;
    });
    row(cmd::kOpenSegY, 41, "Open SEGY file", "SEGYファイルを開く", OpenSegYRecord);
    row(cmd::kOpenGpr, 42, "Open GPR file", "GPRファイルを開く", OpenGprRecord);
}

}  // namespace velk
