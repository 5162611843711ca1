/*
 * Moves the day's recordings out of the data folder onto a medium (the "MO" of the messages) while
 * keeping a dated local copy, and copies a single file or a whole file list to a destination.
 * Every copy goes through CopyWithRetry, which treats a failed copy as a full disk, asks for a new
 * one and makes the target folders again. The two bulk methods first call BeginCopy, which asks
 * the question, starts the progress and makes the two dated folders. They then count results in a
 * Tally and report them, naming any files left behind. A file list is an XML line document, read
 * by ListDocument into a scratch file group so that it names its records and result files.
 */
#include "acquisition/archiver.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "survey/file_group.h"
#include "survey/survey_line_xml.h"

namespace velk {

namespace {

// Only the calendar date is compared, against the clock's local date.
bool SameDay(const LocalTime& a, const LocalTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// This is a plain substring test, so ".sg2" also matches a name like "a.sg2.bak".
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The name is precise to the minute, so two runs in the same minute get the same folder names.
std::string DatedName(const LocalTime& t)
{
    return FormatC("QKWData_%4d_%02d_%02d_%02d_%02d", t.year, t.month, t.day, t.hour, t.minute);
}

std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// A name a list gives, as a name in the data folder: without any folder part (lists written
// elsewhere may carry one); empty when nothing usable is left.
std::string BareName(const std::string& name)
{
    // Both slash kinds are cut, so "C:\data\x.sg2" gives "x.sg2" and "dir/" gives an empty name.
    // "." and ".." are emptied as well, so no name can point outside the folder.
    const size_t cut = name.find_last_of("/\\");
    std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
    if (bare == "." || bare == "..") bare.clear();
    return bare;
}

// A file list read into a scratch group; false when the document cannot be read.
struct ListDocument {
    SurveyLine line;
    std::unique_ptr<CFileGroup> group = std::make_unique<CFileGroup>();

    bool Read(const std::string& path)
    {
        MamGeometrySlot geometry;
        geometry.present = 1;  // the array geometry is not wanted here
        // A negative result from ReadLineXml counts as an unreadable document.
        return ReadLineXml(line, *group, geometry, path, 0) >= 0;
    }
    // The names the list carries besides itself: its records, then its data, result and
    // plotting files. `inUseOnly` keeps the records named by the list itself.
    std::vector<std::string> Records(bool inUseOnly) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < group->entryCount; ++i) {
            const FileListEntry& e = group->entries[static_cast<size_t>(i)];
            if (inUseOnly && e.inUse != 1) continue;
            // An entry not in use is named by PatternFileName(i) rather than its own fileName.
            names.push_back(BareName(e.inUse == 1 ? e.fileName : group->PatternFileName(i)));
        }
        return names;
    }
    std::vector<std::string> ResultFiles() const
    {
        std::vector<std::string> names;
        if (line.hasDataFile) names.push_back(BareName(line.dataFile));
        if (line.hasResultFile) names.push_back(BareName(line.resultFile));
        if (line.hasPlottingFile) names.push_back(BareName(line.plottingFile));
        return names;
    }
};

}  // namespace

// Gives two letters, index/26 and then index%26, so 0 is "aa" and 27 is "bb". A negative index
// counts as 0, and the first letter stops at 'z', so 650 and 676 both give "za".
std::string LineIdOf(int index)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    const int i = std::max(index, 0);
    return {kLetters[std::min(i / 26, 25)], kLetters[i % 26]};
}

Archiver::Archiver(FileOps& files, const Clock& clock, UiHost& ui, int language)
    : files_(files), clock_(clock), ui_(ui), language_(language)
{
}

std::string Archiver::DiskFullText() const
{
    return Msg(language_, "Disk full!  Enter a new disk.", "ディスクがいっぱいです。新しいディスクを入れて下さい。");
}

void Archiver::FolderFailed()
{
    ui_.Message(Msg(language_, "Failed to create new directory", "新しいフォルダを作れませんでした"), MsgButtons::Ok,
                MsgIcon::Error);
}

// Returns 1 once copied, 0 when the disk-full prompt is cancelled, and -1 when a folder cannot be
// made again. After OK it remakes the folders in the order given, outer ones before inner ones,
// and tries the copy again; there is no limit on retries.
int Archiver::CopyWithRetry(const std::string& from, const std::string& to,
                            std::initializer_list<std::string> folders)
{
    while (!files_.CopyFile(from, to)) {
        if (ui_.Message(DiskFullText(), MsgButtons::OkCancel, MsgIcon::Warning) != MsgResult::Ok) return 0;
        for (const std::string& folder : folders) {
            if (!files_.MakeFolder(folder)) {
                FolderFailed();
                return -1;
            }
        }
    }
    return 1;
}

// The caller goes on only when the result holds a progress. There is none after a No answer, when
// there is nothing to copy (`any` false), or when a folder fails, which also sets t.ended. In
// those cases the progress ends as this function returns. Both folders take DatedName(now), one
// under `medium` and one under `dataFolder`.
Archiver::Start Archiver::BeginCopy(const std::string& question, const std::string& progressTitle, int steps, bool any,
                                    const std::string& dataFolder, const std::string& medium, const LocalTime& now,
                                    Tally& t)
{
    Start start;
    if (ui_.Message(question, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) return start;
    std::unique_ptr<ProgressSink> progress = ui_.BeginProgress(progressTitle);
    progress->SetRange(steps);
    if (!any) return start;

    const std::string name = DatedName(now);
    start.moFolder = Join(medium, name);
    start.localFolder = Join(dataFolder, name);
    if (!files_.MakeFolder(start.moFolder) || !files_.MakeFolder(start.localFolder)) {
        FolderFailed();
        t.ended = true;
        return start;
    }
    start.progress = std::move(progress);
    return start;
}

void Archiver::ReportLeftBehind(const Tally& t, const std::vector<std::string>& unmoved, const std::string& localFolder,
                                const std::string& dataFolder)
{
    if (t.notCopied > 0)
        ui_.Message(FormatC(Msg(language_, "%d files were not copied to MO and are in %s.",
                                "%d 個のファイルはMOにコピーされず、%s にあります。")
                                .c_str(),
                            t.notCopied, localFolder.c_str()),
                    MsgButtons::Ok, MsgIcon::Warning);
    if (!unmoved.empty()) {
        std::string names;
        for (const std::string& f : unmoved) names += "\n" + f;
        ui_.Message(FormatC(Msg(language_, "%s already holds files of these names; they stay in %s:%s",
                                "%s には同じ名前のファイルがあるため、次のファイルは %s に残ります:%s")
                                .c_str(),
                            localFolder.c_str(), dataFolder.c_str(), names.c_str()),
                    MsgButtons::Ok, MsgIcon::Warning);
    }
}

// Takes the names containing ".sg2" that were written today. Each file is moved to the local
// folder even when its copy was cancelled, which is what the notCopied message reports. A folder
// failure returns at once, skipping the summary, while files already handled stay moved.
Archiver::Tally Archiver::CopyTodayRecords(const std::string& dataFolder, const std::string& medium)
{
    Tally t;
    const LocalTime now = clock_.LocalNow();
    std::vector<std::string> today;
    for (const FileStamp& f : files_.ListFiles(dataFolder))
        if (Contains(f.name, ".sg2") && SameDay(f.written, now)) today.push_back(f.name);
    t.filesFound = static_cast<int>(today.size());

    const std::string question =
        FormatC(Msg(language_, "The number of today files is %d.　Are you copy them ?",
                    "今日のファイルは %d 個です。　コピーしますか ?")
                    .c_str(),
                t.filesFound);
    Start start = BeginCopy(question, Msg(language_, "Copying SEG2 files", "SEG2ファイルをコピーしています"),
                            t.filesFound, !today.empty(), dataFolder, medium, now, t);
    if (!start.progress) return t;
    const std::string& moFolder = start.moFolder;
    const std::string& localFolder = start.localFolder;
    std::vector<std::string> unmoved;
    for (const std::string& file : today) {
        const int copied = CopyWithRetry(Join(dataFolder, file), Join(moFolder, file), {moFolder});
        if (copied < 0) {
            t.ended = true;
            return t;
        }
        if (copied == 1) ++t.filesCopied;
        else ++t.notCopied;
        // A failed move leaves the file in the data folder; its name is listed for
        // ReportLeftBehind.
        if (files_.MoveFile(Join(dataFolder, file), Join(localFolder, file))) ++t.filesMoved;
        else unmoved.push_back(file);
        start.progress->StepIt();
    }
    start.progress.reset();

    ui_.Message(FormatC(Msg(language_, "%d/%d files have been copied to MO(%s).", "%d/%d 個のファイルをMO(%s)にコピーしました。")
                            .c_str(),
                        t.filesCopied, t.filesFound, moFolder.c_str()));
    ui_.Message(FormatC(Msg(language_, "%d files have been moved to %s.", "%d 個のファイルを %s に移動しました。").c_str(),
                        t.filesMoved, localFolder.c_str()));
    ReportLeftBehind(t, unmoved, localFolder, dataFolder);
    return t;
}

// Counts today's "xml" files that read as line documents. filesFound sums their entry counts,
// which can include records that are absent; those are skipped later, so filesCopied can fall
// short of filesFound.
Archiver::Tally Archiver::CopyTodayLists(const std::string& dataFolder, const std::string& medium)
{
    Tally t;
    const LocalTime now = clock_.LocalNow();
    std::set<std::string> present;
    std::vector<std::string> lists;
    for (const FileStamp& f : files_.ListFiles(dataFolder)) {
        // Every name in the folder is noted here so that archive can skip absent files.
        present.insert(f.name);
        if (!Contains(f.name, "xml") || !SameDay(f.written, now)) continue;
        ListDocument doc;
        if (!doc.Read(Join(dataFolder, f.name))) continue;  // not a list: left where it is
        lists.push_back(f.name);
        t.filesFound += doc.group->entryCount;
    }
    t.listsFound = static_cast<int>(lists.size());

    const std::string question =
        FormatC(Msg(language_, "The number of today file lists is %d and waveform files is %d.　Are you copy them ?",
                    "今日のファイルリストは %d 個、波形ファイルは %d 個です。　コピーしますか ?")
                    .c_str(),
                t.listsFound, t.filesFound);
    Start start = BeginCopy(question, Msg(language_, "Copying file lists", "ファイルリストをコピーしています"),
                            t.filesFound, !lists.empty(), dataFolder, medium, now, t);
    if (!start.progress) return t;
    const std::string& moFolder = start.moFolder;
    const std::string& localFolder = start.localFolder;
    std::vector<std::string> unmoved;
    for (const std::string& list : lists) {
        ListDocument doc;
        if (!doc.Read(Join(dataFolder, list))) continue;
        // The list's own ID names its folders; the line being recorded stays the current one.
        const std::string lineId = LineIdOf(doc.line.lineId);
        // Each list gets its own subfolder named by its ID, so a list with lineId 1 goes into
        // "ab".
        const std::string moSub = Join(moFolder, lineId);
        const std::string localSub = Join(localFolder, lineId);
        if (!files_.MakeFolder(localSub)) {
            FolderFailed();
            t.ended = true;
            break;
        }
        files_.MakeFolder(moSub);  // a failure shows as the copies' disk-full prompt
        // 0 the list file, 1 a record, 2 a result file.
        auto archive = [&](const std::string& file, int kind) {
            // Skips empty names, absent files and files already moved by an earlier list, so a
            // record shared by two lists is archived once. It returns false only after a folder
            // failure.
            if (file.empty() || !present.count(file)) return true;
            const int copied = CopyWithRetry(Join(dataFolder, file), Join(moSub, file), {moFolder, moSub});
            if (copied < 0) return false;
            if (copied == 0) ++t.notCopied;
            else if (kind == 0) ++t.listsCopied;
            else if (kind == 1) ++t.filesCopied;
            if (files_.MoveFile(Join(dataFolder, file), Join(localSub, file))) {
                // The name is dropped from `present` so a later list that shares this file skips
                // it.
                present.erase(file);
                if (kind == 0) ++t.listsMoved;
                else if (kind == 1) ++t.filesMoved;
            } else {
                unmoved.push_back(file);
            }
            return true;
        };
        bool go = archive(list, 0);
        // The progress steps once for each record entry, skipped ones included, so the steps add
        // up to filesFound.
        for (const std::string& record : doc.Records(false)) {
            if (!go) break;
            go = archive(record, 1);
            start.progress->StepIt();
        }
        for (const std::string& result : doc.ResultFiles())
            if (go) go = archive(result, 2);
        if (!go) {
            t.ended = true;
            break;
        }
    }
    start.progress.reset();
    // After a failure the summaries are not shown.
    if (t.ended) return t;

    ui_.Message(FormatC(Msg(language_, "%d/%d file lists and %d/%d SEG2 files have been copied to MO(%s).",
                            "%d/%d 個のファイルリストと %d/%d 個のSEG2ファイルをMO(%s)にコピーしました。")
                            .c_str(),
                        t.listsCopied, t.listsFound, t.filesCopied, t.filesFound, moFolder.c_str()));
    ui_.Message(FormatC(Msg(language_, "%d/%d file lists and %d/%d SEG2 files have been moved to %s.",
                            "%d/%d 個のファイルリストと %d/%d 個のSEG2ファイルを %s に移動しました。")
                            .c_str(),
                        t.listsMoved, t.listsFound, t.filesMoved, t.filesFound, localFolder.c_str()));
    ReportLeftBehind(t, unmoved, localFolder, dataFolder);
    return t;
}

// Copies one file under its bare name. Cancel and a folder failure both give 0, and with no
// folders listed nothing is remade between tries.
int Archiver::CopySingleFile(const std::string& dataFolder, const std::string& name, const std::string& destination)
{
    const std::string bare = BareName(name);
    if (bare.empty()) return 0;
    return CopyWithRetry(Join(dataFolder, bare), Join(destination, bare), {}) == 1 ? 1 : 0;
}

// Copies the list, its in-use records and its result files, without moving them; files absent from
// the data folder are skipped. Returns the number copied, 0 when the list cannot be read, or -1
// when its folder cannot be made.
int Archiver::CopyFileList(const std::string& dataFolder, const std::string& name, const std::string& destination)
{
    const std::string bare = BareName(name);
    ListDocument doc;
    if (bare.empty() || !doc.Read(Join(dataFolder, bare))) {
        ui_.Message(FormatC(Msg(language_, "Cannot read %s", "%s を読めません").c_str(), bare.c_str()), MsgButtons::Ok,
                    MsgIcon::Error);
        return 0;
    }
    // The folder takes the list's own line ID, so lineId 0 gives "QKWData_aa".
    const std::string folder = Join(destination, "QKWData_" + LineIdOf(doc.line.lineId));
    if (!files_.MakeFolder(folder)) {
        FolderFailed();
        return -1;
    }
    std::vector<std::string> names{bare};
    for (const std::string& n : doc.Records(true)) names.push_back(n);
    for (const std::string& n : doc.ResultFiles()) names.push_back(n);
    std::set<std::string> present;
    for (const FileStamp& f : files_.ListFiles(dataFolder)) present.insert(f.name);
    int copied = 0;
    for (const std::string& n : names) {
        if (n.empty() || !present.count(n)) continue;
        const int r = CopyWithRetry(Join(dataFolder, n), Join(folder, n), {folder});
        if (r != 1) break;  // Cancel, or no folder: the rest is not copied
        ++copied;
    }
    ui_.Message(FormatC(Msg(language_, "%d files were copied !", "%d 個のファイルをコピーしました !").c_str(), copied));
    return copied;
}

}  // namespace velk
