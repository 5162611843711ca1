/*
 * Builds the dialog requests for the file-list editor and the naming-option dialogs, and runs them
 * through UiHost. Each small dialog struct binds its own fields into a DialogRequest, so after an
 * OK the struct holds the edited values. FileListEditModel keeps a working copy of the group's
 * entries and shows ten of them as page rows. TakePage and ShowPage move edits between the page
 * and the copy. The page buttons commit the dialog into the rows, run one step, and load the rows
 * back into the dialog. LoadList must run before Request, and StoreList writes the copy back to
 * the group.
 */
#include "survey/file_list_dialogs.h"

#include <algorithm>

#include "platform/language.h"

namespace velk {

DialogRequest CAuxChannelCountDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "Number of auxiliary channels", "補助チャンネル数"));
    r.Int("Number of auxiliary channels", count, 0, 1000);
    return r;
}

std::optional<int> AskAuxChannelCount(UiHost& ui, int language)
{
    CAuxChannelCountDlg dlg;
    DialogRequest r = dlg.Request(language);
    // Cancel gives nullopt, so a caller can tell Cancel apart from a count of 0.
    if (!ui.RunDialog(r)) return std::nullopt;
    return dlg.count;
}

DialogRequest COffsetDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "Offset", "オフセット"));
    r.Float("Offset", offset, -100000.0, 100000.0).Label("Offset =").Unit("m");
    return r;
}

DialogRequest CSelectFileTypeDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "Select file type", "ファイル形式の選択"));
    // The choice index is stored in fileType; EditNamingOptions rejects any index outside
    // 0..kNamingSchemes-1.
    r.Choice("File type", fileType, {"SEG2", "Torvane series", "8 header file", "Unknown"});
    return r;
}

DialogRequest CFileNameOptionDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "File name option", "ファイル名オプション"));
    r.String("Prefix", prefix, FileListEntry::kMaxName);
    r.String("Extension", extension, FileListEntry::kMaxName);
    r.Int("Number of digits", digits);
    r.Bool("Source position", sourcePosition);
    r.Bool("Receiver position", receiverPosition);
    return r;
}

DialogRequest CUseFileInfoDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "Use information in file", "ファイル内の情報を使用"));
    // The note text serves as both the field name and its value and is shown read-only.
    r.String(note, note).ReadOnly();
    r.Bool("Source position", sourcePosition);
    r.Bool("Receiver position", receiverPosition);
    return r;
}

DialogRequest CPropertyDlg::Request(int language)
{
    DialogRequest r(kClass, Msg(language, "Property", "プロパティ"));
    r.Float("1st source", firstSource).Unit("m");
    r.Float("Offset from source to 1st receiver", offset).Unit("m");
    r.Float("Receiver interval", receiverInterval).Unit("m");
    r.Float("Source interval", sourceInterval).Unit("m");
    r.Float("First receiver position", firstReceiver).Unit("m");
    r.Choice("Layout", layout, {"Variable receiver", "Fixed receiver"});
    return r;
}

// ---------------------------------------------------------------------------------------------
// File list

const std::array<const char*, FileListEditModel::kColumns> FileListEditModel::kTitles = {
    "Index", "Edit", "ID", "Source(m)", "1st receiver(m)", "Receiver int.(m)", "# of aux."};

std::string FileListEditModel::FieldName(int column, int row)
{
    // Row is 1-based as Request uses it; for example FieldName(3, 2) gives "Source(m) 2". Column
    // indexes kTitles unchecked, so it must be 0..6.
    return std::string(kTitles[static_cast<size_t>(column)]) + " " + std::to_string(row);
}

void FileListEditModel::LoadList(const CFileGroup& group)
{
    // A negative count gives an empty list, and a count above kSlots is cut to kSlots, so copy_n
    // never runs past copy_.
    count_ = std::clamp(group.entryCount, 0, kSlots);
    // Slots past the count are reset to default entries, so no stale entries remain from an
    // earlier load.
    copy_.assign(kSlots, FileListEntry{});
    std::copy_n(group.entries.begin(), count_, copy_.begin());
    // The type is clamped so that an out-of-range fileType still picks a flag pair; StoreList uses
    // the same clamp, so the flags return to the slot they came from.
    const size_t t = static_cast<size_t>(std::clamp(group.fileType, 0, CFileGroup::kNamingSchemes - 1));
    sourceFlag_ = group.sourceFromFile[t];
    receiverFlag_ = group.receiversFromFile[t];
    first_ = 0;
    setUpRuns_ = 0;
    ShowPage();
}

int FileListEditModel::StoreList(CFileGroup& group)
{
    const size_t t = static_cast<size_t>(std::clamp(group.fileType, 0, CFileGroup::kNamingSchemes - 1));
    group.sourceFromFile[t] = sourceFlag_;
    group.receiversFromFile[t] = receiverFlag_;
    // Only the first count_ entries are written; the group's entries past that are left as they
    // were.
    std::copy_n(copy_.begin(), count_, group.entries.begin());
    return count_;
}

// A count typed into the dialog reaches count_ only here, clamped to 0..kSlots; for example a
// typed -3 becomes 0.
void FileListEditModel::ClampCount() { count_ = std::clamp(countShown_, 0, kSlots); }

void FileListEditModel::ShowPage()
{
    // This resets the shown count to count_, so a typed count that was not first taken through
    // TakePage is dropped.
    countShown_ = count_;
    for (int r = 0; r < kRows; ++r) {
        PageRow& row = page_[static_cast<size_t>(r)];
        const int i = first_ + r;
        row = PageRow{};
        row.index = i;
        // Slots past the count still show their index but carry id -1 as the mark of an empty row.
        if (i < count_) {
            row.entry = copy_[static_cast<size_t>(i)];
        } else {
            row.entry.id = -1;
        }
    }
}

void FileListEditModel::TakePage()
{
    for (int r = 0; r < kRows; ++r) {
        const int i = first_ + r;
        // Stops at kSlots so that a page reaching past the end never writes outside the copy. Rows
        // past count_ are still written back.
        if (i >= kSlots) break;
        copy_[static_cast<size_t>(i)] = page_[static_cast<size_t>(r)].entry;
    }
    ClampCount();
}

void FileListEditModel::Next()
{
    TakePage();
    // The page never starts past count_-kRows. With 25 files: 0 becomes 10, then 10 becomes
    // min(20, 15) = 15, an overlapping last page. With 5 files: min(10, -5) = -5, raised to 0.
    first_ = std::max(std::min(first_ + kRows, count_ - kRows), 0);
    ShowPage();
}

void FileListEditModel::Back()
{
    TakePage();
    first_ = std::max(first_ - kRows, 0);
    ShowPage();
}

bool FileListEditModel::SetUp(UiHost& ui, int language)
{
    CPropertyDlg dlg;
    // Lists shorter than 50 files start in the fixed-receiver layout; the user can still change
    // it.
    if (count_ < 50) dlg.layout = CPropertyDlg::kFixedReceiver;
    DialogRequest r = dlg.Request(language);
    if (!ui.RunDialog(r)) return false;
    // This works on the copy without TakePage, so ShowPage below overwrites unsaved page edits.
    for (int i = 0; i < count_; ++i) {
        FileListEntry& e = copy_[static_cast<size_t>(i)];
        // With the defaults (first source -0.5, interval 2), entry 3 gets 5.5 m. In the variable
        // layout its first receiver is 0.5 + 5.5 = 6.0 m.
        e.shotDistance = static_cast<float>(i) * dlg.sourceInterval + dlg.firstSource;
        e.receiverInterval = dlg.receiverInterval;
        e.firstReceiver = dlg.layout == CPropertyDlg::kFixedReceiver ? dlg.firstReceiver : dlg.offset + e.shotDistance;
    }
    ShowPage();
    // Counts only the runs that ended in OK; Cancel returns before this.
    ++setUpRuns_;
    return true;
}

bool FileListEditModel::SetAuxiliaries(UiHost& ui, int language)
{
    const std::optional<int> count = AskAuxChannelCount(ui, language);
    if (!count) return false;
    for (int i = 0; i < count_; ++i) copy_[static_cast<size_t>(i)].numberOfAuxiliary = *count;
    ShowPage();
    return true;
}

void FileListEditModel::DeleteSelected()
{
    std::array<int, kRows> selected{};
    for (int r = 0; r < kRows; ++r) selected[static_cast<size_t>(r)] = page_[static_cast<size_t>(r)].selected;
    TakePage();
    // Goes backwards so that erasing a row does not shift the slots of selected rows still to be
    // handled. Only a flag of exactly 1 counts, and rows past the count are skipped.
    for (int r = kRows - 1; r >= 0; --r) {
        const int i = first_ + r;
        if (selected[static_cast<size_t>(r)] != 1 || i >= count_) continue;
        copy_.erase(copy_.begin() + i);
        // A default entry is appended so the copy keeps kSlots entries; first_ is left unchanged.
        copy_.emplace_back();
        --count_;
    }
    ShowPage();
}

void FileListEditModel::Finish(bool ok)
{
    // On Cancel the page edits are dropped, but changes that buttons already made to the copy
    // remain.
    if (ok) TakePage();
}

DialogRequest FileListEditModel::Request(int language, UiHost& ui)
{
    DialogRequest r(kClass, Msg(language, "File list", "ファイルリスト"));
    for (int row = 1; row <= kRows; ++row) {
        PageRow& p = page_[static_cast<size_t>(row - 1)];
        r.Int(FieldName(0, row), p.index).ReadOnly();
        r.Bool(FieldName(1, row), p.selected);
        r.Int(FieldName(2, row), p.entry.id);
        r.Float(FieldName(3, row), p.entry.shotDistance);
        r.Float(FieldName(4, row), p.entry.firstReceiver);
        r.Float(FieldName(5, row), p.entry.receiverInterval);
        r.Int(FieldName(6, row), p.entry.numberOfAuxiliary);
    }
    // The count field is limited to 0..kSlots. It becomes the real count only through ClampCount,
    // when a page is taken.
    r.Int(kCount, countShown_, 0, kSlots);
    r.Bool(kSourceFlag, sourceFlag_);
    r.Bool(kReceiverFlag, receiverFlag_);
    // Each button works on the edited page: it is committed into the page rows first and the
    // page shown again afterwards. "Set up" and "Set # of aux." replace the page unread.
    auto button = [](auto step) {
        // Commit writes the controls into the page fields, the step works on them, and Load shows
        // the resulting fields again.
        return [step](DialogRequest& q) {
            q.Commit();
            step();
            q.Load();
        };
    };
    r.AddButton(kBack, button([this] { Back(); }), Msg(language, kBack, "戻る"));
    r.AddButton(kNext, button([this] { Next(); }), Msg(language, kNext, "次へ"));
    // ui is captured by reference, so it must outlive the request; language is captured by value.
    r.AddButton(kSetUp, button([this, &ui, language] { SetUp(ui, language); }), Msg(language, kSetUp, "設定"));
    r.AddButton(kSetAux, button([this, &ui, language] { SetAuxiliaries(ui, language); }),
                Msg(language, kSetAux, "補助チャンネル数の設定"));
    r.AddButton(kDelete, button([this] { DeleteSelected(); }), Msg(language, kDelete, "削除"));
    return r;
}

bool CFileGroup::EditNamingOptions(int mode, UiHost& ui, int language)
{
    // Mode 1 picks a file type and then edits its naming. Any other mode edits only the from-file
    // flags of the current type.
    if (mode == 1) {
        CSelectFileTypeDlg select;
        select.fileType = CurrentType();
        DialogRequest r = select.Request(language);
        // Cancel, or a type outside 0..kNamingSchemes-1, leaves the group unchanged.
        if (!ui.RunDialog(r) || select.fileType < 0 || select.fileType >= kNamingSchemes) return false;
        // The new type is kept even if the option dialog below is cancelled.
        fileType = select.fileType;
        const size_t t = static_cast<size_t>(fileType);
        // A prefix containing "cmp" sets cmpList to 1; nothing here sets it back to 0.
        if (prefix[t].find("cmp") != std::string::npos) cmpList = 1;
        CFileNameOptionDlg option;
        option.prefix = prefix[t];
        option.extension = extension[t];
        option.digits = digits[t];
        // While cmpList is 1, both flags start checked whatever is stored.
        option.sourcePosition = cmpList == 1 ? 1 : sourceFromFile[t];
        option.receiverPosition = cmpList == 1 ? 1 : receiversFromFile[t];
        DialogRequest o = option.Request(language);
        if (!ui.RunDialog(o)) return false;
        prefix[t] = option.prefix;
        extension[t] = option.extension;
        digits[t] = option.digits;
        sourceFromFile[t] = option.sourcePosition;
        receiversFromFile[t] = option.receiverPosition;
        return true;
    }
    const size_t t = static_cast<size_t>(CurrentType());
    CUseFileInfoDlg info;
    info.sourcePosition = sourceFromFile[t];
    info.receiverPosition = receiversFromFile[t];
    DialogRequest r = info.Request(language);
    if (!ui.RunDialog(r)) return false;
    sourceFromFile[t] = info.sourcePosition;
    receiversFromFile[t] = info.receiverPosition;
    return true;
}

}  // namespace velk
