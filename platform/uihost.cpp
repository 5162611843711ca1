/*
 * Implements the user-interface layer that core commands go through: message-box helpers, a
 * progress sink that only records, an editable model of a parameter dialog, and the public UiHost
 * calls that wrap the protected Do... hooks. A DialogRequest holds DialogFields, and each field
 * keeps a typed edited copy (value_) of one member of the caller's struct. RunDialog calls Load to
 * fill every copy, lets the implementation change the copies through SetFromText or the typed
 * setters, and then runs Check. It calls Commit only when both steps succeed. Every setter
 * validates through CheckValue and keeps the old value when it refuses. RecordingProgress writes
 * into a shared ProgressRecord, so the record can still be read after the sink is destroyed.
 */
#include "platform/uihost.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <unistd.h>
#include <utility>

#include "platform/language.h"
#include "platform/numtext.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// Message boxes

bool IsButtonOf(MsgResult result, MsgButtons buttons) {
    // Each case lists the buttons the box shows, so an answer such as Yes to an OK box is reported
    // as not belonging to it.
    switch (buttons) {
        case MsgButtons::Ok: return result == MsgResult::Ok;
        case MsgButtons::OkCancel: return result == MsgResult::Ok || result == MsgResult::Cancel;
        case MsgButtons::YesNo: return result == MsgResult::Yes || result == MsgResult::No;
        case MsgButtons::YesNoCancel:
            return result == MsgResult::Yes || result == MsgResult::No || result == MsgResult::Cancel;
    }
    // Reached only by a value cast into MsgButtons that is none of its named enumerators.
    return false;
}

MsgResult DismissResult(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        // A Yes/No box has no Cancel button, so No is the answer that leaves things as they are.
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

const char* ToString(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return "OK";
        case MsgButtons::OkCancel: return "OK/Cancel";
        case MsgButtons::YesNo: return "Yes/No";
        case MsgButtons::YesNoCancel: return "Yes/No/Cancel";
    }
    return "?";
}

const char* ToString(MsgResult result) {
    switch (result) {
        case MsgResult::Ok: return "OK";
        case MsgResult::Cancel: return "Cancel";
        case MsgResult::Yes: return "Yes";
        case MsgResult::No: return "No";
    }
    return "?";
}

const char* ToString(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return "none";
        case MsgIcon::Info: return "info";
        case MsgIcon::Warning: return "warning";
        case MsgIcon::Error: return "error";
        case MsgIcon::Question: return "question";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Progress

const std::string& ProgressRecord::Text() const {
    // A function-local static gives the returned reference a lifetime that does not depend on any
    // record, so it stays valid when no SetText has happened.
    static const std::string empty;
    return texts.empty() ? empty : texts.back();
}

RecordingProgress::RecordingProgress(std::string caption)
    : record_(std::make_shared<ProgressRecord>()) {
    record_->caption = std::move(caption);
}

RecordingProgress::RecordingProgress(std::shared_ptr<ProgressRecord> record) : record_(std::move(record)) {
    // Replacing a null record keeps record_ non-null, which every other member relies on because
    // they dereference it without a check.
    if (!record_) record_ = std::make_shared<ProgressRecord>();
}

// The record may outlive the sink through Shared(), and this flag is how a later reader learns
// that the window was closed.
RecordingProgress::~RecordingProgress() { record_->closed = true; }

void RecordingProgress::SetRange(int n) {
    // A negative range is clamped to 0, and the position is pulled down to stay within 0..range;
    // for example, position 7 followed by SetRange(5) leaves position 5.
    record_->range = n < 0 ? 0 : n;
    if (record_->position > record_->range) record_->position = record_->range;
}

void RecordingProgress::StepIt() {
    // Steps counts every call, while the position stops at the range: with range 3, four StepIt
    // calls leave position 3 and steps 4.
    ++record_->steps;
    if (record_->position < record_->range) ++record_->position;
}

void RecordingProgress::SetText(const std::string& text) { record_->texts.push_back(text); }

// ---------------------------------------------------------------------------------------------
// Dialog fields

namespace {

// Code points of UTF-8 text (bytes that do not continue a sequence).
size_t CharCount(std::string_view s) {
    // Counts every byte that is not a 10xxxxxx continuation byte, so "é" (two bytes) counts as 1.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Trimmed(std::string_view s) {
    // Strips only space, tab, CR and LF from both ends. Only the Bool text parser uses it.
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

std::string FormatLimit(FieldType type, double v) {
    switch (type) {
        // An Int limit is stored as a double made from an int, so the cast returns it exactly.
        case FieldType::Int: return FormatC("%d", static_cast<int>(v));
        // Limits are printed with the same precision that Text uses for values of the same type,
        // so the limit in the message matches what an edit box shows.
        case FieldType::Float: return FormatC("%.*g", FLT_DIG, v);
        default: return FormatC("%.*g", DBL_DIG, v);
    }
}

// Called only after a limit was broken, so at least one of min and max is set. For example, an Int
// with limits 1 and 100 gives "Please enter an integer between 1 and 100."
std::string RangeError(FieldType type, const std::optional<double>& min, const std::optional<double>& max) {
    const char* what = type == FieldType::Int ? "an integer" : "a number";
    if (min && max)
        return std::string("Please enter ") + what + " between " + FormatLimit(type, *min) + " and " +
               FormatLimit(type, *max) + ".";
    if (min) return std::string("Please enter ") + what + " not less than " + FormatLimit(type, *min) + ".";
    // Reached with only a maximum set.
    return std::string("Please enter ") + what + " not greater than " + FormatLimit(type, *max) + ".";
}

}  // namespace

const char* ToString(FieldType type) {
    switch (type) {
        case FieldType::Int: return "int";
        case FieldType::Float: return "float";
        case FieldType::Double: return "double";
        case FieldType::Bool: return "bool";
        case FieldType::String: return "string";
        case FieldType::Choice: return "choice";
    }
    return "?";
}

DialogField::DialogField(std::string name, FieldType type, Target target)
    : name_(std::move(name)), type_(type), target_(target) {
    // Loading right away means value_ always holds the alternative that matches type_. std::get
    // throws std::bad_variant_access if the target's pointer type does not suit the type, and the
    // builders pair them correctly.
    Load();
}

DialogField& DialogField::Label(std::string text) {
    label_ = std::move(text);
    return *this;
}

DialogField& DialogField::Unit(std::string text) {
    unit_ = std::move(text);
    return *this;
}

DialogField& DialogField::Focus(bool on) {
    focus_ = on;
    return *this;
}

DialogField& DialogField::LimitsOnOk(bool on) {
    limitsOnOk_ = on;
    return *this;
}

DialogField& DialogField::ReadOnly(bool on) {
    readOnly_ = on;
    return *this;
}

void DialogField::Load() {
    switch (type_) {
        case FieldType::Int:
        // Choice and Int both store an int. A Bool may be backed by bool* or by int*, where any
        // nonzero int reads as true.
        case FieldType::Choice: value_ = *std::get<int*>(target_); break;
        case FieldType::Float: value_ = *std::get<float*>(target_); break;
        case FieldType::Double: value_ = *std::get<double*>(target_); break;
        case FieldType::Bool:
            if (auto* b = std::get_if<bool*>(&target_))
                value_ = **b;
            else
                value_ = *std::get<int*>(target_) != 0;
            break;
        case FieldType::String: value_ = *std::get<std::string*>(target_); break;
    }
}

void DialogField::Commit() const {
    switch (type_) {
        case FieldType::Int:
        case FieldType::Choice: *std::get<int*>(target_) = std::get<int>(value_); break;
        case FieldType::Float: *std::get<float*>(target_) = std::get<float>(value_); break;
        case FieldType::Double: *std::get<double*>(target_) = std::get<double>(value_); break;
        case FieldType::Bool:
            if (auto* b = std::get_if<bool*>(&target_))
                **b = std::get<bool>(value_);
            else
                *std::get<int*>(target_) = std::get<bool>(value_) ? 1 : 0;
            break;
        case FieldType::String: *std::get<std::string*>(target_) = std::get<std::string>(value_); break;
    }
}

std::string DialogField::Text() const {
    switch (type_) {
        case FieldType::Int: return FormatC("%d", std::get<int>(value_));
        case FieldType::Float: return FormatC("%.*g", FLT_DIG, static_cast<double>(std::get<float>(value_)));
        case FieldType::Double: return FormatC("%.*g", DBL_DIG, std::get<double>(value_));
        case FieldType::Bool: return std::get<bool>(value_) ? "1" : "0";
        case FieldType::String: return std::get<std::string>(value_);
        case FieldType::Choice: {
            int i = std::get<int>(value_);
            // A choice index of -1 (none chosen), or any other index outside the labels, shows as
            // empty text.
            return i >= 0 && static_cast<size_t>(i) < choices_.size() ? choices_[i] : std::string();
        }
    }
    return {};
}

std::string DialogField::CheckValue(const Value& v, bool withLimits) const {
    switch (type_) {
        case FieldType::Int:
        case FieldType::Float:
        case FieldType::Double: {
            // All three number types are widened to double, so one comparison with min_ and max_
            // serves them all.
            double x = type_ == FieldType::Int     ? std::get<int>(v)
                       : type_ == FieldType::Float ? static_cast<double>(std::get<float>(v))
                                                   : std::get<double>(v);
            // NaN compares false against both limits and would pass the range test, so non-finite
            // values are refused first. An int is always finite.
            if (!std::isfinite(x)) return type_ == FieldType::Int ? "Please enter an integer." : "Please enter a number.";
            // withLimits is false only for edits to a LimitsOnOk field. Those limits are checked
            // later through Check.
            if (withLimits && ((min_ && x < *min_) || (max_ && x > *max_))) return RangeError(type_, min_, max_);
            return {};
        }
        case FieldType::String:
            // The length is counted in code points, not bytes, and a maxLength_ of 0 means no
            // limit.
            if (maxLength_ > 0 && CharCount(std::get<std::string>(v)) > maxLength_)
                return FormatC("Please enter no more than %zu characters.", maxLength_);
            return {};
        case FieldType::Choice: {
            int i = std::get<int>(v);
            // -1 is accepted as "none chosen".
            if (i < -1 || i >= static_cast<int>(choices_.size())) return "Please choose one of the offered items.";
            return {};
        }
        case FieldType::Bool: return {};
    }
    return {};
}

// Always applies the limits, whatever limitsOnOk_ says, so a LimitsOnOk field is still checked
// before OK.
std::string DialogField::Check() const { return CheckValue(value_); }

std::string DialogField::Assign(Value v) {
    std::string error = CheckValue(v, !limitsOnOk_);
    // value_ changes only when the check passes, so a refused value leaves the previous edit in
    // place.
    if (error.empty()) value_ = std::move(v);
    return error;
}

std::string DialogField::SetFromText(std::string_view text) {
    switch (type_) {
        case FieldType::Int: {
            auto v = ParseInt(text);
            if (!v) return "Please enter an integer.";
            return Assign(static_cast<int>(*v));
        }
        case FieldType::Float: {
            auto v = ParseFloat(text);
            if (!v) return "Please enter a number.";
            return Assign(*v);
        }
        case FieldType::Double: {
            auto v = ParseDouble(text);
            if (!v) return "Please enter a number.";
            return Assign(*v);
        }
        case FieldType::Bool: {
            std::string t = Trimmed(text);
            // Matched exactly after trimming, so "True" or "yes" are refused.
            if (t == "1" || t == "true") return Assign(true);
            if (t == "0" || t == "false") return Assign(false);
            return "Please enter 1 or 0.";
        }
        // String text is taken as given, without trimming.
        case FieldType::String: return Assign(std::string(text));
        case FieldType::Choice: {
            // Labels are tried first, so a label that itself starts with '#' is chosen by its
            // label and not read as an index.
            for (size_t i = 0; i < choices_.size(); ++i)
                if (choices_[i] == text) return Assign(static_cast<int>(i));
            // "#2" selects index 2. A negative index is refused here and ends with the list of
            // labels. A too-large index such as "#5" with three labels reaches Assign, which
            // refuses it with "Please choose one of the offered items."
            if (!text.empty() && text[0] == '#') {
                auto v = ParseInt(text.substr(1));
                if (v && *v >= 0) return Assign(static_cast<int>(*v));
            }
            std::string error = "Please choose one of:";
            // With labels A and B the result is: Please choose one of: "A", "B".
            for (size_t i = 0; i < choices_.size(); ++i) error += (i ? ", \"" : " \"") + choices_[i] + "\"";
            return error + ".";
        }
    }
    return {};
}

int DialogField::IntValue() const {
    // A Choice also answers here, because it stores its index as an int.
    if (const int* i = std::get_if<int>(&value_)) return *i;
    throw std::logic_error("field " + name_ + " is not an int");
}

double DialogField::NumberValue() const {
    // A Choice field's index is returned here too, because only the stored alternative is tested
    // and not type_.
    if (const int* i = std::get_if<int>(&value_)) return *i;
    if (const float* f = std::get_if<float>(&value_)) return *f;
    if (const double* d = std::get_if<double>(&value_)) return *d;
    throw std::logic_error("field " + name_ + " is not a number");
}

bool DialogField::BoolValue() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    throw std::logic_error("field " + name_ + " is not a bool");
}

const std::string& DialogField::StringValue() const {
    if (const std::string* s = std::get_if<std::string>(&value_)) return *s;
    throw std::logic_error("field " + name_ + " is not a string");
}

std::string DialogField::SetInt(int v) {
    if (type_ != FieldType::Int && type_ != FieldType::Choice)
        throw std::logic_error("field " + name_ + " is not an int");
    // For a Choice the index is checked against the labels, so an out-of-range index is refused
    // and the value is kept.
    return Assign(v);
}

std::string DialogField::SetNumber(double v) {
    switch (type_) {
        case FieldType::Int:
            // The negated test also refuses NaN. Fractional or out-of-int-range values are refused
            // before the cast: 2.5 is refused and 3.0 is stored as 3.
            if (!(v >= INT_MIN && v <= INT_MAX) || v != std::trunc(v)) return "Please enter an integer.";
            return Assign(static_cast<int>(v));
        case FieldType::Float:
            // This refuses NaN and magnitudes that would overflow a float. A value in range may
            // still round, so 0.1 becomes the nearest float.
            if (!(std::fabs(v) <= FLT_MAX)) return "Please enter a number.";
            return Assign(static_cast<float>(v));
        case FieldType::Double: return Assign(v);
        default: throw std::logic_error("field " + name_ + " is not a number");
    }
}

std::string DialogField::SetBool(bool v) {
    if (type_ != FieldType::Bool) throw std::logic_error("field " + name_ + " is not a bool");
    return Assign(v);
}

std::string DialogField::SetString(std::string v) {
    if (type_ != FieldType::String) throw std::logic_error("field " + name_ + " is not a string");
    return Assign(std::move(v));
}

// ---------------------------------------------------------------------------------------------
// Dialog requests

DialogRequest::DialogRequest(std::string dialogClass, std::string title)
    : dialogClass_(std::move(dialogClass)), title_(std::move(title)) {}

DialogField& DialogRequest::Add(DialogField field) {
    // Names must be unique because Find and SetFromText reach a field by name and return only the
    // first match.
    if (Find(field.Name()))
        throw std::invalid_argument("dialog " + dialogClass_ + ": field " + field.Name() + " named twice");
    fields_.push_back(std::move(field));
    return fields_.back();
}

DialogField& DialogRequest::Int(std::string name, int& value, std::optional<int> min, std::optional<int> max) {
    DialogField f(std::move(name), FieldType::Int, &value);
    // An int limit converts to double exactly, so an Int field compares against the same bounds it
    // was given.
    if (min) f.min_ = *min;
    if (max) f.max_ = *max;
    return Add(std::move(f));
}

DialogField& DialogRequest::Float(std::string name, float& value, std::optional<double> min,
                                  std::optional<double> max) {
    DialogField f(std::move(name), FieldType::Float, &value);
    // Compared as floats, the way the value is stored: 0.3 as a limit admits 0.3f.
    if (min) f.min_ = static_cast<double>(static_cast<float>(*min));
    if (max) f.max_ = static_cast<double>(static_cast<float>(*max));
    return Add(std::move(f));
}

DialogField& DialogRequest::Double(std::string name, double& value, std::optional<double> min,
                                   std::optional<double> max) {
    DialogField f(std::move(name), FieldType::Double, &value);
    // Double limits are kept exactly as given, with no narrowing as in Float.
    f.min_ = min;
    f.max_ = max;
    return Add(std::move(f));
}

DialogField& DialogRequest::Bool(std::string name, bool& value) {
    return Add(DialogField(std::move(name), FieldType::Bool, &value));
}

DialogField& DialogRequest::Bool(std::string name, int& value) {
    return Add(DialogField(std::move(name), FieldType::Bool, &value));
}

DialogField& DialogRequest::String(std::string name, std::string& value, size_t maxLength) {
    DialogField f(std::move(name), FieldType::String, &value);
    f.maxLength_ = maxLength;
    return Add(std::move(f));
}

DialogField& DialogRequest::Choice(std::string name, int& index, std::vector<std::string> labels) {
    DialogField f(std::move(name), FieldType::Choice, &index);
    f.choices_ = std::move(labels);
    return Add(std::move(f));
}

DialogField* DialogRequest::Find(std::string_view name) {
    // A linear search in the order the fields were added.
    for (auto& f : fields_)
        if (f.Name() == name) return &f;
    return nullptr;
}

const DialogField* DialogRequest::Find(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.Name() == name) return &f;
    return nullptr;
}

std::string DialogRequest::SetFromText(std::string_view name, std::string_view text) {
    DialogField* f = Find(name);
    if (!f) return "No field named \"" + std::string(name) + "\" in " + dialogClass_ + ".";
    return f->SetFromText(text);
}

std::string DialogRequest::Check() const {
    for (const auto& f : fields_) {
        std::string error = f.Check();
        // Stops at the first failing field in the order they were added, and names it by its label
        // (or its name when there is no label).
        if (!error.empty()) return f.LabelText() + ": " + error;
    }
    return {};
}

void DialogRequest::Load() {
    for (auto& f : fields_) f.Load();
}

void DialogRequest::Commit() const {
    for (const auto& f : fields_) f.Commit();
}

DialogRequest& DialogRequest::AddButton(std::string name, Action action, std::string label) {
    // With an empty label, the button shows its name.
    if (label.empty()) label = name;
    buttons_.push_back(Button{std::move(name), std::move(label), std::move(action)});
    return *this;
}

bool DialogRequest::Press(std::string_view name) {
    for (const Button& b : buttons_) {
        if (b.name == name) {
            // A button without an action still counts as found. The action receives this request,
            // so it can read and set the fields being edited.
            if (b.action) b.action(*this);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// UiHost

MsgResult UiHost::Message(const MessageRequest& request) { return DoMessage(request); }

MsgResult UiHost::Message(std::string text, MsgButtons buttons, MsgIcon icon, std::string caption) {
    return DoMessage(MessageRequest{std::move(text), buttons, icon, std::move(caption)});
}

MsgResult UiHost::AskBeforeReplacing(std::string text, MsgButtons buttons)
{
    // defaultNo puts the focus on No, so pressing Enter keeps the data; an empty caption means the
    // program's name.
    return DoMessage(MessageRequest{std::move(text), buttons, MsgIcon::Question, {}, true});
}

int UiHost::TwoChoice(const TwoChoiceRequest& request) {
    TwoChoiceRequest r = request;
    // Any default other than 2 becomes 1, and any answer other than 1 is reported as 2: a default
    // of 0 becomes 1, and an implementation returning 0 gives 2.
    if (r.defaultChoice != 2) r.defaultChoice = 1;
    return DoTwoChoice(r) == 1 ? 1 : 2;
}

int UiHost::TwoChoice(std::string message, int defaultChoice, std::string first, std::string second) {
    return TwoChoice(TwoChoiceRequest{std::move(message), defaultChoice, std::move(first), std::move(second)});
}

std::optional<std::string> UiHost::OpenFile(const FileRequest& request) { return DoOpenFile(request); }
std::vector<std::string> UiHost::OpenFiles(const FileRequest& request) { return DoOpenFiles(request); }
std::optional<std::string> UiHost::SaveFile(const FileRequest& request)
{
    std::optional<std::string> path = DoSaveFile(request);
    // The question is asked only when a path came back, the request wants a prompt, and access
    // finds a file already at that path.
    if (!path || !request.overwritePrompt || ::access(path->c_str(), F_OK) != 0) return path;
    // The path is put into the text in the host's own language, and the question is asked through
    // AskBeforeReplacing, so the focus is on No.
    const std::string question = FormatC(
        Msg(Language(), "%s already exists. Overwrite it?", "%s は既に存在します。上書きしますか?").c_str(), path->c_str());
    // Any answer but Yes, including a dismissed box, turns the chosen path into nullopt, the same
    // as Cancel.
    if (AskBeforeReplacing(question) != MsgResult::Yes) return std::nullopt;
    return path;
}
std::optional<std::string> UiHost::BrowseFolder(const FolderRequest& request) { return DoBrowseFolder(request); }

std::unique_ptr<ProgressSink> UiHost::BeginProgress(const std::string& caption) {
    auto sink = DoBeginProgress(caption);
    // A null sink from the implementation is replaced by a recording sink, which is why
    // BeginProgress never returns null.
    if (!sink) sink = std::make_unique<RecordingProgress>(caption);
    return sink;
}

bool UiHost::RunDialog(DialogRequest& request) {
    // Loading first makes the dialog start from the struct's current values, including any earlier
    // edits that were cancelled.
    request.Load();
    // Check runs again after an OK, so LimitsOnOk fields and a faulty implementation cannot commit
    // values outside their limits. On false nothing is committed, though a button action may
    // already have changed the struct.
    if (!DoRunDialog(request) || !request.Check().empty()) return false;
    request.Commit();
    return true;
}

// ---------------------------------------------------------------------------------------------
// NullUiHost

MsgResult NullUiHost::DoMessage(const MessageRequest& request) { return DismissResult(request.buttons); }
// TwoChoice has already turned the default into 1 or 2, so this is always a valid answer.
int NullUiHost::DoTwoChoice(const TwoChoiceRequest& request) { return request.defaultChoice; }
std::optional<std::string> NullUiHost::DoOpenFile(const FileRequest&) { return std::nullopt; }
std::vector<std::string> NullUiHost::DoOpenFiles(const FileRequest&) { return {}; }
std::optional<std::string> NullUiHost::DoSaveFile(const FileRequest&) { return std::nullopt; }
std::optional<std::string> NullUiHost::DoBrowseFolder(const FolderRequest&) { return std::nullopt; }
std::unique_ptr<ProgressSink> NullUiHost::DoBeginProgress(const std::string& caption) {
    // Headless progress is only recorded, and it is dropped along with the sink unless someone
    // holds its Shared() record.
    return std::make_unique<RecordingProgress>(caption);
}
// An OK-only dialog cannot be refused: it ends with its preset values.
bool NullUiHost::DoRunDialog(DialogRequest& request) { return request.IsOkOnly() && request.Check().empty(); }

}  // namespace velk
