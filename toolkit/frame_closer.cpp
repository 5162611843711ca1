#include "toolkit/frame_closer.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include "platform/termination.h"
#include "toolkit/wx_uihost.h"

namespace velk {

namespace {

// A window's end takes a turn of its loop; the wait asks again soon after.
constexpr int kCloseTurnMs = 50;
// A signal handler may only note the request: it is looked for this often.
constexpr int kTerminationPollMs = 200;

}  // namespace

FrameCloser::FrameCloser(WxUiHost& ui, std::function<void()> close)
    : ui_(ui), close_(std::move(close)), closeTimer_(this), endTimer_(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // One window a turn, innermost first; then the command comes back to its end and the
        // frame goes.
        if (ui_.EndInnermostWindow() || Blocked()) return;
        closeTimer_.Stop();
        close_();
    }, closeTimer_.GetId());
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!TerminationRequested()) return;
        endTimer_.Stop();
        EndSession();
    }, endTimer_.GetId());
    endTimer_.Start(kTerminationPollMs);
}

FrameCloser::~FrameCloser()
{
    closeTimer_.Stop();
    endTimer_.Stop();
}

bool FrameCloser::Blocked() const
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return ui_.WindowOpen() || active == nullptr || active != wxTheApp->GetMainLoop() || active->IsYielding();
}

bool FrameCloser::HoldClose()
{
    if (!Blocked()) {
        closeTimer_.Stop();
        return false;
    }
    if (!closing_) {
        closing_ = true;
        ui_.DismissQuestions();
        ui_.EndInnermostWindow();
        closeTimer_.Start(kCloseTurnMs);
    }
    return true;
}

void FrameCloser::EndSession()
{
    ui_.DismissQuestions();
    close_();
}

}  // namespace velk
