// The file group's list: entries, naming, name resolution, member reads, list makers, and the
// text and tabular lists. The rest of CFileGroup lives beside it: the table and its cells in
// trace_table.cpp, the project file in project_file.cpp, the gathers in gathers.cpp, and the
// naming-options road in file_list_dialogs.cpp.

#include "survey/file_group.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "base/position.h"
#include "dsp/edit_helpers.h"
#include "formats/eight_header.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "formats/load_target.h"
#include "formats/org_file.h"
#include "formats/seg1_560qx.h"
#include "platform/byte_io.h"
#include "platform/choose_folder.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "platform/uihost.h"
#include "survey/file_list_dialogs.h"
#include "survey/result_files.h"

namespace velk {

// ---------------------------------------------------------------------------------------------

namespace {

constexpr const char* kListFullText = "The file list is full: at most %d files can be listed.";
constexpr const char* kListFullJa = "ファイルリストが一杯です: 登録できるファイルは %d 個までです。";

}  // namespace

std::string ListFullText(int language)
{
    return FormatC(Msg(language, kListFullText, kListFullJa).c_str(), CFileGroup::kMaxFiles);
}

void ListFullMessage(UiHost* ui, int language)
{
    if (!ui) return;
    ui->Message(ListFullText(language), MsgButtons::Ok, MsgIcon::Warning);
}

namespace {

bool IsAbsolute(const std::string& name) { return !name.empty() && name.front() == '/'; }

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (IsAbsolute(name) || folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The ".dat" and ".org" names of an unknown-type entry.
std::string UnknownSeg2Name(int id)
{
    if (id <= 9) return FormatC("file000%d.dat", id);
    if (id <= 99) return FormatC("file00%d.dat", id);
    if (id <= 999) return FormatC("file0%d.dat", id);
    return FormatC("file%d.dat", id);
}

std::optional<std::string> UnknownOrgName(int id)
{
    if (id <= 9) return FormatC("Tq00%d_qk.org", id);
    if (id <= 99) return FormatC("Tq0%d_qk.org", id);
    if (id <= 999) return FormatC("Tq%d_qk.org", id);
    return std::nullopt;  // the previous name stays
}

bool CanOpen(const std::string& path) { return ByteSource::FromFile(path).Ok(); }

// Passes everything on but the message boxes, whose texts it keeps.
class CollectingUiHost : public ForwardingUiHost {
public:
    using ForwardingUiHost::ForwardingUiHost;
    std::vector<std::string> texts;

protected:
    MsgResult DoMessage(const MessageRequest& request) override
    {
        texts.push_back(request.text);
        return DismissResult(request.buttons);
    }
};

// The positions could not be detected: the members that gave no traces, each with what its
// reader said (the first ten, then how many more).
std::string PositionsNotReadMessage(int language, const std::vector<std::string>& failed)
{
    constexpr size_t kShown = 10;
    std::string text = Msg(language, "The source and receiver positions could not be read from the files. These files gave no traces:",
                           "ファイルから震源と受振点の位置を読み取れませんでした。トレースを読み込めなかったファイル:");
    for (size_t i = 0; i < std::min(failed.size(), kShown); ++i) text += "\n\n" + failed[i];
    if (failed.size() > kShown) {
        text += "\n\n" + FormatC(Msg(language, "... and %d more files", "... ほか %d 個のファイル").c_str(),
                                 static_cast<int>(failed.size() - kShown));
    }
    return text;
}

// The positions the files cannot tell, which the list gives: the receivers when no member holds
// two, the sources when every member declares 0 m over the same receivers.
std::string PositionsNotToldMessage(int language, bool sourcesFromFiles, bool receiversFromFiles)
{
    if (sourcesFromFiles) {
        return Msg(language,
                   "The receiver positions are not taken from the files: no file holds two receivers. The receiver "
                   "positions of the file list are used.",
                   "受振点の位置はファイルから取りません: 受振点を 2 つ以上持つファイルがありません。ファイルリストの受振点"
                   "位置を使います。");
    }
    if (receiversFromFiles) {
        return Msg(language,
                   "The source positions are not taken from the files: every file declares its source at 0 m over the "
                   "same receivers. The source positions of the file list are used.",
                   "震源の位置はファイルから取りません: どのファイルも同じ受振点で震源位置を 0 m としています。ファイル"
                   "リストの震源位置を使います。");
    }
    return Msg(language,
               "The source and receiver positions are not taken from the files: no file holds two receivers, and every "
               "file declares its source at 0 m over the same receivers. The positions of the file list are used.",
               "震源と受振点の位置はファイルから取りません: 受振点を 2 つ以上持つファイルがなく、どのファイルも同じ"
               "受振点で震源位置を 0 m としています。ファイルリストの位置を使います。");
}

// Why a listed file gave no traces when its reader said nothing.
std::string NoTracesReason(const std::string& path, int language)
{
    const ByteSource file = ByteSource::FromFile(path);
    if (!file.Ok()) return UnopenedFileReason(path, file.Error(), language);
    return Msg(language, "No traces could be read from the file.", "ファイルからトレースを読み込めませんでした。");
}

}  // namespace

std::string UnopenedFileReason(const std::string& path, const std::string& error, int language)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Msg(language, "The file does not exist.", "ファイルがありません。");
    // The system's reason comes last in the error text ("cannot open "...": reason").
    const size_t colon = error.rfind(": ");
    const std::string reason = colon == std::string::npos ? error : error.substr(colon + 2);
    return Msg(language, "The file cannot be opened: ", "ファイルを開けません: ") + reason;
}

std::optional<int32_t> FileNumberOf(std::string_view name)
{
    const std::string key = FileNameSortKey(name);
    if (key.empty()) return std::nullopt;
    if (key == "-") return 0;
    return ParseInt(key);
}

// ---------------------------------------------------------------------------------------------
// Group

CFileGroup::CFileGroup()
    : entries(kMaxFiles),
      sourcePositions(kMaxSources, 0),
      receiverPositions(kMaxReceivers, 0),
      cdpPositions(kMaxCdps, 0)
{
}

int CFileGroup::CurrentType() const { return fileType >= 0 && fileType < kNamingSchemes ? fileType : 0; }

int CFileGroup::AddFile(const std::string& name, float shotDistance, float firstReceiver, float receiverInterval,
                        UiHost* ui, int language)
{
    const std::optional<int32_t> number = FileNumberOf(FileNamePart(name));
    if (!number) return entryCount;
    if (entryCount >= kMaxFiles) {
        ListFullMessage(ui, language);
        return entryCount;
    }
    FileListEntry& e = entries[static_cast<size_t>(std::max(entryCount, 0))];
    e = FileListEntry{};
    e.inUse = 1;
    e.fileName = name.substr(0, FileListEntry::kMaxName);
    e.fileType = FileTypeOfGroupMember(JoinFolder(listFolder, e.fileName), 1);
    e.hasType = 1;
    e.id = *number;
    e.shotDistance = shotDistance;
    e.firstReceiver = firstReceiver;
    e.receiverInterval = receiverInterval;
    entryCount = std::max(entryCount, 0) + 1;
    return entryCount;
}

void CFileGroup::SortEntriesById()
{
    const int n = std::clamp(entryCount, 0, kMaxFiles);
    std::stable_sort(entries.begin(), entries.begin() + n,
                     [](const FileListEntry& a, const FileListEntry& b) { return a.id < b.id; });
}

void CFileGroup::ShiftPositions(float x)
{
    const int n = std::clamp(entryCount, 0, kMaxFiles);
    for (int i = 0; i < n; ++i) {
        entries[static_cast<size_t>(i)].shotDistance += x;
        entries[static_cast<size_t>(i)].firstReceiver += x;
    }
}

std::string CFileGroup::PatternFileName(int n) const
{
    const int t = CurrentType();
    const int id = n >= 0 && n < kMaxFiles ? entries[static_cast<size_t>(n)].id : 0;
    std::string number;
    switch (digits[static_cast<size_t>(t)]) {
    case 2:
    case 3: number = FormatC("%03d", id); break;
    case 4: number = FormatC("%04d", id); break;
    case 5: number = FormatC("%05d", id); break;
    case 6: number = FormatC("%06d", id); break;
    default: number = FormatC("%d", id); break;
    }
    return prefix[static_cast<size_t>(t)] + number + extension[static_cast<size_t>(t)];
}

std::string CFileGroup::FolderOfList(const GroupReadContext& ctx) const
{
    return listFolder.empty() ? ctx.workingFolder : listFolder;
}

std::string CFileGroup::ResolveName(const std::string& name, bool inUse, const GroupReadContext& ctx) const
{
    if (inUse && ctx.instrumentMenu && !IsAbsolute(name)) return JoinFolder(ctx.dataFolder, name);
    return JoinFolder(FolderOfList(ctx), name);
}

bool CFileGroup::IsCmpGatherName(std::string_view name) const
{
    name = FileNamePart(name);
    if (IsCmpGatherFileName(name)) return true;
    const std::string& start = prefix[static_cast<size_t>(CurrentType())];
    return start.find("cmp") != std::string::npos && name.substr(0, start.size()) == start;
}

bool CFileGroup::IsCmpGather(int index) const
{
    if (index < 0 || index >= std::min(entryCount, kMaxFiles)) return false;
    const FileListEntry& e = entries[static_cast<size_t>(index)];
    return IsCmpGatherName(e.inUse == 1 ? e.fileName : PatternFileName(index));
}

std::vector<int> CFileGroup::CmpGatherMembers() const
{
    std::vector<int> members;
    for (int i = 0; i < std::min(entryCount, kMaxFiles); ++i) {
        if (IsCmpGather(i)) members.push_back(i);
    }
    return members;
}

void CFileGroup::UpdateCmpList()
{
    const int count = std::min(entryCount, kMaxFiles);
    cmpList = count > 0 && static_cast<int>(CmpGatherMembers().size()) == count ? 1 : 0;
}

int CFileGroup::GetListedPath(int n, std::string& path, const GroupReadContext& ctx) const
{
    if (n < 0 || n >= kMaxFiles) return 0;
    const FileListEntry& e = entries[static_cast<size_t>(n)];
    if (e.inUse == 1) path = ResolveName(e.fileName, true, ctx);
    return 0;
}

int CFileGroup::ReadMember(int index, LoadTarget* target, std::span<CTraceHeader> headers, std::string* pathOut,
                           const GroupReadContext& ctx)
{
    if (index < 0 || index >= std::min(entryCount, kMaxFiles)) return 0;
    const FileListEntry& e = entries[static_cast<size_t>(index)];
    if (e.hasType == 1 && e.fileType >= 0 && e.fileType < kNamingSchemes) fileType = e.fileType;
    const int flagsType = CurrentType();
    const int type = e.hasType == 1 ? e.fileType : flagsType;
    const bool inUse = e.inUse == 1;
    std::string path;
    FileNamingUiHost naming(ctx.ui, path);
    FormatContext fc{naming, ctx.language, ctx.log};

    // One reader by code; false when the file cannot be opened (no reader message then).
    auto read = [&](int code, const std::string& path) -> int {
        if (!CanOpen(path)) return 0;
        if (target) {
            switch (code) {
            case 0: return ReadSeg2FileEx(path, *target, 1, fc);
            case 1: return ReadTorvaneOrgFile(path, *target, fc);
            case 2: return ReadEightHeaderFile(path, *target, 1, fc);
            case 6: return Read560QXFile(path, *target, fc);
            default: return 0;
            }
        }
        switch (code) {
        case 0: return ReadSeg2HeadersFile(path, headers, {}, ctx.maxSample, fc);
        case 1: return ReadTorvaneOrgVariantFile(path, headers, fc);
        case 2: return CountEightHeaderTraces(path, headers);
        default: return 0;
        }
    };

    int n = 0;
    try {
        if (type == 3) {
            path = ResolveName(inUse ? e.fileName : UnknownSeg2Name(e.id), inUse, ctx);
            n = read(0, path);
            if (n < 1) {
                if (!inUse) {
                    if (const auto org = UnknownOrgName(e.id)) path = ResolveName(*org, false, ctx);
                }
                n = read(1, path);
            }
        } else {
            path = ResolveName(inUse ? e.fileName : PatternFileName(index), inUse, ctx);
            if (type == 0 || type == 1 || type == 2 || type == 6) n = read(type, path);
        }
    } catch (const TargetOverflow&) {
        naming.Message(RecordTooLargeMessage(ctx.language, ctx.maxTraces, ctx.maxSample), MsgButtons::Ok,
                       MsgIcon::Error);
        n = 0;
    }
    if (pathOut) *pathOut = path;
    const int capacity = target ? target->Capacity() : static_cast<int>(headers.size());
    n = std::min(n, capacity);
    if (n <= 0) {
        // The path, and why: the reader's own message already gave both when it spoke.
        if (!naming.Told()) {
            ctx.ui.Message(path + "\n" + NoTracesReason(path, ctx.language), MsgButtons::Ok, MsgIcon::Warning);
        }
        return 0;
    }

    // The list's positions replace the file's unless the current type keeps them.
    const bool keepSource = sourceFromFile[static_cast<size_t>(flagsType)] == 1;
    const bool keepReceivers = receiversFromFile[static_cast<size_t>(flagsType)] == 1;
    const std::optional<int32_t> source = MetresToHundredths(e.shotDistance);
    bool refused = !keepSource && !source;
    for (int k = 0; k < n && !refused; ++k) {
        CTraceHeader& h = target ? target->Header(k) : headers[static_cast<size_t>(k)];
        if (!keepSource) h.sourceHundredths = *source;
        if (!keepReceivers) {
            const float metres = static_cast<float>(k) * e.receiverInterval + e.firstReceiver;
            const std::optional<int32_t> receiver = MetresToHundredths(metres);
            if (!receiver) {
                refused = true;
                break;
            }
            h.receiverHundredths = *receiver;
        }
    }
    if (refused) {
        ctx.ui.Message(FormatC(Msg(ctx.language, "The positions of list entry %d (ID %d) cannot be used.",
                                   "リストの %d 番目 (ID %d) の位置は使えません。")
                                   .c_str(),
                               index, e.id),
                       MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    // A list made by a road that did not work it out: the whole list is looked at again only
    // when this member disagrees with it, so that a read of every member stays linear.
    if (IsCmpGather(index) != (cmpList == 1)) UpdateCmpList();
    return n;
}

int CFileGroup::ReadNthFile(int index, Matrix2D<float>& rows, std::span<CTraceHeader> headers,
                            std::span<CTraceHeaderEx> headersEx, std::string* pathOut, const GroupReadContext& ctx)
{
    const int capacity = static_cast<int>(std::min(headers.size(), rows.Rows()));
    if (capacity <= 0 || rows.Cols() == 0 || index < 0 || index >= std::min(entryCount, kMaxFiles)) return 0;
    LoadTarget target(0, capacity, static_cast<int>(rows.Cols()), ctx.maxSample);
    const int n = ReadMember(index, &target, {}, pathOut, ctx);
    if (n <= 0) return 0;
    for (int k = 0; k < n; ++k) {
        const std::span<float> out = rows.Row(rows.RowLow() + k);
        std::fill(out.begin(), out.end(), 0.0f);
        const std::span<const float> in = target.RowIfAny(k);
        const size_t m = std::min(in.size(), out.size());
        if (m > 0) std::memcpy(out.data(), in.data(), m * sizeof(float));
        headers[static_cast<size_t>(k)] = target.HeaderAt(k);
        if (static_cast<size_t>(k) < headersEx.size()) headersEx[static_cast<size_t>(k)] = target.HeaderExAt(k);
    }
    return std::max(0, n - entries[static_cast<size_t>(index)].numberOfAuxiliary);
}

int CFileGroup::ReadNthFileHeader(std::span<CTraceHeader> headers, int index, std::string* pathOut,
                                  const GroupReadContext& ctx)
{
    if (headers.empty() || index < 0 || index >= std::min(entryCount, kMaxFiles)) return 0;
    std::vector<CTraceHeader> scratch(headers.size());
    const int n = ReadMember(index, nullptr, scratch, pathOut, ctx);
    if (n <= 0) return 0;
    std::copy_n(scratch.begin(), n, headers.begin());
    return std::max(0, n - entries[static_cast<size_t>(index)].numberOfAuxiliary);
}

int CFileGroup::ReadListedFile(int fileIndex, Matrix2D<float>& rows, std::span<CTraceHeader> headers,
                               const GroupReadContext& ctx)
{
    std::string path;
    return ReadListedFileArgs(fileIndex, rows, headers, path, ctx);
}

int CFileGroup::ReadListedFileArgs(int fileIndex, Matrix2D<float>& rows, std::span<CTraceHeader> headers,
                                   std::string& pathOut, const GroupReadContext& ctx)
{
    std::vector<CTraceHeaderEx> records(headers.size());
    return ReadNthFile(fileIndex, rows, headers, records, &pathOut, ctx);
}

// ---------------------------------------------------------------------------------------------
// List makers

namespace {

// Fills the list from names (in their order) found in `folder`; returns the listed count.
// Each listed name is also handed to `listed` (name, number text, index).
int FillList(CFileGroup& g, const std::string& folder, const std::vector<std::string>& names, UiHost& ui,
             int language, const std::function<void(const std::string&, const std::string&, int)>& listed)
{
    int count = 0;
    for (const std::string& full : names) {
        const std::string name(FileNamePart(full));
        const std::optional<int32_t> number = FileNumberOf(name);
        if (!number) continue;
        if (count >= CFileGroup::kMaxFiles) {
            ListFullMessage(&ui, language);
            break;
        }
        FileListEntry& e = g.entries[static_cast<size_t>(count)];
        e = FileListEntry{};
        e.inUse = 1;
        e.fileName = name.substr(0, FileListEntry::kMaxName);
        e.fileType = FileTypeOfGroupMember(JoinFolder(folder, name), 1);
        e.hasType = 1;
        e.id = *number;
        e.receiverInterval = 1.0f;
        if (listed) listed(name, FileNameSortKey(name), count);
        ++count;
    }
    g.entryCount = count;
    g.listFolder = folder;
    g.SortEntriesById();
    g.UpdateCmpList();
    if (count > 0) {
        const int t = g.entries[0].fileType;
        if (t >= 0 && t < CFileGroup::kNamingSchemes) g.fileType = t;
    }
    return count;
}

// The count of files listed; a folder's list names the folder read, so that the user sees
// which one the chooser gave.
std::string OpenedMessage(int language, int count, const std::string& folder = {})
{
    const std::string read =
        folder.empty() ? std::string() : FormatC(Msg(language, "\nFolder: %s", "\nフォルダ: %s").c_str(), folder.c_str());
    if (count == 1) return Msg(language, "1 file has been opened!", "1 個のファイルを開きました!") + read;
    return FormatC(Msg(language, "%d files have been opened!", "%d 個のファイルを開きました!").c_str(), count) + read;
}

}  // namespace

int CFileGroup::ListSelectedFiles(const GroupReadContext& ctx)
{
    FileRequest request;
    request.filters = {{"All files(*.*)", "*.*"}};
    request.initialName = "*.*";
    request.initialFolder = FolderOfList(ctx);
    const std::vector<std::string> paths = ctx.ui.OpenFiles(request);
    if (paths.empty()) return -1;
    FillList(*this, ParentFolder(paths.front()), paths, ctx.ui, ctx.language, {});
    ctx.ui.Message(OpenedMessage(ctx.language, entryCount), MsgButtons::Ok, MsgIcon::Info);
    return entryCount;
}

int CFileGroup::ListFolder(const std::string& folder, const GroupReadContext& ctx)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The line's own results and logs are never its shots.
        std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && !IsProgramResultFile(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    const std::string search = JoinFolder(folder, "*.*");
    std::string log = FormatC("%s\n", search.c_str());
    FillList(*this, folder, names, ctx.ui, ctx.language,
             [&](const std::string& name, const std::string& number, int index) {
                 log += FormatC("%s %s %s %d \n", search.c_str(), name.c_str(), number.c_str(), index);
             });
    ctx.log.Rewrite("multi_select.txt", log);
    return entryCount;
}

int CFileGroup::ListFolderByBrowse(const GroupReadContext& ctx, const std::string& startFolder)
{
    std::string folder = startFolder.empty() ? FolderOfList(ctx) : startFolder;
    if (ChooseFolder(ctx.ui, folder) != 1) return -1;
    ListFolder(folder, ctx);
    ctx.ui.Message(OpenedMessage(ctx.language, entryCount, folder), MsgButtons::Ok, MsgIcon::Info);
    return entryCount;
}

void CFileGroup::DetectFilePositions(const GroupReadContext& ctx)
{
    const int count = std::min(entryCount, kMaxFiles);
    if (count <= 0) return;
    // The files are read as they are: every from-file flag is 1 while they are read.
    const auto sources = sourceFromFile;
    const auto receivers = receiversFromFile;
    sourceFromFile.fill(1);
    receiversFromFile.fill(1);
    // Each flag is judged from every member that can tell: the receivers from each member with
    // two or more traces (a one-trace record or an edge CMP gather holds one receiver, whatever
    // its file says). The sources are the files' own unless every member declares its source at
    // 0 m over the same receivers: a source elsewhere than 0 m (a repeated shot, a walkaway of
    // spreads fired from one point) or members on different receivers is a declared geometry;
    // files of an instrument that records none all say 0 m over one spread. What the readers
    // say is kept back: a member skipped here is named when it is read, and all of them are
    // named when the positions cannot be read at all.
    CollectingUiHost quiet(ctx.ui);
    const GroupReadContext q = ctx.WithUi(quiet);
    std::optional<bool> receiversDiffer;  // none: no member holds two traces
    bool sourcesDeclared = false;         // a member's source is not 0 m
    bool spreadsDiffer = false;           // two members do not stand on the same receivers
    std::vector<int32_t> spread, previousSpread;
    size_t found = 0;
    std::vector<std::string> failed;
    auto told = [&] { return (sourcesDeclared || spreadsDiffer) && receiversDiffer.value_or(false); };
    for (int i = 0; i < count && !told(); ++i) {
        std::vector<CTraceHeader> headers(static_cast<size_t>(std::max(ctx.maxTraces, 1)));
        const size_t said = quiet.texts.size();
        std::string path;
        const int n = ReadNthFileHeader(headers, i, &path, q);
        if (n > 0) {
            headers.resize(static_cast<size_t>(n));
            sourcesDeclared = sourcesDeclared || std::any_of(headers.begin(), headers.end(), [](const CTraceHeader& h) {
                                  return h.sourceHundredths != 0;
                              });
            spread.clear();
            for (const CTraceHeader& h : headers) spread.push_back(h.receiverHundredths);
            std::sort(spread.begin(), spread.end());
            if (found > 0 && spread != previousSpread) spreadsDiffer = true;
            std::swap(spread, previousSpread);
            if (n >= 2) receiversDiffer = receiversDiffer.value_or(false) || previousSpread.front() != previousSpread.back();
            ++found;
            continue;
        }
        std::string why;
        for (size_t k = said; k < quiet.texts.size(); ++k) why += (why.empty() ? "" : "\n") + quiet.texts[k];
        failed.push_back(why.empty() ? path : why);
    }
    sourceFromFile = sources;
    receiversFromFile = receivers;
    const size_t needed = count >= 2 ? 2 : 1;
    if (found < needed && !told()) {
        ctx.ui.Message(PositionsNotReadMessage(ctx.language, failed), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // When no member holds two receivers, the receivers cannot be told: the list's are used. A
    // list of one, with nothing to compare its source with, takes it with its receivers. The
    // user is told which positions are the list's.
    const int receiverFlag = receiversDiffer.value_or(false) ? 1 : 0;
    const bool sourcesTold = sourcesDeclared || (found >= 2 ? spreadsDiffer : receiverFlag == 1);
    const int sourceFlag = sourcesTold ? 1 : 0;
    if (receiverFlag == 0 || sourceFlag == 0) {
        ctx.ui.Message(PositionsNotToldMessage(ctx.language, sourceFlag == 1, receiverFlag == 1), MsgButtons::Ok,
                       MsgIcon::Warning);
    }
    sourceFromFile[static_cast<size_t>(CurrentType())] = sourceFlag;
    receiversFromFile[static_cast<size_t>(CurrentType())] = receiverFlag;
}

// ---------------------------------------------------------------------------------------------
// Text and tabular lists

int CFileGroup::ReadTextList(const std::string& path, int first, UiHost& ui, int language)
{
    ByteSource file = ByteSource::FromFile(path);
    if (!file.Ok()) return entryCount;
    std::string text(static_cast<size_t>(file.Size()), '\0');
    if (file.ReadBytes(text.data(), text.size()) != text.size()) return entryCount;
    return ReadTextListText(text, first, ui, language);
}

int CFileGroup::ReadTextListText(std::string_view text, int first, UiHost& ui, int language)
{
    first = std::clamp(first, 0, kMaxFiles);
    // How many numbers a line starts with: an ID, three positions, the auxiliary channels.
    auto numbers = [](std::string_view line) {
        TextScanner s(line);
        int32_t i = 0;
        float f = 0.0f;
        int n = 0;
        if (!s.ReadInt(i)) return n;
        for (++n; n < 4; ++n) {
            if (!s.ReadFloat(f)) return n;
        }
        return s.ReadInt(i) ? 5 : 4;
    };
    // Line by line: a line that cannot be read is left out and named, never the end of the list.
    std::vector<std::string> lines;
    {
        TextScanner all(text);
        std::string line;
        while (all.ReadLine(line)) lines.push_back(line);
    }
    int form = 0;  // the list's form: from its first line that can be read
    for (const std::string& line : lines) {
        if (const int n = numbers(line); n >= 4) {
            form = n;
            break;
        }
    }
    int auxiliaries = 0;
    if (form == 4) {
        const std::optional<int> count = AskAuxChannelCount(ui, language);
        if (!count) {
            entryCount = first;
            return entryCount;
        }
        auxiliaries = *count;
    }
    std::vector<std::string> unread;  // "line N: text"
    int i = first;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        FileListEntry e;
        TextScanner s(line);
        const bool read = form >= 4 && numbers(line) >= form && s.ReadInt(e.id) && s.ReadFloat(e.shotDistance) &&
                          s.ReadFloat(e.firstReceiver) && s.ReadFloat(e.receiverInterval) &&
                          (form == 4 || s.ReadInt(e.numberOfAuxiliary));
        if (!read) {
            // Lists written on other systems hold other encodings: what is not text is shown as
            // its bytes, so the message stays text.
            unread.push_back(FormatC(Msg(language, "line %d: %s", "%d 行目: %s").c_str(), static_cast<int>(k + 1),
                                     TextCodec::Shown(line, 80).c_str()));
            continue;
        }
        if (form == 4) e.numberOfAuxiliary = auxiliaries;
        if (i >= kMaxFiles) {
            ListFullMessage(&ui, language);
            break;
        }
        entries[static_cast<size_t>(i)] = e;
        ++i;
    }
    entryCount = i;
    if (!unread.empty()) {
        std::string named;
        for (size_t k = 0; k < unread.size() && k < 20; ++k) named += "\n" + unread[k];
        if (unread.size() > 20) {
            named += "\n" + FormatC(Msg(language, "... and %d more lines", "... ほか %d 行").c_str(),
                                    static_cast<int>(unread.size() - 20));
        }
        ui.Message(FormatC(Msg(language, "The file list has lines that cannot be read: they are left out and %d files are listed.",
                               "ファイルリストに読めない行があります: それらを除いて %d ファイルをリストしました。")
                               .c_str(),
                           i - first) +
                       named,
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    return entryCount;
}

int CFileGroup::WriteTextList(const std::string& path) const
{
    std::string text;
    const int n = std::clamp(entryCount, 0, kMaxFiles);
    for (int i = 0; i < n; ++i) {
        const FileListEntry& e = entries[static_cast<size_t>(i)];
        text += FormatC(" %d %f %f %f %d\n", e.id, static_cast<double>(e.shotDistance),
                        static_cast<double>(e.firstReceiver), static_cast<double>(e.receiverInterval),
                        e.numberOfAuxiliary);
    }
    return WriteFileAtomically(path, text) ? 1 : 0;
}

int CFileGroup::WriteTabularList(const std::string& path, const GroupReadContext& ctx)
{
    std::string text = IsJapanese(ctx.language)
                           ? "ファイル名\t震源位置(m)\t最初の受振点位置(m)\t最後の受振点位置(m)\t受振点間隔(m)\t受振点数\n"
                           : "FileName\tSourceLocation(m)\tFirstReceiverLocation(m)\tLastReceiverLocation(m)\t"
                             "ReceiverSpacing(m)\tNumberOfReceivers\n";
    std::vector<CTraceHeader> headers(static_cast<size_t>(std::max(ctx.maxTraces, 1)));
    const int count = std::clamp(entryCount, 0, kMaxFiles);
    for (int i = 0; i < count; ++i) {
        const int n = ReadNthFileHeader(headers, i, nullptr, ctx);
        const FileListEntry& e = entries[static_cast<size_t>(i)];
        const size_t t = static_cast<size_t>(CurrentType());
        double source = e.shotDistance;
        double firstReceiver = e.firstReceiver;
        double spacing = e.receiverInterval;
        double last = firstReceiver + spacing * (n - 1);
        if (sourceFromFile[t] == 1 && n >= 1) source = headers[0].sourceHundredths * 0.01;
        if (receiversFromFile[t] == 1) {
            if (n >= 1) {
                firstReceiver = headers[0].receiverHundredths * 0.01;
                last = headers[static_cast<size_t>(n - 1)].receiverHundredths * 0.01;
            }
            if (n >= 2) spacing = (headers[1].receiverHundredths - headers[0].receiverHundredths) * 0.01;
        }
        text += FormatC("%s\t%f\t%f\t%f\t%f\t%d\n", e.fileName.c_str(), source, firstReceiver, last, spacing, n);
    }
    return WriteFileAtomically(path, text) ? 1 : 0;
}

}  // namespace velk
