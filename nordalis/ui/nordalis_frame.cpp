/*
 * Shows the time-frequency panels read from the exchange file and lets them be zoomed, recoloured
 * and printed. CNordalisView reads the file once in its constructor and holds the ViewerState. It
 * paints through PaintPanels, which CNordalisPrintout also uses on a printer DC. CMainFrame builds
 * the menus, toolbar and status bar. It maps command ids through ids_ to the ViewerCommand table,
 * runs each command on the view's state and repaints when the command asks. It also reports its
 * state as text for scripts, and gives back the rectangle and scales to keep between runs.
 */
#include "nordalis/ui/nordalis_frame.h"

#include <vector>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "nordalis/ui/panel_bitmap.h"
#include "platform/numtext.h"
#include "platform/recent_files.h"
#include "toolkit/first_layout.h"
#include "toolkit/page_placement.h"
#include "toolkit/toolbar_art.h"
#include "toolkit/wx_dc_canvas.h"
#include "toolkit/wx_uihost.h"

namespace velk::nordalis {

namespace {

constexpr int kToolbarId = 128;
// Pane 0 carries messages. Panes 1 to 3 show the caps, num and scroll lock keys.
constexpr int kMessagePane = 0;
constexpr int kCapsPane = 1;
// The toolbar and status-bar toggles take ids above wxID_HIGHEST, so they cannot collide with the
// stock ids.
constexpr int kToolbarViewId = wxID_HIGHEST + 1;
constexpr int kStatusBarViewId = wxID_HIGHEST + 2;

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// The id of every viewer command in table order, from which ids_ maps command ids to toolkit ids
// and back.
std::vector<int> ViewerIds()
{
    std::vector<int> ids;
    for (const ViewerCommand& c : ViewerCommands()) ids.push_back(c.id);
    return ids;
}

// Frames, labels and the exposed part of every image on one DC.
void PaintPanels(wxDC& dc, const LogicalMapping& mapping, CNordalisView& view, wxRect clip, bool printer)
{
    ViewerState& s = view.State();
    // Before the exchange file yields values there is nothing to draw, not even frames.
    if (!s.data.HasValues()) return;
    WxDcCanvas canvas(dc, mapping);
    // Only printing asks for text to match the screen's size.
    canvas.SetMatchScreenText(printer);
    canvas.SetPen(Pen{PenStyle::Solid, 0, {0, 0, 0}});
    canvas.SetTextColour({0, 0, 0});
    canvas.SetFont(Font{});
    DrawPanels(canvas, s.data, s.View(), view.Images().Images(s.data, s.colourScheme), s.originX, s.originY,
               [&](const PanelImage& image, LRect where) {
                   // Lines and text already queued are flushed before each image is blitted
                   // straight to the DC. Otherwise they would land on top of it, or be lost under
                   // it.
                   canvas.Flush();
                   DrawPanelImage(dc, mapping, image, where, clip);
               });
    canvas.Flush();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CNordalisView::CNordalisView(wxWindow* parent, WxUiHost&, const std::string& exchangeFile,
                             const ViewerSettings& settings)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE)
{
    // The read message is kept, not shown here, so the application can warn once the frame is
    // visible.
    WfftReadResult read = ReadWfftFile(exchangeFile);
    readMessage_ = read.message;
    state_.data = std::move(read.data);
    state_.yScale = settings.yScale;
    state_.xScale = settings.xScale;
    SetBackgroundColour(*wxWHITE);
    // One-pixel scroll units: the view start read in OnPaint is then a pixel offset for the
    // mapping.
    SetScrollbars(1, 1, kScrollSize, kScrollSize);
    Bind(wxEVT_PAINT, &CNordalisView::OnPaint, this);
}

CNordalisView::~CNordalisView() { ReleasePanels(state_.data); }

void CNordalisView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    TouchFrameEcho(kFrameEchoFile);
    // Scaling comes from the DC's DPI, and shifting from the scroll position. The clip is the
    // whole client area.
    LogicalMapping mapping = LogicalMapping::ForDpi(dc.GetPPI().x, dc.GetPPI().y);
    GetViewStart(&mapping.scrollX, &mapping.scrollY);
    const wxSize size = GetClientSize();
    PaintPanels(dc, mapping, *this, wxRect(0, 0, size.x, size.y), false);
}

// ---------------------------------------------------------------------------------------------

CMainFrame::CMainFrame(WxUiHost& ui, RecentFileList& recent, const ViewerSettings& settings,
                       const std::string& exchangeFile)
    : wxFrame(nullptr, wxID_ANY, "Nordalis"), ui_(ui), ids_(ViewerIds())
{
    BuildMenus(recent);
    BuildToolBar();
    // Four panes: the message pane stretches, and each of the three lock panes is 40 px.
    wxStatusBar* bar = CreateStatusBar(4);
    const int widths[4] = {-1, 40, 40, 40};
    bar->SetStatusWidths(4, widths);
    bar->SetStatusText("Ready", kMessagePane);
    view_ = new CNordalisView(this, ui, exchangeFile, settings);

    // The catch-all binding receives every menu id. OnViewerCommand passes on ids that are not
    // viewer commands, so print, preview, setup, exit and the bar toggles reach their own
    // handlers.
    Bind(wxEVT_MENU, &CMainFrame::OnViewerCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewerCommand, this);
    Bind(wxEVT_MENU, &CMainFrame::OnPrint, this, wxID_PRINT);
    Bind(wxEVT_MENU, &CMainFrame::OnPreview, this, wxID_PREVIEW);
    Bind(wxEVT_MENU, &CMainFrame::OnPageSetup, this, wxID_PRINT_SETUP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, kToolbarViewId);
    Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, kStatusBarViewId);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateBar, this, kToolbarViewId);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateBar, this, kStatusBarViewId);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    KeepLayoutUntilSized(*this);
}

void CMainFrame::BuildMenus(RecentFileList& recent)
{
    auto* file = new wxMenu;
    file->Append(ids_.ToToolkit(cmd::kSaveTextData), "Save text data file");
    file->AppendSeparator();
    file->Append(wxID_PRINT, "&Print...\tCtrl+P");
    file->Append(wxID_PREVIEW, "Print Pre&view");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    // The viewer opens no document by name: the list is shown as it is kept, and disabled.
    if (recent.Empty()) {
        // An empty list still shows one disabled entry.
        file->Append(wxID_FILE1, "Recent file")->Enable(false);
    } else {
        for (int i = 0; i < recent.Count(); ++i) {
            file->Append(wxID_FILE1 + i, W(RecentFileList::MenuLabel(i, recent.At(i))))->Enable(false);
        }
    }
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit");
    auto* view = new wxMenu;
    view->AppendCheckItem(kToolbarViewId, "&Toolbar");
    view->AppendCheckItem(kStatusBarViewId, "&Status Bar");
    view->AppendCheckItem(ids_.ToToolkit(cmd::kColour), W(FindViewerCommand(cmd::kColour)->menuText));
    auto* help = new wxMenu;
    help->Append(wxID_HELP_CONTENTS, "&Help Topics")->Enable(false);
    help->AppendSeparator();
    help->Append(ids_.ToToolkit(cmd::kAbout), W(FindViewerCommand(cmd::kAbout)->menuText));
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void CMainFrame::BuildToolBar()
{
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, kToolbarId);
    struct Button {
        int id;
        const char* icon;
        const char* tip;
        bool enabled;
    };
    // The four document buttons and context help have no command here: shown, disabled.
    const Button buttons[] = {
        {wxID_NEW, "new", "New", false},           {wxID_OPEN, "open", "Open", false},
        {wxID_SAVE, "save", "Save", false},        {wxID_CUT, "cut", "Cut", false},
        {wxID_COPY, "copy", "Copy", false},        {wxID_PASTE, "paste", "Paste", false},
        {wxID_PRINT, "print", "Print", true},      {cmd::kAbout, "about", "About", true},
        {wxID_CONTEXT_HELP, "context_help", "Help", false},
        // The panels' frequency runs up the page (y), their time across it (x).
        {cmd::kYZoomIn, "zoom_y_in", "Zoom in (frequency)", true},
        {cmd::kYZoomOut, "zoom_y_out", "Zoom out (frequency)", true},
        {cmd::kXZoomIn, "zoom_x_in", "Zoom in (time)", true},
        {cmd::kXZoomOut, "zoom_x_out", "Zoom out (time)", true},
    };
    for (const Button& b : buttons) {
        // Separators split the document group, the print and about group, and the zoom group.
        if (b.id == wxID_PRINT || b.id == cmd::kYZoomIn) bar->AddSeparator();
        const int id = ids_.ToToolkit(b.id);
        bar->AddTool(id, b.tip, ToolbarBitmap(b.icon, b.tip), b.tip);
        bar->EnableTool(id, b.enabled);
    }
    bar->Realize();
}

// Lets scripted commands take the same route as a menu click: the id is mapped, and a menu event
// is processed on the frame. Ids with no mapping are ignored.
void CMainFrame::SendCommand(int id)
{
    const int toolkitId = ids_.ToToolkit(id);
    if (toolkitId < 0) return;  // no such command
    wxCommandEvent event(wxEVT_MENU, toolkitId);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CMainFrame::OnViewerCommand(wxCommandEvent& event)
{
    const ViewerCommand* command = FindViewerCommand(ids_.FromToolkit(event.GetId()));
    if (!command) {
        event.Skip();
        return;
    }
    // A command's result decides whether the view must be repainted.
    if (command->run(view_->State(), ui_)) view_->Refresh();
}

void CMainFrame::OnUpdateViewerCommand(wxUpdateUIEvent& event)
{
    const ViewerCommand* command = FindViewerCommand(ids_.FromToolkit(event.GetId()));
    if (!command) {
        event.Skip();
        return;
    }
    // Every viewer command is enabled. Only commands with a checked predicate, such as colour,
    // show a check mark.
    event.Enable(true);
    if (command->checked) event.Check(command->checked(view_->State()));
}

void CMainFrame::OnToggleBar(wxCommandEvent& event)
{
    wxWindow* bar = event.GetId() == kToolbarViewId ? static_cast<wxWindow*>(GetToolBar()) : GetStatusBar();
    if (bar) {
        bar->Show(!bar->IsShown());
        // The size event lays out the client area again, so the view fills or yields the bar's
        // space.
        SendSizeEvent();
    }
}

void CMainFrame::OnUpdateBar(wxUpdateUIEvent& event)
{
    wxWindow* bar = event.GetId() == kToolbarViewId ? static_cast<wxWindow*>(GetToolBar()) : GetStatusBar();
    event.Check(bar && bar->IsShown());
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    // Skipped first so that other idle handlers still run.
    event.Skip();
    wxStatusBar* bar = GetStatusBar();
    if (!bar) return;
    // The lock keys' states are only known on X11; elsewhere the panes stay empty.
    const bool x11 = wxGetDisplayInfo().type == wxDisplayX11;
    const std::pair<wxKeyCode, const char*> keys[3] = {{WXK_CAPITAL, "CAP"}, {WXK_NUMLOCK, "NUM"}, {WXK_SCROLL, "SCRL"}};
    for (int i = 0; i < 3; ++i) {
        const std::string text = x11 && wxGetKeyState(keys[i].first) ? keys[i].second : "";
        // Text is only set when it changes, so the status bar is not redrawn on every idle event.
        if (text != lockTexts_[static_cast<size_t>(i)]) {
            lockTexts_[static_cast<size_t>(i)] = text;
            bar->SetStatusText(text, kCapsPane + i);
        }
    }
}

void CMainFrame::OnPrint(wxCommandEvent&)
{
    wxPrinter printer(&printData_);
    CNordalisPrintout printout(*view_, pageSetup_.GetMarginTopLeft());
    // The dialog's choices are kept only after a completed print, so the next print starts from
    // them.
    if (printer.Print(this, &printout, true)) printData_ = printer.GetPrintDialogData();
}

void CMainFrame::OnPreview(wxCommandEvent&)
{
    // One printout is for showing and one for printing from the preview window. wxPrintPreview
    // owns both, so deleting a failed preview frees them too.
    auto* preview = new wxPrintPreview(new CNordalisPrintout(*view_, pageSetup_.GetMarginTopLeft()),
                                       new CNordalisPrintout(*view_, pageSetup_.GetMarginTopLeft()), &printData_);
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
    auto* frame = new wxPreviewFrame(preview, this, "Print Preview");
    frame->Initialize();
    frame->Show();
}

void CMainFrame::OnPageSetup(wxCommandEvent&)
{
    // The dialog starts from the current print data, and on OK both stores take the chosen setup,
    // so printing and setup share one paper choice.
    pageSetup_.SetPrintData(printData_.GetPrintData());
    wxPageSetupDialog dialog(this, &pageSetup_);
    if (dialog.ShowModal() == wxID_OK) {
        pageSetup_ = dialog.GetPageSetupDialogData();
        printData_.SetPrintData(pageSetup_.GetPrintData());
    }
}

std::string CMainFrame::Describe()
{
    // Running the update-UI handlers first makes the colour menu check reflect the current state
    // before it is read.
    UpdateWindowUI();
    const ViewerState& s = view_->State();
    const bool colourChecked = GetMenuBar()->IsChecked(ids_.ToToolkit(cmd::kColour));
    return FormatC("title=%s\ncolour=%d\nyscale=%f\nxscale=%f\npanels=%d windows=%d frequencies=%d\n"
                   "toolbar.shown=%d\nmenubar.shown=%d\n",
                   GetTitle().utf8_string().c_str(), colourChecked ? 1 : 0, static_cast<double>(s.yScale),
                   static_cast<double>(s.xScale), s.data.n1, s.data.n2, s.data.n3,
                   GetToolBar() && GetToolBar()->IsShown() ? 1 : 0, GetMenuBar()->IsShown() ? 1 : 0);
}

// Always records a placement, which is the frame's outer rectangle, so the next start restores
// position and size along with both scales.
ViewerSettings CMainFrame::SettingsToKeep() const
{
    ViewerSettings s;
    const wxRect r = GetRect();
    s.hasPlacement = true;
    s.left = r.x;
    s.top = r.y;
    s.width = r.width;
    s.height = r.height;
    s.yScale = view_->State().yScale;
    s.xScale = view_->State().xScale;
    return s;
}

// ---------------------------------------------------------------------------------------------

CNordalisPrintout::CNordalisPrintout(CNordalisView& view, wxPoint marginMm)
    : wxPrintout("Nordalis"), view_(view), marginMm_(marginMm)
{
}

// The panels always print on a single page.
void CNordalisPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool CNordalisPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!dc) return false;
    LogicalMapping mapping;
    wxPoint origin;
    // PlacePage fills the mapping for the margins. If placement fails, the page prints nothing.
    if (!PlacePage(*this, *dc, marginMm_, mapping, &origin)) return false;
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    // The clip is at least 1×1, so a zero page size still gives a valid rectangle.
    PaintPanels(*dc, mapping, view_, wxRect(0, 0, std::max(w, 1), std::max(h, 1)), true);
    return true;
}

}  // namespace velk::nordalis
