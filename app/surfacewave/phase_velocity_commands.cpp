/*
 * Turns the loaded record into a phase velocity-frequency image that overwrites it in the
 * workspace store, then supports picking phase velocities on that image, sending the picked curves
 * to the quessil program, and converting the image into a velocity-depth image.
 * RunPhaseVelocityAnalysis drives PhaseVelocityTransform, which either refuses or pushes undo and
 * writes the image. It then marks the store as a real spectrum and scales it so its maximum is 1.
 * Picking, curve export and the velocity-depth step all read that same store and the shared
 * contour settings. AddPhaseVelocityCommands registers these actions in the command table with
 * enable rules that test the store's dispersion flag, data kind and curve set.
 */
#include "app/surfacewave/phase_velocity_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/dsp/trace_edit_dialogs.h"
#include "app/picking/pick_matching.h"
#include "app/record_arrival.h"
#include "app/shell_services.h"
#include "app/surfacewave/quessil_block.h"
#include "app/surfacewave/record_shots.h"
#include "app/survey/exchange_commands.h"
#include "app/view/record_axes.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "base/shot_groups.h"
#include "app/formats/document.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "survey/sibling_launch.h"
#include "surfacewave/phase_velocity.h"
#include "surfacewave/phase_velocity_dlg.h"
#include "surfacewave/picking_dialogs.h"

namespace velk {

namespace {

void Refuse(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

// True only when traces are loaded and the dispersion flag is 1; flag 0 marks waveform records and
// flag 2 coherence records elsewhere in this file.
bool HoldsDispersionImage(const Workspace& ws)
{
    return ws.store.TraceCount() > 0 && ws.store.DispersionFlag() == 1;
}

}  // namespace

// Turns an image's refusal code into a warning box. The capacity supplies the limits quoted for
// too many traces or samples, and every code not listed falls to the frequency or velocity range
// message.
void RefuseImage(Workspace& ws, UiHost& ui, const PhaseVelocityImage& image, ImageCapacity capacity)
{
    const int language = ws.startup.language;
    switch (image.refusal) {
    case ImageRefusal::NoUsedTrace:
        Refuse(ui, Msg(language, "No trace is used in the transformation !", "変換に使われるトレースがありません !"));
        break;
    case ImageRefusal::TooManyTraces: Refuse(ui, TracesTooLargeText(language, capacity.maxTraces)); break;
    case ImageRefusal::TooManySamples: Refuse(ui, SamplesTooLargeText(language, capacity.maxSamples)); break;
    case ImageRefusal::NoSamples:
        Refuse(ui, Msg(language, "The record has no samples: no image is made !", "波形にサンプルがありません: 画像は作れません !"));
        break;
    case ImageRefusal::TooShort:
        Refuse(ui, Msg(language, "The traces are too short for an image: they do not span one period of the end frequency !",
                       "トレースが短すぎて画像を作れません: 終了周波数の 1 周期に足りません !"));
        break;
    default:
        Refuse(ui, Msg(language, "The frequency or phase velocity range gives no image !",
                       "周波数または位相速度の範囲から画像を作れません !"));
        break;
    }
}

// Short reason phrase for callers that report without a dialog. Only TooShort and NoUsedTrace get
// their own text; every other refusal, including the capacity ones, gives the generic phrase.
std::string ImageRefusalReason(int language, const PhaseVelocityImage& image)
{
    if (image.refusal == ImageRefusal::TooShort) return TooShortReason(language, image.heldAfterShotMs);
    if (image.refusal == ImageRefusal::NoUsedTrace) return Msg(language, "no trace is used", "使われるトレースがありません");
    return Msg(language, "no phase velocity-frequency image", "位相速度-周波数画像を作れません");
}

namespace {

// The image replaces the record (the caller has pushed undo).
void StoreImage(Workspace& ws, const PhaseVelocityImage& image)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    // Each image row is copied into the store row and the rest of the row is zero-filled, so no
    // waveform samples stay beyond the image's length. Maxima are written only where that vector
    // is long enough, and display factors are reset to 1 so no earlier per-trace gain scales the
    // image.
    for (int k = 0; k < image.traceCount; ++k) {
        const std::span<float> row = store.current.rows.Row(k);
        const std::span<const float> from = image.Row(k);
        std::copy(from.begin(), from.end(), row.begin());
        std::fill(row.begin() + static_cast<std::ptrdiff_t>(from.size()), row.end(), 0.0f);
        store.current.headers[static_cast<size_t>(k)] = image.headers[static_cast<size_t>(k)];
        if (static_cast<size_t>(k) < p.traceMaxima.size()) p.traceMaxima[static_cast<size_t>(k)] = image.traceMaxima[static_cast<size_t>(k)];
        if (static_cast<size_t>(k) < store.displayFactor.size()) store.displayFactor[static_cast<size_t>(k)] = 1.0f;
    }
    // The counts and interval are set after the rows, so from here on the record's parameters
    // describe the image, not the waveforms.
    p.traceCount = image.traceCount;
    p.samplesPerTrace = image.samples;
    p.sampleInterval = image.storeInterval;
    p.recordMaximum = image.maximum;
}

// On an image the receiver word of each header, in hundredths, carries the trace's frequency: 2500
// gives 25.0. An empty store gives 0.
float LastTraceFrequency(const Workspace& ws)
{
    const int n = ws.store.TraceCount();
    return n > 0 ? static_cast<float>(ws.store.current.headers[static_cast<size_t>(n - 1)].receiverHundredths * 0.01)
                 : 0.0f;
}

// Guided mode needs both a manager and a set mode; callers test it before reading the manager's
// survey type or line fields.
bool GuidedMode(const Workspace& ws) { return ws.acquisitionManager && ws.acquisitionManager->Mode() != nullptr; }

}  // namespace

// Copies the current unit texts into the contour settings so the transform dialog and the picking
// dialog label values in the unit now chosen.
void UpdateVelocityUnitTexts(Workspace& ws)
{
    ws.contour.velocityUnitText = FormatVelocityUnit(ws);
    ws.contour.distanceUnitText = ws.settings.unitText;
    ws.contour.distanceUnitIndex = ws.settings.kmDisplay;
}

// For 3 shots and source 12.5 this reads "...holds 3 shots: only the first shot (source 12.50 m)
// is analysed !".
std::string FirstShotOnlyText(int language, int shots, double source)
{
    return FormatC(Msg(language, "The record holds %d shots: only the first shot (source %.2f m) is analysed !",
                       "波形には %d ショットが含まれています: 最初のショット (震源 %.2f m) だけを解析します !")
                       .c_str(),
                   shots, source);
}

std::string TracesStartApartText(int language)
{
    return Msg(language, "The traces of the record do not start at the same time: the analysis is not made !",
               "波形のトレースの開始時刻がそろっていません: 解析は行いません !");
}

// Returns the number of shots found. With fewer than two shots it returns 0 or 1 and leaves both
// outputs untouched. Otherwise shotRows holds one full-width row per trace of the first shot, in
// that shot's order, while shotHeaders keeps the input's full length. For 48 traces in two shots
// of 24, the first 24 headers are the first shot's and the last 24 keep their own words but take
// the first shot's source.
int CopyFirstShot(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count,
                  Matrix2D<float>& shotRows, std::vector<CTraceHeader>& shotHeaders)
{
    const std::vector<ShotTraces> shots = TracesByShot(headers, count);
    if (shots.size() < 2) return static_cast<int>(shots.size());
    const ShotTraces& first = shots.front();
    const auto n = static_cast<int>(first.size());
    shotRows = Matrix2D<float>(0, n - 1, 0, static_cast<int>(rows.Cols()) - 1);
    // The headers beyond the shot keep their length (images take their kept words from them)
    // and carry the shot's source.
    shotHeaders.assign(headers.begin(), headers.end());
    const int32_t source = headers[static_cast<size_t>(first.front())].sourceHundredths;
    for (int k = 0; k < static_cast<int>(shotHeaders.size()); ++k) {
        if (k < n) {
            const int from = first[static_cast<size_t>(k)];
            shotHeaders[static_cast<size_t>(k)] = headers[static_cast<size_t>(from)];
            // Source rows are addressed from RowLow, so a matrix that does not start at row 0 is
            // still read at the right trace.
            const std::span<const float> row = rows.Row(rows.RowLow() + from);
            std::copy(row.begin(), row.end(), shotRows.Row(k).begin());
        } else {
            shotHeaders[static_cast<size_t>(k)].sourceHundredths = source;
        }
    }
    return static_cast<int>(shots.size());
}

// Returns 1 once the image has replaced the record, 0 on a cancelled dialog or any refusal; the
// settings edited on the way stay in ws.contour either way.
int PhaseVelocityTransform(Workspace& ws, UiHost& ui, ViewSurface* view, bool showDialog, bool noAutoDirection)
{
    WaveformStore& store = ws.store;
    CContourSettings& s = ws.contour;
    const int language = ws.startup.language;
    // A record of several shots gives the phase-shift image of its first shot, never one of two
    // sources (an image's rows are not shots).
    const bool waveforms = store.DispersionFlag() == 0;
    const RecordForAnalysis shot(store.current.rows, store.current.headers, store.TraceCount(), ShotNeed::FirstShot);
    const bool firstShot = waveforms && shot.FirstShotOnly();
    const int traces = firstShot ? shot.Traces() : store.TraceCount();
    const Matrix2D<float>& rows = firstShot ? shot.Rows() : store.current.rows;
    const std::span<const CTraceHeader> headers = firstShot ? shot.Headers() : std::span<const CTraceHeader>(store.current.headers);
    // Peaks are reindexed through the first shot's trace indices so peaks[k] belongs to header k;
    // a trace with no stored maximum gets 0.
    std::span<const float> peaks = store.Params().traceMaxima;
    std::vector<float> shotPeaks;
    if (firstShot) {
        for (const int i : shot.FirstShotTraces()) {
            shotPeaks.push_back(static_cast<size_t>(i) < peaks.size() ? peaks[static_cast<size_t>(i)] : 0.0f);
        }
        peaks = shotPeaks;
    }
    ReceiverSpacingRange(traces, headers, s);
    // With noAutoDirection the direction is forced to 0; otherwise it is chosen from the headers
    // and peaks, and the type-3 case applies only in guided mode.
    if (noAutoDirection) {
        s.direction = 0;
    } else {
        const bool type3 = GuidedMode(ws) && ws.acquisitionManager->surveyType == 3;
        s.direction = AutomaticDirection(type3, traces, headers, peaks);
    }
    // A coherence image always takes the SPAC road, with the model of the SPAC that made it: the
    // dialog shows that choice (the picking's defaults follow the dimension); the method of the
    // waveform records is kept for them. Its rows are separations: they are the spacing range.
    const bool coherence = store.DispersionFlag() == 2;
    const int keptMethod = s.method;
    // The separation range replaces the spacing range set just above, because a coherence record's
    // rows are receiver separations.
    if (coherence) {
        s.method = 1;
        s.spacDimension = ws.coherenceDimension == 2 ? 2 : 1;
        SeparationRange(traces, headers, s);
    }
    // Puts the waveform method back on every return path, including cancel and refusals, but only
    // when the coherence case forced it to 1.
    struct Restore {
        CContourSettings& s;
        bool on;
        int method;
        ~Restore()
        {
            if (on) s.method = method;
        }
    } restore{s, coherence, keptMethod};
    if (showDialog && !CPhaseVelocityDlg::EditSettings(s, ui, ws.startup.language)) return 0;

    // Any non-waveform record goes the SPAC way whatever the method, so a coherence or image
    // record never reaches the phase-shift branch.
    const bool spac = s.method == 1 || store.DispersionFlag() != 0;
    // The coherence of receiver pairs is of one shot's traces in one time window; the phase shift
    // refers each trace to one time zero.
    if (spac && waveforms &&
        RecordForAnalysis(store.current.rows, store.current.headers, store.TraceCount(), ShotNeed::OneShotOneStart)
            .Refused(language, ui)) {
        return 0;
    }
    const ImageCapacity capacity{store.MaxTraces(), store.MaxSample()};
    const SurfaceWaveRecord record{rows, headers, traces, store.Params().samplesPerTrace,
                                   store.Params().sampleInterval};
    PhaseVelocityImage image;
    if (spac) {
        SpacImage(record, store.DispersionFlag() != 0, s, capacity, image);
    } else {
        TransformProgress progress;
        // Progress text reaches the view only when one exists; without a view the callback stays
        // empty.
        if (view) progress = [view](const std::string& text) { view->ShowTransientText(text); };
        PhaseShiftImage(record, s, capacity, image, progress);
    }
    // A refusal returns before undo is pushed, so the store is untouched.
    if (image.refusal != ImageRefusal::None) {
        RefuseImage(ws, ui, image, capacity);
        return 0;
    }
    // The undo snapshot must be taken before StoreImage overwrites the rows in place.
    BeforeRecordReplaced(ws);
    store.PushUndo();
    StoreImage(ws, image);
    // Only phase-shift settings are saved, so the method forced to 1 for coherence never reaches
    // the profile.
    if (!spac) SaveContourSettings(ws.profile(), s);
    // The first-shot notice is shown only once an image was actually made.
    if (firstShot) shot.TellFirstShot(language, ui);
    return 1;
}

bool RunPhaseVelocityAnalysis(Workspace& ws, UiHost& ui, ViewSurface* view, bool showDialog, float endFrequency,
                              bool noAutoDirection, const std::string& recordName)
{
    ws.contour.endFrequency = endFrequency;
    UpdateVelocityUnitTexts(ws);
    // The image is titled with what it was made from: the names an image on show carries (a
    // coherence image of a file group), else the record's file.
    RecordDrawFlags& drawing = ws.display.drawing;
    // The title is chosen from the state before the transform: a non-waveform record that already
    // carries a second file name keeps it, otherwise the record's own name is used.
    const bool named = ws.store.Params().recordKind != 0 && drawing.secondFileNameFlag == 1;
    const std::string title = named ? drawing.secondFileName : recordName;
    if (PhaseVelocityTransform(ws, ui, view, showDialog, noAutoDirection) == 0) return false;
    drawing.secondFileName = title;
    // An empty title clears the flag, so no empty name is drawn.
    drawing.secondFileNameFlag = title.empty() ? 0 : 1;

    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    p.recordKind = 1;
    store.dataKind() = kRealSpectrum;
    ws.display.spectrumAxisKind = 2;
    ws.contour.imageKind = 1;  // a phase-velocity image, until a velocity-depth transformation
    p.normalisation = 1;
    // The image's exact sample step: the header word of a frequency step is cut to 0.001 Hz.
    const float step = p.sampleInterval;
    RecalcRecordExtents(ws, 0);
    if (IsValidInterval(step)) {
        p.sampleInterval = step;
        p.shownTime = static_cast<float>(p.samplesShown) * step;
    }
    p.ClearFlags();
    AfterRecordBuilt(ws);
    const float peak = p.recordMaximum;
    // Every sample up to each trace's own length is divided by the record maximum: with a peak of
    // 40, a value of 10 becomes 0.25. Maxima are then recomputed so they match the scaled rows.
    if (peak > 0.0f) {
        for (int k = 0; k < store.TraceCount(); ++k) {
            const int n = store.TraceSamples(k);
            const std::span<float> row = store.current.rows.Row(k);
            for (int j = 0; j < n; ++j) row[static_cast<size_t>(j)] /= peak;
        }
        store.ComputeTraceMaxima();
    }
    return true;
}

int PickPhaseVelocity(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    // Picks are limited to the traces that fit the pick arrays' capacity; with none the command
    // does nothing and returns 0.
    const int count = std::min(store.TraceCount(), p.CountInCapacity());
    if (count <= 0) return 0;
    const std::span<const CTraceHeader> headers(store.current.headers);
    // On anything but a dispersion image a plain peak time is taken per trace, with no dialog, and
    // the display modes set below are left alone.
    if (store.DispersionFlag() != 1) {
        PeakTimePerTrace(store.current.rows, headers, count, p.pickTimes, p.layerCodes);
        return 1;
    }
    const int language = ws.startup.language;
    // This refusal applies only when the Y-axis setting is 0 and the method is 0.
    if (ws.contour.yAxis == 0 && ws.contour.method == 0) {
        Refuse(ui, Msg(language, "Phase velocities are picked on an image whose Y-axis is the frequency !",
                       "位相速度は縦軸が周波数の画像で読み取ってください !"));
        return 0;
    }
    UpdateVelocityUnitTexts(ws);
    PeakPickParameters parameters = PickParametersOf(ws.contour);
    const float lastFrequency = LastTraceFrequency(ws);
    const bool km = ws.settings.kmDisplay == 1;
    const std::string unit = ws.contour.velocityUnitText;
    // The dialog lambda captures locals by reference; it is called only from inside PickPeakTimes
    // below, while they are alive.
    const PeakPickDialog dialog = [&](PeakPickParameters& edited) {
        return CMinMaxFrequencyDlg::Edit(edited, lastFrequency, km, unit, ui, language);
    };
    // PickPeakTimes fills this per-trace buffer; nothing here reads it afterwards.
    std::vector<float> frequencies(static_cast<size_t>(count));
    const int picked = PickPeakTimes(store.current.rows, headers, count, p.pickTimes, p.layerCodes, frequencies,
                                     store.pickAmplitude, parameters, true, dialog);
    if (picked > 0) {
        TakePickParameters(parameters, ws.contour);
        const auto shown = p.pickTimes.begin();
        // Only the first count picks are checked. If none is positive, the limits admitted no
        // frequency, so the user is warned even though the dialog was accepted.
        if (std::none_of(shown, shown + count, [](float v) { return v > 0.0f; })) {
            ui.Message(Msg(language, "No phase velocity was picked: no frequency of the image meets the picking limits !",
                           "位相速度を読み取れませんでした: 読み取り条件を満たす周波数が画像にありません !"),
                       MsgButtons::Ok, MsgIcon::Warning);
        }
    } else {
        ws.contour.firstUse = parameters.firstUse;  // Cancel keeps the limits; the use counts
    }
    // The edit and file modes are set whether the picking was accepted or cancelled.
    ws.display.phaseVelocityFileMode = 1;
    ws.display.editMode = 1;
    return 1;
}

namespace {

// Parallel arrays of equal length: frequency, picked velocity and pick amplitude per point.
struct Curve {
    std::vector<float> x, y, z;
};

// Keeps only picks above 0.001, and the negated test also drops NaN. x comes from the receiver
// word in hundredths, and z is 0 where no amplitude is stored.
Curve PickedCurve(const Workspace& ws)
{
    Curve c;
    const WaveformStore& store = ws.store;
    const CParameterSet& p = store.Params();
    const int count = std::min(store.TraceCount(), p.CountInCapacity());
    for (int i = 0; i < count; ++i) {
        const float pick = p.pickTimes[static_cast<size_t>(i)];
        if (!(pick > 0.001f)) continue;
        c.x.push_back(static_cast<float>(store.current.headers[static_cast<size_t>(i)].receiverHundredths * 0.01));
        c.y.push_back(pick);
        c.z.push_back(static_cast<size_t>(i) < store.pickAmplitude.size() ? store.pickAmplitude[static_cast<size_t>(i)]
                                                                           : 0.0f);
    }
    return c;
}

}  // namespace

// Returns 1 whatever the send did.
int ShowPhaseVelocityCurve(Workspace& ws, UiHost& ui, const std::string& fileName, const std::string& name)
{
    const Curve c = PickedCurve(ws);
    SendCurveToQuessilNamed(ws.programPaths.quessil, static_cast<int>(c.x.size()), c.x, c.y, c.z, name, fileName,
                            LaunchServicesOf(ws, ui));
    return 1;
}

// The argument order differs from ShowPhaseVelocityCurve: curveName becomes the curve name and
// text becomes the file name.
int ShowPhaseVelocityCurveNamed(Workspace& ws, UiHost& ui, const std::string& curveName, const std::string& text)
{
    return ShowPhaseVelocityCurve(ws, ui, text, curveName);
}

int ShowAllCurvesInQuessil(Workspace& ws, UiHost& ui, const std::string& programSwitch)
{
    const int language = ws.startup.language;
    // More curves than kMaxQuessilCurves are refused before anything is published.
    if (ws.curveSet.shotCount > kMaxQuessilCurves) {
        const std::string format = Msg(language, "The number of phase velocity curves is larger than %d !",
                                       "位相速度曲線の数が %d を超えています !");
        Refuse(ui, FormatC(format.c_str(), kMaxQuessilCurves));
        return 0;
    }
    int requestCode = -1;
    std::string linePath;
    const bool guided = GuidedMode(ws);
    // In guided mode the line index, clamped to at least 0, and the line file go with the curves;
    // otherwise -1 and an empty path are sent.
    if (guided) {
        requestCode = std::max(ws.acquisitionManager->lineIndex, 0);
        linePath = ws.acquisitionManager->lineFilePath;
    }
    // The program is launched only after the curves were published.
    if (!PublishCurvesForQuessil(ws, ui, requestCode, linePath, guided)) return 0;
    return LaunchDispersionProgram(ws.programPaths.quessil, programSwitch, LaunchServicesOf(ws, ui));
}

// Returns 1 after the image has been rewritten in place as a velocity-depth image, 0 on refusal or
// cancel; the store is changed only after the dialog succeeds.
int VelocityDepthTransform(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    const int n = store.TraceCount();
    const std::span<CTraceHeader> headers(store.current.headers);
    if (n < 2) {
        Refuse(ui, Msg(language, "The velocity-depth transformation needs two traces or more !",
                       "速度-深度変換には2トレース以上が必要です !"));
        return 0;
    }
    // Mean frequency step from the first and last headers: 500 to 5000 over 10 traces gives
    // (5000-500)/9*0.01 = 5 Hz.
    const double df =
        (static_cast<double>(headers[static_cast<size_t>(n - 1)].receiverHundredths) - headers[0].receiverHundredths) /
        (n - 1) * 0.01;
    // The negated test also refuses a NaN step.
    if (!(std::fabs(df) > 0.0)) {
        Refuse(ui, Msg(language, "The frequency step of the image is 0 !", "画像の周波数間隔が 0 です !"));
        return 0;
    }
    CVelocityDepthConversionDlg dlg;
    dlg.depth = ws.modelling.depthMaxForDepthTransformation;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) return 0;
    ws.modelling.depthMaxForDepthTransformation = dlg.depth;
    // The n output traces cover depths 0 to the maximum: a depth of 36 over 10 traces gives dz =
    // 4.
    const double dz = dlg.depth / (n - 1);
    if (!(dz > 0.0)) {
        Refuse(ui, Msg(language, "The maximum depth must be larger than 0 !", "最大深度は 0 より大きくしてください !"));
        return 0;
    }
    // The sample step along the velocity axis comes from the first header alone: 1000 us gives dv
    // = 1.
    const double dv = headers[0].intervalUs * 0.001;
    int samples = 0;
    for (int t = 0; t < n; ++t) samples = std::max(samples, store.TraceSamples(t));
    const auto width = static_cast<size_t>(samples);
    // Both grids are n by the longest trace and indexed k*width + i, i.e. by depth bin and
    // velocity sample.
    std::vector<double> sum(static_cast<size_t>(n) * width, 0.0);
    std::vector<int> filled(sum.size(), 0);
    // Forward mapping: the sample at velocity i*dv of frequency f lands at depth z = v/f/3. With i
    // = 300, dv = 1, f = 10 and dz = 4, z is 10 and the bin is trunc(2.5) = 2; samples falling
    // into the same bin are averaged.
    for (int t = 0; t < n; ++t) {
        const double f = headers[static_cast<size_t>(t)].receiverHundredths * 0.01;
        if (f == 0.0) continue;  // no wavelength at 0 Hz
        const std::span<const float> row = store.current.rows.Row(t);
        const int count = store.TraceSamples(t);
        for (int i = 0; i < count; ++i) {
            const double z = i * dv / f / 3.0;
            const double k = std::trunc(z / dz);
            // Depths beyond the last bin, and any NaN, are dropped.
            if (!(k >= 0.0 && k < n)) continue;
            const size_t at = static_cast<size_t>(k) * width + static_cast<size_t>(i);
            sum[at] += row[static_cast<size_t>(i)];
            ++filled[at];
        }
    }
    // The input stays readable until every output trace is made.
    std::vector<float> input(static_cast<size_t>(n) * width, 0.0f);
    for (int t = 0; t < n; ++t) {
        const std::span<const float> row = store.current.rows.Row(t);
        std::copy_n(row.begin(), std::min(width, row.size()), input.begin() + static_cast<std::ptrdiff_t>(t * width));
    }
    // Undo is pushed only after every check and the dialog, so a cancel leaves no undo step.
    store.PushUndo();
    for (int k = 0; k < n; ++k) {
        const double zk = k * dz;
        CTraceHeader& h = headers[static_cast<size_t>(k)];
        // The receiver word now holds the depth in hundredths, rounded: zk = 4 gives 400.
        h.receiverHundredths = static_cast<int32_t>(std::trunc(zk * 100.0 + 0.5));
        h.samples = samples;
        const std::span<float> row = store.current.rows.Row(k);
        for (size_t i = 0; i < width && i < row.size(); ++i) {
            const size_t at = static_cast<size_t>(k) * width + i;
            if (filled[at] > 0) {
                row[i] = static_cast<float>(sum[at] / filled[at]);
            } else if (k == 0) {
                row[i] = 0.0f;
            } else {
                const double t = std::trunc(static_cast<double>(i) * dv / (3.0 * zk) / df);
                row[i] = t >= 0.0 && t < n ? input[static_cast<size_t>(t) * width + i] : 0.0f;
            }
        }
    }
    // Image kind 2 marks the velocity-depth image, and the same scale to a maximum of 1 as after
    // the phase velocity transform follows.
    ws.contour.imageKind = 2;
    store.ComputeTraceMaxima();
    const float peak = store.Params().recordMaximum;
    if (peak > 0.0f) {
        for (int k = 0; k < n; ++k) {
            const std::span<float> row = store.current.rows.Row(k);
            for (size_t i = 0; i < width && i < row.size(); ++i) row[i] /= peak;
        }
        store.ComputeTraceMaxima();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Room the picture needs beyond the image: the legend with its labels beside it, the caption
// below it (logical units).
constexpr double kLegendRoom = 450.0;
constexpr double kCaptionRoom = 250.0;

}  // namespace

// Without a view the visible size is 0 and nothing changes. The time span is (samples-1) times the
// drawn interval in ms, and the distance span runs from the first to the last receiver word.
// Unless fill is set a scale only shrinks: with 600 units of room, a 200 ms span and an hscale of
// 10 (2000 units), hscale becomes 3 before clamping.
void FitImageToWindow(Workspace& ws, const ViewSurface* view, bool fill)
{
    const LSize visible = view ? view->VisibleSize() : LSize{};
    WaveformStore& store = ws.store;
    const int n = store.TraceCount();
    if (visible.cx <= 0 || visible.cy <= 0 || n < 1) return;
    CParameterSet& p = store.Params();
    const CTraceHeader& first = store.current.headers[0];
    // The shown sample count is kept between 0 and the first trace's length.
    const int samples = std::min(std::max(p.samplesShown, 0), store.TraceSamples(0));
    const double sampleSpan = std::max(samples - 1, 0) * (DrawnIntervalUs(ws, 0) * 0.001);
    const double traceSpan =
        std::fabs((static_cast<double>(store.current.headers[static_cast<size_t>(n - 1)].receiverHundredths) -
                   first.receiverHundredths) * 0.01);
    // With plotDirection 1 the time axis runs down the window, so the time and distance rooms
    // swap.
    const bool vertical = ws.settings.plotDirection == 1;
    const double across = visible.cx - ws.settings.xOrg0 - kLegendRoom;
    const double down = visible.cy - ws.settings.yOrg0 - kCaptionRoom;
    const double timeRoom = vertical ? down : across;
    const double distanceRoom = vertical ? across : down;
    if (sampleSpan > 0.0 && timeRoom > 0.0 && (fill || sampleSpan * p.hscale > timeRoom)) {
        p.hscale = ClampScale(static_cast<float>(timeRoom / sampleSpan));
    }
    if (traceSpan > 0.0 && distanceRoom > 0.0 && (fill || traceSpan * p.plotscale > distanceRoom)) {
        p.plotscale = ClampScale(static_cast<float>(distanceRoom / traceSpan));
    }
}

namespace {

// The CMP mode is set when a CMP list is active or the file name marks a CMP gather. After a
// successful transform the scales are reset to 25 and 10 and then only shrunk to fit.
int OnPhaseVelocityTransform(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    // A CMP gather, by its own name, is transformed in the CMP mode.
    if (ws.fileGroup.cmpList != 0 || ws.fileGroup.IsCmpGatherName(ctx.doc.currentFileName)) ws.contour.mode = 1;
    if (!RunPhaseVelocityAnalysis(ws, ctx.ui, ctx.view, true, ws.contour.endFrequency, false, ctx.doc.currentFileName)) {
        return 0;
    }
    CParameterSet& p = ws.store.Params();
    p.plotscale = 25.0f;
    p.hscale = 10.0f;
    FitImageToWindow(ws, ctx.view);
    ws.contour.imageKind = 1;
    return 1;
}

// Every row goes into the "surfacewave" group; the accelerator is empty unless given.
void AddRow(CommandTable& t, int id, double order, const char* english, const char* japanese, CommandAction action,
            int enableRule, std::string accelerator = {}, ItemKind kind = ItemKind::Command, int checkRule = kRuleNone)
{
    CommandRow r = MakeRow(id, "surfacewave", order, english, japanese, std::move(action), enableRule, kind, checkRule);
    r.accelerator = std::move(accelerator);
    t.Add(std::move(r));
}

}  // namespace

void AddPhaseVelocityCommands(CommandTable& t)
{
    // The two pick rows share one action and differ only in their enable rule. The curve rows
    // return 0 whatever happens, and the velocity-depth row then stretches the image to fill the
    // window.
    AddRow(t, cmd::kPhaseVelocityTransform, 10, "Phase velocity-frequency transformation", "位相速度-周波数変換",
           OnPhaseVelocityTransform, kRuleTracesLoaded, "Ctrl+D");
    AddRow(t, cmd::kPickPhaseVelocity, 11, "Pick phase velocity", "位相速度を読み取る",
           [](CommandContext& ctx) { return PickPhaseVelocity(ctx.ws, ctx.ui); }, kRuleTracesLoaded);
    AddRow(t, cmd::kPickPhaseVelocity1D, 12, "Pick phase velocity(1D)", "位相速度を読み取る(1D)",
           [](CommandContext& ctx) { return PickPhaseVelocity(ctx.ws, ctx.ui); }, kRuleDispersionImage);
    AddRow(t, cmd::kShowPhaseVelocityCurve, 13, "Show phase velocity curve", "位相速度曲線を表示",
           [](CommandContext& ctx) {
               ShowPhaseVelocityCurve(ctx.ws, ctx.ui, FileNameOf(ctx.doc.currentFileName));
               return 0;
           },
           kRuleDispersionImage);
    AddRow(t, cmd::kShowAllPhaseVelocityCurves, 14, "Show phase velocity curves (All curves)",
           "位相速度曲線を表示(全曲線)",
           [](CommandContext& ctx) {
               ShowAllCurvesInQuessil(ctx.ws, ctx.ui, "-Velkarine");
               return 0;
           },
           kRuleCurvesInSet);
    AddRow(t, cmd::kVelocityDepthTransform, 15, "Velocity-depth transformation", "速度-深度変換",
           [](CommandContext& ctx) {
               if (VelocityDepthTransform(ctx.ws, ctx.ui) == 0) return 0;
               FitImageToWindow(ctx.ws, ctx.view, true);
               return 1;
           },
           kRuleVelocityDepth);
    AddRow(t, cmd::kUseMinMaxPhaseVelocity, 16, "Use min. and max. phase velocity", "最小・最大位相速度を使う",
           [](CommandContext& ctx) {
               // A check item that toggles minMaxPlot between 0 and 1; its check rule reads the
               // same flag, so the mark follows each toggle.
               ctx.ws.contour.minMaxPlot = ctx.ws.contour.minMaxPlot == 1 ? 0 : 1;
               return 1;
           },
           kRuleAlways, {}, ItemKind::Check, kRuleWavelengthLimitation);

    // The velocity-depth rule also needs a real-spectrum data kind, which RunPhaseVelocityAnalysis
    // sets on every image it makes.
    t.SetRule(kRuleDispersionImage, [](const Workspace& ws, const RecentFileList&) { return HoldsDispersionImage(ws); });
    t.SetRule(kRuleCurvesInSet, [](const Workspace& ws, const RecentFileList&) { return ws.curveSet.shotCount > 0; });
    t.SetRule(kRuleVelocityDepth, [](const Workspace& ws, const RecentFileList&) {
        return HoldsDispersionImage(ws) && ws.store.dataKind() == kRealSpectrum;
    });
    t.SetRule(kRuleWavelengthLimitation,
              [](const Workspace& ws, const RecentFileList&) { return ws.contour.minMaxPlot == 1; });
}

}  // namespace velk
