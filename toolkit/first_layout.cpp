#include "toolkit/first_layout.h"

#include <dlfcn.h>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <memory>

namespace velk {

namespace {

// Below this the frame is in the toolkit's passing layout, not at a size a user gives it.
constexpr int kUsableSize = 100;

bool Usable(const wxSize& size) { return size.x >= kUsableSize && size.y >= kUsableSize; }

// The least width the toolkit lays `w` out at (0 when unknown). Reached by name, as the
// toolkit's other calls are.
int LeastWidth(wxWindow* w)
{
    using WidthFn = void (*)(void*, int*, int*);
    static const auto width = reinterpret_cast<WidthFn>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    int least = 0, natural = 0;
    if (width && w->GetHandle()) width(w->GetHandle(), &least, &natural);
    return least;
}

}  // namespace

void KeepLayoutUntilSized(wxFrame& frame)
{
    wxToolBar* bar = frame.GetToolBar();
    wxMenuBar* menus = frame.GetMenuBar();
    const bool barShown = bar && bar->IsShown(), menusShown = menus && menus->IsShown();
    // A frame narrower than its bars (the Japanese menu bar) would have them laid out below
    // their own width once they show: it opens that wide (within the screen's work area) and
    // never gets narrower. Measured while the bars are shown: the toolkit gives a hidden one
    // no width.
    const int wanted = std::max(barShown ? LeastWidth(bar) : 0, menusShown ? LeastWidth(menus) : 0);
    const wxSize client = frame.GetClientSize();
    const int display = wxDisplay::GetFromWindow(&frame);
    const int room = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().width -
                     (frame.GetSize().x - client.x);
    if (client.x < std::min(wanted, room)) {
        frame.SetMinClientSize(wxSize(std::min(wanted, room), -1));
        frame.SetClientSize(std::min(wanted, room), client.y);
    }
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
