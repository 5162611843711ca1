#include "app/acquisition/acquisition_screen.h"

#include <algorithm>
#include <vector>

#include "app/shell_services.h"
#include "app/view/record_axes.h"
#include "app/view/record_paint.h"
#include "app/workspace.h"
#include "acquisition/acquisition_manager.h"
#include "platform/numtext.h"

namespace velk {

namespace {

constexpr float kMonitorTimeScale = 0.85f;  // units per ms
constexpr float kMonitorRecordMs = 2000.0f;
constexpr int kSpreadIntervals = 23;

std::string LineIdOf(const Workspace& ws)
{
    return ws.acquisitionManager ? ws.acquisitionManager->LineId() : CAcquisitionManager().LineId();
}

// A text already on the banner's row: from `left` to `right`.
struct RowText {
    int left = 0;
    int right = 0;
};

constexpr int kGap = 50;
constexpr int kBannerHeight = 58;  // a row of the banner, the distance between rows
constexpr int kBannerText = 45;    // the band of a row its text takes
constexpr int kRowRoom = 35;       // the clear space between the status text and a banner below it
constexpr int kGuideHeight = 45;
constexpr int kScreenLeft = 10;  // where key bar A starts

bool ClearOf(int x, int width, const std::vector<RowText>& texts)
{
    return std::none_of(texts.begin(), texts.end(), [&](const RowText& t) {
        return t.right > t.left && x < t.right + kGap && x + width + kGap > t.left;
    });
}

// The banner's left edge: `x`, or past every text of its row it would run into.
int BannerClearOf(int x, int width, std::vector<RowText> texts)
{
    std::sort(texts.begin(), texts.end(), [](const RowText& a, const RowText& b) { return a.left < b.left; });
    for (const RowText& t : texts)
        if (t.right > t.left && x < t.right + kGap && x + width + kGap > t.left) x = t.right + kGap;
    return x;
}

// The texts above the record's frame (its axis titles and labels) that reach into the band from
// `y` down `height`. With no record on show there are none: the layout is still the last
// record's (a new line's empty screen after an image).
std::vector<RowText> TitlesIn(const Workspace& ws, int y, int height)
{
    std::vector<RowText> texts;
    if (ws.store.TraceCount() <= 0) return texts;
    for (const LRect& t : ws.display.layout.topTitles)
        if (t.bottom < y && t.top > y - height) texts.push_back({t.left, t.right});
    return texts;
}

// A row the banner may stand on, with the texts already on it.
struct BannerRow {
    int y = 0;
    std::vector<RowText> texts;
};

// Where the banner stands: at `x` on the first row, clear of its texts, while it ends inside the
// window; else at the rightmost place inside the window, on the first row that has one, that
// keeps clear of the row's texts (at the window's right edge, or just before one of them). Only
// where no row has room at all does it stay at `x` clear of the first row's texts, past the
// window's edge.
LPoint PlaceBanner(const RecordPaint& paint, int x, int width, const std::vector<BannerRow>& rows)
{
    const int first = BannerClearOf(x, width, rows.front().texts);
    const int edge = paint.visibleRight - kGap;
    if (paint.visibleRight <= 0 || first + width <= edge) return {first, rows.front().y};
    for (const BannerRow& row : rows) {
        std::vector<int> places = {edge - width};
        for (const RowText& t : row.texts) places.push_back(t.left - kGap - width);
        std::sort(places.begin(), places.end(), std::greater<>());
        for (const int place : places)
            if (place >= kScreenLeft && place + width <= edge && ClearOf(place, width, row.texts))
                return {place, row.y};
    }
    return {first, rows.front().y};
}

}  // namespace

ModeScreenTexts ModeTexts(const Workspace& ws)
{
    const CAcquisitionMode* mode = ws.acquisitionManager ? ws.acquisitionManager->Mode() : nullptr;
    if (!mode) {
        // Without a mode the screen shows what general acquisition would.
        const CAcquisitionMode general(1);
        ModeScreenTexts t;
        t.name = general.GetName();
        t.status = FormatC("Next ID=%d(%.1fm)", ws.acquisitionDevice.NextID,
                           static_cast<double>(ws.acquisitionDevice.sourcePosition));
        return t;
    }
    return {mode->GetName(), mode->GetStep(), mode->GetStatusText(), mode->GetGuideText(), mode->GetPrompt()};
}

namespace {

// Key bar A, or B while Shift is held.
std::string KeyBarOf(const Workspace& ws, const ModeScreenTexts& mode)
{
    const int language = ws.startup.language;
    return ws.editController.shiftState == 1
               ? CAcquisitionDevice::MenuKeyBarText(language)
               : CAcquisitionDevice::KeyBarText(language, ws.startup.instrumentMenu == 1, mode.prompt);
}

}  // namespace

void UpdateAcquisitionPanes(RecordPaint& paint, Workspace& ws)
{
    if (!paint.status || paint.printing) return;
    for (const AcquisitionPane& p : ws.acquisitionDevice.ReadStatusPanes()) {
        paint.status->SetPaneWidth(p.pane, p.width);
        paint.status->SetPaneText(p.pane, p.text);
    }
}

void DrawAcquisitionBars(RecordPaint& paint, Workspace& ws)
{
    const int language = ws.startup.language;
    const CAcquisitionDevice& device = ws.acquisitionDevice;
    const ModeScreenTexts mode = ModeTexts(ws);
    CAcquisitionDevice::DrawKeyBar(paint.canvas, KeyBarOf(ws, mode), language);
    device.UpdateStatusBar(paint.canvas, language, ws.store.Params().vscale, mode.status, mode.guide,
                           GuideTextPlace(paint, ws));
}

LPoint GuideTextPlace(const RecordPaint& paint, const Workspace& ws)
{
    constexpr LPoint at = CAcquisitionDevice::kGuideTextPlace;
    const int width =
        CAcquisitionDevice::ScreenTextWidth(paint.canvas, ModeTexts(ws).guide, kGuideHeight, ws.startup.language);
    const std::vector<RowText> titles = TitlesIn(ws, at.y, kGuideHeight);
    if (width == 0 || ClearOf(at.x, width, titles)) return at;
    // Past the titles it meets while it ends inside the window, else before them.
    const int right = BannerClearOf(at.x, width, titles);
    if (paint.visibleRight <= 0 || right + width <= paint.visibleRight - kGap) return {right, at.y};
    std::vector<RowText> sorted = titles;
    std::sort(sorted.begin(), sorted.end(), [](const RowText& a, const RowText& b) { return a.right > b.right; });
    int left = at.x;
    for (const RowText& t : sorted)
        if (t.right > t.left && left < t.right + kGap && left + width + kGap > t.left) left = t.left - kGap - width;
    return {left >= kScreenLeft ? left : right, at.y};
}

void DrawLineBannerOf(RecordPaint& paint, Workspace& ws)
{
    const ModeScreenTexts mode = ModeTexts(ws);
    const int language = ws.startup.language;
    const std::string lineId = LineIdOf(ws);
    const LPoint at = LineBannerPlace(paint, ws);
    CAcquisitionDevice::DrawLineBanner(paint.canvas, at.x, at.y, lineId, mode.name, mode.step, language);
}

LPoint LineBannerPlace(const RecordPaint& paint, const Workspace& ws)
{
    const ModeScreenTexts mode = ModeTexts(ws);
    const int language = ws.startup.language;
    Canvas& c = paint.canvas;
    // The mode's status text shares the top row (from 1400) with key bar A, its guide the next:
    // the banner keeps clear of them and inside the window. Below the top row it keeps a clear
    // space under the status text (45 units high from -8), so that the two do not read as one line.
    const int width = CAcquisitionDevice::LineBannerWidth(c, LineIdOf(ws), mode.name, mode.step, language);
    const int status = CAcquisitionDevice::ScreenTextWidth(c, mode.status, 45, language);
    const int guide = CAcquisitionDevice::ScreenTextWidth(c, mode.guide, kGuideHeight, language);
    const LPoint guideAt = GuideTextPlace(paint, ws);
    constexpr int kSecondRow = -8 - 45 - kRowRoom;
    const int keys = CAcquisitionDevice::ScreenTextWidth(c, KeyBarOf(ws, mode), 35, language);
    std::vector<BannerRow> rows = {{-10, {{kScreenLeft, kScreenLeft + keys}, {1400, 1400 + status}}},
                                   {kSecondRow, {{guideAt.x, guideAt.x + guide}}},
                                   {kSecondRow - kBannerHeight, {}}};
    // The axis titles above the frame (a SPAC image's may reach these rows) are texts of the
    // rows they share.
    for (BannerRow& row : rows) {
        const std::vector<RowText> titles = TitlesIn(ws, row.y, kBannerText);
        row.texts.insert(row.texts.end(), titles.begin(), titles.end());
    }
    const int right = ws.store.TraceCount() > 0 ? ws.display.layout.rightExtent : 0;
    return PlaceBanner(paint, std::max(right - 700, 1250), width, rows);
}

void DrawMonitorPanel(RecordPaint& paint, Workspace& ws)
{
    CAcquisitionDevice& device = ws.acquisitionDevice;
    CParameterSet& p = ws.store.Params();
    RecordLayout& l = ws.display.layout;
    ViewSettings& s = ws.settings;
    const int language = ws.startup.language;
    const int x0 = l.xorg;
    const int y0 = l.yorg;

    // The frame on the monitor's scales; the view keeps its own.
    {
        const float hscale = p.hscale, plotscale = p.plotscale, shownTime = p.shownTime;
        const float timeAxisStart = p.timeAxisStart;
        const RecordLayout keptLayout = l;
        const AxisState keptAxes = ws.display.axes;
        const float xst = s.xst, xe = s.xe, xi = s.xi, yi = s.yi;
        const float interval = ws.geometry.receiverInterval > 0.0f ? ws.geometry.receiverInterval : 1.0f;
        p.hscale = kMonitorTimeScale;
        p.plotscale = device.rowHeight / interval;
        p.shownTime = kMonitorRecordMs;
        p.timeAxisStart = 0.0f;
        l.distanceMinimum = device.firstReceiverPosition;
        l.distanceMaximum = device.firstReceiverPosition + kSpreadIntervals * interval;
        AxisChoiceInput in = AxisInputFrom(ws);
        in.keepAxes = false;
        in.axesFixed = false;
        in.image = false;  // the monitor's frame, whatever the store holds
        const AxisChoice axes = ChooseAxisTickSteps(in);
        StoreAxisChoice(ws, axes);
        DrawAxesHorizontal(paint, ws, x0, y0, axes.distanceOrigin, axes.distanceTickCount, axes.distanceEnd);
        p.hscale = hscale;
        p.plotscale = plotscale;
        p.shownTime = shownTime;
        p.timeAxisStart = timeAxisStart;
        l = keptLayout;
        ws.display.axes = keptAxes;
        s.xst = xst;
        s.xe = xe;
        s.xi = xi;
        s.yi = yi;
    }
    device.DrawChannelLabels(paint.canvas, x0, y0, language);
    const ModeScreenTexts mode = ModeTexts(ws);
    {
        // The amplitude, the strip's banner and its prompt share the bottom row: the line banner
        // keeps clear of them.
        Canvas& c = paint.canvas;
        const std::string lineId = LineIdOf(ws);
        const MonitorStrip& strip = device.strip;
        const int width = CAcquisitionDevice::LineBannerWidth(c, lineId, mode.name, mode.step, language);
        const std::string amplitude = CAcquisitionDevice::AmplitudeText(p.vscale);
        const std::vector<RowText> bottom = {
            {10, 10 + CAcquisitionDevice::ScreenTextWidth(c, amplitude, 35, language)},
            {x0, x0 + CAcquisitionDevice::ScreenTextWidth(c, strip.banner, 35, language)},
            {x0 + 500, x0 + 500 + CAcquisitionDevice::ScreenTextWidth(c, strip.prompt, 35, language)}};
        const LPoint at = PlaceBanner(paint, 1250, width, {{-1160, bottom}, {-1218, {}}});
        CAcquisitionDevice::DrawLineBanner(c, at.x, at.y, lineId, mode.name, mode.step, language);
    }
    UpdateAcquisitionPanes(paint, ws);
    CAcquisitionDevice::DrawKeyBar(paint.canvas,
                                   CAcquisitionDevice::KeyBarText(language, ws.startup.instrumentMenu == 1, mode.prompt),
                                   language);
    device.DrawGainHold(paint.canvas, y0);
}

LPoint ProgressTextPlace(const Workspace& ws, LPoint at)
{
    constexpr int kKeyBarTop = -18, kKeyBarBottom = -60, kKeyBarRight = 1400;
    if (ws.startup.acquisitionMode == 0 || at.x >= kKeyBarRight || at.y <= kKeyBarBottom) return at;
    return LPoint{at.x, at.y - (kKeyBarTop - kKeyBarBottom)};
}

void DrawMonitorStrip(Canvas& canvas, const Workspace& ws)
{
    const CAcquisitionDevice& device = ws.acquisitionDevice;
    if (device.monitorRunning != 1 || ws.store.TraceCount() > 0) return;
    device.DrawMonitorStrip(canvas, ws.startup.language);
}

}  // namespace velk
