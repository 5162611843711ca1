#include "toolkit/wx_uihost.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <set>
#include <system_error>
#include <type_traits>
#include <vector>

#include <dlfcn.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares the base it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "toolkit/ui_script.h"
#include "toolkit/form_dlg.h"
#include "toolkit/progress_dlg.h"
#include "toolkit/two_choice_dlg.h"
#include "platform/file_patterns.h"
#include "platform/language.h"
#include "platform/text_codec.h"

namespace velk {

namespace {

constexpr const char* kWindowAnswer = "window ";
constexpr int kWindowAnswerMilliseconds = 700;

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

}  // namespace

std::string WrapLongWords(const std::string& text, size_t width)
{
    const auto lead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::string out;
    size_t run = 0;                          // characters since the last blank or line break
    size_t slash = std::string::npos;        // where a break after the run's last '/' goes
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\t') {
            out += c;
            run = 0;
            slash = std::string::npos;
            continue;
        }
        if (lead(c)) {
            if (run == width && width > 0) {
                if (slash != std::string::npos && slash < out.size()) {
                    out.insert(slash, 1, '\n');
                    run = static_cast<size_t>(std::count_if(out.begin() + static_cast<std::ptrdiff_t>(slash) + 1,
                                                            out.end(), lead));
                } else {
                    out += '\n';
                    run = 0;
                }
                slash = std::string::npos;
            }
            ++run;
        }
        out += c;
        if (c == '/') slash = out.size();
    }
    return out;
}

std::string KeepNumbersWithUnits(const std::string& text)
{
    static constexpr std::string_view kUnits[] = {"msec", "m/s", "ms", "Hz", "km", "ft", "sec", "m", "s", "%"};
    static constexpr std::string_view kNoBreakSpace = "\u00A0";
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool afterDigit = i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]));
        if (text[i] == ' ' && afterDigit) {
            const std::string_view rest = std::string_view(text).substr(i + 1);
            const bool unit = std::any_of(std::begin(kUnits), std::end(kUnits), [&](std::string_view u) {
                return rest.starts_with(u) && (rest.size() == u.size() || !letter(rest[u.size()]));
            });
            if (unit) {
                out += kNoBreakSpace;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string MessageBoxText(const std::string& text)
{
    // The toolkit shows nothing at all for a text that is not UTF-8: its other bytes as escapes.
    return WrapLongWords(KeepNumbersWithUnits(TextCodec::IsValidUtf8(text) ? text : TextCodec::Shown(text)));
}

FileDialogTexts FileDialogTextsOf(const FileRequest& request, int language)
{
    FileDialogTexts t;
    t.title = Msg(language, request.title.empty() ? "Select a file" : request.title);
    if (request.filters.empty()) t.wildcard = "*";
    for (const FileFilter& f : request.filters) {
        if (!t.wildcard.empty()) t.wildcard += "|";
        t.wildcard += Msg(language, f.description) + "|" + CaseBlindPatterns(f.pattern);
    }
    return t;
}

namespace {

std::optional<MsgResult> ParseResult(const std::string& text)
{
    if (text == "OK" || text == "Ok" || text == "ok") return MsgResult::Ok;
    if (text == "Cancel" || text == "cancel") return MsgResult::Cancel;
    if (text == "Yes" || text == "yes") return MsgResult::Yes;
    if (text == "No" || text == "no") return MsgResult::No;
    return std::nullopt;
}

// Closes the progress window when the sink is dropped.
class ProgressWindow : public ProgressSink {
public:
    explicit ProgressWindow(CProgressDlg* dialog) : dialog_(dialog) {}
    ~ProgressWindow() override { dialog_->Destroy(); }
    void SetRange(int n) override { dialog_->SetRange(n); }
    void StepIt() override { dialog_->StepIt(); }
    void SetText(const std::string& text) override { dialog_->SetText(text); }

private:
    CProgressDlg* dialog_;
};

// The toolkit calls that end a dialog or a popup menu it runs in a loop of its own. The toolkit library is
// loaded with wx; its calls are reached by name, as its development headers are not needed for
// these. A call that is not found is said once on standard error: the dialog then stays open,
// and a scripted run that waits for it to end fails on its time limit with the reason in its
// output.
struct NativeDialogCalls {
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void*, unsigned long);
    using ResponseFn = void (*)(void*, int);
    using PopDownFn = void (*)(void*);
    using ListFn = void* (*)();
    using FlagFn = int (*)(void*);
    using FreeFn = void (*)(void*);
    TypeFn type = nullptr;
    IsAFn isA = nullptr;
    ResponseFn respond = nullptr;
    PopDownFn popDown = nullptr;
    ListFn toplevels = nullptr;
    FlagFn visible = nullptr;
    FlagFn modal = nullptr;
    FreeFn freeList = nullptr;
};

const NativeDialogCalls& NativeCalls()
{
    static const NativeDialogCalls calls = [] {
        NativeDialogCalls c;
        auto find = [](const char* name) {
            void* symbol = ::dlsym(RTLD_DEFAULT, name);
            if (!symbol) std::fprintf(stderr, "Cannot end a native window: the toolkit call %s is not found\n", name);
            return symbol;
        };
        c.type = reinterpret_cast<NativeDialogCalls::TypeFn>(find("gtk_dialog_get_type"));
        c.isA = reinterpret_cast<NativeDialogCalls::IsAFn>(find("g_type_check_instance_is_a"));
        c.respond = reinterpret_cast<NativeDialogCalls::ResponseFn>(find("gtk_dialog_response"));
        c.popDown = reinterpret_cast<NativeDialogCalls::PopDownFn>(find("gtk_menu_popdown"));
        c.toplevels = reinterpret_cast<NativeDialogCalls::ListFn>(find("gtk_window_list_toplevels"));
        c.visible = reinterpret_cast<NativeDialogCalls::FlagFn>(find("gtk_widget_get_visible"));
        c.modal = reinterpret_cast<NativeDialogCalls::FlagFn>(find("gtk_window_get_modal"));
        c.freeList = reinterpret_cast<NativeDialogCalls::FreeFn>(find("g_list_free"));
        return c;
    }();
    return calls;
}

// Ends, as its Cancel would, a modal dialog that the toolkit opened on its own behalf (the print
// dialog runs in the toolkit's loop, outside the windows we know of). False when none is shown.
bool EndToolkitModalDialog()
{
    constexpr int kResponseCancel = -6;
    const NativeDialogCalls& calls = NativeCalls();
    if (!calls.type || !calls.isA || !calls.respond || !calls.toplevels || !calls.visible || !calls.modal ||
        !calls.freeList) {
        return false;
    }
    struct ListNode {
        void* data;
        ListNode* next;
        ListNode* prev;
    };
    void* list = calls.toplevels();
    void* shown = nullptr;
    for (auto* node = static_cast<ListNode*>(list); node; node = node->next) {
        if (node->data && calls.isA(node->data, calls.type()) && calls.visible(node->data) && calls.modal(node->data)) {
            shown = node->data;
        }
    }
    calls.freeList(list);
    if (shown) calls.respond(shown, kResponseCancel);
    return shown != nullptr;
}

// Ends a dialog that the toolkit runs in a loop of its own rather than wx's (the native message
// box) as its Cancel would.
void EndNativeDialog(wxDialog* dialog)
{
    constexpr int kResponseCancel = -6;
    const NativeDialogCalls& calls = NativeCalls();
    if (!calls.type || !calls.isA || !calls.respond) return;
    void* widget = dialog->GetHandle();
    if (widget && calls.isA(widget, calls.type())) {
        calls.respond(widget, kResponseCancel);
    } else if (!EndToolkitModalDialog()) {  // a wx window over a dialog the toolkit made (Print)
        std::fprintf(stderr, "Cannot end the window \"%s\": it is not a dialog of the toolkit\n",
                     static_cast<const char*>(dialog->GetTitle().utf8_str()));
    }
}

// Takes a popup menu down as a click beside it would; its loop then returns.
void PopDownMenu(wxMenu& menu)
{
#ifdef __WXGTK__
    const NativeDialogCalls& calls = NativeCalls();
    if (calls.popDown && menu.m_menu) calls.popDown(menu.m_menu);
#else
    (void)menu;
#endif
}

}  // namespace

// Every modal window in the order it opened (the innermost last), and the refusal of new ones
// once the questions are dismissed.
class WxUiHost::ModalWindows : public wxModalDialogHook {
public:
    explicit ModalWindows(const bool& refuse) : refuse_(refuse) { Register(); }

    std::vector<wxDialog*> open;
    std::set<wxDialog*> ending;  // asked to end, still on the way out

protected:
    int Enter(wxDialog* dialog) override
    {
        if (refuse_) return wxID_CANCEL;
        open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
        ending.erase(dialog);
    }

private:
    const bool& refuse_;
};

WxUiHost::WxUiHost() : modal_(std::make_unique<ModalWindows>(dismissing_)) {}

WxUiHost::~WxUiHost() = default;

bool WxUiHost::WindowOpen() const { return !modal_->open.empty() || popup_ != nullptr; }

wxWindow* WxUiHost::InnermostWindow() const { return modal_->open.empty() ? nullptr : modal_->open.back(); }

bool WxUiHost::EndInnermostWindow()
{
    if (modal_->open.empty()) {
        if (!popup_) return false;
        PopDownMenu(*popup_);
        return true;
    }
    wxDialog* innermost = modal_->open.back();
    if (modal_->ending.insert(innermost).second) {
        // A window in wx's own modal loop ends through it; the others are the toolkit's.
        if (innermost->IsModal()) {
            innermost->EndModal(wxID_CANCEL);
        } else {
            EndNativeDialog(innermost);
        }
    }
    return true;
}

void WxUiHost::PopupMenu(wxWindow& owner, wxMenu& menu, const wxPoint& at)
{
    if (dismissing_ || popup_) return;
    if (script_) std::fprintf(stderr, "[ui-script] popup menu -> (window)\n");
    popup_ = &menu;
    owner.PopupMenu(&menu, at);
    popup_ = nullptr;
}

void WxUiHost::RegisterDialog(const std::string& dialogClass, DialogWindow window)
{
    windows_[dialogClass] = std::move(window);
}

wxWindow* WxUiHost::Parent() const { return parent_ ? parent_() : nullptr; }

namespace {
std::string& ProgramCaptionText()
{
    static std::string caption = "Velkarine";
    return caption;
}
}  // namespace

wxString ProgramCaption() { return W(ProgramCaptionText()); }
void SetProgramCaption(const std::string& name) { ProgramCaptionText() = name; }

std::optional<std::string> WxUiHost::Scripted(const char* kind, const std::string& question, const std::string& caption)
{
    if (!script_) return std::nullopt;
    std::optional<std::string> answer = script_->TakeAnswer();
    std::fprintf(stderr, "[ui-script] %s \"%s\" -> %s%s\n", kind, question.c_str(),
                 answer ? answer->c_str() : "(window)", caption.empty() ? "" : (" [" + caption + "]").c_str());
    return answer;
}

MsgResult WxUiHost::DoMessage(const MessageRequest& request)
{
    if (dismissing_) return DismissResult(request.buttons);
    const wxString caption = request.caption.empty() ? ProgramCaption() : W(request.caption);
    std::optional<std::string> answer = Scripted("message", request.text, caption.utf8_string());
    // "window <answer>": the box is shown as a real window would be, with its own event loop,
    // and closes itself after a moment with the answer.
    const bool inWindow = answer && answer->rfind(kWindowAnswer, 0) == 0;
    if (answer && !inWindow) {
        std::optional<MsgResult> r = ParseResult(*answer);
        return r && IsButtonOf(*r, request.buttons) ? *r : DismissResult(request.buttons);
    }
    long style = 0;
    switch (request.buttons) {
    case MsgButtons::Ok: style = wxOK; break;
    case MsgButtons::OkCancel: style = wxOK | wxCANCEL; break;
    case MsgButtons::YesNo: style = wxYES_NO; break;
    case MsgButtons::YesNoCancel: style = wxYES_NO | wxCANCEL; break;
    }
    switch (request.icon) {
    case MsgIcon::None: style |= wxICON_NONE; break;
    case MsgIcon::Info: style |= wxICON_INFORMATION; break;
    case MsgIcon::Warning: style |= wxICON_WARNING; break;
    case MsgIcon::Error: style |= wxICON_ERROR; break;
    case MsgIcon::Question: style |= wxICON_QUESTION; break;
    }
    if (request.defaultNo) {
        if (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel) style |= wxNO_DEFAULT;
        if (request.buttons == MsgButtons::OkCancel) style |= wxCANCEL_DEFAULT;
    }
    // "window <answer>": the box stays open a moment, then closes with the scripted answer.
    const auto inWindowAnswer = [&](wxDialog& box) {
        std::optional<MsgResult> r = ParseResult(answer->substr(std::string_view(kWindowAnswer).size()));
        const MsgResult result = r && IsButtonOf(*r, request.buttons) ? *r : DismissResult(request.buttons);
        wxTimer close;
        close.Bind(wxEVT_TIMER, [this, &box, &close](wxTimerEvent&) {
            // A window opened over the box (a question nested in it) is answered first: the
            // box's loop can only end once it runs again.
            const bool covered = modal_->open.empty() || modal_->open.back() != &box;
            if (covered || (windowAnswerHold_ && windowAnswerHold_())) {
                close.StartOnce(kWindowAnswerMilliseconds);
                return;
            }
            if (box.IsModal()) box.EndModal(wxID_CANCEL);
        });
        close.StartOnce(kWindowAnswerMilliseconds);
        ++windowAnswers_;
        box.ShowModal();
        --windowAnswers_;
        return dismissing_ ? DismissResult(request.buttons) : result;
    };
    // A question whose Yes replaces or deletes data is the program's own box: the whole question
    // wrapped, and the focus on No, whatever the desktop's message box would do with Return.
    if (request.defaultNo && (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::OkCancel)) {
        const int lang = Language();
        const bool yesNo = request.buttons == MsgButtons::YesNo;
        CTwoChoiceDlg question(Parent(), W(KeepNumbersWithUnits(request.text)), 2, W(yesNo ? Msg(lang, "Yes", "はい") : std::string("OK")),
                               W(yesNo ? Msg(lang, "No", "いいえ") : Msg(lang, "Cancel", "キャンセル")));
        if (!request.caption.empty()) question.SetTitle(caption);
        if (inWindow) return inWindowAnswer(question);
        const int choice = question.Ask();
        if (dismissing_ || choice != 1) return DismissResult(request.buttons);
        return yesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    const auto labelled = [this](wxMessageDialogBase& box) {
        const int lang = Language();
        const wxString cancel = W(Msg(lang, "Cancel", "キャンセル"));
        box.SetOKCancelLabels("OK", cancel);
        box.SetYesNoCancelLabels(W(Msg(lang, "Yes", "はい")), W(Msg(lang, "No", "いいえ")), cancel);
    };
    wxWindow* const parent = Parent();
    int answered = wxID_CANCEL;
    if (inWindow || !parent) {
        // The generic box looks up an icon for every icon flag and has none for wxICON_NONE:
        // without an icon flag it shows none. Without a parent (the frame is minimised) it is
        // centred on the work area, where the desktop's box would go to a free corner, partly
        // below the screen's edge.
        wxGenericMessageDialog box(parent, W(MessageBoxText(request.text)), caption, style & ~wxICON_NONE);
        if (inWindow) return inWindowAnswer(box);
        labelled(box);
        answered = box.ShowModal();
    } else {
        wxMessageDialog box(parent, W(MessageBoxText(request.text)), caption, style);
        labelled(box);
        answered = box.ShowModal();
    }
    if (dismissing_) return DismissResult(request.buttons);  // ended by the program's close
    switch (answered) {
    case wxID_OK: return MsgResult::Ok;
    case wxID_YES: return MsgResult::Yes;
    case wxID_NO: return MsgResult::No;
    case wxID_CANCEL: return MsgResult::Cancel;
    default: return DismissResult(request.buttons);
    }
}

int WxUiHost::DoTwoChoice(const TwoChoiceRequest& request)
{
    if (dismissing_) return request.defaultChoice;
    if (auto answer = Scripted("two-choice", request.message)) {
        if (*answer == "2" || *answer == request.second) return 2;
        return 1;
    }
    CTwoChoiceDlg dlg(Parent(), W(MessageBoxText(request.message)), request.defaultChoice, W(request.first),
                      W(request.second));
    return dlg.Ask();
}

std::optional<std::string> WxUiHost::DoOpenFile(const FileRequest& request)
{
    if (dismissing_) return std::nullopt;
    if (auto answer = Scripted("open-file", request.title)) {
        if (*answer == "Cancel") return std::nullopt;
        return answer;
    }
    const FileDialogTexts texts = FileDialogTextsOf(request, Language());
    wxFileDialog dlg(Parent(), W(texts.title), W(request.initialFolder), W(request.initialName), W(texts.wildcard),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return dlg.GetPath().utf8_string();
}

std::vector<std::string> WxUiHost::DoOpenFiles(const FileRequest& request)
{
    if (dismissing_) return {};
    if (auto answer = Scripted("open-files", request.title)) {
        if (*answer == "Cancel") return {};
        return {*answer};
    }
    const FileDialogTexts texts = FileDialogTextsOf(request, Language());
    wxFileDialog dlg(Parent(), W(texts.title), W(request.initialFolder), W(request.initialName), W(texts.wildcard),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dlg.ShowModal() != wxID_OK) return {};
    wxArrayString paths;
    dlg.GetPaths(paths);
    std::vector<std::string> out;
    for (const wxString& p : paths) out.push_back(p.utf8_string());
    return out;
}

std::optional<std::string> WxUiHost::DoSaveFile(const FileRequest& request)
{
    if (dismissing_) return std::nullopt;
    if (auto answer = Scripted("save-file", request.title)) {
        if (*answer == "Cancel") return std::nullopt;
        return answer;
    }
    // A pattern such as "*.dat" is not a name to preset.
    const bool pattern = request.initialName.find_first_of("*?") != std::string::npos;
    // No overwrite prompt of the toolkit's (it opens with the focus on Replace): SaveFile asks.
    const long style = wxFD_SAVE;
    const FileDialogTexts texts = FileDialogTextsOf(request, Language());
    wxFileDialog dlg(Parent(), W(texts.title), W(request.initialFolder), pattern ? wxString() : W(request.initialName),
                     W(texts.wildcard), style);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    wxFileName name(dlg.GetPath());
    if (!request.defaultExtension.empty() && !name.HasExt()) name.SetExt(W(request.defaultExtension));
    return name.GetFullPath().utf8_string();
}

namespace {

// The folder chooser completes a typed name as it is typed (the completion is the selected end
// of its location field), and Return on a name with sub-folders goes into the folder, where the
// next Return takes the completed sub-folder or a name that does not exist. Return in the field
// takes the folder as typed instead, when it exists: the typed text without the completion,
// relative to the folder on show. Anything else goes on as the chooser would. The field is made
// when it is first needed, so it is found when it takes the focus. The toolkit's calls are
// reached by name, as NativeDialogCalls are.
class TypedFolder {
public:
    explicit TypedFolder(wxDirDialog& dialog) : dialog_(dialog.GetHandle())
    {
        if (!calls_.connect || !dialog_) return;
        focusHandler_ = calls_.connect(dialog_, "set-focus", reinterpret_cast<void*>(&TypedFolder::OnFocus), this,
                                       nullptr, 0);
    }
    // The field goes with the dialog, which is destroyed right after this (no event between).
    ~TypedFolder()
    {
        if (focusHandler_ != 0) calls_.disconnect(dialog_, focusHandler_);
    }
    TypedFolder(const TypedFolder&) = delete;
    TypedFolder& operator=(const TypedFolder&) = delete;

    // The folder Return took in the location field; empty when the chooser chose.
    const std::string& Path() const { return path_; }

private:
    struct Calls {
        unsigned long (*connect)(void*, const char*, void*, void*, void*, int) = nullptr;
        void (*disconnect)(void*, unsigned long) = nullptr;
        int (*keyval)(const void*, unsigned*) = nullptr;
        unsigned long (*typeFromName)(const char*) = nullptr;
        int (*isA)(void*, unsigned long) = nullptr;
        const char* (*text)(void*) = nullptr;
        int (*selection)(void*, int*, int*) = nullptr;
        char* (*currentFolder)(void*) = nullptr;
        void (*freeText)(void*) = nullptr;
        void (*respond)(void*, int) = nullptr;
        bool Ok() const
        {
            return connect && disconnect && keyval && typeFromName && isA && text && selection && currentFolder &&
                   freeText && respond;
        }
    };
    static Calls Find()
    {
        Calls c;
        auto find = [](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(RTLD_DEFAULT, name));
        };
        find(c.connect, "g_signal_connect_data");
        find(c.disconnect, "g_signal_handler_disconnect");
        find(c.keyval, "gdk_event_get_keyval");
        find(c.typeFromName, "g_type_from_name");
        find(c.isA, "g_type_check_instance_is_a");
        find(c.text, "gtk_entry_get_text");
        find(c.selection, "gtk_editable_get_selection_bounds");
        find(c.currentFolder, "gtk_file_chooser_get_current_folder");
        find(c.freeText, "g_free");
        find(c.respond, "gtk_dialog_response");
        if (!c.Ok()) c.connect = nullptr;
        return c;
    }

    static void OnFocus(void*, void* widget, TypedFolder* self)
    {
        const unsigned long type = calls_.typeFromName("GtkFileChooserEntry");
        if (!widget || type == 0 || !calls_.isA(widget, type) || self->fields_.contains(widget)) return;
        self->fields_.insert(widget);
        calls_.connect(widget, "key-press-event", reinterpret_cast<void*>(&TypedFolder::OnKey), self, nullptr, 0);
    }

    static int OnKey(void* field, const void* event, TypedFolder* self)
    {
        constexpr unsigned kReturn = 0xff0d, kKeypadEnter = 0xff8d, kIsoEnter = 0xfe34;
        constexpr int kResponseAccept = -3;
        unsigned key = 0;
        if (!calls_.keyval(event, &key) || (key != kReturn && key != kKeypadEnter && key != kIsoEnter)) return 0;
        std::string typed = calls_.text(field) ? calls_.text(field) : "";
        int start = 0, end = 0;
        if (calls_.selection(field, &start, &end) && start < end) {
            // The completion is the selected end of the text (offsets in characters).
            const wxString whole = wxString::FromUTF8(typed);
            if (static_cast<size_t>(end) == whole.length()) typed = whole.Left(static_cast<size_t>(start)).utf8_string();
        }
        if (typed.empty()) return 0;
        std::filesystem::path path(typed);
        if (typed[0] == '~') path = wxGetHomeDir().utf8_string() + typed.substr(1);
        if (path.is_relative()) {
            char* shown = calls_.currentFolder(self->dialog_);
            if (!shown) return 0;
            path = std::filesystem::path(shown) / path;
            calls_.freeText(shown);
        }
        std::error_code ec;
        if (!std::filesystem::is_directory(path, ec)) return 0;
        std::string taken = path.lexically_normal().string();
        while (taken.size() > 1 && taken.back() == '/') taken.pop_back();
        self->path_ = taken;
        calls_.respond(self->dialog_, kResponseAccept);
        return 1;
    }

    static inline const Calls calls_ = Find();
    void* dialog_;
    unsigned long focusHandler_ = 0;
    std::set<void*> fields_;
    std::string path_;
};

}  // namespace

std::optional<std::string> WxUiHost::DoBrowseFolder(const FolderRequest& request)
{
    if (dismissing_) return std::nullopt;
    if (auto answer = Scripted("folder", request.title)) {
        if (*answer == "Cancel") return std::nullopt;
        return answer;
    }
    // The chooser opens on a folder, never on the toolkit's list of recent places (where its
    // Open button stays greyed out and a typed path leads nowhere).
    const wxString start = !request.initialFolder.empty() && wxDirExists(W(request.initialFolder))
                               ? W(request.initialFolder)
                               : wxGetCwd();
    wxDirDialog dlg(Parent(), W(request.title), start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    const TypedFolder typed(dlg);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return typed.Path().empty() ? dlg.GetPath().utf8_string() : typed.Path();
}

std::unique_ptr<ProgressSink> WxUiHost::DoBeginProgress(const std::string& caption)
{
    const wxString title = caption.empty() ? ProgressCaption(Language()) : W(caption);
    return std::make_unique<ProgressWindow>(new CProgressDlg(Parent(), title));
}

bool WxUiHost::DoRunDialog(DialogRequest& request)
{
    if (dismissing_) return false;
    if (auto answer = Scripted("dialog", request.DialogClass())) {
        // "OK with <field>=<value>, <field>=<value>": the fields set as a user would type them.
        constexpr std::string_view kWith = "OK with ";
        if (answer->rfind(kWith, 0) == 0) {
            std::string_view rest = std::string_view(*answer).substr(kWith.size());
            while (!rest.empty()) {
                const size_t comma = rest.find(", ");
                const std::string_view item = rest.substr(0, comma);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
                const size_t eq = item.find('=');
                const std::string error = eq == std::string_view::npos
                                              ? "no '=' in \"" + std::string(item) + "\""
                                              : request.SetFromText(item.substr(0, eq), item.substr(eq + 1));
                if (!error.empty()) {
                    std::fprintf(stderr, "[ui-script] dialog %s: %s\n", request.DialogClass().c_str(), error.c_str());
                    return false;
                }
            }
            return request.Check().empty();
        }
        return *answer != "Cancel" && request.Check().empty();
    }
    if (const auto it = windows_.find(request.DialogClass()); it != windows_.end()) {
        return it->second(Parent(), request, Language());
    }
    CFormDlg dlg(Parent(), request, Language());
    return dlg.ShowModal() == wxID_OK;
}

}  // namespace velk
