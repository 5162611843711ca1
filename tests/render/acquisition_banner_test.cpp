// The acquisition screen's line banner on the toolkit's canvas, as the window paints it.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/acquisition/acquisition_menu_commands.h"
#include "app/acquisition/acquisition_screen.h"
#include "app/acquisition/mode_services.h"
#include "app/view/edit_controller.h"
#include "app/view/record_drawing.h"
#include "app/view/record_paint.h"
#include "gui/gui_support.h"
#include "render/render_harness.h"
#include "toolkit/wx_dc_canvas.h"
#include "tools/fake_mode_services.h"
#include "tools/scripted_uihost.h"
#include "tools/test_support.h"

namespace velk {
namespace {

// What a paint draws: the whole screen, or one of its texts alone where the screen puts it (the
// status text: that of the line's last record taken, "Next ID=21(20/20)").
enum class Part { Screen, Status, Guide, Banner };

// The picture of a window `window` pixels wide on a bitmap `bitmap` pixels wide (wider: what
// lies past the window's edge; 0: as wide as the window).
wxImage PaintPart(render::Harness& h, Part part, int window, int height = 580, int bitmap = 0)
{
    Workspace& ws = h.ws();
    wxBitmap picture(bitmap > 0 ? bitmap : window, height, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxDcCanvas canvas(dc, h.Mapping());
        RecordPaint paint{canvas, nullptr, false, {}, {}};
        paint.visibleRight = static_cast<int32_t>(window / h.Mapping().pixelsPerUnitX);
        const int language = ws.startup.language;
        const ModeScreenTexts mode = ModeTexts(ws);
        if (part == Part::Screen) OnDraw(paint, ws);
        if (part == Part::Status) ws.acquisitionDevice.UpdateStatusBar(canvas, language, 1.0f, "Next ID=21(20/20)", "");
        if (part == Part::Guide) {
            CAcquisitionDevice alone;  // without the monitor's amplitude
            alone.UpdateStatusBar(canvas, language, 1.0f, "", mode.guide, GuideTextPlace(paint, ws));
        }
        if (part == Part::Banner) {
            const LPoint at = LineBannerPlace(paint, ws);
            CAcquisitionDevice::DrawLineBanner(canvas, at.x, at.y, ws.acquisitionManager->LineId(), mode.name,
                                               mode.step, language);
        }
        canvas.Flush();
    }
    return picture.ConvertToImage();
}

struct Ink {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool Any() const { return right >= left; }
};

Ink InkOf(const wxImage& image)
{
    Ink ink;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 160) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// The pixels within 8 of `ink` beside it (2 above and below) where `shown` differs from `alone`,
// and those where `alone` inks and `shown` does not.
std::pair<int, int> StraysAndMissing(const wxImage& shown, const wxImage& alone, const Ink& ink)
{
    int strays = 0, missing = 0;
    for (int y = std::max(ink.top - 2, 0); y <= std::min(ink.bottom + 2, shown.GetHeight() - 1); ++y)
        for (int x = std::max(ink.left - 8, 0); x <= std::min(ink.right + 8, shown.GetWidth() - 1); ++x) {
            strays += shown.GetRed(x, y) != alone.GetRed(x, y) ? 1 : 0;
            missing += alone.GetRed(x, y) < 160 && shown.GetRed(x, y) >= 160 ? 1 : 0;
        }
    return {strays, missing};
}

// The guide text and the line banner on the screen as it stands: each (where there is one)
// inks in sight, and nothing else inks within 8 pixels beside it (2 above and below: the rows
// of the screen's texts keep their own spacing). Saves the picture as `name`.
void ExpectTextsClearAndInSight(render::Harness& h, int width, int height, const std::string& name)
{
    const wxImage shown = PaintPart(h, Part::Screen, width, height);
    shown.SaveFile(wxString::FromUTF8(gui::ShotPath("acquisition-texts-" + name + ".png")), wxBITMAP_TYPE_PNG);
    for (const Part part : {Part::Guide, Part::Banner}) {
        const wxImage alone = PaintPart(h, part, width, height);
        const Ink ink = InkOf(alone), whole = InkOf(PaintPart(h, part, width, height, 3 * width));
        const char* what = part == Part::Guide ? "guide text" : "line banner";
        EXPECT_TRUE(whole.Any() || part == Part::Guide) << name << ": no line banner";
        if (!whole.Any()) continue;
        EXPECT_TRUE(ink.Any() && ink.right == whole.right && ink.left == whole.left)
            << name << ": the " << what << " inks to x = " << whole.right << " of a window " << width << " wide";
        const auto [strays, missing] = StraysAndMissing(shown, alone, ink);
        EXPECT_EQ(missing, 0) << name << ": the " << what << " is not on the screen";
        EXPECT_EQ(strays, 0) << name << ": other ink beside the " << what;
    }
}

// A guided line on the acquisition screen with a record of 24 traces on show.
struct AcquisitionScreen {
    AcquisitionScreen(int language, int surveyType, std::vector<std::string> options)
        : h(render::ParseOptions(options))
    {
        Workspace& ws = h.ws();
        ws.startup.acquisitionMode = ws.startup.instrumentMenu = 1;
        ws.startup.language = language;
        ws.acquisitionDevice.acquisitionScreen = 1;
        ws.settings.xOrg0 = 300;  // the frame's place on the acquisition screen
        ws.settings.yOrg0 = 200;
        CAcquisitionManager& manager = ws.CreateAcquisitionManager();
        manager.Attach(MakeModeContext(ws, &services));
        manager.dataFolder = folder.Path();
        manager.surveyType = surveyType;
        EXPECT_EQ(manager.CreateMode(), 1);
        manager.Mode()->targetCount = 20;
        ws.fileGroup.entryCount = 20;
        ws.acquisitionDevice.NextID = 21;
    }
    render::Harness h;
    FakeModeServices services;
    testing::TempFolder folder;
};

// A microtremor line with its twenty records taken and the last one on show, at the frame's
// default width (810 pixels) and at 843, in English and in Japanese: nothing else inks within 8
// pixels of the status text "Next ID=21(20/20)" (the banner keeps a gap or takes another row),
// and the next paint is the same.
TEST(AcquisitionBanner, ClearOfTheStatusTextAsTheCanvasDrawsIt)
{
    if (!wxTheApp || !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (Xvfb) for the render test";
    for (const int language : {-1, 1}) {
        for (const int width : {810, 843}) {
            AcquisitionScreen screen(language, 5, {"traces=24", "samples=1000", "interval_us=100", "hscale=18"});
            const wxImage shown = PaintPart(screen.h, Part::Screen, width), alone = PaintPart(screen.h, Part::Status, width);
            const std::string name = (language == 1 ? "ja-" : "en-") + std::to_string(width);
            shown.SaveFile(wxString::FromUTF8(gui::ShotPath("acquisition-banner-" + name + ".png")), wxBITMAP_TYPE_PNG);
            const Ink ink = InkOf(alone);
            ASSERT_GT(ink.right, ink.left) << name;
            EXPECT_EQ(StraysAndMissing(shown, alone, ink).first, 0) << name;
            const wxImage again = PaintPart(screen.h, Part::Screen, width);
            EXPECT_EQ(std::memcmp(again.GetData(), shown.GetData(), static_cast<size_t>(width) * 580 * 3), 0) << name;
        }
    }
}

// Rows: a refraction line's record maximised (1280 and 1920 pixels), the time scale enlarged by
// the Right arrow step by step, in English and Japanese; the guide "Source=20/20 finished" and
// the banner stay clear of the axis titles at every scale, also while the instrument is armed
// over the record. A microtremor line's SPAC image in Japanese at the frame's default size (810
// pixels), then the empty screen of the next line (the "QKW menu" command): the banner in sight.
TEST(AcquisitionBanner, GuideTextAndBannerClearOfTheRecordsTitlesAndInSight)
{
    if (!wxTheApp || !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (Xvfb) for the render test";
    for (const int language : {-1, 1}) {
        for (const int width : {1280, 1920}) {
            AcquisitionScreen screen(language, 3, {"traces=24", "samples=1000", "interval_us=250", "hscale=0.5"});
            Workspace& ws = screen.h.ws();
            const std::string name = (language == 1 ? "ja-" : "en-") + std::to_string(width);
            ASSERT_EQ(ModeTexts(ws).guide, "Source=20/20 finished");
            for (int presses = 0; presses <= 8; ++presses) {
                SCOPED_TRACE(presses);
                ExpectTextsClearAndInSight(screen.h, width, 1000, name + "-right" + std::to_string(presses));
                ws.editController.OnKeyDown(ws, ws.ui(), kKeyRight);
            }
            ws.acquisitionDevice.monitorRunning = ws.acquisitionDevice.armed = 1;
            ExpectTextsClearAndInSight(screen.h, width, 1000, name + "-armed");
        }
    }
    AcquisitionScreen screen(1, 5, {"mam=1", "samples=8192", "spac2d=1"});
    Workspace& ws = screen.h.ws();
    ASSERT_GT(ws.store.TraceCount(), 0);
    ExpectTextsClearAndInSight(screen.h, 810, 580, "ja-810-spac");
    ScriptedUiHost ui;
    ui.SetStrict(false);
    ui.ExpectMessage("新しい測線に移りますか ?", MsgResult::Ok);
    ui.AnswerDialog("CAcquisitionMenuDlg");
    OnAcquisitionMenu(ws, ui);
    ASSERT_EQ(ws.store.TraceCount(), 0);
    ExpectTextsClearAndInSight(screen.h, 810, 580, "ja-810-next-line");
}

}  // namespace
}  // namespace velk
