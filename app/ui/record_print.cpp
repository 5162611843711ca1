/*
 * Prints, previews and copies the record. A CRecordPrintout draws one page: OnBeginPrinting builds
 * `paper_` from the workspace for the length of the job, OnPrintPage places the page inside the
 * margin and scales the measured frame down to the printable room before drawing, and
 * OnEndPrinting drops `paper_`. RecordPrinter keeps the print dialog's data and the page setup's
 * data between calls, and Print, Preview and PageSetup pass them back and forth. WxRecordClipboard
 * renders the record as a bitmap at the screen's resolution and places it on the clipboard next to
 * an SVG text.
 */
#include "app/ui/record_print.h"

#include <algorithm>
#include <cmath>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/generic/printps.h>
#include <wx/printdlg.h>

#include "app/view/display_state.h"
#include "draw/parallel.h"
#include "app/view/record_drawing.h"
#include "app/view/record_paint.h"
#include "app/ui/record_render.h"
#include "toolkit/page_placement.h"
#include "toolkit/wx_dc_canvas.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/uihost.h"

namespace velk {
namespace {

// Converts UTF-8 text to the toolkit's string type.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// The largest side of the clipboard's bitmap, in pixels; a larger frame is drawn smaller.
constexpr int kMaxBitmapSide = 8192;

}  // namespace

// ---------------------------------------------------------------------------------------------

CRecordPrintout::CRecordPrintout(Workspace& ws, std::string documentTitle, wxPoint marginMm)
    : wxPrintout(W(documentTitle.empty() ? std::string("Velkarine") : documentTitle)),
      ws_(ws),
      documentTitle_(std::move(documentTitle)),
      marginMm_(marginMm)
{
}

void CRecordPrintout::OnBeginPrinting()
{
    wxPrintout::OnBeginPrinting();
    paper_.emplace(ws_);
}

void CRecordPrintout::OnEndPrinting()
{
    paper_.reset();
    wxPrintout::OnEndPrinting();
}

// The record is a single page: the range, the first and the last page are all 1.
void CRecordPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool CRecordPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    // Without a device context the page cannot be drawn; false ends the printing.
    if (!dc) return false;
    LogicalMapping mapping;
    wxPoint origin;
    wxSize room;
    // PlacePage fills the mapping, the top-left origin and the room in device pixels from the
    // margin in millimetres; dividing the room by pixels per unit gives it in the record's logical
    // units.
    if (!PlacePage(*this, *dc, marginMm_, mapping, &origin, &room)) return false;
    // The record at its true size when it fits the printable area; a larger one (a long time
    // axis, many traces) is shrunk to fit the page, axes, labels and title included.
    const double fit = PageFitScale(MeasurePrintedFrame(ws_, documentTitle_), room.x / mapping.pixelsPerUnitX,
                                    room.y / mapping.pixelsPerUnitY);
    // Both axes take the same factor, so the record keeps its proportions.
    mapping.pixelsPerUnitX *= fit;
    mapping.pixelsPerUnitY *= fit;
    // The page's origin and its final scale, after fitting, are kept once the page is drawn.
    lastOrigin_ = origin;
    lastPixelsPerUnit_ = mapping.pixelsPerUnitX;

    WxDcCanvas canvas(*dc, mapping);
    canvas.SetMatchScreenText(true);
    // The worker pool is made on first use and kept in the workspace, where the view's drawing
    // uses the same one.
    if (!ws_.display.drawing.workers) ws_.display.drawing.workers = std::make_shared<WorkerPool>();
    canvas.SetWorkerPool(ws_.display.drawing.workers.get());
    // No status panes are passed, unlike the view, and the third field is true here where the
    // screen view passes false.
    RecordPaint paint{canvas, nullptr, true, documentTitle_, {}};
    OnDraw(paint, ws_);
    canvas.Flush();
    return true;
}

// ---------------------------------------------------------------------------------------------

RecordPrinter::RecordPrinter()
{
    // One page and no page numbers, so the print dialog offers no page range.
    dialogData_.SetAllPages(true);
    dialogData_.SetMinPage(1);
    dialogData_.SetMaxPage(1);
    dialogData_.SetFromPage(1);
    dialogData_.SetToPage(1);
    dialogData_.EnablePageNumbers(false);
}

void RecordPrinter::Print(wxWindow* parent, Workspace& ws, const std::string& documentTitle)
{
    wxPrinter printer(&dialogData_);
    // The top-left margin from the page setup, in millimetres, reaches the printout.
    CRecordPrintout printout(ws, documentTitle, pageSetup_.GetMarginTopLeft());
    // Print also returns false when the user cancels; only a real printer error shows the message
    // and leaves the dialog data as they were.
    if (!printer.Print(parent, &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR) {
        ws.ui().Message(Msg(ws.startup.language, "The record could not be printed !", "印刷できませんでした !"),
                        MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The choices made in the print dialog are kept for the next print and preview.
    dialogData_ = printer.GetPrintDialogData();
}

void RecordPrinter::Preview(wxWindow* parent, Workspace& ws, const std::string& documentTitle)
{
    const wxPoint margin = pageSetup_.GetMarginTopLeft();
    // The preview takes two printouts, one to show and one for printing from the preview window,
    // and deleting the preview also deletes them.
    wxPrintPreviewBase* preview = new wxPrintPreview(new CRecordPrintout(ws, documentTitle, margin),
                                                     new CRecordPrintout(ws, documentTitle, margin), &dialogData_);
    if (!preview->IsOk()) {
        // No printer to preview for: the page as the toolkit's PostScript printer would print it.
        delete preview;
        preview = new wxPostScriptPrintPreview(new CRecordPrintout(ws, documentTitle, margin),
                                               new CRecordPrintout(ws, documentTitle, margin), &dialogData_);
    }
    if (!preview->IsOk()) {
        delete preview;
        ws.ui().Message(Msg(ws.startup.language, "The print preview cannot be shown: no printer is set up.",
                            "印刷プレビューを表示できません: プリンタが設定されていません。"),
                        MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The preview measures the page in the screen's pixels of 96 per inch; on a scaled screen
    // it would come out too small.
    const double scale = parent ? parent->GetContentScaleFactor() : 1.0;
    // With a scale of 2, a zoom of 70 becomes 140; the result is held between 10 and 200.
    if (scale > 1.0) preview->SetZoom(std::clamp(static_cast<int>(std::lround(preview->GetZoom() * scale)), 10, 200));
    const std::string title = Msg(ws.startup.language, "Print Preview", "印刷プレビュー");
    // The frame takes over the preview; it is as large as the parent, or 800 by 600 without one.
    auto* frame = new wxPreviewFrame(preview, parent, W(title), wxDefaultPosition,
                                     parent ? parent->GetSize() : wxSize(800, 600));
    frame->Centre(wxBOTH);
    // The frame must be initialized before it is shown.
    frame->Initialize();
    frame->Show();
}

void RecordPrinter::PageSetup(wxWindow* parent)
{
    // The setup dialog starts from the printer and paper now chosen for printing.
    pageSetup_.SetPrintData(dialogData_.GetPrintData());
    wxPageSetupDialog dialog(parent, &pageSetup_);
    if (dialog.ShowModal() == wxID_OK) {
        pageSetup_ = dialog.GetPageSetupDialogData();
        // On OK the new paper and printer go back into the print data; a cancel changes neither.
        dialogData_.SetPrintData(pageSetup_.GetPrintData());
    }
}

// ---------------------------------------------------------------------------------------------

void WxRecordClipboard::DrawBitmap(Workspace& ws, const CopyFrame& frame, const std::string& documentTitle)
{
    const wxSize ppi = wxScreenDC().GetPPI();
    LogicalMapping mapping = LogicalMapping::ForDpi(ppi.x, ppi.y);
    double w = frame.WidthUnits() * mapping.pixelsPerUnitX, h = frame.HeightUnits() * mapping.pixelsPerUnitY;
    // The larger side is held to 8192 pixels: a frame of 10000 by 5000 pixels gives a shrink of
    // 0.8192 and a bitmap of 8192 by 4096. The 1.0 keeps an empty frame from dividing by zero.
    const double shrink = std::min(1.0, kMaxBitmapSide / std::max({w, h, 1.0}));
    mapping.pixelsPerUnitX *= shrink;
    mapping.pixelsPerUnitY *= shrink;
    // Rounded up, and at least one pixel on each side.
    w = std::max(1.0, std::ceil(w * shrink));
    h = std::max(1.0, std::ceil(h * shrink));
    bitmap_.Create(static_cast<int>(w), static_cast<int>(h), 24);
    RecordRenderInfo info;
    info.documentTitle = documentTitle;
    RenderRecordBitmap(bitmap_, mapping, ws, info);
}

bool WxRecordClipboard::Place(const std::string& svg)
{
    // If the clipboard cannot be opened, nothing is placed and the result is false.
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    // The composite holds both forms; the clipboard owns it once SetData takes it.
    auto* both = new wxDataObjectComposite;
    auto* vector = new wxCustomDataObject(wxDataFormat(kSvgMimeType));
    vector->SetData(svg.size(), svg.data());
    // The SVG is the preferred format.
    both->Add(vector, true);
    // The bitmap goes along only when DrawBitmap has made one.
    if (bitmap_.IsOk()) both->Add(new wxBitmapDataObject(bitmap_));
    const bool placed = wxTheClipboard->SetData(both);
    // The clipboard is closed before Flush is called, and the result is SetData's, whatever Flush
    // does.
    wxTheClipboard->Close();
    // The data stays when the program ends (a clipboard manager keeps it).
    wxTheClipboard->Flush();
    return placed;
}

}  // namespace velk
