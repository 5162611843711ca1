#include "toolkit/first_layout.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <memory>

namespace velk {

namespace {

// Below this the frame is in the toolkit's passing layout, not at a size a user gives it.
constexpr int kUsableSize = 100;

bool Usable(const wxSize& size) { return size.x >= kUsableSize && size.y >= kUsableSize; }

}  // namespace

void KeepLayoutUntilSized(wxFrame& frame)
{
    wxToolBar* bar = frame.GetToolBar();
    wxMenuBar* menus = frame.GetMenuBar();
    const bool barShown = bar && bar->IsShown(), menusShown = menus && menus->IsShown();
    if (barShown) bar->Hide();
    if (menusShown) menus->Hide();
    auto shown = std::make_shared<bool>(false);
    frame.Bind(wxEVT_SHOW, [shown](wxShowEvent& e) {
        *shown = e.IsShown();
        e.Skip();
    });
    // Bound last, so called first: a passing size goes no further (no layout, no stored size).
    frame.Bind(wxEVT_SIZE, [](wxSizeEvent& e) {
        if (Usable(e.GetSize())) e.Skip();
    });
    if (!barShown && !menusShown) return;
    // After the size event that made it usable, not in it: the bars then take their heights.
    auto waiting = std::make_shared<bool>(true);
    frame.Bind(wxEVT_IDLE, [&frame, bar, menus, barShown, menusShown, shown, waiting](wxIdleEvent& e) {
        e.Skip();
        if (!*waiting || !*shown || frame.IsIconized() || !Usable(frame.GetSize())) return;
        *waiting = false;
        if (barShown && frame.GetToolBar() == bar) bar->Show();
        if (menusShown && frame.GetMenuBar() == menus) menus->Show();
        frame.SendSizeEvent();
    });
}

}  // namespace velk
