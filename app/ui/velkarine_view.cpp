/*
 * Shows the record in a scrolled window. Each paint copies a cached bitmap of the record, rebuilt
 * only when it is marked stale, when the store's load counter moves on, or when the size or scroll
 * position changes, and then draws the acquisition monitor strip and the overlay fresh on top.
 * Five timers, told apart by id, drive the view's timer, the monitor ticker, the acquisition step,
 * the delayed start and a one-shot call, and their acquisition effects all go through
 * ApplyAcquisition. Mouse and key events go to the workspace's edit controller, and Apply carries
 * out the EditEffects it returns. `context_` yields the frame's command context on each call, and
 * most handlers do nothing while it is empty.
 */
#include "app/ui/velkarine_view.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdlib>
#include <utility>

#include "app/acquisition/acquisition_screen.h"
#include "app/view/display_state.h"
#include "draw/parallel.h"
#include "app/formats/document.h"
#include "app/picking/pick_matching.h"
#include "app/record_arrival.h"
#include "platform/recent_files.h"
#include "app/view/record_drawing.h"
#include "app/view/record_paint.h"
#include "app/ui/record_render.h"
#include "toolkit/wx_dc_canvas.h"
#include "app/view/view_commands.h"
#include "app/view/view_seams.h"
#include "app/workspace.h"

namespace velk {

namespace {

// The view timer keeps id 1; the record cycle runs timers of its own.
constexpr int kMonitorTickerId = 2;
constexpr int kAcquisitionTimerId = 3;
constexpr int kPendingStartId = 4;
constexpr int kScheduledId = 5;

}  // namespace

CVelkarineView::CVelkarineView(wxWindow* parent, Workspace& ws, std::function<CommandContext()> context)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      ws_(ws),
      context_(std::move(context)),
      timer_(this, DisplayState::kTimerId),
      monitorTicker_(this, kMonitorTickerId),
      acquisitionTimer_(this, kAcquisitionTimerId),
      pendingStart_(this, kPendingStartId),
      scheduledTimer_(this, kScheduledId)
{
    // The paint handler covers the whole window, so the toolkit erases no background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    // The virtual size needs the screen's resolution, which OnInitialUpdate reads before any event
    // can arrive.
    OnInitialUpdate();
    Bind(wxEVT_PAINT, &CVelkarineView::OnPaint, this);
    Bind(wxEVT_TIMER, &CVelkarineView::OnTimerTick, this, DisplayState::kTimerId);
    Bind(wxEVT_TIMER, &CVelkarineView::OnMonitorTicker, this, kMonitorTickerId);
    Bind(wxEVT_TIMER, &CVelkarineView::OnAcquisitionTimer, this, kAcquisitionTimerId);
    Bind(wxEVT_TIMER, &CVelkarineView::OnPendingStart, this, kPendingStartId);
    Bind(wxEVT_TIMER, &CVelkarineView::OnScheduled, this, kScheduledId);
    // The gain and hold dialogs show their changes on the monitor while they are open; the
    // record's questions open over the record already on the screen.
    ws_.acquisitionDevice.ownerRepaint = [this] {
        Repaint();
        Update();
    };
    Bind(wxEVT_LEFT_DOWN, &CVelkarineView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CVelkarineView::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CVelkarineView::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CVelkarineView::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CVelkarineView::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CVelkarineView::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CVelkarineView::OnKeyUp, this);
    // The modifiers as they are when the view has the keys again (a question may have taken a
    // release); the keyboard's state is only known on X11, elsewhere the next key tells it.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        // The modifiers are read only with a context, since Apply calls `context_` without
        // checking it.
        if (context_ && wxGetDisplayInfo().type == wxDisplayX11)
            Apply(ws_.editController.TakeModifiers(ws_, wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL)));
        e.Skip();
    });
    // What the first paint used to do besides drawing: once the window is up.
    CallAfter([this] {
        CommandContext c = context_();
        OnFirstShow(c);
        Repaint();
        SetFocus();  // the keys go to the record
    });
}

CVelkarineView::~CVelkarineView()
{
    // Each timer is stopped so that none fires into a destroyed view.
    timer_.Stop();
    monitorTicker_.Stop();
    acquisitionTimer_.Stop();
    pendingStart_.Stop();
    scheduledTimer_.Stop();
    // The device's callback captured this view and must not outlive it.
    ws_.acquisitionDevice.ownerRepaint = nullptr;
}

void CVelkarineView::ScheduleOnce(int milliseconds, std::function<void()> then)
{
    // Only one call can be pending: a new schedule replaces the earlier call and restarts the
    // timer, and 0 or less becomes 1 ms.
    scheduled_ = std::move(then);
    scheduledTimer_.StartOnce(std::max(1, milliseconds));
}

void CVelkarineView::OnScheduled(wxTimerEvent&)
{
    // The call may schedule the next one.
    if (std::function<void()> call = std::exchange(scheduled_, nullptr)) call();
}

void CVelkarineView::ApplyAcquisition(const AcquisitionEffects& effects)
{
    if (effects.runEnded) monitorTicker_.Stop();
    // The ticker is stopped before it is started, so effects that both end a run and start the
    // ticker leave it running, every 5 ms.
    if (effects.startTicker) monitorTicker_.Start(5);
    if (effects.stopTimer) acquisitionTimer_.Stop();
    if (effects.startTimer) acquisitionTimer_.Start(DisplayState::kAcquisitionMs);
    // A one-shot start 200 ms later, handled by OnPendingStart.
    if (effects.startLater) pendingStart_.StartOnce(200);
    // The context is fetched only when there is a recent file or an icon to pass on.
    if (context_ && (!effects.recentFile.empty() || effects.icon != 0)) {
        CommandContext ctx = context_();
        if (!effects.recentFile.empty()) ctx.recent.Add(effects.recentFile);
        if (effects.icon != 0 && ctx.frame) ctx.frame->SetFrameIcon(effects.icon);
    }
    // A full repaint takes precedence over invalidating the strip's column.
    if (effects.repaint) {
        Repaint();
    } else if (effects.invalidate) {
        // The monitor column the strip advanced into; the kept picture stays.
        const LogicalMapping m = Mapping();
        const DevicePoint a = m.ToDevice(LPoint{effects.column.left, effects.column.top});
        const DevicePoint b = m.ToDevice(LPoint{effects.column.right, effects.column.bottom});
        // The rectangle is grown by one pixel on each side, whatever order the corners come in: a
        // column from (100,0) to (101,500) at 2 pixels per unit with no scroll gives device points
        // (200,0) and (202,1000), so pixels (199,-1) to (203,1001) are refreshed.
        RefreshRect(wxRect(wxPoint(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1),
                           wxPoint(std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1)),
                    false);
    }
}

void CVelkarineView::OnMonitorTicker(wxTimerEvent&) { ApplyAcquisition(AcquisitionMonitorTick(ws_)); }

void CVelkarineView::OnAcquisitionTimer(wxTimerEvent&)
{
    if (context_) {
        // After the step, the record's pending title is applied and the picks left out are
        // reported, as after a tick of the view's timer.
        ApplyAcquisition(AcquisitionTimerStep(ws_, context_().ui));
        CommandContext ctx = context_();
        ApplyPendingRecordTitle(ctx);
        ReportPicksLeftOut(ws_, ctx.ui);
    }
}

void CVelkarineView::OnPendingStart(wxTimerEvent&)
{
    if (context_) ApplyAcquisition(CompletePendingStart(ws_, context_().ui));
}

void CVelkarineView::OnInitialUpdate()
{
    // Every mapping in the view is built from this stored resolution.
    ppi_ = wxScreenDC().GetPPI();
    const LogicalMapping m = LogicalMapping::ForDpi(ppi_.x, ppi_.y);
    // The document's logical size times pixels per unit gives the scrollable size in pixels.
    SetVirtualSize(LogicalMapping::Round(kDocumentWidth * m.pixelsPerUnitX),
                   LogicalMapping::Round(kDocumentHeight * m.pixelsPerUnitY));
    // One scroll step is 10 pixels.
    SetScrollRate(10, 10);
    // The picture is drawn for the scrolled position: a scroll repaints the whole window.
    EnableScrolling(false, false);
}

LogicalMapping CVelkarineView::Mapping() const
{
    LogicalMapping m = LogicalMapping::ForDpi(ppi_.x, ppi_.y);
    // The scroll offset in pixels: after 30 steps to the right, the unscrolled position of the
    // client's left edge is 300, so `scrollX` is 300.
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    m.scrollX = origin.x;
    m.scrollY = origin.y;
    return m;
}

void CVelkarineView::Repaint()
{
    // The transient figures go, the picture is rebuilt at the next paint, and the window is not
    // erased first.
    ws_.display.overlay.ClearTransient();
    pictureStale_ = true;
    Refresh(false);
}

LSize CVelkarineView::VisibleSize() const
{
    const wxSize size = GetClientSize();
    const LogicalMapping m = LogicalMapping::ForDpi(ppi_.x, ppi_.y);
    // An empty or unsized window, or a zero, negative or NaN scale, gives an empty size.
    if (size.x <= 0 || size.y <= 0 || !(m.pixelsPerUnitX > 0.0) || !(m.pixelsPerUnitY > 0.0)) return {};
    // Truncated: at 2.5 pixels per unit, a width of 801 pixels gives 320 units.
    return LSize{static_cast<int32_t>(size.x / m.pixelsPerUnitX), static_cast<int32_t>(size.y / m.pixelsPerUnitY)};
}

void CVelkarineView::RequestRepaint(RepaintKind kind)
{
    // Record rebuilds the cached picture; Overlay only paints again over it; any other kind does
    // nothing.
    if (kind == RepaintKind::Record) {
        Repaint();
    } else if (kind == RepaintKind::Overlay) {
        Refresh(false);
    }
}

void CVelkarineView::ShowTransientText(const std::string& text, LPoint at)
{
    ws_.display.overlay.SetTransientText(OverlayLayer::kProgressOwner, text, ProgressTextPlace(ws_, at));
    Refresh(false);
    // Painted at once, so the text shows while long work runs before control returns to the event
    // loop.
    Update();
}

void CVelkarineView::ShowSecondTransientText(const std::string& text)
{
    ws_.display.overlay.SetTransientText(OverlayLayer::kSecondProgressOwner, text,
                                         ProgressTextPlace(ws_, OverlayLayer::kSecondProgressAt));
    Refresh(false);
    Update();
}

std::string CVelkarineView::TransientText() const
{
    // The first text figure of the progress owner, or an empty string if there is none.
    for (const OverlayFigure& f : ws_.display.overlay.Figures())
        if (f.owner == OverlayLayer::kProgressOwner && f.kind == OverlayFigure::Kind::Text) return f.text;
    return {};
}

// At least 1 ms.
void CVelkarineView::StartTimer(int milliseconds) { timer_.Start(std::max(1, milliseconds)); }

void CVelkarineView::StopTimer() { timer_.Stop(); }

void CVelkarineView::OnTimerTick(wxTimerEvent&)
{
    if (!context_) return;
    CommandContext ctx = context_();
    // OnTimer returns 1 when the record must be drawn again; any other value leaves the picture as
    // it is.
    const int repaint = OnTimer(ctx);
    ApplyPendingRecordTitle(ctx);
    ReportPicksLeftOut(ws_, ctx.ui);
    if (repaint == 1) Repaint();
}

void CVelkarineView::OnPaint(wxPaintEvent&)
{
    // A paint handler must create its paint DC even when it draws nothing.
    wxPaintDC dc(this);
    const LogicalMapping mapping = Mapping();
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    // The cached picture is rebuilt when it is marked stale, when a load has happened since it was
    // drawn, when it is missing or sized differently, or when the scroll has moved.
    if (pictureStale_ || pictureLoads_ != ws_.store.loadCounter || !picture_.IsOk() || picture_.GetSize() != size ||
        mapping.scrollX != pictureMapping_.scrollX || mapping.scrollY != pictureMapping_.scrollY) {
        // The bitmap is reused when the client size is unchanged.
        if (!picture_.IsOk() || picture_.GetSize() != size) picture_.Create(size);
        {
            wxMemoryDC memory(picture_);
            memory.SetBackground(*wxWHITE_BRUSH);
            memory.Clear();
            OnDraw(memory, mapping, size);
            // The bitmap is released from the memory DC before it is drawn onto the window.
            memory.SelectObject(wxNullBitmap);
        }
        pictureMapping_ = mapping;
        pictureStale_ = false;
        pictureLoads_ = ws_.store.loadCounter;
    }
    dc.DrawBitmap(picture_, 0, 0);
    // In acquisition mode the monitor strip is drawn on each paint and not cached, so refreshing
    // only its new column is enough.
    if (ws_.startup.acquisitionMode != 0) {
        WxDcCanvas canvas(dc, mapping);
        DrawMonitorStrip(canvas, ws_);
    }
    // The overlay comes last and lies above the record and the strip.
    DrawOverlay(dc, mapping, ws_);
}

void CVelkarineView::OnDraw(wxDC& dc, const LogicalMapping& mapping, wxSize rasterSize)
{
    WxDcCanvas canvas(dc, mapping, rasterSize, &raster_);
    if (!ws_.display.drawing.workers) ws_.display.drawing.workers = std::make_shared<WorkerPool>();
    canvas.SetWorkerPool(ws_.display.drawing.workers.get());
    RecordPaint paint{canvas, nullptr, false, {}, {}};
    if (mapping.pixelsPerUnitX > 0.0) {
        // The logical x of the window's right edge: a scroll of 200 pixels, a width of 800 and 2
        // pixels per unit give 500. Without a positive scale the default stays.
        paint.visibleRight = static_cast<int32_t>((mapping.scrollX + rasterSize.x) / mapping.pixelsPerUnitX);
    }
    // Without a context there are no status panes, no title and no file name.
    if (context_) {
        CommandContext ctx = context_();
        paint.status = ctx.frame ? ctx.frame->Status() : nullptr;
        paint.documentTitle = ctx.doc.Title();
        paint.currentFileName = ctx.doc.currentFileName;
    }
    // Qualified so as to call the free drawing function and not this member.
    velk::OnDraw(paint, ws_);
    canvas.Flush();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

namespace {

// The key numbers the input controller knows; 0 for the others.
int KeyNumber(int code)
{
    switch (code) {
    case WXK_RETURN:
    // The numeric keypad's keys give the same numbers as the main keys.
    case WXK_NUMPAD_ENTER: return kKeyEnter;
    case WXK_SHIFT: return kKeyShift;
    case WXK_CONTROL: return kKeyControl;
    case WXK_ALT: return kKeyAlt;
    case WXK_ESCAPE: return kKeyEscape;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return kKeyLeft;
    case WXK_UP:
    case WXK_NUMPAD_UP: return kKeyUp;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return kKeyRight;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return kKeyDown;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return kKeyDelete;
    case WXK_F1: return kKeyF1;
    case WXK_F2: return kKeyF2;
    case WXK_F3: return kKeyF3;
    case WXK_F4: return kKeyF4;
    case WXK_F5: return kKeyF5;
    default: return 0;
    }
}

// The station's shut-down: VELKARINE_SHUTDOWN_COMMAND, else the system's power-off.
std::string StationShutdownCommand()
{
    const char* configured = std::getenv("VELKARINE_SHUTDOWN_COMMAND");
    // An empty variable counts as unset.
    return configured && *configured ? configured : "systemctl poweroff";
}

}  // namespace

LPoint CVelkarineView::LogicalPoint(const wxMouseEvent& event) const
{
    const wxPoint p = event.GetPosition();
    // The event's pixel position is turned into logical units at the current scroll.
    return Mapping().ToLogical(DevicePoint{p.x, p.y});
}

void CVelkarineView::Apply(const EditEffects& effects)
{
    CommandContext ctx = context_();
    if (StatusPanes* status = ctx.frame ? ctx.frame->Status() : nullptr) {
        for (const PaneText& pane : effects.panes) {
            // The width is set before the text.
            status->SetPaneWidth(pane.pane, pane.width);
            status->SetPaneText(pane.pane, pane.text);
        }
    }
    if (effects.stopTimer) StopViewTimer(ws_, this);
    ApplyAcquisition(effects.acquisition);
    if (!effects.recentFile.empty()) ctx.recent.Add(effects.recentFile);
    if (effects.repaint == RepaintKind::Record) {
        // The controller has already ended the transient figures the change made stale.
        pictureStale_ = true;
        Refresh(false);
    } else if (effects.repaint == RepaintKind::Overlay) {
        Refresh(false);
    }
    // The capture follows the controller's drag state, so a drag keeps getting the mouse outside
    // the window and the capture is let go when it ends.
    const bool dragging = ws_.editController.Dragging(ws_);
    if (dragging && !HasCapture()) {
        CaptureMouse();
    } else if (!dragging && HasCapture()) {
        ReleaseMouse();
    }
    if (effects.followUp != EditEffects::FollowUp::None) {
        Update();  // the change shows before the question
        // The follow-up's effects go through this same method and may carry a further follow-up.
        Apply(ws_.editController.RunFollowUp(ws_, ctx.ui, effects.followUp));
    }
    if (effects.acquisitionMenu && ctx.frame) {
        FrameServices* frame = ctx.frame;
        // Deferred until the current mouse or key event has been handled.
        CallAfter([frame] { frame->PopupAcquisitionMenu(); });
    }
    if (effects.close && ctx.frame) {
        FrameServices* frame = ctx.frame;
        // The close runs only after this handler has returned.
        CallAfter([frame] { frame->RequestClose(); });
    }
    if (effects.shutdown) {
        wxWindow* top = wxGetTopLevelParent(this);
        const std::string command = StationShutdownCommand();
        // The command is read now; the forced close cannot be vetoed, and the command then runs
        // without the program waiting for it. Without a top-level window only the command runs.
        CallAfter([top, command] {
            // Closing saves the settings; then the station goes down.
            if (top) top->Close(true);
            wxExecute(wxString::FromUTF8(command), wxEXEC_ASYNC);
        });
    }
}

void CVelkarineView::OnLeftDown(wxMouseEvent& event)
{
    // The view takes focus first, so the keys that follow go to the record.
    SetFocus();
    if (context_) Apply(ws_.editController.OnLButtonDown(ws_, context_().ui, LogicalPoint(event)));
    event.Skip();
}

void CVelkarineView::OnMotion(wxMouseEvent& event)
{
    if (context_) Apply(ws_.editController.OnMouseMove(ws_, context_().ui, LogicalPoint(event)));
    event.Skip();
}

void CVelkarineView::OnLeftUp(wxMouseEvent& event)
{
    if (context_) Apply(ws_.editController.OnLButtonUp(ws_, context_().ui, LogicalPoint(event)));
    // No capture is left over once the button is up, whatever the controller reported.
    if (HasCapture()) ReleaseMouse();
    event.Skip();
}

void CVelkarineView::OnRightDown(wxMouseEvent& event)
{
    if (context_) Apply(ws_.editController.OnRButtonDown(ws_, LogicalPoint(event)));
    event.Skip();
}

void CVelkarineView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The controller is told so that a drag in progress can end.
    if (context_) Apply(ws_.editController.OnCaptureLost(ws_));
}

void CVelkarineView::OnKeyDown(wxKeyEvent& event)
{
    const int key = KeyNumber(event.GetKeyCode());
    // An unknown key, or no context: the event passes on, and any Alt press is no longer a lone
    // Alt.
    if (key == 0 || !context_) {
        ws_.editController.altAlone = false;  // Alt with another key is no lone Alt
        event.Skip();
        return;
    }
    // A key other than a modifier carries the modifiers' state with it.
    if (key != kKeyShift && key != kKeyControl) {
        Apply(ws_.editController.TakeModifiers(ws_, event.ShiftDown(), event.ControlDown()));
    }
    const EditEffects effects = ws_.editController.OnKeyDown(ws_, context_().ui, key);
    Apply(effects);
    CommandContext ctx = context_();
    ApplyPendingRecordTitle(ctx);  // a key's road (a new line) may leave the title to change
    // The event passes on only when the effects ask for it; otherwise the view has used the key.
    if (effects.skip) event.Skip();
}

void CVelkarineView::OnKeyUp(wxKeyEvent& event)
{
    const int key = KeyNumber(event.GetKeyCode());
    // Keys with no number are not passed to the controller; the event always passes on.
    if (key != 0) Apply(ws_.editController.OnKeyUp(ws_, key));
    event.Skip();
}

}  // namespace velk
