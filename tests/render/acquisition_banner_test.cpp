// The acquisition screen's line banner on the toolkit's canvas, as the window paints it.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>

#include <cstdlib>
#include <cstring>

#include "app/acquisition/mode_services.h"
#include "app/view/record_drawing.h"
#include "app/view/record_paint.h"
#include "gui/gui_support.h"
#include "render/render_harness.h"
#include "toolkit/wx_dc_canvas.h"
#include "tools/fake_mode_services.h"
#include "tools/test_support.h"

namespace velk {
namespace {

// The window's picture, `width` pixels wide; `status` alone: only the status text, where the
// screen puts it.
wxImage Paint(render::Harness& h, int width, const std::string& status = {})
{
    wxBitmap bitmap(width, 580, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxDcCanvas canvas(dc, h.Mapping());
        RecordPaint paint{canvas, nullptr, false, {}, {}};
        paint.visibleRight = static_cast<int32_t>(width / h.Mapping().pixelsPerUnitX);
        if (status.empty()) OnDraw(paint, h.ws());
        if (!status.empty()) h.ws().acquisitionDevice.UpdateStatusBar(canvas, h.ws().startup.language, 1.0f, status, "");
        canvas.Flush();
    }
    return bitmap.ConvertToImage();
}

// A microtremor line with its twenty records taken and the last one on show, at the frame's
// default width (810 pixels) and at 843, in English and in Japanese: nothing else inks within 8
// pixels of the status text "Next ID=21(20/20)" (the banner keeps a gap or takes another row),
// and the next paint is the same.
TEST(AcquisitionBanner, ClearOfTheStatusTextAsTheCanvasDrawsIt)
{
    if (!wxTheApp || !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (Xvfb) for the render test";
    for (const int language : {-1, 1}) {
        for (const int width : {810, 843}) {
            render::Harness h(render::ParseOptions({"traces=24", "samples=1000", "interval_us=100", "hscale=18"}));
            Workspace& ws = h.ws();
            ws.startup.acquisitionMode = ws.startup.instrumentMenu = 1;
            ws.startup.language = language;
            ws.acquisitionDevice.acquisitionScreen = 1;
            ws.settings.xOrg0 = 300;  // the frame's place on the acquisition screen
            ws.settings.yOrg0 = 200;
            FakeModeServices services;
            testing::TempFolder folder;
            CAcquisitionManager& manager = ws.CreateAcquisitionManager();
            manager.Attach(MakeModeContext(ws, &services));
            manager.dataFolder = folder.Path();
            manager.surveyType = 5;
            ASSERT_EQ(manager.CreateMode(), 1);
            manager.Mode()->targetCount = 20;
            ws.fileGroup.entryCount = 20;
            ws.acquisitionDevice.NextID = 21;

            const wxImage shown = Paint(h, width), alone = Paint(h, width, "Next ID=21(20/20)");
            const std::string name = (language == 1 ? "ja-" : "en-") + std::to_string(width);
            shown.SaveFile(wxString::FromUTF8(gui::ShotPath("acquisition-banner-" + name + ".png")), wxBITMAP_TYPE_PNG);
            int left = width, right = -1, top = 580, bottom = -1;
            for (int y = 0; y < 580; ++y)
                for (int x = 0; x < width; ++x)
                    if (alone.GetRed(x, y) < 160) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            ASSERT_GT(right, left) << name;
            int strays = 0;
            for (int y = top - 2; y <= bottom + 2; ++y)
                for (int x = left - 8; x <= std::min(right + 8, width - 1); ++x)
                    strays += shown.GetRed(x, y) != alone.GetRed(x, y) ? 1 : 0;
            EXPECT_EQ(strays, 0) << name;
            const wxImage again = Paint(h, width);
            EXPECT_EQ(std::memcmp(again.GetData(), shown.GetData(), static_cast<size_t>(width) * 580 * 3), 0) << name;
        }
    }
}

}  // namespace
}  // namespace velk
