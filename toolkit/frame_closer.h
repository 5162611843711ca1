#pragma once
// The close of a program's main window, shared by both programs. A close may arrive while
// windows are open over the frame or a command runs in a nested event loop (a window manager's
// close, a log-out, a close over a dialog, a popup menu or a question): destroying the frame
// then would delete the open windows and the data under the code that waits on them. The open
// windows end as cancelled, innermost first, further questions are answered as dismissed, and
// the frame closes once none is left. The system's request to end (SIGTERM, which the program
// notes with WatchTerminationRequests at its start, or the toolkit's end-of-session event)
// takes the same road without questions.

#include <functional>

#include <wx/event.h>
#include <wx/timer.h>

namespace velk {

class WxUiHost;

class FrameCloser : public wxEvtHandler {
public:
    // `close` closes the frame without a veto; it is called once the way is clear, or at the
    // end of the session.
    FrameCloser(WxUiHost& ui, std::function<void()> close);
    ~FrameCloser() override;
    FrameCloser(const FrameCloser&) = delete;
    FrameCloser& operator=(const FrameCloser&) = delete;

    // A modal window or popup menu is open, or a loop other than the main one runs (a command
    // is on the stack, or the toolkit is yielding).
    bool Blocked() const;
    // Asked by the frame's close handler. True while the close must wait (veto the event if it
    // can be vetoed): the first such call ends the innermost window, dismisses every further
    // question and starts the wait. False when the close may go ahead; the wait is then over.
    bool HoldClose();
    // The close has been decided and waits for the windows (further closes ask nothing).
    bool Closing() const { return closing_; }
    // The system asks the program to end: every question is answered as dismissed and the
    // frame closes.
    void EndSession();

private:
    WxUiHost& ui_;
    std::function<void()> close_;
    bool closing_ = false;
    wxTimer closeTimer_;  // one window a turn while the close waits
    wxTimer endTimer_;    // looks for a termination request the signal handler noted
};

}  // namespace velk
