#include "app/picking/auto_picking.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dsp/data_kind.h"
#include "app/formats/load_setup.h"
#include "app/picking/auto_pick_setup.h"
#include "app/picking/pick_matching.h"
#include "app/workspace.h"
#include "base/shot_groups.h"
#include "formats/format_support.h"
#include "platform/profile.h"
#include "platform/uihost.h"
#include "survey/file_group.h"
#include "traveltime/auto_pick_settings.h"
#include "traveltime/first_break_picker.h"
#include "traveltime/traveltime_set.h"

namespace velk {

namespace {

// Picks the traces of each shot of `shots` as that shot alone is picked (the picker's check
// compares a trace with its neighbours in its own shot only), then makes every pick a time from
// its own trace's shot: the trace's pick offset (PickTimeOffset) is added to each picked trace
// (an unpicked trace keeps time 0, which every reader of the picks takes as "no pick"). The log
// holds the shots' logs in turn.
std::string PickShots(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers,
                      const std::vector<ShotTraces>& shots, int logFlag, std::span<float> times,
                      std::span<int32_t> codes, const AutoPickSettings& settings)
{
    const int count = static_cast<int>(std::min({headers.size(), times.size(), codes.size(), rows.Rows()}));
    std::string log;
    for (const ShotTraces& shot : shots) {
        const bool whole = static_cast<int>(shot.size()) == count &&
                           std::is_sorted(shot.begin(), shot.end()) && (shot.empty() || shot.front() == 0);
        if (whole) {
            log += AutoPickFirstBreaks(rows, headers, count, logFlag, times, codes, settings);
        } else {
            const int m = static_cast<int>(shot.size());
            if (m == 0 || rows.Cols() == 0) continue;
            Matrix2D<float> own(0, m - 1, 0, static_cast<int>(rows.Cols()) - 1);
            std::vector<CTraceHeader> ownHeaders(static_cast<size_t>(m));
            std::vector<float> ownTimes(static_cast<size_t>(m), 0.0f);
            std::vector<int32_t> ownCodes(static_cast<size_t>(m), kUnpickedCode);
            for (int k = 0; k < m; ++k) {
                const int i = shot[static_cast<size_t>(k)];
                if (i < 0 || i >= count) continue;
                const std::span<const float> from = rows.Row(rows.RowLow() + i);
                std::copy(from.begin(), from.end(), own.Row(k).begin());
                ownHeaders[static_cast<size_t>(k)] = headers[static_cast<size_t>(i)];
            }
            log += AutoPickFirstBreaks(own, ownHeaders, m, logFlag, ownTimes, ownCodes, settings);
            for (int k = 0; k < m; ++k) {
                const int i = shot[static_cast<size_t>(k)];
                if (i < 0 || i >= count) continue;
                times[static_cast<size_t>(i)] = ownTimes[static_cast<size_t>(k)];
                codes[static_cast<size_t>(i)] = ownCodes[static_cast<size_t>(k)];
            }
        }
        for (const int i : shot) {
            if (i < 0 || i >= count) continue;
            const auto u = static_cast<size_t>(i);
            if (codes[u] != kUnpickedCode) times[u] += PickTimeOffset(headers[u]);
        }
    }
    return log;
}

}  // namespace

int RunAutoPicking(Workspace& ws, int logFlag)
{
    UiHost& ui = ws.ui();
    if (ws.store.TraceCount() <= 0) return 0;
    if (!CheckTraceIntervals(ws, ui) || !TimeDomainTraces(ws, ui)) return 0;
    EnsurePickVectors(ws);
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    const int count = std::min({store.TraceCount(), static_cast<int>(p.pickTimes.size()),
                                static_cast<int>(p.layerCodes.size())});
    const std::span<float> times(p.pickTimes.data(), static_cast<size_t>(count));
    const std::span<int32_t> codes(p.layerCodes.data(), static_cast<size_t>(count));
    const std::string log = PickShots(store.current.rows, store.current.headers, ShotsOfRecordOnShow(ws), logFlag, times,
                                      codes, ws.autoPick);
    ws.display.editMode = 1;
    ws.display.amplitudeFlag = 0;
    if (logFlag == 1) LineResultLog(ws).Rewrite(kAutoPickLogName, log);
    SaveAutoPickSettings(ws.profile(), ws.autoPick);
    return 1;
}

int AutoPickFileList(CFileGroup& group, const GroupReadContext& read, CTraveltimeSet& set, PicksLeftOut& leftOut,
                     Matrix2D<float>& rows, std::span<CTraceHeader> headers, std::span<float> times,
                     std::span<int32_t> codes, const AutoPickSettings& settings, ProgressSink& progress,
                     Profile& profile, LogSink& log, const std::function<bool(float)>& pickShot, bool* gatherCut,
                     int* gathersLeftOut)
{
    const int files = std::clamp(group.entryCount, 0, CFileGroup::kMaxFiles);
    progress.SetRange(files);
    int refused = 0;
    if (gatherCut) *gatherCut = false;
    if (gathersLeftOut) *gathersLeftOut = 0;
    for (int f = 0; f < files; ++f) {
        // A CMP gather's traces are gathered at a midpoint, not shot from it: it is no shot.
        if (group.IsCmpGather(f)) {
            if (gathersLeftOut) ++*gathersLeftOut;
            progress.StepIt();
            continue;
        }
        bool stopped = false;
        // The member as it was recorded, every shot it holds.
        const int gathered = group.ShotRecordGather(f, rows, headers, nullptr, read, &stopped);
        if (gatherCut && stopped) *gatherCut = true;
        const int count = std::min({gathered, static_cast<int>(times.size()), static_cast<int>(codes.size())});
        // A member that holds the traces of several shots (appended shots saved as one file)
        // is picked and stored shot by shot, each shot under its own source.
        std::vector<ShotTraces> shots;
        for (ShotTraces& shot : TracesByShot(headers, count)) {
            const float source = static_cast<float>(headers[static_cast<size_t>(shot.front())].sourceHundredths * 0.01);
            if (!pickShot || pickShot(source)) shots.push_back(std::move(shot));
        }
        if (!shots.empty()) {
            const int logFlag = f == 0 ? 1 : 0;
            // The gather's traces may come from members recorded with different pre-trigger
            // delays, none of them the record on show: each pick becomes a time from its own
            // shot, as the member opened alone is picked.
            const std::string text = PickShots(rows, headers, shots, logFlag, times.first(static_cast<size_t>(count)),
                                               codes.first(static_cast<size_t>(count)), settings);
            if (logFlag == 1) log.Rewrite(kAutoPickLogName, text);
            for (const ShotTraces& shot : shots) {
                std::vector<CTraceHeader> h;
                std::vector<float> t;
                std::vector<int32_t> k;
                for (const int i : shot) {
                    h.push_back(headers[static_cast<size_t>(i)]);
                    t.push_back(times[static_cast<size_t>(i)]);
                    k.push_back(codes[static_cast<size_t>(i)]);
                }
                refused += AddPicksToSet(set, leftOut, h, static_cast<int>(h.size()), t, k, 0,
                                         static_cast<float>(h.front().sourceHundredths * 0.01));
            }
        }
        progress.StepIt();
    }
    SaveAutoPickSettings(profile, settings);
    return refused;
}

int OnAutoPickFirstArrivals(CommandContext& ctx) { return RunAutoPicking(ctx.ws, 1); }

int OnAutoPickSetup(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    CAutoPickSetupDlg dlg;
    dlg.Preset(ws.autoPick);
    DialogRequest request = dlg.Request(ws.startup.language);
    if (!ctx.ui.RunDialog(request)) return 0;
    dlg.StoreTo(ws.autoPick);
    return 0;
}

void AddAutoPickCommands(CommandTable& t)
{
    CommandRow pick = MakeRow(cmd::kAutoPickFirstArrivals, "pick", 15, "Pick first arrival time automatically",
                              "初動を自動で読み取る", OnAutoPickFirstArrivals, kRuleTracesLoaded);
    pick.promptEnglish = "Pick first break automatically";
    pick.promptJapanese = "初動を自動で読み取ります";
    t.Add(std::move(pick));

    t.Add(cmd::kAutoPickSetup, "pick", 16, "Set up", "設定", OnAutoPickSetup, kRuleAlways);
}

}  // namespace velk
