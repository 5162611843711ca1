// The record on paper through the toolkit: the printout's page as the print preview renders it
// (no trigger line, the flags back afterwards, the record at its true size) and the clipboard
// copy holding both the SVG and the bitmap.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcscreen.h>
#include <wx/dataobj.h>
#include <wx/generic/printps.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "app/ui/record_print.h"
#include "gui/gui_support.h"
#include "platform/numtext.h"
#include "render_harness.h"
#include "tools/scripted_uihost.h"

namespace velk {
namespace {

using render::Harness;
using render::ParseOptions;

class PaperPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wxTheApp || !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (Xvfb) for the render test";
    }
    static int Count(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
    {
        int n = 0;
        const unsigned char* p = image.GetData();
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
            if (p[0] == r && p[1] == g && p[2] == b) ++n;
        return n;
    }
    static std::pair<int, int> Flags(Harness& h) { return {h.ws().display.drawing.printing, h.ws().display.drawing.screen}; }
    // The first page of the record's printout on A4 paper, as the preview renders it at kDpi and
    // left in gui-shots as `picture`; `whileOpen` runs after the render, the preview still open.
    static wxImage PrintedPage(Harness& h, const char* picture, const std::function<void()>& whileOpen = {});
    static constexpr double kDpi = 100.0;
};

// The page of the preview, for the generic printer (the GTK preview looks for printers first).
class PagePreview : public wxPostScriptPrintPreview {
public:
    using wxPostScriptPrintPreview::RenderPageIntoBitmap;
    using wxPostScriptPrintPreview::wxPostScriptPrintPreview;
};

wxImage PaperPicture::PrintedPage(Harness& h, const char* picture, const std::function<void()>& whileOpen)
{
    wxPrintDialogData data;
    data.SetAllPages(true);
    data.SetFromPage(1);
    data.SetToPage(1);
    data.GetPrintData().SetPaperId(wxPAPER_A4);
    PagePreview preview(new CRecordPrintout(h.ws(), "shot0001.sg2"), nullptr, &data);
    EXPECT_TRUE(preview.IsOk());
    wxBitmap page(static_cast<int>(210 / 25.4 * kDpi), static_cast<int>(297 / 25.4 * kDpi), 24);
    if (!preview.IsOk()) return {};
    if (!preview.RenderPageIntoBitmap(page, 1)) {
        ADD_FAILURE() << "the preview rendered no page";
        return {};
    }
    if (whileOpen) whileOpen();
    const wxImage image = page.ConvertToImage();
    const std::string path = gui::ShotPath(picture);
    if (image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) std::cout << "[ picture ] " << path << '\n';
    return image;
}

TEST_F(PaperPicture, PreviewPageHasNoTriggerLineAndTheFlagsComeBack)
{
    Harness h(ParseOptions({"traces=12", "trigger=1", "delay_us=-20000"}));
    const wxImage screen = h.Render().ConvertToImage();
    EXPECT_GT(Count(screen, 200, 200, 0), 20);  // the trigger line on the screen

    {
        const wxImage image = PrintedPage(h, "render-print-page.png", [&h] { EXPECT_EQ(Flags(h), std::make_pair(0, 1)); });
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(Count(image, 200, 200, 0), 0);
        // At its true size: the frame's left edge 30 mm from the printable area's edge (the
        // paper's here), seen 2 mm below the frame's top.
        int left = -1;
        const int y = static_cast<int>(32 / 25.4 * kDpi);
        for (int x = 0; x < image.GetWidth() && left < 0; ++x)
            if (image.GetRed(x, y) < 200) left = x;
        EXPECT_NEAR(left, 30 / 25.4 * kDpi, 3);
    }
    // A printout that ends between begin and end of printing still gives the flags back.
    {
        CRecordPrintout printout(h.ws(), "shot0001.sg2");
        printout.OnBeginPrinting();
        EXPECT_EQ(Flags(h), std::make_pair(1, 0));
    }
    EXPECT_EQ(Flags(h), std::make_pair(0, 1));
}

// A view wider than the page (a refraction record of 410 ms at 4.15 units per ms, the frame
// about 20 cm wide before its labels) is shrunk to fit the printable area: the frame's right
// side is printed, and nothing reaches the paper's edge.
TEST_F(PaperPicture, WideViewFitsThePrintableArea)
{
    Harness h(ParseOptions({"traces=24", "samples=2048", "interval_us=200", "spacing=1", "hscale=4.15",
                            "plotscale=50"}));
    const wxImage image = PrintedPage(h, "render-print-wide.png");
    ASSERT_TRUE(image.IsOk());
    auto ink = [&image](int x, int y) { return image.GetRed(x, y) < 200 || image.GetBlue(x, y) < 200; };
    int right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (ink(x, y)) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_LT(right, image.GetWidth() - 2);
    EXPECT_LT(bottom, image.GetHeight() - 2);
    // The frame's right side: a dark vertical line, the rightmost long one on the page, well
    // inside the paper.
    int frameRight = -1;
    for (int x = image.GetWidth() - 1; x >= 0 && frameRight < 0; --x) {
        int run = 0, longest = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            run = image.GetRed(x, y) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > 2 * kDpi) frameRight = x;  // more than 5 cm
    }
    EXPECT_GT(frameRight, image.GetWidth() / 2);
    EXPECT_LT(frameRight, image.GetWidth() - static_cast<int>(5 / 25.4 * kDpi));
}

TEST_F(PaperPicture, ClipboardHoldsTheSvgAndTheBitmap)
{
    Harness h(ParseOptions({"traces=12"}));
    h.Render();  // the extents of the last paint
    WxRecordClipboard clipboard;
    ScriptedUiHost ui;
    EXPECT_EQ(CopyToClipboard(h.ws(), ui, clipboard, "shot0001.sg2"), 0);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Flags(h), std::make_pair(0, 1));
    ASSERT_TRUE(clipboard.Bitmap().IsOk());
    const CopyFrame frame = CopyFrameFor(h.ws().display.layout);
    EXPECT_NEAR(clipboard.Bitmap().GetWidth(), frame.width / 2540.0 * wxScreenDC().GetPPI().x, 2);

    ASSERT_TRUE(wxTheClipboard->Open());
    const wxDataFormat svgFormat(kSvgMimeType);
    EXPECT_TRUE(wxTheClipboard->IsSupported(svgFormat));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxCustomDataObject svg(svgFormat);
    ASSERT_TRUE(wxTheClipboard->GetData(svg));
    const std::string text(static_cast<const char*>(svg.GetData()), svg.GetSize());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find(FormatC("width=\"%gmm\"", frame.width / 100.0)), std::string::npos);
    wxBitmapDataObject bitmap;
    ASSERT_TRUE(wxTheClipboard->GetData(bitmap));
    EXPECT_EQ(bitmap.GetBitmap().GetWidth(), clipboard.Bitmap().GetWidth());
    wxTheClipboard->Close();
}

}  // namespace
}  // namespace velk
