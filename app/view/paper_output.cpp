/*
 * Produces the record on paper: the clipboard copy's SVG and bitmap, a measure of the printed
 * frame and the page's fit scale. CopyFrameFor turns the layout extents left by the last paint
 * into a frame. MeasurePrintedFrame runs a paint onto a canvas that draws nothing, only to refresh
 * those extents. CopyToClipboard draws the SVG and the bitmap while a PaperScope holds the paper
 * flags, then places both.
 */
#include "app/view/paper_output.h"

#include <algorithm>

#include "app/view/record_drawing.h"
#include "app/view/record_paint.h"
#include "app/workspace.h"
#include "draw/recording_canvas.h"
#include "platform/language.h"
#include "platform/uihost.h"

namespace velk {

PaperScope::PaperScope(Workspace& ws)
    : ws_(ws), printing_(ws.display.drawing.printing), screen_(ws.display.drawing.screen)
{
    ws_.display.drawing.printing = 1;
    ws_.display.drawing.screen = 0;
}

PaperScope::~PaperScope()
{
    ws_.display.drawing.printing = printing_;
    ws_.display.drawing.screen = screen_;
}

CopyFrame CopyFrameFor(const RecordLayout& layout)
{
    // The extents are logical units of the last paint; a record that was never painted still
    // gets the margins. Large extents are kept within what an int holds.
    auto side = [](int extent, int margin) {
        // Negative extents count as 0, leaving only the margin; e.g. right extent 1200 gives 1200
        // x 10 + 2500 = 14500 (0.01 mm). The long long product cannot overflow.
        const long long v = static_cast<long long>(std::max(extent, 0)) * 10 + margin;
        // The cap keeps the cast to int in range.
        return static_cast<int>(std::min<long long>(v, 2000000000LL));
    };
    return CopyFrame{side(layout.rightExtent, 2500), side(layout.bottomExtent, 2000)};
}

namespace {

// Draws nothing; keeps the pen, brush and font and estimates text extents, so that a drawing
// can be laid out without being kept.
class MeasuringCanvas : public RecordingCanvas {
public:
    void MoveTo(LPoint) override {}
    void LineTo(LPoint) override {}
    void Polyline(std::span<const LPoint>) override {}
    void TraceLines(std::span<const TraceLine>) override {}
    void Polygon(std::span<const LPoint>, FillMode) override {}
    void FillPolygons(std::span<const LPoint>, std::span<const FillShape>) override {}
    void Rectangle(LRect) override {}
    void Ellipse(LRect) override {}
    void SetPixel(LPoint, Rgb) override {}
    void TextOut(LPoint, std::string_view) override {}
};

}  // namespace

CopyFrame MeasurePrintedFrame(Workspace& ws, const std::string& documentTitle)
{
    MeasuringCanvas canvas;
    RecordPaint paint{canvas, nullptr, true, documentTitle, {}};
    // CopyFrameFor reads the extents this paint leaves in the layout, so it must come after
    // OnDraw.
    OnDraw(paint, ws);
    return CopyFrameFor(ws.display.layout);
}

double PageFitScale(const CopyFrame& frame, double widthUnits, double heightUnits)
{
    const double w = frame.WidthUnits(), h = frame.HeightUnits();
    double scale = 1.0;
    // Each side is skipped when either size is zero. E.g. width 30000 gives 3000 units; in a room
    // of 1500 the scale is 0.5. The result never exceeds 1.
    if (w > 0.0 && widthUnits > 0.0) scale = std::min(scale, widthUnits / w);
    if (h > 0.0 && heightUnits > 0.0) scale = std::min(scale, heightUnits / h);
    return scale;
}

std::string DrawRecordSvg(Workspace& ws, const CopyFrame& frame, const std::string& documentTitle)
{
    SvgCanvas canvas(frame.Svg());
    RecordPaint paint{canvas, nullptr, true, documentTitle, {}};
    DrawRecord(paint, ws);
    return canvas.Document();
}

int CopyToClipboard(Workspace& ws, UiHost& ui, RecordClipboard& clipboard, const std::string& documentTitle)
{
    // The frame comes from the last paint, taken before the paper flags change.
    const CopyFrame frame = CopyFrameFor(ws.display.layout);
    std::string svg;
    {
        // The block closes before Place, so the flags are back before any message box shows.
        PaperScope paper(ws);
        svg = DrawRecordSvg(ws, frame, documentTitle);
        clipboard.DrawBitmap(ws, frame, documentTitle);
    }
    if (!clipboard.Place(svg)) {
        ui.Message(Msg(ws.startup.language, "The clipboard cannot be opened !\n The picture was not copied.",
                       "クリップボードを開けません !\n 図はコピーされませんでした。"),
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    // Returns 0 whether or not the copy was placed.
    return 0;
}

}  // namespace velk
