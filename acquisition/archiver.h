#pragma once
// Archiving of the acquisition data folder onto removable media: today's records, today's
// file lists with their records, and single files or lists picked in "Copy files".
//
// A copy goes to a temporary name on the medium, is synced and renamed (FileOps::CopyFile), so
// a failed copy never leaves a cut file under a record's name. A failed copy is the disk-full
// prompt: OK makes the folder again and retries, Cancel gives the copy up. Archived originals
// are moved into a local folder of the same name inside the data folder; a move never replaces
// a file there, so an existing name leaves the original in the data folder, and says so.
// Every summary counts only what was done.
//
// "Today" is the local calendar date of a file's last write against the clock's time, taken
// once when an action starts; it also names the dated folders "QKWData_YYYY_MM_DD_hh_mm". The
// dated folder is made inside the medium's mount point and nowhere else: a medium that is not
// mounted (no mount point) cannot be written to, and says so.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace velk {

class Clock;
class FileOps;
class ProgressSink;
class UiHost;
struct LocalTime;

// The two-letter line ID of a line index (index 0 is "aa").
std::string LineIdOf(int index);

class Archiver {
public:
    Archiver(FileOps& files, const Clock& clock, UiHost& ui, int language);

    // What an action did, for the caller and the tests.
    struct Tally {
        int listsFound = 0;
        int listsCopied = 0;
        int listsMoved = 0;
        int filesFound = 0;
        int filesCopied = 0;
        int filesMoved = 0;
        int notCopied = 0;
        bool ended = false;  // a folder could not be made: the action stopped there
    };

    // "Copy all today waveform files to MO": today's ".sg2" files of `dataFolder`, after the
    // question, into "<medium>/QKWData_…" and then moved into "<dataFolder>/QKWData_…".
    Tally CopyTodayRecords(const std::string& dataFolder, const std::string& medium);
    // "Copy all today file list to MO": today's file lists ("xml" anywhere in the name) with their
    // records and result files, each list into a sub-folder named by its line ID on the medium
    // and in the local folder.
    Tally CopyTodayLists(const std::string& dataFolder, const std::string& medium);

    // "Copy files": one file of the data folder to the root of `destination`. 1 when copied.
    int CopySingleFile(const std::string& dataFolder, const std::string& name, const std::string& destination);
    // "Copy files": a file list with its in-use records and result files into
    // "<destination>/QKWData_<line ID>". Returns the number of files copied (the list
    // included), -1 when the folder could not be made.
    int CopyFileList(const std::string& dataFolder, const std::string& name, const std::string& destination);

    std::string DiskFullText() const;

private:
    // Copies with the disk-full prompt: 1 copied, 0 given up, -1 one of `folders` could not be
    // made again (said so). OK makes the folders again, in order, and retries.
    int CopyWithRetry(const std::string& from, const std::string& to, std::initializer_list<std::string> folders);
    void FolderFailed();
    // The start of a copy of today's files: `question` asked, the progress window of `steps`
    // and the dated folders made on the medium and in the data folder. The progress stays null
    // when the copy does not go ahead: answered No, nothing to copy (`any` false), or a folder
    // could not be made (said so; `t.ended` set).
    struct Start {
        std::unique_ptr<ProgressSink> progress;
        std::string moFolder;
        std::string localFolder;
    };
    Start BeginCopy(const std::string& question, const std::string& progressTitle, int steps, bool any,
                    const std::string& dataFolder, const std::string& medium, const LocalTime& now, Tally& t);
    // The warnings after a copy: files the medium did not take, and originals left in the data
    // folder because the local folder holds their names.
    void ReportLeftBehind(const Tally& t, const std::vector<std::string>& unmoved, const std::string& localFolder,
                          const std::string& dataFolder);

    FileOps& files_;
    const Clock& clock_;
    UiHost& ui_;
    int language_;
};

}  // namespace velk
