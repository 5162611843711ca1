/*
 * Fits a printout's page to its printer by reading the printer's resolution and its page size in
 * pixels, falling back to the paper's millimetres when the pixel size is missing. It then scales
 * the DC so a preview shows the whole page at its own size, and builds a mapping of one logical
 * unit per printer pixel. The origin moves in to the paper rectangle plus the margin, and the room
 * runs to the opposite margin, both clipped to the page.
 */
#include "toolkit/page_placement.h"

#include <algorithm>
#include <cmath>

namespace velk {

bool PlacePage(wxPrintout& printout, wxDC& dc, wxPoint marginMm, LogicalMapping& mapping, wxPoint* origin,
               wxSize* room)
{
    int ppiX = 0, ppiY = 0;
    printout.GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0) return false;
    int pageX = 0, pageY = 0;
    printout.GetPageSizePixels(&pageX, &pageY);
    if (pageX <= 0 || pageY <= 0) {
        int mmX = 0, mmY = 0;
        printout.GetPageSizeMM(&mmX, &mmY);
        // There are 25.4 mm to the inch, so a 210 mm page at 300 ppi gives lround(2480.3) = 2480
        // pixels.
        pageX = static_cast<int>(std::lround(mmX * ppiX / 25.4));
        pageY = static_cast<int>(std::lround(mmY * ppiY / 25.4));
    }
    if (pageX <= 0 || pageY <= 0) return false;
    if (printout.IsPreview()) {
        int w = 0, h = 0;
        dc.GetSize(&w, &h);
        dc.SetUserScale(static_cast<double>(w) / pageX, static_cast<double>(h) / pageY);
    } else {
        dc.SetUserScale(1.0, 1.0);
    }
    mapping = LogicalMapping::ForDpi(ppiX, ppiY);
    // The paper rectangle the toolkit reports is relative to the printable area; without one (a
    // preview with no printer) the origin stays at the printable area.
    wxPoint at(0, 0);
    wxPoint end(pageX, pageY);
    const wxRect paper = printout.GetPaperRectPixels();
    if (!paper.IsEmpty()) {
        const int marginX = static_cast<int>(std::lround(marginMm.x * ppiX / 25.4));
        const int marginY = static_cast<int>(std::lround(marginMm.y * ppiY / 25.4));
        at.x = std::max(0, paper.x + marginX);
        at.y = std::max(0, paper.y + marginY);
        end.x = std::min(pageX, paper.x + paper.width - marginX);
        end.y = std::min(pageY, paper.y + paper.height - marginY);
    }
    // The scroll is the negative of the origin, so logical (0, 0) lands on the margin's corner.
    mapping.scrollX = -at.x;
    mapping.scrollY = -at.y;
    if (origin) *origin = at;
    if (room) *room = wxSize(std::max(0, end.x - at.x), std::max(0, end.y - at.y));
    return true;
}

}  // namespace velk
