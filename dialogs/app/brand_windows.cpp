/*
 * Builds the About dialog and the start-up frame (start panel or acquisition splash) and the text
 * lines they share; each line comes from Msg in the chosen language. CAboutDlg lays out a banner,
 * the icon, the text and an OK button with sizers and fits itself to them, while CStartPanel draws
 * everything itself in OnPaint. A GiveWay hook, made and registered when the panel is built, hides
 * the panel as any modal dialog is entered; showing it again is left to the caller.
 */
#include "dialogs/app/brand_windows.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/modalhook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "dialogs/app/artwork.h"
#include "platform/language.h"

namespace velk {

namespace {

// Every text shown here passes through this UTF-8 conversion, so the Japanese strings from Msg
// display correctly.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Shared by the About box and the normal start panel; the splash replaces it with its own line.
std::string Subtitle(int language)
{
    return Msg(language, "Shallow-seismic survey workstation", "浅層地震探査ワークステーション");
}

// A panel that paints the banner behind nothing else.
class BannerPanel : public wxPanel {
public:
    // wxBG_STYLE_PAINT declares that the paint handler covers the whole client area, which
    // wxAutoBufferedPaintDC needs, and it stops wx from erasing first.
    BannerPanel(wxWindow* parent, const wxSize& size, const wxColour& accent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, size), accent_(accent)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // Each paint redraws the whole banner over the current client rectangle, so a resized
        // panel is drawn at its new size.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            DrawBanner(dc, GetClientRect(), accent_);
        });
    }

private:
    wxColour accent_;
};

}  // namespace

std::string VersionLine(int language, const BuildInfo& build)
{
    return Msg(language, "Velkarine Version ", "Velkarine バージョン ") + build.version;
}

// The language is ignored: this line is the same in every language.
std::string RightsLine(int /*language*/)
{
    return "Copyright (C) 2026 The Velkarine developers";
}

std::string MakerLine(int language)
{
    return Msg(language, "Made by the Velkarine project", "製作: Velkarine プロジェクト");
}

// ---------------------------------------------------------------------------------------------

CAboutDlg::CAboutDlg(wxWindow* parent, int language, const BuildInfo& build)
    : wxDialog(parent, wxID_ANY, W(Msg(language, "About Velkarine", "バージョン情報")))
{
    SetIcons(ProgramIcons());
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Fixed at 420 by 90 pixels and stretched sideways by wxEXPAND; its width sets a floor on the
    // dialog's width once SetSizerAndFit runs.
    top->Add(new BannerPanel(this, wxSize(420, 90), wxColour(150, 210, 240)), 0, wxEXPAND);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, ProgramBitmap(48)), 0, wxALL, 12);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(this, wxID_ANY, W(VersionLine(language, build)));
    name->SetFont(name->GetFont().Bold());
    lines->Add(name, 0, wxBOTTOM, 4);
    lines->Add(new wxStaticText(this, wxID_ANY, W(Subtitle(language))), 0, wxBOTTOM, 8);
    lines->Add(new wxStaticText(this, wxID_ANY, W(RightsLine(language))), 0, wxBOTTOM, 4);
    lines->Add(new wxStaticText(this, wxID_ANY, W(MakerLine(language))), 0, wxBOTTOM, 4);
    lines->Add(new wxStaticText(this, wxID_ANY,
                                W(Msg(language, "Built ", "ビルド日 ") + build.buildDate)),
               0);
    body->Add(lines, 1, wxTOP | wxRIGHT | wxBOTTOM, 12);
    top->Add(body, 1, wxEXPAND);

    // With the wxID_OK id, wx's default dialog handling closes the dialog with that result, so no
    // handler is bound.
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 12);
    // Sizes the dialog to the sizer's minimum, so longer translated lines widen it.
    SetSizerAndFit(top);
    CentreOnParent();
}

// ---------------------------------------------------------------------------------------------

// Takes the panel down before a modal window shows.
class CStartPanel::GiveWay : public wxModalDialogHook {
public:
    // Registering in the constructor keeps the hook active for the whole life of the panel that
    // owns it.
    explicit GiveWay(CStartPanel& panel) : panel_(panel) { Register(); }

protected:
    // Runs before every modal dialog in the program shows; returning wxID_NONE lets the dialog go
    // ahead.
    int Enter(wxDialog*) override
    {
        if (panel_.IsShown()) panel_.Hide();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    CStartPanel& panel_;
};

// No taskbar entry, kept above other windows, a thin border, 520 by 280 pixels, and centred on the
// screen.
CStartPanel::CStartPanel(Kind kind, int language, const BuildInfo& build)
    : wxFrame(nullptr, wxID_ANY, "Velkarine", wxDefaultPosition, wxSize(520, 280),
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_SIMPLE),
      giveWay_(std::make_unique<GiveWay>(*this)),
      kind_(kind),
      language_(language),
      build_(build)
{
    // A dialog made transient for a window kept above stays under it: dialogs look for another
    // parent (the frame, or none).
    SetExtraStyle(GetExtraStyle() | wxWS_EX_TRANSIENT);
    SetIcons(ProgramIcons());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CStartPanel::OnPaint, this);
    CentreOnScreen();
}

CStartPanel::~CStartPanel() = default;

// The band is the lowest 118 pixels: with a client height of 280 it starts at y 162, with the icon
// at 188, the name at 172 and the three text lines at 208, 230 and 252.
void CStartPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect all = GetClientRect();
    // The splash's warm accent is the only part of the banner that differs from the start panel's.
    const bool splash = kind_ == Kind::AcquisitionSplash;
    DrawBanner(dc, all, splash ? wxColour(255, 200, 120) : wxColour(150, 210, 240));

    // A dark band for the text.
    const wxRect band(0, all.height - 118, all.width, 118);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(10, 22, 40)));
    dc.DrawRectangle(band);
    dc.DrawBitmap(ProgramBitmap(64), 18, band.y + 26, false);

    dc.SetTextForeground(wxColour(240, 244, 248));
    wxFont big = GetFont();
    big.SetPointSize(20);
    big.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(big);
    dc.DrawText("Velkarine", 98, band.y + 10);
    wxFont small = GetFont();
    dc.SetFont(small);
    const std::string subtitle = splash ? Msg(language_, "Data acquisition", "データ収録") : Subtitle(language_);
    dc.DrawText(W(subtitle), 98, band.y + 46);
    dc.DrawText(W(VersionLine(language_, build_)), 98, band.y + 68);
    dc.DrawText(W(RightsLine(language_)), 98, band.y + 90);
}

}  // namespace velk
