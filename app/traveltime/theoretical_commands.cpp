/*
 * Registers the menu commands for theoretical traveltime curves and carries them out. The
 * two-layer and VSP dialogs check their velocities, store the values and recompute the time arrays
 * in ws.theoretical.curves, one time per trace. The record paint reads those arrays and draws one
 * polyline per shot and curve. Two setup commands switch between the ground water table mode and
 * the two-layer mode. Menu rules read the edit mode, the mode and the shown flag to enable and
 * check items. Any parameter change must be followed by a recompute, because drawing only reads
 * the stored times.
 */
#include "app/traveltime/theoretical_commands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/picking/pick_matching.h"
#include "app/view/edit_controller.h"
#include "app/view/plot_mapping.h"
#include "app/view/record_seams.h"
#include "app/workspace.h"
#include "draw/canvas.h"
#include "platform/language.h"
#include "platform/uihost.h"
#include "traveltime/modelling_dialogs.h"

namespace velk {

namespace {

// Direct wave, head wave, reflection.
constexpr Rgb kCurveColours[CTheoreticalTraveltime::kCurves] = {{220, 0, 0}, {0, 150, 0}, {0, 0, 230}};
constexpr int kHeadWaveOffset = 2;      // units along the time axis, to keep it apart from the reflection
// The displayed receiver range is widened by this much on both sides, so traces lying exactly on
// the first or last receiver survive the rounding of hundredths to metres.
constexpr double kReceiverRangeSlack = 0.01;  // m

void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

std::string VelocityNotPositiveText(int language)
{
    return Msg(language, "The velocity must be larger than 0 !", "速度は 0 より大きくしてください !");
}

// NaN already fails v > 0, so the isfinite test is what rejects +infinity; zero and negative
// values fail the first test.
bool UsableVelocity(float v) { return v > 0.0f && std::isfinite(v); }

}  // namespace

void SetupGroundWaterTable(Workspace& ws) { ws.theoretical.SetupGroundWaterTable(); }

int ShowTwoLayerTraveltime(Workspace& ws)
{
    // Edit mode 7 is what kRuleTwoLayerEditMode tests, so this also ticks the "2 layer model"
    // check item.
    ws.display.editMode = 7;
    CTheoreticalTraveltime& m = ws.theoretical;
    RecomputeTheoreticalCurves(ws);
    // A value of -1 means no parameter is being modified, so the paint shows the status text
    // without the modify label.
    m.modifiedParameter = -1;
    ShowTheoreticalTraveltimeTexts(ws, m.FormatTheoreticalTraveltimeStatus(ws.startup.language));
    return 1;
}

void RecomputeVspCurves(Workspace& ws)
{
    CTheoreticalTraveltime& m = ws.theoretical;
    const ModellingValues& v = ws.modelling;
    const int n = ws.store.TraceCount();
    // Header positions are in hundredths of a metre, for example 1250 becomes 12.5 m. The size
    // checks below skip traces past the end of a curve array instead of growing it, and VSP mode
    // writes only curves 0 and 1.
    for (int j = 0; j < n; ++j) {
        const CTraceHeader& h = ws.store.current.headers[static_cast<size_t>(j)];
        const auto t = CTheoreticalTraveltime::ComputeVspTimes(static_cast<float>(h.receiverHundredths * 0.01),
                                                                static_cast<float>(h.sourceHundredths * 0.01),
                                                                v.vspDistance, v.vspAngle, v.migrationVelocity);
        if (static_cast<size_t>(j) < m.curves[0].size()) m.curves[0][static_cast<size_t>(j)] = t.direct;
        if (static_cast<size_t>(j) < m.curves[1].size()) m.curves[1][static_cast<size_t>(j)] = t.reflection;
    }
}

void DrawTwoLayerTraveltime(RecordPaint& paint, Workspace& ws, int xorg, int yorg)
{
    CTheoreticalTraveltime& m = ws.theoretical;
    const PlotMapping map = PlotMapping::ForRecord(ws, xorg, yorg);
    const DisplayState& d = ws.display;
    // Either order of first and last receiver gives the same span, for example 30 and 10 give 9.99
    // to 30.01.
    const double low = std::min(d.firstReceiver, d.lastReceiver) - kReceiverRangeSlack;
    const double high = std::max(d.firstReceiver, d.lastReceiver) + kReceiverRangeSlack;
    const int traces = ws.store.TraceCount();
    // A repaint of the record ends the transient texts; in this mode they belong with the curves.
    const auto& figures = ws.display.overlay.Figures();
    // The texts are put back only on screen, never when printing, and only when no figure owned by
    // the edit controller's text owner remains, so repeated repaints do not stack copies.
    if (!paint.printing && std::none_of(figures.begin(), figures.end(), [](const OverlayFigure& f) {
            return f.owner == EditController::kTextOwner;
        })) {
        const int language = ws.startup.language;
        const std::string status = m.FormatTheoreticalTraveltimeStatus(language);
        ShowTheoreticalTraveltimeTexts(ws, m.modifiedParameter >= 0 ? m.FormatModifyLabel(language) + " " + status
                                                                    : status);
    }
    Canvas& c = paint.canvas;
    std::vector<LPoint> points;
    // After the loops this holds the point count of the last shot of the last curve, not a total.
    m.pointCount = 0;
    // Each trace's times come from its own source: a record of several shots has one line per
    // shot, never one line that runs from the end of a shot back to the start of the next.
    const std::vector<ShotTraces> shots = ShotsOfRecordOnShow(ws);
    for (int curve = 0; curve < m.ModeCurveCount(); ++curve) {
        const std::vector<float>& times = m.curves[static_cast<size_t>(curve)];
        const int n = std::min(traces, static_cast<int>(times.size()));
        for (const ShotTraces& shot : shots) {
            points.clear();
            for (const int j : shot) {
                // Traces past either the curve's length or the trace count have no time to draw.
                if (j >= n) continue;
                const double r = ws.store.current.headers[static_cast<size_t>(j)].receiverHundredths * 0.01;
                const double t = times[static_cast<size_t>(j)];
                // A negative time is a wave that does not arrive (no head wave, no model).
                if (!(t >= 0.0) || !std::isfinite(t) || r < low || r > high) continue;
                // Only curve index 1 is shifted, by two units along the time axis.
                const int32_t along = map.AlongTime(t) + (curve == 1 ? kHeadWaveOffset : 0);
                points.push_back(map.At(along, map.AlongDistance(r)));
            }
            m.pointCount = static_cast<int>(points.size());
            // A single point cannot form a line, so a shot with fewer than two usable points draws
            // nothing for that curve.
            if (points.size() < 2) continue;
            ScopedPen pen(c, Pen{PenStyle::Solid, 1, kCurveColours[curve]});
            c.Polyline(points);
        }
    }
}

int OnTwoLayerDialog(Workspace& ws, UiHost& ui)
{
    CTheoreticalTraveltime& m = ws.theoretical;
    CTwoLayerModelDlg dlg;
    dlg.depth = m.depth;
    dlg.v1 = m.v1;
    dlg.v2 = m.v2;
    DialogRequest request = dlg.Request(ws.startup.language);
    // On cancel nothing is changed and 0 is returned.
    if (!ui.RunDialog(request)) return 0;
    // Both velocities are checked before any value is stored, so a rejected entry keeps the old
    // model. The depth is stored unchecked.
    if (!UsableVelocity(dlg.v1) || !UsableVelocity(dlg.v2)) {
        Warn(ui, VelocityNotPositiveText(ws.startup.language));
        return 0;
    }
    m.depth = dlg.depth;
    m.v1 = dlg.v1;
    m.v2 = dlg.v2;
    RecomputeTheoreticalCurves(ws);
    // Three curves in two-layer mode, against two after the VSP dialog. Setting shown to 1 enables
    // the delete item through kRuleTheoreticalShown.
    m.curveCount = 3;
    m.shown = 1;
    return 1;
}

int OnVspDialog(Workspace& ws, UiHost& ui)
{
    ModellingValues& v = ws.modelling;
    CVspCurveDlg dlg;
    dlg.angle = v.vspAngle;
    dlg.distance = v.vspDistance;
    dlg.velocity = v.migrationVelocity;
    DialogRequest request = dlg.Request(ws.startup.language);
    // As in the two-layer dialog, cancel or a bad velocity leaves the stored VSP values untouched.
    if (!ui.RunDialog(request)) return 0;
    if (!UsableVelocity(dlg.velocity)) {
        Warn(ui, VelocityNotPositiveText(ws.startup.language));
        return 0;
    }
    v.vspAngle = dlg.angle;
    v.vspDistance = dlg.distance;
    v.migrationVelocity = dlg.velocity;
    RecomputeVspCurves(ws);
    ws.theoretical.curveCount = 2;
    ws.theoretical.shown = 1;
    return 1;
}

int OnDeleteTheoretical(Workspace& ws)
{
    // Only the flag is cleared; the stored times stay, so a later dialog or setup can show them
    // again.
    ws.theoretical.shown = 0;
    return 1;
}

int OnGroundWaterTable(Workspace& ws)
{
    // The mode switch comes first so that the recompute uses the ground water table model.
    SetupGroundWaterTable(ws);
    RecomputeTheoreticalCurves(ws);
    return 1;
}

int OnTwoLayerSetup(Workspace& ws)
{
    // The mode switch comes first so that the recompute uses the two-layer model.
    ws.theoretical.SetupTwoLayerModel();
    RecomputeTheoreticalCurves(ws);
    return 1;
}

void AddTheoreticalTraveltimeCommands(CommandTable& t)
{
    t.AddMenuIfMissing({"pick.theoretical", "pick", "Thoretical traveltime", "理論走時", kInAllMenus, 600});
    t.AddMenuIfMissing({"pick.theoretical.dialog", "pick.theoretical", "Use dialog-box", "ダイアログを使う",
                        kInAllMenus, 20});
    t.AddMenuIfMissing({"pick.theoretical.setup", "pick.theoretical", "Setup", "設定", kInAllMenus, 30});
    t.AddMenuIfMissing({"pick.option", "pick", "Option", "オプション", kInAllMenus, 900});
    t.AddMenuIfMissing({"pick.option.fitting", "pick.option", "Automatic fitting of reflection traveltimes ",
                        "反射走時の自動フィッティング", kInAllMenus, 60});

    // Wraps a plain predicate in the table's rule signature and ignores the recent file list. The
    // captureless lambdas below convert to the function pointer.
    const auto rule = [&](int id, bool (*predicate)(const Workspace&)) {
        t.SetRule(id, [predicate](const Workspace& ws, const RecentFileList&) { return predicate(ws); });
    };
    rule(kRuleTwoLayerEditMode, [](const Workspace& ws) { return ws.display.editMode == 7; });
    rule(kRuleTheoreticalShown, [](const Workspace& ws) { return ws.theoretical.shown == 1; });
    // The two setup items act as radio items. Each is enabled only while traces are loaded and its
    // mode is not already active, and it is checked while its mode is active: mode 1 for the
    // ground water table, mode 0 for the two-layer model.
    rule(kRuleGroundWaterEnable,
         [](const Workspace& ws) { return ws.store.TraceCount() > 0 && ws.theoretical.mode != 1; });
    rule(kRuleGroundWaterCheck, [](const Workspace& ws) { return ws.theoretical.mode == 1; });
    rule(kRuleTwoLayerEnable, [](const Workspace& ws) { return ws.store.TraceCount() > 0 && ws.theoretical.mode != 0; });
    rule(kRuleTwoLayerCheck, [](const Workspace& ws) { return ws.theoretical.mode == 0; });

    const auto add = [&](int id, const char* menu, double order, const char* en, const char* ja, CommandAction action,
                         int enable, ItemKind kind = ItemKind::Command, int check = kRuleNone) {
        t.Add(MakeRow(id, menu, order, en, ja, std::move(action), enable, kind, check));
    };
    // These adapt handlers that take a workspace, or a workspace and UI host, to the
    // CommandContext signature the table calls.
    const auto onWs = [](int (*f)(Workspace&)) { return [f](CommandContext& c) { return f(c.ws); }; };
    const auto wsUi = [](int (*f)(Workspace&, UiHost&)) { return [f](CommandContext& c) { return f(c.ws, c.ui); }; };

    // The order numbers place each item among its menu's siblings: 10, 20 and 30 keep the fitting
    // entries in that sequence.
    add(cmd::kTwoLayerTraveltime, "pick.theoretical", 10, "2 layer model", "2層モデル", onWs(ShowTwoLayerTraveltime),
        kRuleTracesLoaded, ItemKind::Check, kRuleTwoLayerEditMode);
    add(cmd::kTwoLayerDialog, "pick.theoretical.dialog", 10, "2-layer model", "2層モデル", wsUi(OnTwoLayerDialog),
        kRuleAlways);
    add(cmd::kVspDialog, "pick.theoretical.dialog", 20, "VSP", "VSP", wsUi(OnVspDialog), kRuleAlways);
    add(cmd::kGroundWaterTable, "pick.theoretical.setup", 10, "Ground water table", "地下水位",
        onWs(OnGroundWaterTable), kRuleGroundWaterEnable, ItemKind::Radio, kRuleGroundWaterCheck);
    add(cmd::kTwoLayerSetup, "pick.theoretical.setup", 20, "2-layer model (refraction and reflection)",
        "2層モデル（屈折と反射）", onWs(OnTwoLayerSetup), kRuleTwoLayerEnable, ItemKind::Radio, kRuleTwoLayerCheck);
    add(cmd::kDeleteTheoretical, "pick.option", 50, "Delete theoretical traveltime", "理論走時を消去",
        onWs(OnDeleteTheoretical), kRuleTheoreticalShown);
    add(cmd::kFitTwoLayer, "pick.option.fitting", 10, "2-layer model", "2層モデル", wsUi(OnFitTwoLayer),
        kRuleTracesLoaded);
    add(cmd::kFitVspGivenVelocity, "pick.option.fitting", 20, "VSP(give velocity)", "VSP(速度を与える)",
        wsUi(OnFitVspGivenVelocity), kRuleTracesLoaded);
    add(cmd::kFitVspFull, "pick.option.fitting", 30, "VSP(velocity is unknown)", "VSP(速度が未知)",
        wsUi(OnFitVspFull), kRuleTracesLoaded);
}

}  // namespace velk
