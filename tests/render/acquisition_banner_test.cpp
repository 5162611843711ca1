// The acquisition screen's line banner on the toolkit's canvas, as the window paints it: the
// texts where the canvas put them, each measured by its ink on a bitmap of its own.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The toolkit's canvas, with every text it is given noted down.
class NotingCanvas : public Canvas {
public:
    struct Text {
        std::string text;
        LPoint at;
        Font font;
    };
    explicit NotingCanvas(Canvas& inner) : inner_(inner) {}
    std::vector<Text> texts;

    void SetPen(const Pen& pen) override { inner_.SetPen(pen); }
    void SetBrush(const Brush& brush) override { inner_.SetBrush(brush); }
    void SetFont(const Font& font) override { inner_.SetFont(font); }
    void SetTextColour(Rgb colour) override { inner_.SetTextColour(colour); }
    void SetTextAlign(TextAlign align) override { inner_.SetTextAlign(align); }
    void SetTextBackground(bool opaque, Rgb colour) override { inner_.SetTextBackground(opaque, colour); }
    void MoveTo(LPoint p) override { inner_.MoveTo(p); }
    void LineTo(LPoint p) override { inner_.LineTo(p); }
    void Polyline(std::span<const LPoint> points) override { inner_.Polyline(points); }
    void TraceLines(std::span<const TraceLine> lines) override { inner_.TraceLines(lines); }
    void Polygon(std::span<const LPoint> points, FillMode mode) override { inner_.Polygon(points, mode); }
    void FillPolygons(std::span<const LPoint> points, std::span<const FillShape> shapes) override
    {
        inner_.FillPolygons(points, shapes);
    }
    void Rectangle(LRect r) override { inner_.Rectangle(r); }
    void Ellipse(LRect bounds) override { inner_.Ellipse(bounds); }
    void SetPixel(LPoint p, Rgb colour) override { inner_.SetPixel(p, colour); }
    void TextOut(LPoint p, std::string_view utf8) override
    {
        texts.push_back({std::string(utf8), p, inner_.CurrentFont()});
        inner_.TextOut(p, utf8);
    }
    LSize TextExtent(std::string_view utf8) override { return inner_.TextExtent(utf8); }
    Pen CurrentPen() const override { return inner_.CurrentPen(); }
    Brush CurrentBrush() const override { return inner_.CurrentBrush(); }
    Font CurrentFont() const override { return inner_.CurrentFont(); }

private:
    Canvas& inner_;
};

// Device pixels a text inks, alone on a white bitmap of the window's size.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink InkOf(const NotingCanvas::Text& t, const LogicalMapping& mapping, wxSize size)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxDcCanvas canvas(dc, mapping);
        canvas.SetFont(t.font);
        canvas.SetTextColour(Rgb{0, 0, 0});
        canvas.SetTextAlign(TextAlign::TopLeft);
        canvas.TextOut(t.at, t.text);
        canvas.Flush();
    }
    const wxImage image = bitmap.ConvertToImage();
    Ink ink;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 160) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class AcquisitionBanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wxTheApp || !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (Xvfb) for the render test";
    }

    // A microtremor line with its twenty records taken and the last one on show, in `language`.
    void StartLine(render::Harness& h, int language)
    {
        Workspace& ws = h.ws();
        ws.startup.language = language;
        ws.startup.acquisitionMode = 1;
        ws.startup.instrumentMenu = 1;
        ws.acquisitionDevice.acquisitionScreen = 1;
        ws.settings.xOrg0 = 300;  // the frame's place on the acquisition screen
        ws.settings.yOrg0 = 200;
        CAcquisitionManager& manager = ws.CreateAcquisitionManager();
        manager.Attach(MakeModeContext(ws, &services_));
        manager.dataFolder = folder_.Path();
        manager.surveyType = 5;
        ASSERT_EQ(manager.CreateMode(), 1);
        manager.Mode()->targetCount = 20;
        ws.fileGroup.entryCount = 20;  // the line's records
        ws.acquisitionDevice.NextID = 21;
    }

    // One paint of the window, `size` pixels, as the view paints it; the picture goes to
    // `shot` (gui-shots) for a person to look at.
    static std::vector<NotingCanvas::Text> Paint(render::Harness& h, wxSize size, const std::string& shot = {})
    {
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        WxDcCanvas canvas(dc, h.Mapping());
        NotingCanvas noting(canvas);
        RecordPaint paint{noting, nullptr, false, {}, {}};
        paint.visibleRight = static_cast<int32_t>(size.x / h.Mapping().pixelsPerUnitX);
        OnDraw(paint, h.ws());
        canvas.Flush();
        dc.SelectObject(wxNullBitmap);
        if (!shot.empty()) bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(gui::ShotPath(shot)), wxBITMAP_TYPE_PNG);
        return noting.texts;
    }

    FakeModeServices services_;
    testing::TempFolder folder_;
};

// At the frame's default width (810 pixels) and at 843, in English and in Japanese, with the
// record's axis labels above it: the banner's texts keep a clear gap beside the status text or
// stand on a row of their own, and the same texts go to the same place at the next paint.
TEST_F(AcquisitionBanner, ClearOfTheStatusTextAsTheCanvasDrawsThem)
{
    const std::string status = "Next ID=21(20/20)";
    for (const int language : {-1, 1}) {
        for (const int width : {810, 843}) {
            render::Harness h(render::ParseOptions({"traces=24", "samples=1000", "interval_us=100", "hscale=18",
                                                    "width=" + std::to_string(width), "height=580"}));
            StartLine(h, language);
            const wxSize size(width, 580);
            const std::vector<NotingCanvas::Text> texts =
                Paint(h, size, "acquisition-banner-" + std::string(language == 1 ? "ja-" : "en-") + std::to_string(width) + ".png");
            const NotingCanvas::Text* shown = nullptr;
            std::vector<const NotingCanvas::Text*> banner;
            for (const NotingCanvas::Text& t : texts) {
                if (t.text == status) shown = &t;
                if (t.text.rfind("Line ID=", 0) == 0 || t.text.rfind("測線ID=", 0) == 0 ||
                    t.text.find("Microtremors Array Measurements") != std::string::npos)
                    banner.push_back(&t);
            }
            const std::string where = "language " + std::to_string(language) + ", " + std::to_string(width) + " px";
            ASSERT_NE(shown, nullptr) << where;
            ASSERT_EQ(banner.size(), 2u) << where;
            const Ink s = InkOf(*shown, h.Mapping(), size);
            for (const NotingCanvas::Text* b : banner) {
                const Ink i = InkOf(*b, h.Mapping(), size);
                const bool rowApart = i.top > s.bottom + 2 || i.bottom < s.top - 2;
                const bool gap = i.left > s.right + 8 || i.right < s.left - 8;
                EXPECT_TRUE(rowApart || gap) << where << ": \"" << b->text << "\" inks " << i.left << ".." << i.right
                                             << " x " << i.top << ".." << i.bottom << ", the status " << s.left
                                             << ".." << s.right << " x " << s.top << ".." << s.bottom;
            }
            const std::vector<NotingCanvas::Text> again = Paint(h, size);
            for (const NotingCanvas::Text* b : banner) {
                bool same = false;
                for (const NotingCanvas::Text& t : again) same = same || (t.text == b->text && t.at == b->at);
                EXPECT_TRUE(same) << where << ": " << b->text;
            }
        }
    }
}

}  // namespace
}  // namespace velk
