/*
 * Runs a survey line around the acquisition modes. CAcquisitionManager picks the line ID, builds
 * the mode for the survey type and keeps the line's XML file (its record list and file names) in
 * step with the file group. CAcquisitionMode supplies the steps every mode shares: it prompts
 * through the UI and moves the source and receivers on the device. Modes reach the device, group,
 * UI and settings only through the manager's Context, so a mode without a manager gets an empty
 * context and its calls fall back to defaults or do nothing. Line-file writes return -1 when line
 * files are off, 0 on failure with lineFileErrorNumber set, and 1 when saved. Refraction shot
 * positions are computed here too, and curves and the data folder are handed to the dispersion and
 * plotting programs through shared blocks.
 */
#include "acquisition/acquisition_manager.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "acquisition/acquisition_device.h"
#include "acquisition/acquisition_modes.h"
#include "acquisition/archiver.h"
#include "acquisition/keypad_dialogs.h"
#include "base/settings_io.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/paths.h"
#include "platform/uihost.h"
#include "platform/save_reason.h"
#include "survey/file_group.h"
#include "survey/sibling_launch.h"
#include "survey/survey_line_xml.h"
#include "survey/survey_services.h"
#include "traveltime/publish_traveltime_set.h"
#include "traveltime/traveltime_set.h"
#include "traveltime/traveltime_text.h"

namespace velk {

namespace {

// The line document's two roads, in one place: the record's fields beyond the list go with
// the document as far as its reader and writer carry them.
int WriteLineDocument(const std::string& path, const LineRecord& record, CFileGroup& group,
                      const MamGeometrySlot& geometry, int* errorNumber)
{
    // Only the fields listed here reach the document; the result is WriteLineXml's own code, which
    // callers compare with 1.
    SurveyLine line;
    line.lineName = CAcquisitionManager::kLineName;
    line.lineId = record.lineId;
    line.qkwMenu = record.surveyType;
    line.qkwMenuName = record.menuName;
    line.procedureStep = record.procedureStep;
    line.hasDataFile = record.names.hasDataFile;
    line.dataFile = record.names.dataFile;
    line.hasResultFile = record.names.hasResultFile;
    line.resultFile = record.names.resultFile;
    line.hasPlottingFile = record.names.hasPlottingFile;
    line.plottingFile = record.names.plottingFile;
    return WriteLineXml(line, group, geometry, path, errorNumber);
}

int ReadLineDocument(const std::string& path, CFileGroup& group, LineRecord& record, UiHost* ui, int language)
{
    SurveyLine line;
    // The array geometry a line may carry belongs to the analysis, which reads it itself.
    MamGeometrySlot geometry;
    geometry.present = 1;
    // A negative count is passed straight back and leaves `record` untouched; otherwise the reader
    // fills the group and the record takes the line's fields.
    const int count = ReadLineXml(line, group, geometry, path, 0, ui, language);
    if (count < 0) return count;
    record.surveyType = line.qkwMenu;
    record.lineId = line.lineId;
    record.menuName = line.qkwMenuName;
    record.procedureStep = line.procedureStep;
    record.names = {line.hasDataFile, line.dataFile, line.hasResultFile, line.resultFile, line.hasPlottingFile,
                    line.plottingFile};
    return count;
}

bool IsFile(const std::string& path)
{
    // The error_code overload turns a failed check into false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void StartRecordList(CFileGroup& group)
{
    // With no entries and cmpList 0, the group holds a fresh list of this line's own records,
    // which WriteLineFile writes directly.
    group.entryCount = 0;
    group.cmpList = 0;
}

std::string CAcquisitionMode::GetName() const { return "General data acquisition"; }

int CAcquisitionMode::Welcome() { return 1; }

int CAcquisitionMode::Step()
{
    Say("Sorry! Under construction", "申し訳ありません。準備中です");
    return 1;
}

int CAcquisitionMode::Acquire()
{
    const ModeContext c = Context();
    // The mode keeps prompting until the group lists targetCount records; after that it returns 0
    // to end acquisition.
    if (FileCount() < targetCount) {
        const float source = c.device ? c.device->sourcePosition : 0.0f;
        Say(FormatC("Do the data acquisition \n\n Source location is %f m!", static_cast<double>(source)),
            FormatC("データを収録して下さい \n\n 震源位置は %f m です!", static_cast<double>(source)));
        return 1;
    }
    // An empty data folder is set to the working folder before the line file is written, and it
    // stays set afterwards.
    if (manager_ && manager_->dataFolder.empty()) manager_->dataFolder = WorkingFolder();
    WriteLineFileAndSay("Data acquisition has been completed !", "データ収録が終了しました !");
    return 0;
}

int CAcquisitionMode::Confirm()
{
    const ModeContext c = Context();
    if (!c.ui) return 0;
    const int answer = CStepConfirmDlg::Ask(*c.ui, c.language);
    // Back moves the procedure one step earlier, never below 0, and returns 1 like Yes so the
    // caller goes on; any answer other than Yes or Back returns 0.
    if (answer == CStepConfirmDlg::kBack) {
        stepState = std::max(stepState - 1, 0);
        return 1;
    }
    return answer == CStepConfirmDlg::kYes ? 1 : 0;
}

int CAcquisitionMode::Advance(int flag)
{
    (void)flag;
    const ModeContext c = Context();
    if (!c.device) return 1;
    const float interval = ShotInterval();
    // The source moves one shot interval per record. For example, source -0.5 m with interval 1 m
    // becomes 0.5 m. The receivers follow only when moveReceivers is 1.
    c.device->sourcePosition += interval;
    if (c.moveReceivers && *c.moveReceivers == 1) c.device->firstReceiverPosition += interval;
    return 1;
}

int CAcquisitionMode::NextShotMessage(int flag)
{
    (void)flag;
    const ModeContext c = Context();
    // Unlike Acquire, the completed branch leaves an empty data folder as it is.
    if (FileCount() < targetCount) {
        const double source = c.device ? c.device->sourcePosition : 0.0;
        Say(FormatC("Next shot location is %fm", source), FormatC("次の発振位置は %fm です", source));
        return 1;
    }
    WriteLineFileAndSay("Data acquisition has been completed !", "データ収録が終了しました !");
    return 0;
}

std::string CAcquisitionMode::GetStatusText() const
{
    const ModeContext c = Context();
    // Without a device the text shows the defaults, "Next ID=1(0.0m)".
    if (!c.device) return FormatC("Next ID=%d(%.1fm)", 1, 0.0);
    return FormatC("Next ID=%d(%.1fm)", c.device->NextID, static_cast<double>(c.device->sourcePosition));
}

int CAcquisitionMode::EditGeometry()
{
    const ModeContext c = Context();
    if (!c.ui || !c.device) return 0;
    CGeometrySetupDlg dlg;
    dlg.id = c.device->NextID;
    dlg.firstReceiver = c.device->firstReceiverPosition;
    dlg.source = c.device->sourcePosition;
    dlg.sourceInterval = ShotInterval();
    // A stored value other than 0 or 1 is shown clamped to that range.
    dlg.moveReceivers = c.moveReceivers ? std::clamp(*c.moveReceivers, 0, 1) : 0;
    // The dialog edits the record count in place, but the count is applied only after OK, through
    // SetFileCount, which can only shorten the list.
    int count = FileCount();
    if (!dlg.Run(*c.ui, c.language, count)) return 0;
    SetFileCount(count);
    c.device->NextID = dlg.id;
    c.device->firstReceiverPosition = dlg.firstReceiver;
    c.device->sourcePosition = dlg.source;
    if (c.shotInterval) *c.shotInterval = dlg.sourceInterval;
    if (c.moveReceivers) *c.moveReceivers = dlg.moveReceivers;
    return 1;
}

int CAcquisitionMode::FileCount() const
{
    const ModeContext c = Context();
    return c.group ? c.group->entryCount : 0;
}

void CAcquisitionMode::SetFileCount(int count) const
{
    const ModeContext c = Context();
    if (!c.group) return;
    // A count of 0 or less empties the list; a larger count only truncates. For example, 10
    // entries with count 4 become 4, while count 12 leaves 10.
    if (count <= 0) StartRecordList(*c.group);
    else c.group->entryCount = std::min(count, c.group->entryCount);
}

void CAcquisitionMode::Say(const std::string& english, const std::string& japanese) const
{
    const ModeContext c = Context();
    if (c.ui) c.ui->Message(Msg(c.language, english, japanese), MsgButtons::Ok, MsgIcon::Info);
}

bool CAcquisitionMode::Ask(const std::string& english, const std::string& japanese, MsgButtons buttons) const
{
    const ModeContext c = Context();
    if (!c.ui) return false;
    const MsgResult r = c.ui->Message(Msg(c.language, english, japanese), buttons, MsgIcon::Question);
    // OK and Yes both count as agreement, so one call serves whichever buttons are shown.
    return r == MsgResult::Ok || r == MsgResult::Yes;
}

void CAcquisitionMode::WriteLineFileAndSay(const char* english, const char* japanese) const
{
    if (!manager_) return;
    // The path is built first if no line has set it yet.
    if (!manager_->lineFileSet) manager_->UpdateLineFile();
    const std::string path = manager_->lineFilePath;
    const int written = manager_->WriteLineFile(path);
    // WriteLineFile has three outcomes: 1 saved, negative when line files are off, and 0 when the
    // write failed, with its error number in lineFileErrorNumber.
    if (written == 1) {
        Say(FormatC("%s \n\n Analysis result was saved into %s!", english, path.c_str()),
            FormatC("%s \n\n 解析結果は %s に保存されました!", japanese, path.c_str()));
    } else if (written < 0) {
        Say(english, japanese);  // the line files are off: nothing was saved, and nothing is claimed
    } else if (const ModeContext c = Context(); c.ui) {
        c.ui->Message(WithSaveFailureReason(Msg(c.language, FormatC("%s \n\n Cannot save %s", english, path.c_str()),
                                                FormatC("%s \n\n %s を保存できません", japanese, path.c_str())),
                                            manager_->lineFileErrorNumber, c.language),
                      MsgButtons::Ok, MsgIcon::Error);
    }
}

void CAcquisitionMode::Repaint() const
{
    const ModeContext c = Context();
    if (c.services) c.services->Repaint();
}

bool CAcquisitionMode::InstrumentPresent() const
{
    const ModeContext c = Context();
    // A missing pointer, or any value other than 1, counts as no instrument.
    return c.instrumentPresent && *c.instrumentPresent == 1;
}

float CAcquisitionMode::ReceiverInterval() const
{
    const ModeContext c = Context();
    // Without a bound value, both the receiver and shot intervals default to 1 m.
    return c.receiverInterval ? *c.receiverInterval : 1.0f;
}

float CAcquisitionMode::ShotInterval() const
{
    const ModeContext c = Context();
    return c.shotInterval ? *c.shotInterval : 1.0f;
}

ModeContext CAcquisitionMode::Context() const { return manager_ ? manager_->Context() : ModeContext{}; }

std::vector<float> ComputeShotPositions(int shots, int receivers, float receiverInterval, float firstReceiver)
{
    // Fewer shots than kMinRefractionShots give no positions.
    if (shots < kMinRefractionShots) return {};
    const int n = shots;
    const float dx = receiverInterval;
    const float x1 = firstReceiver;
    std::vector<float> p(static_cast<size_t>(n));
    // Two shots sit half an interval inside the spread's ends, the shots between them are spaced d
    // apart, and the outer two lie d beyond the first and last receiver. With 5 shots, 24
    // receivers, dx 1 and first receiver 0: p[1] 0.5, p[3] 22.5, d 11, p[0] -11, p[4] 34, p[2]
    // 11.5.
    p[1] = x1 + 0.5f * dx;
    p[n - 2] = x1 + (static_cast<float>(receivers) - 2.0f + 0.5f) * dx;
    const float d = (p[n - 2] - p[1]) / static_cast<float>(n - 3);
    p[0] = x1 - d;
    p[n - 1] = x1 + static_cast<float>(receivers - 1) * dx + d;
    // Fills p[2]..p[n-3]; with 4 shots the loop does not run.
    for (int m = 0; m <= n - 5; ++m) p[m + 2] = p[1] + static_cast<float>(m + 1) * d;
    return p;
}

std::string ShotPositionList(const std::vector<float>& positions)
{
    std::string list;
    for (size_t i = 0; i < positions.size(); ++i) {
        // Positions are numbered from 1 with two decimals, one per line, e.g. "1 : -11.00m".
        list += FormatC("%d : %.2fm\n", static_cast<int>(i + 1), static_cast<double>(positions[i]));
    }
    return list;
}

std::string TooFewShotsMessage(int language)
{
    return Msg(language, "The number of shots must be 4 or more.", "ショット数は4以上にして下さい。");
}

CAcquisitionManager::CAcquisitionManager() : dataFolder(MapWindowsPath("c:\\Data")) {}

CAcquisitionManager::~CAcquisitionManager() = default;

void CAcquisitionManager::BuildMode()
{
    // A type outside kMinType..kMaxType leaves no mode, so mode-driven calls do nothing or return
    // 0.
    if (surveyType < kMinType || surveyType > kMaxType) {
        mode_.reset();
        return;
    }
    mode_ = MakeAcquisitionMode(surveyType, this);
}

int CAcquisitionManager::CreateMode()
{
    if (ctx_.device && ctx_.profile) {
        // The profile may still hold an earlier line than the one recorded last: never go back.
        int stored = lineIndex;
        ctx_.device->LoadSettings(*ctx_.profile, stored);
        lineIndex = std::max(lineIndex, stored);
    }
    // NextLine then moves past the larger index to an ID no file in the data folder uses, and may
    // ask about an existing line file; the mode is built only after that.
    NextLine();
    BuildMode();
    // PS logging starts from its presets at once.
    if (mode_ && surveyType == 6) mode_->Reset();
    return mode_ ? 1 : 0;
}

int CAcquisitionManager::DestroyMode()
{
    mode_.reset();
    return 1;
}

std::set<std::string> CAcquisitionManager::LineIdsInUse() const
{
    std::set<std::string> used;
    std::error_code ec;
    const std::filesystem::path folder(dataFolder.empty() ? WorkingFolder() : dataFolder);
    // A directory error ends the scan quietly with whatever was collected; an unreadable folder
    // gives an empty set.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The two characters after "qk" are the ID. A line file is qk<ID>.xml or .pvs, and a
        // record is qk<ID> plus four digits and .sg2, so other names starting with qk are ignored.
        if (name.size() < 8 || name.compare(0, 2, "qk") != 0) continue;
        const std::string id = name.substr(2, 2);
        const std::string rest = name.substr(4);
        const bool lineFile = rest == ".xml" || rest == ".pvs";
        const bool record = rest.size() == 8 && rest.compare(4, 4, ".sg2") == 0 &&
                            std::all_of(rest.begin(), rest.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
        if (lineFile || record) used.insert(id);
    }
    return used;
}

int CAcquisitionManager::NextLine()
{
    // The next line ID that no line file or record of the data folder carries; when every ID is
    // taken, the next one, and the question about its file list protects it.
    const int next = std::max(lineIndex, -1) + 1;
    const std::set<std::string> used = LineIdsInUse();
    lineIndex = next;
    // Up to kLineIds candidates are tried, starting at max(lineIndex, -1) + 1. For example, index
    // 2 with IDs 3 and 4 in use picks 5. When none is free, lineIndex stays at the first
    // candidate.
    for (int i = next; i < next + kLineIds; ++i) {
        if (!used.count(LineIdOf(i))) {
            lineIndex = i;
            break;
        }
    }
    // The chosen index is stored at once, so the next start continues from it.
    if (ctx_.profile) WriteSettingInt(*ctx_.profile, "LineName", lineIndex);
    // A new line starts with no data, result or plotting file registered; CheckLineFile may then
    // take them from an existing line file.
    names_ = {};
    lineFilePath = LineFilePath(".xml");
    lineFileSet = 1;
    CheckLineFile(lineFilePath);
    return lineIndex;
}

void CAcquisitionManager::StepMode()
{
    if (mode_) mode_->Step();
}

std::string CAcquisitionManager::DataFilePath(const std::string& name) const
{
    // An empty data folder means the working folder, the same rule LineIdsInUse follows.
    std::filesystem::path folder(dataFolder);
    if (dataFolder.empty()) folder = WorkingFolder();
    return (folder / name).string();
}

std::string CAcquisitionManager::LineId()
{
    // Clamps a negative index in place, so calling LineId also changes lineIndex.
    lineIndex = std::max(lineIndex, 0);
    return LineIdOf(lineIndex);
}

int CAcquisitionManager::EditModeGeometry() { return mode_ ? mode_->EditGeometry() : 0; }

std::string CAcquisitionManager::SwapDataFolder(const std::string& folder)
{
    // Returns the previous folder so the caller can put it back.
    std::string old = dataFolder;
    dataFolder = folder;
    return old;
}

int CAcquisitionManager::SelectMode(const LineRecord& line)
{
    // Reopening keeps to the chosen line: no move to the next line and no question about it.
    surveyType = line.surveyType;
    mode_.reset();
    // LoadSettings may overwrite lineIndex from the profile, but the chosen line's ID replaces it
    // two steps later.
    if (ctx_.device && ctx_.profile) ctx_.device->LoadSettings(*ctx_.profile, lineIndex);
    BuildMode();
    lineIndex = std::max(line.lineId, 0);
    lineFilePath = LineFilePath(".xml");
    lineFileSet = 1;
    names_ = line.names;
    // The line's path and names are set even when no mode exists for its type.
    if (!mode_) return -1;
    if (line.names.hasDataFile == 1 && !line.names.dataFile.empty() && ctx_.traveltime) {
        // The kind the file declares says where it goes, whatever its name: a line's curves among
        // the curves, its first arrivals (also an older "qk<ID>.pvs" of a refraction line) not.
        const std::string path = DataFilePath(line.names.dataFile);
        const bool curves = TraveltimeFileSetOf(path) == TraveltimeTextSet::PhaseVelocityCurves;
        ReadTraveltimeText(curves && ctx_.curves ? *ctx_.curves : *ctx_.traveltime, path);
    }
    // The saved step is put in place before Start, so the mode resumes where the line stopped.
    mode_->stepState = line.procedureStep;
    // Only a Start result of 1 counts; it returns the survey type, and -1 otherwise.
    return mode_->Start(*this, line) == 1 ? surveyType : -1;
}

std::string CAcquisitionManager::LineFilePath(const std::string& extension)
{
    return DataFilePath("qk" + LineId() + extension);
}

int CAcquisitionManager::CheckLineFile(const std::string& path)
{
    // Returns 0 only when no file exists; an existing file gives 1 whatever the answer or the
    // outcome of reading it.
    if (!IsFile(path)) return 0;
    if (!ctx_.ui) return 1;
    const int language = ctx_.language;
    const std::string question =
        FormatC(Msg(language, "%s is already existed. Append file to it? \n\n（If no, %s will be overwritten.）",
                    "%s は既に存在します。ファイルを追加しますか? \n\n（いいえの場合、%s は上書きされます。）")
                    .c_str(),
                path.c_str(), path.c_str());
    // Yes keeps the line file and appends to it; No is the answer that overwrites it.
    if (ctx_.ui->Message(question, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) return 1;
    if (!ctx_.group) return 1;
    // The line's list replaces the group's: appending would mix two lines.
    CFileGroup scratch = *ctx_.group;
    StartRecordList(scratch);
    LineRecord record;
    if (ReadLineDocument(path, scratch, record, ctx_.ui, ctx_.language) < 0) {
        ctx_.ui->Message(FormatC(Msg(language, "Cannot read %s", "%s を読めません").c_str(), path.c_str()),
                         MsgButtons::Ok, MsgIcon::Error);
        return 1;
    }
    *ctx_.group = std::move(scratch);
    names_ = record.names;
    return 1;
}

std::string CAcquisitionManager::UpdateLineFile()
{
    lineFilePath = LineFilePath(".xml");
    lineFileSet = 1;
    if (LineFilesOn()) WriteLineFile(lineFilePath);
    return lineFilePath;
}

int CAcquisitionManager::WriteLineFile(const std::string& path)
{
    if (!LineFilesOn()) return -1;
    // The 2D analysis leaves the line's CMP gathers in the group: the line file keeps listing
    // the line's own records.
    if (ctx_.group && ctx_.group->cmpList == 1) return RewriteLineFile(path);
    return WriteLineFileTo(path);
}

LineRecord CAcquisitionManager::CurrentRecord() const
{
    LineRecord record;
    record.surveyType = surveyType;
    record.lineId = std::max(lineIndex, 0);
    record.procedureStep = mode_ ? mode_->GetStep() : 0;
    record.names = names_;
    if (mode_) record.menuName = mode_->GetName();
    return record;
}

int CAcquisitionManager::WriteLineFileTo(const std::string& path)
{
    lineFileErrorNumber = 0;
    if (!ctx_.group || path.empty()) return 0;
    // Without a geometry callback, an empty slot is written.
    const MamGeometrySlot geometry = ctx_.geometry ? ctx_.geometry() : MamGeometrySlot{};
    return WriteLineDocument(path, CurrentRecord(), *ctx_.group, geometry, &lineFileErrorNumber) == 1 ? 1 : 0;
}

int CAcquisitionManager::RewriteLineFile(const std::string& path)
{
    CFileGroup listed;
    LineRecord kept;
    lineFileErrorNumber = 0;
    // The file must exist and be readable. Its own list is written back in place of the group's,
    // and only the line fields come from the current record.
    if (path.empty() || !IsFile(path) || ReadLineDocument(path, listed, kept, ctx_.ui, ctx_.language) < 0) return 0;
    const MamGeometrySlot geometry = ctx_.geometry ? ctx_.geometry() : MamGeometrySlot{};
    return WriteLineDocument(path, CurrentRecord(), listed, geometry, &lineFileErrorNumber) == 1 ? 1 : 0;
}

std::string CAcquisitionManager::WriteLineResultFile(TraveltimeTextSet set)
{
    const std::string name = "qk" + LineId() + ".pvs";
    const std::string path = LineFilePath(".pvs");
    // A traveltime file that this line has not registered belongs to an earlier line.
    if (IsFile(path) && !(names_.hasDataFile == 1 && names_.dataFile == name) && ctx_.ui) {
        const std::string question = FormatC(
            Msg(ctx_.language, "%s already exists. Overwrite it?", "%s は既に存在します。上書きしますか?").c_str(),
            path.c_str());
        // Declining, or a failed save, returns an empty path and registers nothing.
        if (ctx_.ui->AskBeforeReplacing(question) != MsgResult::Yes) return {};
    }
    if (!ctx_.services || ctx_.services->SaveRostrelFile(path, set) != 1) return {};
    RegisterLineResultFile(name);
    return path;
}

int CAcquisitionManager::RegisterLineResultFile(const std::string& name)
{
    // The name is recorded before the line-files check, so it is still held for a later line-file
    // write even when files are off now.
    names_.hasDataFile = 1;
    names_.dataFile = name;
    if (!LineFilesOn()) return 1;
    if (!lineFileSet) {
        lineFilePath = LineFilePath(".xml");
        lineFileSet = 1;
    }
    // The result goes into the list the line file holds, whatever the analysis left in the group.
    if (IsFile(lineFilePath)) return RewriteLineFile(lineFilePath);
    return WriteLineFile(lineFilePath);
}

void CAcquisitionManager::ChangeLineIndex(int index)
{
    // The question comes only when the group already lists records; answering No keeps them under
    // the new line.
    if (ctx_.group && ctx_.group->entryCount > 0 && ctx_.ui) {
        const std::string question = Msg(ctx_.language, "Line ID was changed. Make new file list?",
                                         "ラインIDが変更されました。新しいファイルリストを作りますか?");
        if (ctx_.ui->AskBeforeReplacing(question) == MsgResult::Yes) {
            StartRecordList(*ctx_.group);
        }
    }
    // Unlike NextLine, the index is taken as given, with no search for an unused ID.
    lineIndex = std::max(index, 0);
    names_ = {};
    lineFilePath = LineFilePath(".xml");
    lineFileSet = 1;
    CheckLineFile(lineFilePath);
}

int CAcquisitionManager::SendDispersionCurves(const std::string& programSwitch, const std::string& name)
{
    if (!ctx_.traveltime) return 0;
    // The block is the traveltime set's; the curves read from the file fill it.
    CTraveltimeSet& set = *ctx_.traveltime;
    CTraveltimeSet& curves = ctx_.curves ? *ctx_.curves : set;
    const int language = ctx_.language;
    auto say = [&](const std::string& text) {
        if (ctx_.ui) ctx_.ui->Message(text, MsgButtons::Ok, MsgIcon::Warning);
    };
    // Reads into the curves set when one is bound, else into the traveltime set itself.
    const int read = ReadTraveltimeText(curves, DataFilePath(name));
    if (read <= 0) {
        say(Msg(language, "No dispersion curve data !", "分散曲線のデータがありません !"));
        return 0;
    }
    // More curves than rostrel_block::kShots do not fit the block, so nothing is copied.
    if (read > rostrel_block::kShots) {
        const std::string format = Msg(language, "The number of phase velocity curves is larger than %d !",
                                       "位相速度曲線の数が %d を超えています !");
        say(FormatC(format.c_str(), rostrel_block::kShots));
        return 0;
    }
    // The shared block is opened on first use and kept open. Parameter 0 gets the mode's spread
    // length only at that point, or 0 without a mode.
    if (set.blockOpen == 0) {
        std::string error;
        OpenRostrelData(set, &error);
        if (set.blockOpen == 0) {
            say(Msg(language, "The shared block for the dispersion program could not be made.",
                    "分散曲線プログラム用の共有メモリを作れませんでした。") +
                "\n" + error);
            return 0;
        }
        SetRostrelParameter(set, 0, mode_ ? mode_->spreadLength : 0.0f);
    }
    // The line index is clamped at 0, as LineId does.
    CopyToRostrelData(set, curves, std::max(lineIndex, 0), dataFolder);
    // After copying, returns 0 when the UI, launcher or program list is missing; otherwise it
    // returns the launch result.
    if (!ctx_.ui || !ctx_.launcher || !ctx_.programs) return 0;
    const LaunchServices launch{*ctx_.ui, *ctx_.launcher, ctx_.workingFolder, language};
    return LaunchDispersionProgram(ctx_.programs->quessil, programSwitch, launch);
}

int CAcquisitionManager::StartPlotter(const std::string& name)
{
    const int language = ctx_.language;
    if (!plottingView_) {
        std::string error;
        // The block is made once, and later calls reuse it.
        plottingView_ = plottingBlock_.Create(kPlottingBlock, kPlottingBlockSize, &error);
        if (!plottingView_) {
            if (ctx_.ui) {
                ctx_.ui->Message(Msg(language, "The shared block for the plotting program could not be made.",
                                     "描画プログラム用の共有メモリを作れませんでした。") +
                                     "\n" + error,
                                 MsgButtons::Ok, MsgIcon::Error);
            }
            return 0;
        }
    }
    // The folder is cut to leave room for the terminating zero, so a folder as long as the block
    // loses its last characters.
    const size_t length = std::min(dataFolder.size(), kPlottingBlockSize - 1);
    std::copy_n(dataFolder.begin(), length, plottingView_);
    plottingView_[length] = 0;
    CommandLine line;
    // The command line carries the data file path, the survey type and the line index clamped at
    // 0.
    line.Append(" -0 -100 -20 -10 -1 -%s -%d -%d",
                {DataFilePath(name), std::to_string(surveyType), std::to_string(std::max(lineIndex, 0))});
    if (!ctx_.ui || !ctx_.launcher || !ctx_.programs) return 0;
    const LaunchServices launch{*ctx_.ui, *ctx_.launcher, ctx_.workingFolder, language};
    return LaunchWithRetry(SiblingProgram::Mandrove, ctx_.programs->mandrove, line, launch);
}

}  // namespace velk
