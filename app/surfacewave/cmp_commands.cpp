#include "app/surfacewave/cmp_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/formats/next_file.h"
#include "app/picking/pick_matching.h"
#include "app/shell_services.h"
#include "traveltime/traveltime_set.h"
#include "app/surfacewave/line_curves.h"
#include "app/surfacewave/phase_velocity_commands.h"
#include "app/surfacewave/record_shots.h"
#include "app/survey/file_list_commands.h"
#include "app/survey/group_commands.h"
#include "app/workspace.h"
#include "acquisition/acquisition_manager.h"
#include "base/position.h"
#include "formats/file_roads.h"
#include "formats/seg2.h"
#include "formats/trace_arrays.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/paths.h"
#include "platform/uihost.h"
#include "surfacewave/cmp_dispersion.h"
#include "surfacewave/cmp_phase_velocity_dlg.h"
#include "surfacewave/phase_velocity.h"
#include "surfacewave/phase_velocity_dlg.h"
#include "surfacewave/picking_dialogs.h"
#include "survey/file_group.h"
#include "survey/result_files.h"

namespace velk {

namespace {

void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

std::string NoWaveformDataText(int language)
{
    return Msg(language, "The file list holds no waveform data !", "ファイルリストに波形データがありません !");
}

// Where the CMP files go, and how the new list names them from its folder.
struct CmpFileFolder {
    std::string listFolder;  // the list's folder
    std::string subfolder;   // under it, where the files are; empty: the list's folder itself

    std::string Folder() const
    {
        return subfolder.empty() ? listFolder : (std::filesystem::path(listFolder) / subfolder).string();
    }
    std::string ListedName(const std::string& name) const { return subfolder.empty() ? name : subfolder + "/" + name; }
};

// The gathers have a folder of their own beside the line's shots, where no listing of the
// shots' folder takes them for shots: "cmp_gathers" in the working folder; in acquisition mode
// "qk<ID>_cmp" in the data folder, so that no line's analysis writes over another's.
CmpFileFolder CmpFileFolderOf(Workspace& ws)
{
    if (ws.startup.acquisitionMode == 0) return {ws.workingFolder, kCmpGatherFolder};
    if (!ws.acquisitionManager) return {MapWindowsPath("c:\\Data"), {}};
    CAcquisitionManager& manager = *ws.acquisitionManager;
    const std::string subfolder = "qk" + manager.LineId() + "_cmp";
    return {std::filesystem::path(manager.DataFilePath(subfolder)).parent_path().string(), subfolder};
}

}  // namespace

std::string FileNamesText(int language, const std::vector<std::string>& names)
{
    static constexpr MoreLinesText kMoreFiles{"... and %d more file", "... ほか %d ファイル", "... and %d more files",
                                              "... ほか %d ファイル"};
    return CappedLines(language, names, kMoreFiles);
}

void WarnFilesLeftOut(UiHost& ui, int language, const char* english, const char* japanese, int total,
                      const std::vector<std::string>& leftOut)
{
    Warn(ui, FormatC(Msg(language, english, japanese).c_str(), static_cast<int>(leftOut.size()), total) +
                 FileNamesText(language, leftOut));
}

bool RefuseUnfitList(const Workspace& ws, UiHost& ui, bool sampleIntervals)
{
    const CFileGroup& g = ws.fileGroup;
    const int language = ws.startup.language;
    const std::vector<int> gathers = g.CmpGatherMembers();
    if (!gathers.empty() && static_cast<int>(gathers.size()) != std::min(g.entryCount, CFileGroup::kMaxFiles)) {
        std::vector<std::string> names;
        for (const int n : gathers) {
            const FileListEntry& e = g.entries[static_cast<size_t>(n)];
            names.push_back(e.inUse == 1 ? e.fileName : g.PatternFileName(n));
        }
        Warn(ui, FormatC(Msg(language,
                             "The file list holds shot records and CMP gathers (%d): make a list of the one or the other !",
                             "ファイルリストにショット記録とCMPギャザー (%d 個) が混在しています: どちらか一方のリストを作ってください !")
                             .c_str(),
                         static_cast<int>(gathers.size())) +
                     FileNamesText(language, names));
        return true;
    }
    if (!sampleIntervals) return false;
    const std::vector<std::string> files = MixedIntervalFiles(g);
    if (files.empty()) return false;
    Warn(ui, Msg(language, "The files of the list do not have one sample interval !",
                 "リストのファイルのサンプリング間隔が一つではありません !") +
                 FileNamesText(language, files));
    return true;
}

// ---------------------------------------------------------------------------------------------
// "Make CMP gather files(2D)"

namespace {

// The group holds waveform data and a list the CMP gathers can be made from; else says why.
bool CanMakeCmpGathers(const Workspace& ws, UiHost& ui)
{
    if (ws.fileGroup.dataLoaded != 1) {
        Warn(ui, NoWaveformDataText(ws.startup.language));
        return false;
    }
    return !RefuseUnfitList(ws, ui, true);
}

// The two dialogs of "Make CMP gather files(2D)": the bin size, first and last distance and the
// method, then the offset range. False on Cancel.
bool AskCmpGatherSettings(const CFileGroup& g, UiHost& ui, int language, float binSize, CmpPairOptions& options,
                          std::vector<double>& positions)
{
    CCmpPhaseVelocityDlg first;
    first.captions = {Msg(language, "Bin size(CMP interval)", "ビンサイズ(CMP間隔)"),
                      Msg(language, "First distance", "最初の距離"), Msg(language, "Last distance", "最後の距離")};
    first.values = {binSize, g.cdpCount > 0 ? g.cdpPositions[0] * 0.01f : 0.0f,
                    g.cdpCount > 0 ? g.cdpPositions[static_cast<size_t>(g.cdpCount - 1)] * 0.01f : 0.0f};
    first.method = kCmpCrossCorrelation;
    DialogRequest r1 = first.Request(language);
    if (!ui.RunDialog(r1)) return false;
    CCmpPhaseVelocityDlg second;
    second.captions = {Msg(language, "Minimum offset", "最小オフセット"), Msg(language, "Maximum offset", "最大オフセット"), ""};
    second.values = {0.0f, 1000.0f, 0.0f};
    second.method = first.method;
    DialogRequest r2 = second.Request(language);
    if (!ui.RunDialog(r2)) return false;
    options.method = std::clamp(first.method, 0, 2);
    options.bin = first.values[0];
    options.minimumOffset = second.values[0];
    options.maximumOffset = second.values[1];
    positions = CmpPositions(first.values[1], first.values[2], first.values[0]);
    return true;
}

// A written gather with its own positions, for the new list: the CMP position, the first
// separation distance and the step to the next one.
struct WrittenGather {
    std::string name;
    float cmp = 0.0f;
    float first = 0.0f;
    float step = 0.0f;
    bool even = true;  // every separation lies on first + k x step
};

// The gather of one CMP position (one mean trace per separation with pairs) and its headers;
// none when no separation has pairs.
struct CmpGatherRows {
    Matrix2D<float> rows;
    std::vector<CTraceHeader> headers;
};
std::optional<CmpGatherRows> CmpGatherOf(const MultiSeparationResult& curve, double cmp, float intervalUs)
{
    const int nt = static_cast<int>(curve.kept.size());
    if (nt == 0) return std::nullopt;
    const int samples = static_cast<int>(curve.kept.front().gather.meanTrace.size());
    if (samples <= 0) return std::nullopt;
    CmpGatherRows out{Matrix2D<float>(0, nt - 1, 0, samples - 1), std::vector<CTraceHeader>(static_cast<size_t>(nt))};
    for (int i = 0; i < nt; ++i) {
        const CmpPairGatherResult& r = curve.kept[static_cast<size_t>(i)].gather;
        std::copy_n(r.meanTrace.begin(), std::min<size_t>(r.meanTrace.size(), static_cast<size_t>(samples)),
                    out.rows.Row(i).begin());
        CTraceHeader h = CmpMeanTraceHeader(cmp, samples, intervalUs);
        h.traceNumber = i + 1;
        h.receiverHundredths = static_cast<int32_t>(std::trunc(r.distance * 100.0 + 0.5));
        // Rounded on both sides of 0 m: -1.00 m is -100 cm, not the -99 that adding a half
        // and truncating gives.
        h.sourceHundredths = static_cast<int32_t>(std::lround(cmp * 100.0));
        out.headers[static_cast<size_t>(i)] = h;
    }
    return out;
}

// The gather as "cmp_%06d" in the folder; none when the file could not be written.
std::optional<WrittenGather> WriteCmpGather(const CmpFileFolder& where, double cmp, bool coherence,
                                            const CmpGatherRows& gather)
{
    const int nt = static_cast<int>(gather.headers.size());
    const std::vector<CTraceHeader>& headers = gather.headers;
    const std::string name = CmpGatherFileName(static_cast<int>(std::trunc(cmp * 100.0)), coherence);
    const std::string path = (std::filesystem::path(where.Folder()) / name).string();
    // "DELAY" beside "*DELAY", as in the recorded files; the derived record keeps the dummy
    // date and tells no stack.
    const Seg2RecordFacts derived{LocalTime{}, 1, false};
    if (!WriteSeg2File(path, gather.rows, headers, nt, 4, 1.0f, &derived).ok) return std::nullopt;
    WrittenGather w{where.ListedName(name), static_cast<float>(headers[0].sourceHundredths * 0.01),
                    static_cast<float>(headers[0].receiverHundredths * 0.01), 0.0f, true};
    if (nt > 1) w.step = static_cast<float>((headers[1].receiverHundredths - headers[0].receiverHundredths) * 0.01);
    for (int i = 0; i < nt; ++i) {
        const std::optional<int32_t> listed = MetresToHundredths(static_cast<float>(i) * w.step + w.first);
        if (!listed || *listed != headers[static_cast<size_t>(i)].receiverHundredths) w.even = false;
    }
    return w;
}

// The file list emptied and given the written gathers. The entries carry the files' own
// positions, so that a read gives them back; separations that no single step describes are
// taken from the files themselves.
void ListWrittenGathers(CFileGroup& g, UiHost& ui, int language, const CmpFileFolder& where,
                        const std::vector<WrittenGather>& written)
{
    g.entryCount = 0;
    g.listFolder = where.listFolder;
    bool uneven = false;
    for (const WrittenGather& w : written) {
        g.AddFile(w.name, w.cmp, w.first, w.step, &ui, language);
        uneven = uneven || !w.even;
    }
    g.UpdateCmpList();
    if (uneven && g.entryCount > 0) {
        const size_t t = static_cast<size_t>(std::clamp(g.entries[0].fileType, 0, CFileGroup::kNamingSchemes - 1));
        g.sourceFromFile[t] = 1;
        g.receiversFromFile[t] = 1;
    }
}

// MakeCmpGatherFiles2D once the list is known fit.
int MakeCmpGathersOfFitList(Workspace& ws, UiHost& ui, bool newList, bool announce, float binSize)
{
    CFileGroup& g = ws.fileGroup;
    const int language = ws.startup.language;
    CmpPairOptions options;
    std::vector<double> positions;
    if (!AskCmpGatherSettings(g, ui, language, binSize, options, positions)) return -1;

    const bool crossCorrelation = options.method == kCmpCrossCorrelation;
    auto progress = ui.BeginProgress(Msg(language, "Calculating CMP correlation", "CMP相関を計算中"));
    if (crossCorrelation) progress->SetText(Msg(language, "Calculating forward Fourier transform.", "フーリエ変換を計算中。"));
    const CmpSpectra spectra(g, 1);
    if (crossCorrelation) progress->SetText(Msg(language, "Forward Fourier transform was completed.", "フーリエ変換が完了しました。"));
    progress->SetRange(static_cast<int>(positions.size()));

    const int separations = std::max(1, g.entryCount);
    const CmpFileFolder where = CmpFileFolderOf(ws);
    std::error_code ec;
    std::filesystem::create_directories(where.Folder(), ec);  // the data folder may not exist yet
    const bool coherence = options.method == kCmpCoherence;
    const float intervalUs =
        !coherence ? static_cast<float>(spectra.IntervalMs() * 1000.0)
        : spectra.Length() > 0 ? static_cast<float>(std::trunc(1000.0 / (spectra.Length() * spectra.IntervalMs()) * 1000.0))
                               : 0.0f;
    std::vector<WrittenGather> written;
    bool failed = false;
    for (const double cmp : positions) {
        progress->StepIt();
        const std::optional<CmpGatherRows> gather =
            CmpGatherOf(MultiSeparationCurve(g, spectra, cmp, 1, separations, options), cmp, intervalUs);
        if (!gather) continue;
        std::optional<WrittenGather> w = WriteCmpGather(where, cmp, coherence, *gather);
        if (!w) {
            failed = true;
            break;
        }
        written.push_back(std::move(*w));
    }
    progress.reset();
    if (failed) {
        ui.Message(Msg(language, "A CMP file could not be written !", "CMPファイルを書き込めませんでした !"),
                   MsgButtons::Ok, MsgIcon::Error);
    }
    if (newList) ListWrittenGathers(g, ui, language, where, written);
    if (announce) ui.Message(Msg(language, "CMP files have been calculated !", "CMPファイルを計算しました !"));
    return static_cast<int>(written.size());
}

}  // namespace

int MakeCmpGatherFiles2D(Workspace& ws, UiHost& ui, bool newList, bool announce, float binSize)
{
    if (!CanMakeCmpGathers(ws, ui)) return 0;
    return MakeCmpGathersOfFitList(ws, ui, newList, announce, binSize);
}

// ---------------------------------------------------------------------------------------------
// "Phase velocity (2D : automatic)"

namespace {

// The members a run takes (at most the curve set's shots), 0 when the group holds no waveform
// data or a list the run cannot take (refused with a message).
int MembersOfCurvesRun(Workspace& ws, UiHost& ui)
{
    const CFileGroup& g = ws.fileGroup;
    if (g.dataLoaded != 1) {
        Warn(ui, NoWaveformDataText(ws.startup.language));
        return 0;
    }
    const int files = std::min(g.entryCount, static_cast<int>(CTraveltimeSet::kMaxShots));
    if (files <= 0 || !ws.store.IsAllocated()) return 0;
    // The CMP gathers of one list come from one line and share its interval.
    if (RefuseUnfitList(ws, ui, g.cmpList == 1)) return 0;
    return files;
}

// One run of "Phase velocity (2D : automatic)": each member's gather on scratch rows, its
// image, and the picked curve, member by member; then the curves saved and the user told.
class LineCurvesRun {
public:
    LineCurvesRun(Workspace& ws, UiHost& ui, ViewSurface* view, int files)
        : ws_(ws), ui_(ui), view_(view), g_(ws.fileGroup), s_(ws.contour), language_(ws.startup.language),
          files_(files), scratch_(0, ws.store.MaxTraces() - 1, 0, ws.store.RowLength() - 1),
          headers_(static_cast<size_t>(ws.store.MaxTraces())), capacity_{ws.store.MaxTraces(), ws.store.MaxSample()},
          read_(MakeGroupReadContext(ws, ui))
    {
        if (g_.cmpList == 1) s_.mode = 1;
        UpdateVelocityUnitTexts(ws_);
        parameters_ = PickParametersOf(s_);
        listDirection_ = g_.cmpList == 1 ? 0 : CPhaseVelocityDlg::kEachRecord;
        keptDirection_ = s_.direction;
        progress_ = ui_.BeginProgress(Msg(language_, "Calculating phase velocity curves", "位相速度曲線を計算中"));
        progress_->SetRange(files);
    }
    // The settings keep the direction they had, or the one chosen for every file, however the
    // run ends.
    ~LineCurvesRun() { s_.direction = keptDirection_; }
    LineCurvesRun(const LineCurvesRun&) = delete;
    LineCurvesRun& operator=(const LineCurvesRun&) = delete;

    // Member n's curves, one per shot it holds (as the geometry counts them); false when the run
    // ends there (Cancel on a first dialog, or ranges that give no image).
    bool Member(int n)
    {
        progress_->StepIt();
        progress_->SetText(FormatC("source=%d", n));
        const int count = ReadMember(n);
        if (count <= 0) {
            // Not read (named as it was read): counted among the sources without a curve.
            curves_.emplace_back();
            names_.push_back(name_);
            why_.emplace_back();
            return true;
        }
        for (const RecordShot& shot : ShotsOfRecord(headers_, count)) {
            if (!Shot(shot)) return false;
        }
        return true;
    }

    // The curves into the set and the file, `afterSaving`, and what the user is told.
    void SaveAndTell(bool announce, const std::function<void()>& afterSaving)
    {
        progress_.reset();
        PutLineCurves(ws_.curveSet, curves_);
        const std::string curvesPath = WriteLineCurvesInto(ws_, ui_, CurvesFolder(), kPhaseVelocityCurvesFileName);
        if (afterSaving) afterSaving();
        TellSharedPositions(ui_, language_, curves_, names_);
        if (stopped_) Warn(ui_, GatherTooLargeText(language_, ws_.store.MaxTraces()));
        const auto empty = std::count_if(curves_.begin(), curves_.end(), [](const LineCurve& c) { return c.points.empty(); });
        const int made = static_cast<int>(curves_.size()) - static_cast<int>(empty);
        // Members beyond the curves' capacity, and shots beyond it.
        TellSourcesLeftOut(ui_, language_,
                           CTraveltimeSet::kMaxShots + g_.entryCount - files_ + std::max(0, made - CTraveltimeSet::kMaxShots));
        // A shot without a point has no curve in the set or the file: say how many, and why
        // where the run knows it.
        TellCurvesMissing(ui_, language_, curves_, names_, why_, g_.cmpList == 1);
        if (announce && !curvesPath.empty()) TellCurvesMade(std::min(made, CTraveltimeSet::kMaxShots), curvesPath);
        // A dispersion image on show takes the new curve at its position; a shot's own picks stay.
        if (ws_.store.Params().recordKind == kRecordDispersion) MatchPicksToTraces(ws_);
        NormalizeEachCurveAmplitude(ws_.curveSet);
    }

private:
    // Member n's own traces into the scratch rows (the table keeps one row per source position,
    // so a repeated shot or a roll-along at an occupied position would otherwise be lost) and its
    // name; returns the traces.
    int ReadMember(int n)
    {
        bool full = false;
        std::string path;
        const int count = g_.ShotRecordGather(n, scratch_, headers_, &path, read_, &full);
        stopped_ = stopped_ || full;
        name_ = FileNameOf(path);
        return count;
    }

    // One shot's curve at its source, with its spread; false when the run ends there.
    bool Shot(const RecordShot& shot)
    {
        Matrix2D<float> rows;
        std::vector<CTraceHeader> own;
        CopyShotTraces(scratch_, headers_, shot, rows, own);
        LineCurve& c = curves_.emplace_back();
        names_.push_back(name_);
        std::string& why = why_.emplace_back();
        c.position = static_cast<float>(shot.source);
        c.third = static_cast<float>(std::fabs(
            (static_cast<double>(own.front().receiverHundredths) - own.back().receiverHundredths) * 0.01));
        const std::span<const CTraceHeader> h(own);
        SetSpreadLimits(h);
        // The dialogs come with the first member that gets to them, whether or not it is the
        // list's first (a damaged first member asks nothing).
        const bool first = !asked_;
        if (first && !AskForTheList()) return false;
        asked_ = true;
        s_.direction = listDirection_ == CPhaseVelocityDlg::kEachRecord ? ShotDirection(h) : listDirection_;
        if (first && s_.yAxis == 0 && s_.method == 0) {
            Warn(ui_, Msg(language_, "Phase velocities are picked on an image whose Y-axis is the frequency !",
                          "位相速度は縦軸が周波数の画像で読み取ってください !"));
            return false;
        }
        // The phase shift refers each trace to its own start; the coherence of receiver pairs
        // needs one time window.
        if (s_.method == 1 && !shot.startTogether) {
            why = StartApartReason(language_);
            return true;
        }
        PhaseVelocityImage image;
        MakeImage(rows, h, image);
        if (first && !HasImageRanges(s_)) {
            // The ranges of the dialog give no image for any file: say so and write nothing.
            progress_.reset();
            RefuseImage(ws_, ui_, image, capacity_);
            return false;
        }
        if (image.refusal != ImageRefusal::None || image.traceCount <= 0) {
            why = ImageRefusalReason(language_, image);
            return true;
        }
        ImageMaxima(image, true);
        return PickCurve(c, image);
    }

    // The wavelength limits come from this file's own spread; a shot inside its spread is stacked
    // by its offsets on each side (mode 0).
    void SetSpreadLimits(std::span<const CTraceHeader> h)
    {
        const int count = static_cast<int>(h.size());
        ReceiverSpacingRange(count, h, s_);
        if (s_.mode != 1) InsideSourceSpacingRange(count, h, s_);
        parameters_.ratioUpperThreshold = s_.maximumReceiverSpacing;
        parameters_.ratioLowerThreshold = s_.minimumReceiverSpacing;
    }

    // The transformation dialog, once for the list: its direction holds for every file (forward,
    // backward, or each shot from its own source's side; CMP gathers forward).
    bool AskForTheList()
    {
        if (!CPhaseVelocityDlg::EditListSettings(s_, listDirection_, g_.cmpList == 1, ui_, language_)) return false;
        keptDirection_ = s_.direction;
        return true;
    }

    void MakeImage(const Matrix2D<float>& rows, std::span<const CTraceHeader> h, PhaseVelocityImage& image)
    {
        int samples = 0;
        for (const CTraceHeader& x : h) samples = std::max(samples, std::min(x.samples, ws_.store.RowLength()));
        const float intervalMs = h.empty() ? 0.0f : h[0].intervalUs * 0.001f;
        const SurfaceWaveRecord record{rows, h, static_cast<int>(h.size()), samples, intervalMs};
        if (s_.method == 1) {
            SpacImage(record, false, s_, capacity_, image);
            return;
        }
        TransformProgress lines;
        if (view_) lines = [view = view_](const std::string& text) { view->ShowTransientText(text); };
        PhaseShiftImage(record, s_, capacity_, image, lines);
    }

    // The picker on the image (its dialog for the first member only) into the curve `c`; false
    // on Cancel there.
    bool PickCurve(LineCurve& c, const PhaseVelocityImage& image)
    {
        const int traces = image.traceCount;
        Matrix2D<float> rows(0, traces - 1, 0, image.samples - 1);
        for (int k = 0; k < traces; ++k) std::copy(image.Row(k).begin(), image.Row(k).end(), rows.Row(k).begin());
        std::vector<float> picks(static_cast<size_t>(traces)), frequencies(picks.size()), amplitudes(picks.size());
        std::vector<int32_t> codes(picks.size());
        const float lastFrequency = image.headers.back().receiverHundredths * 0.01f;
        const bool km = ws_.settings.kmDisplay == 1;
        const PeakPickDialog dialog = [&](PeakPickParameters& edited) {
            return CMinMaxFrequencyDlg::Edit(edited, lastFrequency, km, s_.velocityUnitText, ui_, language_);
        };
        const bool first = !picked_;
        picked_ = true;
        const int picked = PickPeakTimes(rows, image.headers, traces, picks, codes, frequencies, amplitudes, parameters_,
                                         first, dialog);
        if (first) {
            if (picked <= 0) {
                s_.firstUse = parameters_.firstUse;
                return false;
            }
            TakePickParameters(parameters_, s_);
        }
        for (int k = 0; k < traces; ++k) {
            if (!(picks[static_cast<size_t>(k)] > 0.0f)) continue;
            c.points.push_back({image.headers[static_cast<size_t>(k)].receiverHundredths * 0.01f,
                                picks[static_cast<size_t>(k)], codes[static_cast<size_t>(k)],
                                amplitudes[static_cast<size_t>(k)]});
        }
        return true;
    }

    // The curves of a CMP list go beside its gathers, so that they do not replace the curves of
    // the shot line the gathers were made from; others into the result folder (empty).
    std::string CurvesFolder() const
    {
        if (g_.cmpList != 1 || g_.entries.empty() || g_.entries[0].fileName.empty()) return {};
        std::filesystem::path member(g_.entries[0].fileName);
        if (member.is_relative()) member = std::filesystem::path(g_.FolderOfList(read_)) / member;
        return member.parent_path().string();
    }

    void TellCurvesMade(int made, const std::string& path)
    {
        ui_.Message(FormatC(Msg(language_,
                                made == 1 ? "%d phase-velocity curve has been calculated ! \n\n phase velocity curves are "
                                            "saved into '%s'"
                                          : "%d phase-velocity curves have been calculated ! \n\n phase velocity curves are "
                                            "saved into '%s'",
                                "%d 本の位相速度曲線を計算しました ! \n\n 位相速度曲線は '%s' に保存されました")
                                .c_str(),
                            made, path.c_str()));
    }

    Workspace& ws_;
    UiHost& ui_;
    ViewSurface* view_;
    CFileGroup& g_;
    CContourSettings& s_;
    const int language_;
    const int files_;
    Matrix2D<float> scratch_;
    std::vector<CTraceHeader> headers_;
    const ImageCapacity capacity_;
    // Per shot of the members, in list order: its curve, its file and why it has no curve.
    std::vector<LineCurve> curves_;
    std::vector<std::string> names_;
    std::vector<std::string> why_;
    std::string name_;  // the member read last
    const GroupReadContext read_;
    PeakPickParameters parameters_;
    int listDirection_ = 0;  // the dialog's direction for every file
    int keptDirection_ = 0;  // the settings' direction after the run
    std::unique_ptr<ProgressSink> progress_;
    bool asked_ = false;    // the transformation dialog was shown
    bool picked_ = false;   // the picking dialog was shown
    bool stopped_ = false;  // a shot gather beyond the trace capacity
};

}  // namespace

int PhaseVelocityCurves(Workspace& ws, UiHost& ui, ViewSurface* view, bool announce,
                        const std::function<void()>& afterSaving)
{
    const int files = MembersOfCurvesRun(ws, ui);
    if (files <= 0) return 0;
    LineCurvesRun run(ws, ui, view, files);
    for (int n = 0; n < files; ++n) {
        if (!run.Member(n)) return 0;
    }
    run.SaveAndTell(announce, afterSaving);
    return files;
}

// ---------------------------------------------------------------------------------------------
// Menu rows

namespace {

int OnMakeCmpGatherFiles2D(CommandContext& c)
{
    Workspace& ws = c.ws;
    // The list is judged once, before the question about a new list.
    if (!CanMakeCmpGathers(ws, c.ui)) return 1;
    const bool newList = c.ui.AskBeforeReplacing(Msg(ws.startup.language, "Make new file list ?", "新しいファイルリストを作りますか ?"),
                                                 MsgButtons::OkCancel) == MsgResult::Ok;
    const int written = MakeCmpGathersOfFitList(ws, c.ui, newList, true, 4.0f);
    if (written <= 0 || !newList) return 1;
    CFileGroup& g = ws.fileGroup;
    const GroupReadContext gctx = MakeGroupReadContext(ws, c.ui);
    if (g.BuildGeometry(gctx, false) > 0) {
        g.active = 1;
        g.ReadWaveformData(gctx, false);
    }
    WorkspaceFileGroup group(ws, c.ui);
    StepContext step{ws, c.doc, c.ui, group, c.frame};
    ShowNextWaveformFile(step, false);
    return 1;
}

int OnPhaseVelocityCurves2D(CommandContext& c)
{
    // The next file is shown once the curves are saved, before the run tells its counts: the
    // record on show when the run ends is the one it leaves, and the next file after it is the
    // one after that. Every member was read by the run, and the ones that gave no curve are
    // counted in what it tells: a member passed over here is not named again.
    NullUiHost quiet;
    WorkspaceFileGroup group(c.ws, quiet);
    StepContext step{c.ws, c.doc, c.ui, group, c.frame};
    PhaseVelocityCurves(c.ws, c.ui, c.view, true, [&] { ShowNextWaveformFile(step, false); });
    return 1;
}

}  // namespace

void AddCmpCommands(CommandTable& t)
{
    t.SetRule(kRuleGroupWaveformData,
              [](const Workspace& ws, const RecentFileList&) { return ws.fileGroup.dataLoaded == 1; });
    auto row = [&t](int id, double order, const char* english, const char* japanese, CommandAction action) {
        t.Add(MakeRow(id, "surfacewave", order, english, japanese, std::move(action), kRuleGroupWaveformData));
    };
    row(cmd::kMakeCmpGatherFiles2D, 41, "Make CMP gather files(2D)", "CMPギャザーファイルの作成(2D)",
        OnMakeCmpGatherFiles2D);
    row(cmd::kPhaseVelocityCurves2D, 42, "Phase velocity (2D : automatic)", "位相速度 (2D : 自動)",
        OnPhaseVelocityCurves2D);
}

}  // namespace velk
