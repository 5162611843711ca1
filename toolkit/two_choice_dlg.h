#pragma once
// CTwoChoiceDlg: a question with two buttons whose labels are given at run time, titled with
// the program's name. The first button answers 1, the second 2. Left moves the focus to the
// first button and makes 1 the choice, Right does the same for the second button and 2; Enter
// answers the focused button's choice; Escape and the close box answer 2. The default choice
// has the focus when the dialog opens. The question is shown whole, wrapped to the width of
// about sixty characters of the dialog's font.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <functional>

namespace velk {

// Breaks `text` into lines no wider than `width`, as `measure` gives the width of a line: at the
// spaces between words, and between any two characters of a script written without spaces
// (Japanese), where a closing mark stays with the character before it. A word wider than
// `width` (a path) is broken between its characters. The text's own line breaks are kept.
wxString WrapToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

class CTwoChoiceDlg : public wxDialog {
public:
    CTwoChoiceDlg(wxWindow* parent, const wxString& message, int defaultChoice,
                  const wxString& first, const wxString& second);

    // Shows the dialog modally; returns 1 or 2.
    int Ask();
    int Choice() const { return choice_; }

    // The key handling, callable directly (the tests drive it without a keyboard).
    // Returns true when the key was one of the dialog's own.
    bool HandleKey(int keyCode);

    wxButton* FirstButton() const { return first_; }
    wxButton* SecondButton() const { return second_; }
    wxStaticText* Text() const { return text_; }

private:
    void OnCharHook(wxKeyEvent& event);
    void Finish(int choice);

    wxStaticText* text_ = nullptr;
    wxButton* first_ = nullptr;
    wxButton* second_ = nullptr;
    int choice_ = 1;
};

}  // namespace velk
