/*
 * Watches a chosen folder on a one-second view timer and, by mode, shows the newest record, stacks
 * the folder, or picks first arrivals of the newest record into the traveltime set; it also runs
 * automatic picking over a file list and launches Rostrel. StartAutomatic chooses the folder,
 * resets the counters, starts the timer and sets the mode. OnTimer then calls one action per tick,
 * guarded against re-entry and against acquisition. The shared state is ws.automatic: lastFileTime
 * is advanced by ScanNewestFile so that later scans take only newer files, and seconds, ticks and
 * icon drive the status text, the stacking cadence and the blinking frame icon.
 * OnAutomaticProcessingStop undoes what the start set up.
 */
#include "app/survey/automatic_processing.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/command_table.h"
#include "app/dsp/nmo_commands.h"
#include "app/formats/document.h"
#include "app/formats/load_setup.h"
#include "app/operations.h"
#include "app/picking/auto_picking.h"
#include "app/picking/pick_matching.h"
#include "app/record_arrival.h"
#include "app/shell_services.h"
#include "app/store_commands.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/view/record_extents.h"
#include "app/view/view_commands.h"
#include "app/view/view_seams.h"
#include "app/workspace.h"
#include "platform/choose_folder.h"
#include "draw/overlay.h"
#include "dsp/edit_helpers.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "formats/load_target.h"
#include "formats/org_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "survey/file_group.h"
#include "survey/sibling_launch.h"
#include "traveltime/first_break_picker.h"
#include "traveltime/publish_traveltime_set.h"
#include "traveltime/traveltime_set.h"

namespace velk {

namespace {

// At 1000 ms per tick, each tick adds one second to the status count.
constexpr int kTickMilliseconds = 1000;
// With one-second ticks, the folder is stacked every 5 seconds.
constexpr int kStackEvery = 5;  // CDP mode: ticks between stacks
// The log is rewritten in the watched folder on every scan and every CDP listing.
constexpr const char* kLogName = "multi_select.txt";

// The number a file name holds by the file-list rule; 0 when it holds none.
int NumberOfName(std::string_view name)
{
    const std::string key = FileNameSortKey(name);
    int value = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole key must parse as an int: "12" gives 12, while "12a", an empty key or an
    // out-of-range value gives 0, and the scan then skips the file.
    return key.empty() || ec != std::errc() || end != key.data() + key.size() ? 0 : value;
}

// Whole seconds of the file's last modification, or nullopt when it cannot be asked.
std::optional<int64_t> ModificationTime(const std::string& path)
{
    struct stat st {};
    // A failed stat gives nullopt, and the scan skips that file without logging it.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_mtime);
}

// The refraction program's block opened now (it was not open before and opening it worked).
bool OpenedRostrelBlockNow(Workspace& ws)
{
    // Thanks to the short-circuit, OpenRostrelData is called only when the block is closed; a
    // result other than 1 counts as not opened.
    return ws.traveltimeSet.blockOpen == 0 && OpenRostrelData(ws.traveltimeSet) == 1;
}

void SetStatus(Workspace& ws, const std::string& text, LPoint at)
{
    OverlayFigure f;
    f.kind = OverlayFigure::Kind::Text;
    f.owner = kAutomaticStatusOwner;
    f.points = {at};
    f.text = text;
    f.opaque = true;
    // Replacing by owner keeps a single status text, so each tick overwrites the last one instead
    // of adding another; stopping removes it by the same owner.
    ws.display.overlay.Replace(kAutomaticStatusOwner, {f});
}

// The scanned record becomes the current one: the document stands for its file.
void CommitScan(CommandContext& ctx, const ScanResult& scan)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    // BeforeRecordReplaced runs before the scanned target overwrites the store, and
    // AfterRecordReplaced runs only after the document has adopted the new path.
    BeforeRecordReplaced(ws);
    CommitLoadTarget(ws, *scan.target, scan.traces, true);
    CParameterSet& p = store.Params();
    // The stored count is capped at MaxTraces even when the file held more.
    p.traceCount = std::min(scan.traces, store.MaxTraces());
    p.recordKind = 0;
    store.dataKind() = 0;
    ctx.doc.AdoptPath(scan.path, FileTypeFromExtension(scan.path, 1));
    AfterRecordReplaced(ctx, ShotArrival());
}

void FinishRecord(Workspace& ws)
{
    // Trace maxima are computed before the extents are recalculated, and then the display mode is
    // reset to 0.
    ws.store.ComputeTraceMaxima();
    RecalcRecordExtents(ws, 0);
    ws.display.displayMode = 0;
}

ScanResult Scan(Workspace& ws, UiHost& ui)
{
    FormatContext fctx{ui, ws.startup.language, DiagnosticLog(ws)};
    const WaveformStore& store = ws.store;
    // The scan's log goes into the watched folder, beside the files it lists.
    FolderLogSink watched(ws.automatic.folder);
    return ScanNewestFile(ws.automatic.folder, ws.automatic.lastFileTime, store.MaxTraces(), store.RowLength(),
                          store.MaxSample(), fctx, watched);
}

LaunchServices Services(Workspace& ws, UiHost& ui)
{
    return LaunchServices{ui, *ws.launcher, ws.workingFolder, ws.startup.language};
}

int StartAutomatic(CommandContext& ctx, int mode)
{
    Workspace& ws = ctx.ws;
    AutomaticProcessingState& a = ws.automatic;
    // An empty folder lets the chooser open at ChooserStartFolder; cancelling the chooser returns
    // with the folder, counters and timer unchanged.
    std::string folder = a.folder.empty() ? ChooserStartFolder(ws, ctx.doc) : a.folder;
    if (ChooseFolder(ctx.ui, folder) != 1) return 0;
    a.folder = folder;
    a.seconds = 0;
    a.ticks = 0;
    ws.display.automaticProcessing = 1;
    StartViewTimer(ws, ctx.view, kTickMilliseconds);
    // CDP stacking keeps the previous lastFileTime, since it lists the whole folder. The other
    // modes reset it to 0, so their first scan considers every file.
    if (mode != AutomaticProcessingState::kCdpStacking) a.lastFileTime = 0;
    a.mode = mode;
    if (mode == AutomaticProcessingState::kRefraction) {
        // The set is published only when this call opened the block; Rostrel is launched in either
        // case.
        if (OpenedRostrelBlockNow(ws)) PublishTraveltimeSet(ws.traveltimeSet);
        LaunchRostrel(ws.programPaths.rostrel, "AUTOMATIC", Services(ws, ctx.ui));
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scan

ScanResult ScanNewestFile(const std::string& folder, int64_t& lastFileTime, int maxTraces, int rowLength,
                          int maxSample, FormatContext& ctx, LogSink& log)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error_code form, a missing or unreadable folder just ends the loop, leaving no
    // files, an empty log and a result with 0 traces.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // The sort is by path text, so "10.dat" comes before "9.dat".
    std::sort(files.begin(), files.end());
    std::string text;
    ScanResult result;
    for (const std::filesystem::path& file : files) {
        const std::string path = file.string();
        const std::optional<int64_t> time = ModificationTime(path);
        if (!time) continue;
        text += FormatC("%lld %lld \n", static_cast<long long>(*time), static_cast<long long>(lastFileTime));
        // Only files strictly newer than lastFileTime go on; a file with time 100 is skipped when
        // lastFileTime is 100.
        if (*time <= lastFileTime) continue;
        const std::string name = file.filename().string();
        const int number = NumberOfName(name);
        const int type = FileTypeFromExtension(path, 0);
        text += FormatC("%s %d %d \n", name.c_str(), number, type);
        // Files whose names hold no positive number are logged but never read.
        if (number <= 0) continue;
        auto target = std::make_unique<LoadTarget>(0, maxTraces, rowLength, maxSample);
        int traces = 0;
        // Only SEG-2 and Torvane Org files are read; any other type keeps 0 traces and its fresh
        // target is discarded.
        if (type == kFileSeg2) {
            traces = ReadSeg2File(path, *target, 1, ctx);
        } else if (type == kFileTorvaneOrg) {
            traces = ReadTorvaneOrgFile(path, *target, ctx);
        }
        // Each successful read replaces the previous result and raises lastFileTime. The scan
        // therefore returns the last readable file in name order, and within one pass a
        // later-named file must also be newer than every file loaded before it.
        if (traces > 0) {
            lastFileTime = *time;
            result.traces = traces;
            result.target = std::move(target);
            result.path = path;
        }
        // A negative read result is logged as 0.
        text += FormatC("n=%d", std::max(traces, 0));
    }
    log.Rewrite(kLogName, text);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Tick actions

int AutomaticShowLastFile(CommandContext& ctx)
{
    ScanResult scan = Scan(ctx.ws, ctx.ui);
    // When no new file is read, the current record is left as it is and 0 is returned.
    if (scan.traces <= 0) return 0;
    CommitScan(ctx, scan);
    FinishRecord(ctx.ws);
    return 1;
}

int StackFolderFiles(CFileGroup& group, const std::string& folder, float velocity, ProgressSink& progress,
                     int& traces, Workspace& ws, UiHost& ui)
{
    // The count is zeroed first, so a failed listing leaves the caller with 0 traces.
    traces = 0;
    GroupReadContext gctx = MakeGroupReadContext(ws, ui);
    // The listing's "multi_select.txt" goes into the watched folder, as the scan's does.
    FolderLogSink watched(folder);
    // Only the folder listing writes to the watched-folder log; geometry and waveform reading keep
    // gctx's own log.
    const GroupReadContext listing = gctx.WithLog(watched);
    if (group.ListFolder(folder, listing) <= 0) return 0;
    group.BuildGeometry(gctx, false);
    group.ReadWaveformData(gctx, false);
    const GatherRun run{ui, progress, ws.startup.language, ws.store.MaxTraces(), &gctx};
    // The stack is written into the current rows and headers, and the trace count it returns is
    // handed back through traces.
    traces = ConstantVelocityStack(group, ws.store.current.rows, ws.store.current.headers, run, velocity);
    return 1;
}

int AutomaticCdpStack(CommandContext& ctx, float velocity)
{
    Workspace& ws = ctx.ws;
    ViewProgressText progress(ctx.view);
    int traces = 0;
    // This runs before StackFolderFiles overwrites the current rows with the stack.
    BeforeRecordReplaced(ws);
    if (!StackFolderFiles(ws.fileGroup, ws.automatic.folder, velocity, progress, traces, ws, ctx.ui)) return 0;
    ws.store.Params().traceCount = std::clamp(traces, 0, ws.store.MaxTraces());
    FinishRecord(ws);
    AfterRecordReplaced(ctx, BuiltArrival());
    ws.display.sourcePosition = 0.0f;
    ws.fileGroup.gatherKind = 3;
    ws.fileGroup.active = 1;
    return 1;
}

int AutomaticRefraction(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    ScanResult scan = Scan(ws, ctx.ui);
    if (scan.traces <= 0) return 0;
    CommitScan(ctx, scan);
    WaveformStore& store = ws.store;
    const int count = store.TraceCount();
    // Picks are added to the traveltime set only when auto-picking returns 1, and published only
    // while the block is open; FinishRecord runs either way.
    if (RunAutoPicking(ws, 0) == 1) {
        CParameterSet& p = store.Params();
        AddPicksToSet(ws.traveltimeSet, ws.picksLeftOut, store.current.headers, count, p.pickTimes, p.layerCodes, 0,
                      ws.display.sourcePosition);
        if (ws.traveltimeSet.blockOpen) PublishTraveltimeSet(ws.traveltimeSet);
    }
    FinishRecord(ws);
    return 1;
}

int OnTimer(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    AutomaticProcessingState& a = ws.automatic;
    if (ws.display.automaticProcessing != 1) return 0;
    // Ticks are skipped while acquisition is armed or on screen, and while an earlier tick is
    // still running, for instance during a message box shown inside a tick.
    if (ws.acquisitionDevice.armed != 0 || ws.acquisitionDevice.acquisitionScreen == 1 || a.inTick) return 0;
    a.inTick = true;
    // Done clears inTick on every return path out of the tick.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{a.inTick};

    // Swapping the icon on each tick makes the frame icon blink once per second.
    a.icon = a.icon == kAutomaticIcon ? kMainFrameIcon : kAutomaticIcon;
    if (ctx.frame) ctx.frame->SetFrameIcon(a.icon);
    ++a.seconds;
    int repaint = 0;
    switch (a.mode) {
    case AutomaticProcessingState::kShowLastFile:
        SetStatus(ws, FormatC("Show last acquired file : time=%dsec", a.seconds), kAutomaticStatusAt);
        repaint = AutomaticShowLastFile(ctx);
        break;
    case AutomaticProcessingState::kCdpStacking:
        // Only CDP mode counts ticks: on the fifth tick the counter goes back to 0 and a stack at
        // velocity 1.0 is run.
        ++a.ticks;
        SetStatus(ws, FormatC("Automatic CDP stacking : time=%dsec", a.seconds), kAutomaticStatusAt);
        if (a.ticks >= kStackEvery) {
            a.ticks = 0;
            repaint = AutomaticCdpStack(ctx, 1.0f);
        }
        break;
    case AutomaticProcessingState::kRefraction:
        SetStatus(ws, FormatC("Seismic refraction analysis : time=%dsec", a.seconds), kRefractionStatusAt);
        repaint = AutomaticRefraction(ctx);
        break;
    default:
        break;
    }
    // When the action did not return 1, only the overlay is repainted, so the status text's
    // seconds still advance.
    if (repaint != 1 && ctx.view) ctx.view->RequestRepaint(RepaintKind::Overlay);
    return repaint;
}

// ---------------------------------------------------------------------------------------------
// Commands

int OnAutomaticShowLastFile(CommandContext& ctx) { return StartAutomatic(ctx, AutomaticProcessingState::kShowLastFile); }
int OnAutomaticCdpStacking(CommandContext& ctx) { return StartAutomatic(ctx, AutomaticProcessingState::kCdpStacking); }
int OnAutomaticRefraction(CommandContext& ctx) { return StartAutomatic(ctx, AutomaticProcessingState::kRefraction); }

// View and frame may be null; the timer, flag, icon and status overlay are reset whether or not
// they are present.
void OnAutomaticProcessingStop(Workspace& ws, ViewSurface* view, FrameServices* frame)
{
    StopViewTimer(ws, view);
    ws.display.automaticProcessing = 0;
    ws.automatic.icon = kMainFrameIcon;
    ws.display.overlay.RemoveOwner(kAutomaticStatusOwner);
    if (frame) frame->SetFrameIcon(kMainFrameIcon);
    if (view) view->RequestRepaint(RepaintKind::Overlay);
}

int OnAutomaticProcessingStop(CommandContext& ctx)
{
    OnAutomaticProcessingStop(ctx.ws, ctx.view, ctx.frame);
    return 0;
}

int ShowTraveltimeInRostrel(CommandContext& ctx, const std::string& word)
{
    Workspace& ws = ctx.ws;
    // The set is published when the block was already open or has just been opened.
    if (ws.traveltimeSet.blockOpen == 1 || OpenedRostrelBlockNow(ws)) PublishTraveltimeSet(ws.traveltimeSet);
    LaunchRostrel(ws.programPaths.rostrel, word, Services(ws, ctx.ui));
    return 0;
}

int GroupAutoPickFirstArrivals(CommandContext& ctx, bool askBeforeReplacing)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    // The record's picks go to the set first, so that the hand corrections on it are among the
    // shots held (and come back onto it after the run when those are kept).
    BeforeRecordReplaced(ws);
    // The shots the set holds before the run: their picks may carry hand corrections.
    const CTraveltimeSet& set = ws.traveltimeSet;
    std::vector<float> heldShots;
    if (askBeforeReplacing && set.hasData == 1) {
        // The count is clamped to 0..kMaxShots. When no question is to be asked, or the set has no
        // data, the list stays empty and every shot is picked.
        heldShots.assign(set.sourcePosition, set.sourcePosition + std::clamp(set.shotCount, 0, CTraveltimeSet::kMaxShots));
    }
    enum class Answer { NotAsked, Replace, Keep } answer = Answer::NotAsked;
    const int language = ws.startup.language;
    // A shot is held when its source lies within kMatchDistance of a held one. The question is
    // asked at the first held shot, and that answer is reused for every later one.
    auto pickShot = [&](float source) {
        const bool held = std::any_of(heldShots.begin(), heldShots.end(), [source](float s) {
            return std::fabs(s - source) < CTraveltimeSet::kMatchDistance;
        });
        if (!held) return true;
        if (answer == Answer::NotAsked) {
            const MsgResult r = ctx.ui.AskBeforeReplacing(
                Msg(language,
                    "The traveltime data already holds picks of shots in this file list.\n"
                    "Replace them with automatic picks ?\n(No: keep them and pick only the other shots)",
                    "走時データにはこのファイルリストの震源の読み取り値が既にあります。\n"
                    "自動読み取りで置き換えますか ?\n(いいえ: それらを残して他の震源だけを読み取ります)"));
            answer = r == MsgResult::Yes ? Answer::Replace : Answer::Keep;
        }
        return answer == Answer::Replace;
    };
    // The record is pushed here and restored after the run, because the run works in the current
    // rows, headers and pick vectors.
    store.PushUndo();
    // The pick vectors must exist before pickTimes and layerCodes are passed to the run.
    EnsurePickVectors(ws);
    ViewProgressText progress(ctx.view);
    CParameterSet& p = store.Params();
    bool gatherCut = false;
    int gathersLeftOut = 0;
    LineResultLog log(ws);
    AutoPickFileList(ws.fileGroup, MakeGroupReadContext(ws, ctx.ui), ws.traveltimeSet, ws.picksLeftOut,
                     store.current.rows, store.current.headers, p.pickTimes, p.layerCodes, ws.autoPick, progress,
                     ws.profile(), log, askBeforeReplacing ? std::function<bool(float)>(pickShot) : nullptr,
                     &gatherCut, &gathersLeftOut);
    RestoreUndo(ws);
    if (gatherCut) ctx.ui.Message(GatherTooLargeText(language, store.MaxTraces()), MsgButtons::Ok, MsgIcon::Warning);
    if (gathersLeftOut > 0) {
        ctx.ui.Message(FormatC(Msg(language,
                                   "%d CMP gathers of the file list were not picked: the picks of a CMP gather are not "
                                   "kept in the traveltime data, as it is not a shot's waveforms.",
                                   "ファイルリストの %d 個の CMP ギャザーは読み取りませんでした: CMP ギャザーはショットの"
                                   "波形ではないため、その読み取り値は走時データに保存されません。")
                                   .c_str(),
                               gathersLeftOut),
                       MsgButtons::Ok, MsgIcon::Info);
    }
    // Once the record is restored, the set's picks are matched back onto its traces.
    MatchPicksToTraces(ws);
    ws.display.displayMode = 0;
    ws.display.editMode = 1;
    ws.display.amplitudeFlag = 0;
    ws.display.showTraveltimeCurves = 1;
    return 1;
}

void AddAutomaticProcessingCommands(CommandTable& t)
{
    // Menus are added only when missing, so other command groups can share them.
    t.AddMenuIfMissing({"option.automatic", "option", "Automatic processing", "自動処理", kInAllMenus, 750});
    t.AddMenuIfMissing({"option.automatic.start", "option.automatic", "Start", "開始", kInAllMenus, 10});
    t.AddMenuIfMissing({"group.refraction", "group", "Refraction", "屈折法", kInFullMenus, 200});
    t.Add(cmd::kAutomaticShowLastFile, "option.automatic.start", 10, "Show last file", "最新のファイルを表示",
          OnAutomaticShowLastFile, kRuleAlways);
    t.Add(cmd::kAutomaticCdpStacking, "option.automatic.start", 20, "CDP stacking", "CDP重合", OnAutomaticCdpStacking,
          kRuleAlways);
    t.Add(cmd::kAutomaticRefraction, "option.automatic.start", 30, "Refraction analysis", "屈折法解析",
          OnAutomaticRefraction, kRuleAlways);
    // The cast picks the CommandContext overload out of the two OnAutomaticProcessingStop
    // functions.
    t.Add(cmd::kAutomaticProcessingStop, "option.automatic", 20, "Stop", "停止",
          static_cast<int (*)(CommandContext&)>(OnAutomaticProcessingStop), kRuleAutomaticRunning);
    t.Add(cmd::kShowTraveltimeInRostrel, "pick", 17, "Show traveltime curve by Rostrel", "Rostrel で走時曲線を表示",
          [](CommandContext& c) { return ShowTraveltimeInRostrel(c, "AUTOMATIC"); }, kRuleTraveltimeShots);
    t.Add(cmd::kGroupAutoPickFirstArrivals, "group.refraction", 10, "Pick first arrival time automatically",
          "初動を自動で読み取る", [](CommandContext& c) { return GroupAutoPickFirstArrivals(c, true); },
          kRuleGroupAutoPick);

    // Stop is enabled only while automatic processing runs; the Rostrel command needs at least one
    // shot in the set, and group picking needs loaded file-list data.
    t.SetRule(kRuleAutomaticRunning,
              [](const Workspace& ws, const RecentFileList&) { return ws.display.automaticProcessing == 1; });
    t.SetRule(kRuleTraveltimeShots,
              [](const Workspace& ws, const RecentFileList&) { return ws.traveltimeSet.shotCount > 0; });
    t.SetRule(kRuleGroupAutoPick, [](const Workspace& ws, const RecentFileList&) { return ws.fileGroup.dataLoaded == 1; });
}

}  // namespace velk
