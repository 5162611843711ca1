#include "toolkit/two_choice_dlg.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "toolkit/wx_uihost.h"

namespace velk {

namespace {

// Characters of a script written without spaces: a line may break before any of them.
bool BreaksAnywhere(wxUniChar c)
{
    const auto u = static_cast<unsigned long>(c.GetValue());
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Marks that never begin a line: they stay with the character before them.
bool Closing(wxUniChar c)
{
    static const wxString marks = wxString::FromUTF8("、。，．・：；？！）」』】〉》ーぁぃぅぇぉっゃゅょァィゥェォッャュョ.,:;?!)]}");
    return marks.Find(c) != wxNOT_FOUND;
}

// The pieces a line is built of: a word with the spaces after it, or one character of a script
// without spaces with the closing marks after it.
std::vector<wxString> Pieces(const wxString& paragraph)
{
    std::vector<wxString> pieces;
    wxString piece;
    auto flush = [&] {
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
    };
    for (size_t i = 0; i < paragraph.length(); ++i) {
        const wxUniChar c = paragraph[i];
        if (c == ' ' || Closing(c)) {
            piece += c;  // a closing mark stays even with the word before a space: "trace ?"
        } else if (piece.empty() || piece.Last() == ' ' || BreaksAnywhere(c) || BreaksAnywhere(piece.Last())) {
            flush();
            piece += c;
        } else {
            piece += c;
        }
    }
    flush();
    return pieces;
}

}  // namespace

wxString WrapToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure)
{
    wxString out;
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += '\n';
        wxString line;
        auto fits = [&](const wxString& s) {
            wxString t = s;
            return measure(t.Trim(true)) <= width;
        };
        auto endLine = [&] {
            out += line.Trim(true) + '\n';
            line.clear();
        };
        for (const wxString& piece : Pieces(paragraphs[p])) {
            if (fits(line + piece)) {
                line += piece;
                continue;
            }
            if (!line.empty()) endLine();
            // A piece wider than a line goes character by character.
            for (size_t i = 0; i < piece.length(); ++i) {
                const wxString one(piece[i]);
                if (!line.empty() && !fits(line + one)) endLine();
                line += one;
            }
        }
        out += line.Trim(true);
    }
    return out;
}

CTwoChoiceDlg::CTwoChoiceDlg(wxWindow* parent, const wxString& message, int defaultChoice,
                             const wxString& first, const wxString& second)
    : wxDialog(parent, wxID_ANY, ProgramCaption(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      choice_(defaultChoice == 2 ? 2 : 1)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // About sixty characters to a line, never narrower than the buttons nor wider than the screen.
    const int screen = wxGetDisplaySize().GetWidth();
    const int width = std::clamp(60 * GetCharWidth(), 300, std::max(300, screen - 120));
    text_ = new wxStaticText(this, wxID_ANY, wxString());
    const wxString wrapped = WrapToWidth(message, width, [this](const wxString& line) {
        return text_->GetTextExtent(line).GetWidth();
    });
    text_->SetLabelText(wrapped);
    top->Add(text_, 1, wxEXPAND | wxALL, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    first_ = new wxButton(this, wxID_OK, first);
    second_ = new wxButton(this, wxID_CANCEL, second);
    buttons->Add(first_, 0, wxRIGHT, 8);
    buttons->Add(second_, 0);
    top->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    CentreOnScreen();

    first_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(1); });
    second_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(2); });
    Bind(wxEVT_CHAR_HOOK, &CTwoChoiceDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(2); });

    (choice_ == 1 ? first_ : second_)->SetDefault();
    (choice_ == 1 ? first_ : second_)->SetFocus();
}

int CTwoChoiceDlg::Ask()
{
    ShowModal();
    return choice_;
}

void CTwoChoiceDlg::Finish(int choice)
{
    choice_ = choice;
    if (IsModal()) EndModal(choice == 1 ? wxID_OK : wxID_CANCEL);
}

bool CTwoChoiceDlg::HandleKey(int keyCode)
{
    switch (keyCode) {
    case WXK_LEFT:
        first_->SetFocus();
        first_->SetDefault();
        choice_ = 1;
        return true;
    case WXK_RIGHT:
        second_->SetFocus();
        second_->SetDefault();
        choice_ = 2;
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        const wxWindow* focus = FindFocus();
        Finish(focus == first_ ? 1 : focus == second_ ? 2 : choice_);
        return true;
    }
    case WXK_ESCAPE:
        Finish(2);
        return true;
    default:
        return false;
    }
}

void CTwoChoiceDlg::OnCharHook(wxKeyEvent& event)
{
    if (!HandleKey(event.GetKeyCode())) event.Skip();
}

}  // namespace velk
