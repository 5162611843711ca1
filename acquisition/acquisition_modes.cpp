/*
 * Builds the mode object of a survey type and carries out each survey method's guided steps.
 * MakeAcquisitionMode picks the class from the type. CGuidedMode holds the steps the methods
 * share: the welcome text, the factory presets, the group set-up, the phase-velocity analysis and
 * saving the line's result file. Each method's Step is a switch over stepState, and every Enter
 * runs the current case and usually moves stepState on. The steps reach the workspace through the
 * context's ModeServices and the instrument through its CAcquisitionDevice. Texts and presets come
 * from tables indexed by type - 2.
 */
#include "acquisition/acquisition_modes.h"

#include <algorithm>

#include "acquisition/acquisition_device.h"
#include "acquisition/keypad_dialogs.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "surfacewave/picking_dialogs.h"
#include "survey/file_group.h"

namespace velk {

namespace {

// One message in both languages; Say picks the one matching the manager's language.
struct Twin {
    const char* english;
    const char* japanese;
};

// Per type 2..9: the welcome message (none for the wizards) and the name.
struct TypeTexts {
    Twin welcome;
    const char* name;
};
// Entry i belongs to type i + 2, so the rows must stay in the order of types 2..9. The two wizard
// rows have no welcome, so Welcome says nothing for them.
constexpr TypeTexts kTypeTexts[] = {
    {{"Welcome to 1D surface wave survey !", "1次元表面波探査へようこそ !"}, "1D surface-wave method"},
    {{"Welcome to 2D surface wave survey !", "2次元表面波探査へようこそ !"}, "2D surface wave method"},
    {{"Welcome to seismic refraction survey !", "屈折法地震探査へようこそ !"}, "Refraction method"},
    {{"Welcome to Microtremors Array Measurements !", "微動アレイ探査へようこそ !"},
     "Microtremors Array Measurements"},
    {{"Welcome to PSLogging !", "PS検層へようこそ !"}, "PS-Logging"},
    {{"Welcome to Ground-water survey !", "地下水探査へようこそ !"}, "Ground-water survey"},
    {{nullptr, nullptr}, "Active 1D MASW"},
    {{nullptr, nullptr}, "Passive 1D MAM"},
};

// Maps a type to its row, or null outside 2..9. For example, type 4 gives row 2, "Refraction
// method".
const TypeTexts* TextsOf(int type) { return type >= 2 && type <= 9 ? &kTypeTexts[type - 2] : nullptr; }

// The factory presets of a type; -1 leaves a value, a gain of -1 leaves the channel.
struct Preset {
    int gainAll;           // every channel and AUX, or -1
    bool releaseAll;
    // The initializers of kPresets are positional, so the order of these fields must match their
    // columns.
    int dispCh, mSize, rate, preTrig, parm6, parm7, triggerMode, stkFlg;
    int directions;        // 1: iDirectionFirst 0, iDirectionSecond 1
    int automaticShift;    // 0, or -1 unchanged
    int targetCount;       // -1 unchanged
};
// Row i holds the presets of type i + 2 and covers types 2..7 only. ApplyPresets rejects any other
// type before it indexes this table.
constexpr Preset kPresets[] = {
    /* 2 */ {0, true, 4, 0, 5, 0, 0, 11, 11, 1, 0, -1, -1},
    /* 3 */ {0, true, 4, 0, 5, 0, 0, 11, 11, 1, 1, -1, -1},
    /* 4 */ {3, false, -1, 1, 3, 0, 0, 1, 1, 1, 0, -1, -1},
    /* 5 */ {0, false, 3, 4, 6, 0, 0, 0, 11, 1, 0, -1, -1},
    /* 6 */ {-1, false, 3, 0, 5, 1, 0, 1, 1, 3, 0, 0, -1},
    /* 7 */ {-1, true, 4, 0, 4, 1, 0, 1, 1, 0, 0, 0, 1},
};

// Writes only non-negative values, so a -1 in a preset keeps the device's current setting.
void Set(int8_t& field, int value)
{
    if (value >= 0) field = static_cast<int8_t>(value);
}

}  // namespace

// Type 1 and any type outside 2..9 get the general base mode carrying that type. `manager` may be
// null, and then the mode has an empty context.
std::unique_ptr<CAcquisitionMode> MakeAcquisitionMode(int type, CAcquisitionManager* manager)
{
    switch (type) {
    case 2: return std::make_unique<CSurfaceWave1DMode>(manager);
    case 3: return std::make_unique<CSurfaceWave2DMode>(manager);
    case 4: return std::make_unique<CRefractionMode>(manager);
    case 5: return std::make_unique<CMicrotremorArrayMode>(manager);
    case 6: return std::make_unique<CPsLoggingMode>(manager);
    case 7: return std::make_unique<CGroundWaterMode>(manager);
    case 8: return std::make_unique<CActiveMaswWizard>(manager);
    case 9: return std::make_unique<CPassiveMamWizard>(manager);
    default: return std::make_unique<CAcquisitionMode>(type, manager);
    }
}

// --- Shared steps -------------------------------------------------------------------------------

int CGuidedMode::Welcome()
{
    // Types with no welcome text (the wizards, and types outside the table) say nothing; the step
    // still reports success.
    const TypeTexts* t = TextsOf(Type());
    if (t && t->welcome.english) Say(t->welcome.english, t->welcome.japanese);
    return 1;
}

std::string CGuidedMode::GetName() const
{
    // Types outside 2..9 take the base class's name.
    const TypeTexts* t = TextsOf(Type());
    return t ? t->name : CAcquisitionMode::GetName();
}

void CGuidedMode::Reset()
{
    // The wizards only zero their counter; the guided methods offer their factory presets.
    if (Type() >= 8) {
        CAcquisitionMode::Reset();
        return;
    }
    ApplyPresets();
}

bool CGuidedMode::ApplyPresets()
{
    // Returns true once the user accepts the defaults, even without a device. Cancel keeps the
    // previous settings and returns false.
    if (Type() < 2 || Type() > 7) return false;
    if (!Ask("Use default setting? (OK : Default setting.  Cancel : Previous setting.)",
             "初期設定を使いますか? (OK : 初期設定  キャンセル : 前回の設定)", MsgButtons::OkCancel)) {
        return false;
    }
    const Preset& p = kPresets[Type() - 2];
    if (p.targetCount >= 0) targetCount = p.targetCount;
    CAcquisitionDevice* d = Context().device;
    // Without a device, only the target count is taken from the preset.
    if (!d) return true;
    // fill sets every entry of gain_bf, the AUX channel included.
    if (p.gainAll >= 0) d->gain_bf.fill(static_cast<int8_t>(p.gainAll));
    // Gains are applied in order: the fill above runs first and this type's overrides come after
    // it. Index 9 (channel 10) is skipped.
    if (Type() == 6) {
        // Channel 10 keeps its gain.
        for (int ch = 1; ch <= 9; ++ch) d->gain_bf[static_cast<size_t>(ch - 1)] = 1;
        d->gain_bf[10] = 0;
        d->gain_bf[11] = 0;
    }
    // Only the first kInstrumentChannels entries get the gain; any entries past them keep theirs.
    if (Type() == 7) std::fill_n(d->gain_bf.begin(), kInstrumentChannels, int8_t{3});
    if (p.releaseAll) d->ReleaseAllChannels();
    Set(d->parm.disp_ch, p.dispCh);
    Set(d->parm.m_size, p.mSize);
    Set(d->parm.rate, p.rate);
    Set(d->parm.pre_trig, p.preTrig);
    Set(d->parm.byte6, p.parm6);
    Set(d->parm.trig_level, p.parm7);
    // The trigger mode is written as the table gives it, without Set's -1 check.
    d->TriggerMode = p.triggerMode;
    Set(d->parm.stk_flg, p.stkFlg);
    // Only the value 1 sets the two directions; any other value leaves them as they are.
    if (p.directions == 1) {
        d->iDirectionFirst = 0;
        d->iDirectionSecond = 1;
    }
    if (p.automaticShift >= 0) d->bAutomaticShift = p.automaticShift;
    return true;
}

void CGuidedMode::SetUpGroup() const
{
    // Context() returns a copy, so it is fetched once and reused.
    const ModeContext c = Context();
    if (!c.services) return;
    c.services->SetUpGroupGeometry();
    // The set-up reads the waveforms itself after "Set waveform data ?": read (and tell) once.
    if (!c.group || c.group->dataLoaded != 1) c.services->SetGroupWaveformData(0);
}

// The group is set up and the view repainted before the line document is written, so the
// completion message follows the finished geometry.
void CGuidedMode::GeometryComplete()
{
    SetUpGroup();
    Repaint();
    WriteLineFileAndSay("Source-receiver geometry is completed", "震源・受振器のジオメトリが完成しました");
}

// Step 0 runs without the Confirm dialog. Later steps need Yes, or Back, which returns 1 after
// moving stepState one step back, so the earlier step runs again. Cancel stops the Enter.
bool CGuidedMode::Proceed() { return stepState <= 0 || Confirm() != 0; }

void CGuidedMode::RecordShots()
{
    // Acquire returns 0 only once the line has all its records (it has then written the line
    // document), which moves the line on to step 2. Until then it stays at step 1.
    if (Acquire() == 0) stepState = 2;
    Repaint();
}

int CGuidedMode::NextShotOrGeometry(int flag)
{
    // Returns 1 even when the line moves on to its geometry step.
    if (NextShotMessage(flag) == 0) stepState = 2;
    return 1;
}

bool CGuidedMode::AnalysePhaseVelocity(float endFrequency, int next)
{
    // Picking runs only after an image was made (result 1). The pick's own result is not checked,
    // and stepState moves to `next` anyway.
    ModeServices* s = Context().services;
    if (!s || s->RunPhaseVelocityAnalysis(endFrequency) != 1) return false;
    s->PickPhaseVelocity();
    Repaint();
    stepState = next;
    return true;
}

bool CGuidedMode::SaveLineResult(TraveltimeTextSet set, const char* english, const char* japanese)
{
    // An empty path means nothing was written: there was no manager, the user refused the
    // overwrite, or the write failed. Both texts must hold one %s, which receives the path.
    const std::string path = Manager() ? Manager()->WriteLineResultFile(set) : std::string();
    if (path.empty()) return false;
    Say(FormatC(english, path.c_str()), FormatC(japanese, path.c_str()));
    return true;
}

bool CGuidedMode::EnterGeometry()
{
    // The presets question comes only while the instrument is present. The step then goes on only
    // after OK in the receiver-interval dialog.
    if (InstrumentPresent()) Reset();
    const ModeContext c = Context();
    return c.services && c.services->EditReceiverInterval() == 1;
}

bool CGuidedMode::AskCount(bool shots, int preset, int& count) const
{
    const ModeContext c = Context();
    // Without a UiHost, or after Cancel, `count` keeps its value. `preset` is the number the
    // dialog starts with.
    if (!c.ui) return false;
    int n = preset;
    if (!CShotCountDlg::Edit(*c.ui, c.language, n, ShotCountPrompt(shots, c.language))) return false;
    count = n;
    return true;
}

namespace {

std::string Counts(int receivers, int shots)
{
    return FormatC("Number of receivers = %d \n\n Number of shots = %d", receivers, shots);
}

std::string CountsJa(int receivers, int shots)
{
    return FormatC("受振器数 = %d \n\n 発振数 = %d", receivers, shots);
}

// The guide of the lines that count their shots: "Source=<files>/<target> finished".
// Before the line's set-up there is no shot count to show (never "0/0 finished").
std::string SourceGuide(int files, int target)
{
    return target > 0 ? FormatC("Source=%d/%d finished", files, target) : std::string();
}

}  // namespace

// --- 1D surface wave ----------------------------------------------------------------------------

int CSurfaceWave1DMode::Step()
{
    // Step 0 asks for the geometry and the receiver count. Step 1 runs the analysis up to 40 Hz.
    // Step 2 shows the curve again on each Enter.
    if (!Proceed()) return 0;
    ModeServices* s = Context().services;
    CAcquisitionDevice* d = Context().device;
    switch (stepState) {
    case 0: {
        if (!EnterGeometry()) return 0;
        int receivers = 24;
        if (!AskCount(false, 24, receivers)) return 0;
        value = receivers;
        // The source stands one receiver interval before the origin; a 2 m interval puts it at -2
        // m.
        if (d) d->sourcePosition = -ReceiverInterval();
        // Without a device, the message reports 0 m.
        const double source = d ? d->sourcePosition : 0.0;
        Say(FormatC("Do the data acquisition \n\n Source location is %f m!", source),
            FormatC("データを収録して下さい \n\n 震源位置は %f m です!", source));
        stepState = 1;
        break;
    }
    case 1:
        if (!AnalysePhaseVelocity(40.0f, 2)) return 0;
        break;
    case 2:
        if (s) s->ShowPhaseVelocityCurve("-MASW1D");
        break;
    default: break;
    }
    return 1;
}

void CSurfaceWave1DMode::OnArm()
{
    // Arming the instrument at step 0 starts the geometry set-up without an Enter.
    if (stepState == 0) Step();
}

// --- 2D surface wave ----------------------------------------------------------------------------

int CSurfaceWave2DMode::Confirm()
{
    // The step is kept before the base Confirm so that a Back from step 5 to step 4 can be
    // recognised afterwards.
    const int state = stepState;
    const int r = CGuidedMode::Confirm();
    // Back from the end of a line whose analysis has not run here goes to its geometry.
    if (r == 1 && state == 5 && stepState == 4 && analysisDone == 0) stepState = 2;
    return r;
}

int CSurfaceWave2DMode::Step()
{
    if (!Proceed()) return 0;
    const ModeContext c = Context();
    ModeServices* s = c.services;
    CAcquisitionDevice* d = c.device;
    switch (stepState) {
    case 0: {
        if (!EnterGeometry()) return 0;
        const float dx = ReceiverInterval();
        // The shot interval is set equal to the receiver interval.
        if (c.shotInterval) *c.shotInterval = dx;
        int receivers = 24, shots = 0;
        if (!AskCount(false, 24, receivers)) return 0;
        // The shot count starts at one more than the receivers; 24 receivers give 25.
        if (!AskCount(true, receivers + 1, shots)) return 0;
        stepState = 1;
        value = receivers;
        targetCount = shots;
        // The counts and step 1 are already stored, so a line with fewer than 2 receivers goes on
        // to recording without the message or the geometry below.
        if (receivers < 2) return 1;
        Say(Counts(receivers, shots), CountsJa(receivers, shots));
        // For example, 24 receivers at 2 m give a 48 m spread.
        spreadLength = static_cast<float>(receivers) * dx;
        SetFileCount(0);
        // The first shot lies half an interval before the first receiver: -1 m at a 2 m interval.
        if (d) d->sourcePosition = -0.5f * dx;
        Repaint();
        break;
    }
    case 1: RecordShots(); break;
    case 2:
        GeometryComplete();
        stepState = 3;
        break;
    case 3:
        if (!s) return 0;
        // Back to this step after the analysis finds the line's gathers in the group: they are
        // analysed again as they are, never gathered a second time.
        if (!c.group || c.group->cmpList != 1) {
            // The shot count is kept before the group turns into CMP gathers, so the guide can
            // still count shots.
            shotsAnalysed = FileCount();
            // The CMP interval is twice the receiver interval; a 2 m interval gives 4 m.
            if (s->MakeCmpGatherFiles2D(2.0f * ReceiverInterval()) != 1) return 0;
            SetUpGroup();
        }
        analysisDone = 1;
        Repaint();
        stepState = 4;
        // The curves are computed in the same Enter that made the gathers.
        [[fallthrough]];
    case 4: {
        // At least one curve is needed before the line can go on.
        if (!s || s->PhaseVelocityCurves(40.0f) <= 0) return 0;
        s->ShowNextWaveformFile();
        stepState = 5;  // the line file records the step the result belongs to
        // If the save fails, the step returns to 4 so that the next Enter computes and saves
        // again.
        if (!SaveLineResult(TraveltimeTextSet::PhaseVelocityCurves, "Dispersion curves were saved into %s!",
                            "分散曲線は %s に保存されました!")) {
            stepState = 4;
            return 0;
        }
        break;
    }
    case 5:
        if (s) s->ShowAllCurvesInQuessil("-MASW2D");
        break;
    default: break;
    }
    return 1;
}

int CSurfaceWave2DMode::Advance(int flag)
{
    CAcquisitionDevice* d = Context().device;
    // After n saved records the source sits at (n - 0.5) x shot interval. With 3 records at 2 m,
    // that is 5 m; with 0 records it gives the first shot's -0.5 interval.
    if (d) d->sourcePosition = (static_cast<float>(FileCount()) - 0.5f) * ShotInterval();
    return NextShotOrGeometry(flag);
}

std::string CSurfaceWave2DMode::GetGuideText() const
{
    // After the analysis the group lists the CMP gathers: the guide still counts the shots.
    const CFileGroup* g = Context().group;
    // The kept shot count is used only while the group lists CMP gathers and the count is not
    // negative.
    const bool gathers = g && g->cmpList == 1 && shotsAnalysed >= 0;
    return SourceGuide(gathers ? shotsAnalysed : FileCount(), targetCount);
}

void CSurfaceWave2DMode::OnArm()
{
    if (stepState == 0) Step();
}

void CSurfaceWave2DMode::Reset()
{
    // Counter 5 is set whether or not the defaults were accepted.
    ApplyPresets();
    counter = 5;
}

int CSurfaceWave2DMode::Start(CAcquisitionManager& manager, const LineRecord& line)
{
    const LineResultNames& n = line.names;
    const ModeContext c = Context();
    // The result dialog appears only when the line has a result file and a UiHost is there.
    // Choices 0 and 1 return 0, so the line is not resumed. Any other choice, or cancelling the
    // dialog, falls through to resume the line.
    if ((n.hasDataFile || n.hasResultFile || n.hasPlottingFile) && c.ui) {
        CShowAnalysisResultDlg dlg;
        dlg.curveAvailable = n.hasDataFile;
        dlg.secondCurveAvailable = n.hasResultFile;
        dlg.modelAvailable = n.hasPlottingFile;
        if (dlg.Run(*c.ui, c.language)) {
            if (dlg.choice == 0) {
                // The result file is sent in preference to the data file.
                manager.SendDispersionCurves("-MASW2D", n.hasResultFile ? n.resultFile : n.dataFile);
                return 0;
            }
            if (dlg.choice == 1) {
                if (n.hasPlottingFile) manager.StartPlotter(n.plottingFile);
                return 0;
            }
        }
    }
    // A line with records resumes at step 2 when its step is at most 4 (step 0 counts as 1),
    // otherwise at 5. For example, step 3 goes to 2 and step 5 stays 5. Without records, the step
    // is kept.
    if (line.fileCount > 0) stepState = std::max(stepState, 1) <= 4 ? 2 : 5;
    return 1;
}

// --- Refraction ---------------------------------------------------------------------------------

int CRefractionMode::Step()
{
    if (!Proceed()) return 0;
    const ModeContext c = Context();
    ModeServices* s = c.services;
    CAcquisitionDevice* d = c.device;
    switch (stepState) {
    case 0: {
        if (!EnterGeometry()) return 0;
        int receivers = 24;
        if (!AskCount(false, 24, receivers)) return 0;
        stepState = 1;
        value = receivers;
        // As on the 2D line, fewer than 2 receivers go on to recording without positions.
        if (receivers < 2) return 1;
        float first = d ? d->firstReceiverPosition : 0.0f;
        int shots = 5;
        // Cancelling the position dialog or the shot count returns the line to step 0.
        if (!c.ui || !CSetPositionDlg::Edit(*c.ui, c.language, first, SetPositionTitle(1, c.language)) ||
            !AskCount(true, 5, shots)) {
            stepState = 0;
            return 0;
        }
        if (d) d->firstReceiverPosition = first;
        // The message is built once per language. The first receiver stored above is kept after
        // this return.
        if (shots < kMinRefractionShots) {
            Say(TooFewShotsMessage(kLanguageEnglish), TooFewShotsMessage(kLanguageJapanese));
            stepState = 0;
            return 0;
        }
        targetCount = shots;
        Say(Counts(receivers, shots), CountsJa(receivers, shots));
        const float dx = ReceiverInterval();
        shotPositions = ComputeShotPositions(shots, receivers, dx, first);
        const std::string list = ShotPositionList(shotPositions);
        Say(list, list);
        spreadLength = static_cast<float>(receivers) * dx;
        SetFileCount(0);
        // At least kMinRefractionShots shots were checked above, so the list has a first position.
        if (d) d->sourcePosition = shotPositions[0];
        Repaint();
        break;
    }
    case 1: RecordShots(); break;
    case 2:
        GeometryComplete();
        stepState = 3;
        break;
    case 3: {
        // The first arrivals must be picked (result 1) and saved; if either fails, the line stays
        // at step 3.
        if (!s || s->GroupAutoPickFirstArrivals() != 1) return 0;
        if (!SaveLineResult(TraveltimeTextSet::FirstArrivals, "Traveltime curves were saved into %s!",
                            "走時曲線は %s に保存されました!")) {
            return 0;
        }
        stepState = 4;
        break;
    }
    case 4:
        if (s) s->ShowTraveltimeInRostrel("QKWREFRACTION");
        break;
    default: break;
    }
    return 1;
}

int CRefractionMode::Advance(int flag)
{
    CAcquisitionDevice* d = Context().device;
    // The position list is indexed by the number of saved records; 2 saved records move the source
    // to shotPositions[2].
    const int count = FileCount();
    // After the last shot there is no next position.
    if (d && count < targetCount && count < static_cast<int>(shotPositions.size())) {
        d->sourcePosition = shotPositions[static_cast<size_t>(count)];
    }
    return NextShotOrGeometry(flag);
}

std::string CRefractionMode::GetGuideText() const { return SourceGuide(FileCount(), targetCount); }

// --- Microtremor array --------------------------------------------------------------------------

int CMicrotremorArrayMode::Acquire()
{
    // For example, 3 records of 10 say "Number of data = 3 / 10 !". At the target, the line
    // document is written and 0 moves the line on.
    const int files = FileCount();
    if (files < targetCount) {
        Say(FormatC("Do the data acquisition \n\n Number of data = %d / %d !", files, targetCount),
            FormatC("データを収録して下さい \n\n データ数 = %d / %d !", files, targetCount));
        return 1;
    }
    WriteLineFileAndSay("Data acquisition has been completed !", "データ収録が終了しました !");
    return 0;
}

int CMicrotremorArrayMode::Advance(int flag)
{
    // The base moves the source, and the receivers when they move. The first receiver is then put
    // back, so the array stays in place; the result is always 1.
    CAcquisitionDevice* d = Context().device;
    const float first = d ? d->firstReceiverPosition : 0.0f;
    CAcquisitionMode::Advance(flag);
    if (d) d->firstReceiverPosition = first;
    return 1;
}

int CMicrotremorArrayMode::Step()
{
    if (!Proceed()) return 0;
    ModeServices* s = Context().services;
    switch (stepState) {
    case 0:
        // The presets question comes only while the instrument is present. Acquire then tells the
        // starting count.
        if (InstrumentPresent()) Reset();
        stepState = 1;
        targetCount = kRecords;
        SetFileCount(0);
        Repaint();
        Acquire();
        break;
    case 1: RecordShots(); break;
    case 2: {
        std::string title;
        // SPAC over the group must succeed before the analysis up to 20 Hz, which moves the line
        // to step 3.
        if (!s || s->Spac2DFileGroup(title) != 1 || !AnalysePhaseVelocity(20.0f, 3)) return 0;
        break;
    }
    case 3:
        if (s) s->ShowPhaseVelocityCurve("-MAM");
        break;
    default: break;
    }
    return 1;
}

std::string CMicrotremorArrayMode::GetStatusText() const
{
    const CAcquisitionDevice* d = Context().device;
    // Without a device, the next ID shows as 1.
    return FormatC("Next ID=%d(%d/%d)", d ? d->NextID : 1, FileCount(), targetCount);
}

// --- PS logging ---------------------------------------------------------------------------------

void CPsLoggingMode::Record(std::initializer_list<int> channels) const
{
    // Every channel is held, then the listed ones are released. Channel numbers start at 1, so
    // channel ch is index ch - 1.
    CAcquisitionDevice* d = Context().device;
    if (!d) return;
    d->HoldAllChannels();
    for (int ch : channels) d->hold_bf[static_cast<size_t>(ch - 1)] = 0;
}

int CPsLoggingMode::Step()
{
    // The three components in turn; after the third the record is saved before the first
    // comes again, and every Enter there asks until it is.
    if (stepState < 3) ++stepState;
    switch (stepState) {
    case 1: Record({3, 5, 12}); break;
    case 2: Record({1, 9}); break;
    default: {
        // No, or a failed save, leaves stepState at 3, so the next Enter asks again.
        if (!Ask("Save waveform data?", "波形データを保存しますか?", MsgButtons::YesNo)) break;
        ModeServices* s = Context().services;
        if (!s || s->SaveRecord() != 1) break;
        // State 0 means the first component's channels are free, the same set Reset frees.
        stepState = 0;
        Record({2, 4, 11});
        break;
    }
    }
    Repaint();
    return 1;
}

std::string CPsLoggingMode::GetGuideText() const
{
    // The label names the component whose channels are free in that state. State 3, which is
    // waiting for the save, has none.
    switch (stepState) {
    case 0: return "PS-log. : H1";
    case 1: return "PS-log. : H2";
    case 2: return "PS-log. : V";
    default: return {};
    }
}

void CPsLoggingMode::Reset()
{
    ApplyPresets();
    // The first component's channels are freed and counter 4 is set, whether or not the defaults
    // were accepted.
    Record({2, 4, 11});
    counter = 4;
}

// --- Ground water -------------------------------------------------------------------------------

int CGroundWaterMode::Step()
{
    if (!Proceed()) return 0;
    ModeServices* s = Context().services;
    CAcquisitionDevice* d = Context().device;
    switch (stepState) {
    case 0: {
        if (!EnterGeometry()) return 0;
        int receivers = 24;
        if (!AskCount(false, 24, receivers)) return 0;
        // The source stands half a receiver interval past the origin: 1 m at a 2 m interval.
        if (d) d->sourcePosition = 0.5f * ReceiverInterval();
        stepState = 1;
        value = receivers;
        break;
    }
    case 1: RecordShots(); break;
    case 2:
        // Step 2 stays in place, so each Enter sets up the table and shows the traveltimes again.
        if (s) {
            s->SetupGroundWaterTable();
            s->ShowTwoLayerTraveltime();
        }
        Repaint();
        break;
    default: break;
    }
    return 1;
}

// --- The wizards --------------------------------------------------------------------------------

namespace {

std::string WizardPrompt(int state)
{
    return state == 0 ? "Press Enter key to start Surface Wave Analysis Wizard."
                      : "Press Enter key to continue Surface Wave Analysis Wizard.";
}

}  // namespace

// Without services, no step runs.
int CActiveMaswWizard::Step()
{
    if (!Proceed()) return 0;
    ModeServices* s = Context().services;
    if (!s) return 0;
    switch (stepState) {
    case 0:
        // The wizard moves on only when the opened record holds more than one trace.
        if (s->OpenSeg2Record() > 1) stepState = 1;
        break;
    case 1:
        // The analysis runs up to 30 Hz here, against 15 Hz in the passive wizard.
        if (!AnalysePhaseVelocity(30.0f, 2)) return 0;
        break;
    case 2: s->ShowPhaseVelocityCurve("-QD7000MASW1D"); break;
    default: break;
    }
    return 1;
}

void CActiveMaswWizard::OnArm()
{
    if (stepState == 0) Step();
}

std::string CActiveMaswWizard::GetPrompt() const { return WizardPrompt(stepState); }

int CPassiveMamWizard::Step()
{
    if (!Proceed()) return 0;
    ModeServices* s = Context().services;
    if (!s) return 0;
    switch (stepState) {
    case 0:
        // The wizard moves on only when the file list took at least one file.
        if (s->MakeFileList() >= 1) stepState = 1;
        break;
    case 1: {
        std::string title;
        if (s->Spac2DFileGroup(title) != 1) return 0;
        // The SPAC image title is kept even if the analysis fails. Step 2 hands it to the
        // dispersion program as the curve's text.
        imageTitle = title;
        if (!AnalysePhaseVelocity(15.0f, 2)) return 0;
        break;
    }
    case 2: s->ShowPhaseVelocityCurveNamed("-QD7000MASW1D", imageTitle); break;
    default: break;
    }
    return 1;
}

void CPassiveMamWizard::OnArm()
{
    // Arming the instrument at step 0 builds the file list without an Enter.
    if (stepState == 0) Step();
}

std::string CPassiveMamWizard::GetPrompt() const { return WizardPrompt(stepState); }

}  // namespace velk
