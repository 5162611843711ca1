/*
 * Builds synthetic seismic records, runs two VSP processing steps, manages the velocity model and
 * its contour view, writes per-station waveform files, and registers all of these as menu
 * commands. Each command reads its values through a UiHost dialog, checks them, and only then
 * changes the shared Workspace. Generated traces pass through PutRecord into the WaveformStore,
 * and ShowRecord or ShowReceivers then sets the display range. The model's grids reach the contour
 * display through a VelocityModelGrid that SetContourSource keeps in ws.modelView.grid.
 * AddModellingCommands wraps the handlers as CommandActions and sets the rules that enable them.
 */
#include "app/traveltime/modelling_commands.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/dsp/data_kind.h"
#include "app/dsp/generated_record.h"
#include "app/dsp/synthetic_commands.h"
#include "app/dsp/wavelet_commands.h"
#include "app/formats/load_setup.h"
#include "app/operations.h"
#include "app/record_arrival.h"
#include "app/view/contour_display.h"
#include "app/view/record_extents.h"
#include "app/view/velocity_model_display.h"
#include "app/workspace.h"
#include "dsp/synthetic.h"
#include "formats/format_support.h"
#include "platform/atomic_file.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "platform/save_reason.h"
#include "traveltime/fd_station.h"
#include "traveltime/modelling/generators.h"
#include "traveltime/spike_file.h"
#include "traveltime/velocity_model.h"

namespace velk {

namespace {

// The language code that Msg and the dialog requests use to choose between the English and
// Japanese text.
int Language(const Workspace& ws) { return ws.startup.language; }

void Warn(UiHost& ui, const std::string& text) { ui.Message(text, MsgButtons::Ok, MsgIcon::Warning); }

// Reads the whole file in binary mode, so line endings reach the spike parser unchanged.
std::optional<std::string> ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Only a failed open gives nullopt; the caller reports that as an opening error.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The generated traces into the store after one undo snapshot: samples, headers, peaks.
void PutRecord(Workspace& ws, const GeneratedTraces& rec)
{
    WaveformStore& store = ws.store;
    // The last argument is the interval in ms times 1000, so 0.5 ms gives 500. BeginRecord must
    // size the rows and headers before the copies below write into them.
    BeginRecord(ws, rec.traces, rec.samples, rec.intervalMs, kTimeDomain, rec.intervalMs * 1000.0f);
    for (int i = 0; i < rec.traces; ++i) {
        const auto trace = rec.Trace(i);
        // Each store row receives rec.samples values, the length that BeginRecord was given.
        std::copy(trace.begin(), trace.end(), store.current.rows.Row(i).begin());
        store.current.headers[static_cast<size_t>(i)] = rec.headers[static_cast<size_t>(i)];
    }
    // The maxima are computed once, after every row holds its new samples.
    store.ComputeTraceMaxima();
}

// The checks of dialogs 175, 178 and 179 after OK, before anything changes.
bool RayValuesUsable(Workspace& ws, UiHost& ui, const RaySyntheticValues& v, int waveletType)
{
    const int language = Language(ws);
    // The size check comes first; a false result ends the checks while the store is still
    // unchanged.
    if (!FitsStore(ws, ui, v.traces, v.dataLength, v.samplingTime)) return false;
    // Written as a negated comparison so that NaN is refused too: NaN > 0 is false. isfinite
    // refuses infinity.
    if (!(v.velocity > 0.0f) || !std::isfinite(v.velocity)) {
        Warn(ui, Msg(language, "The velocity must be larger than 0 !", "速度は 0 より大きくしてください !"));
        return false;
    }
    // Only wavelet types that need a frequency are checked, and a NaN frequency is refused in the
    // same way.
    if (CWaveletDlg::NeedsFrequency(waveletType) && !(v.frequency > 0.0f)) {
        Warn(ui, WaveletFrequencyRefusal(language));
        return false;
    }
    return true;
}

// The dialog, MIGRATION_VELOCITY back on OK, the checks, the record and its display.
template <class Dlg, class Make>
int RunRayGenerator(Workspace& ws, UiHost& ui, Dlg& dlg, int waveletType, Make make)
{
    // The dialog opens with the last confirmed velocity.
    dlg.velocity = ws.modelling.migrationVelocity;
    DialogRequest request = dlg.Request(Language(ws));
    // Cancel returns 0 before the workspace is touched.
    if (!ui.RunDialog(request)) return 0;
    // The velocity is kept before the checks, so a refused value is still offered again next time.
    ws.modelling.migrationVelocity = dlg.velocity;
    // Only the VSP dialog has angle and distance; if constexpr keeps the other dialog types
    // compiling without those members.
    if constexpr (std::is_same_v<Dlg, CVspDlg>) {
        ws.modelling.vspAngle = dlg.angle;
        ws.modelling.vspDistance = dlg.distance;
    }
    if (!RayValuesUsable(ws, ui, dlg, waveletType)) return 0;
    // make runs only after the checks pass, and its lambda reads the dialog values the user
    // confirmed.
    PutRecord(ws, make());
    // Trace k lies at k x interval: the display runs from the first receiver to the last.
    ShowRecord(ws, dlg.traceInterval, static_cast<float>(dlg.traces) * dlg.traceInterval, 50.0f,
               TimeScaleFor(dlg.dataLength));
    return 1;
}

// The display of a record whose receivers the headers give.
void ShowReceivers(Workspace& ws, float plotscale)
{
    // The receiver range comes from the headers, not from the trace order, so an unsorted layout
    // still gives its true first and last position.
    const WaveformStore& store = ws.store;
    float first = std::numeric_limits<float>::max(), last = std::numeric_limits<float>::lowest();
    for (int i = 0; i < store.TraceCount(); ++i) {
        // Headers hold receivers in hundredths of a metre: 12345 becomes 123.45.
        const float x = static_cast<float>(store.current.headers[static_cast<size_t>(i)].receiverHundredths) * 0.01f;
        first = std::min(first, x);
        last = std::max(last, x);
    }
    // With no traces the sentinels max and lowest would remain, so both ends are set to 0.
    if (store.TraceCount() <= 0) first = last = 0.0f;
    ShowRecord(ws, first, last, plotscale, TimeScaleFor(store.Params().samplesPerTrace));
}

// --- The grids of the velocity model as the display sees them ---------------------------------

// The model's velocity (1), traveltime (2) or snapshot (3) grid, its values mapped from the
// grid's recorded range onto the display's automatic levels [ContourLowerBound, 10]: raw
// velocities of thousands of m/s would all fall into the top level.
class VelocityModelGrid : public ModelGrid {
public:
    // Holds a reference to the workspace, so every call reads the current model. The grid must not
    // outlive that workspace.
    VelocityModelGrid(const Workspace& ws, int kind) : ws_(ws), kind_(kind) {}
    // A grid that fails Usable reports no columns or rows, so the display draws nothing from it.
    // ColumnWidth and RowHeight do not check.
    int Columns() const override { return Usable() ? Model().nx : 0; }
    int Rows() const override { return Usable() ? Model().nz : 0; }
    float ColumnWidth() const override { return Model().h; }
    float RowHeight() const override { return Model().h; }
    // Linear mapping with bottom = ContourLowerBound. With lo 1500, hi 3000 and bottom 2, a cell
    // of 2250 gives 2 + 0.5 × 8 = 6. A flat grid (hi ≤ lo) gives the middle level for every cell.
    float Value(int column, int row) const override
    {
        const VelocityModel& m = Model();
        float lo = 0.0f, hi = 0.0f;
        const std::vector<float>& grid = Grid(lo, hi);
        const float bottom = ContourLowerBound(ws_);
        if (!(hi > lo)) return (bottom + 10.0f) * 0.5f;
        // Row-major layout: the cell index is row × nx + column, computed in size_t.
        const float v = grid[static_cast<size_t>(row) * static_cast<size_t>(m.nx) + static_cast<size_t>(column)];
        return bottom + (v - lo) / (hi - lo) * (10.0f - bottom);
    }
    // The level mapped back onto the grid's recorded range (a flat grid has no mapping).
    std::optional<double> LevelValue(float level) const override
    {
        float lo = 0.0f, hi = 0.0f;
        Grid(lo, hi);
        const double bottom = ContourLowerBound(ws_);
        if (!(hi > lo) || !(10.0 > bottom)) return std::nullopt;
        return lo + (level - bottom) / (10.0 - bottom) * (static_cast<double>(hi) - lo);
    }
    std::string Unit() const override
    {
        // The unit follows the same kind numbers as Grid.
        switch (kind_) {
        case 2: return "ms";
        case 3: return {};  // wavefield amplitude
        default: return "m/s";
        }
    }

private:
    const VelocityModel& Model() const { return ws_.velocityModel; }
    // Returns the chosen grid and writes its recorded minimum and maximum through lo and hi. Any
    // kind other than 2 or 3 falls back to velocity.
    const std::vector<float>& Grid(float& lo, float& hi) const
    {
        const VelocityModel& m = Model();
        switch (kind_) {
        case 2: lo = m.traveltimeMin; hi = m.traveltimeMax; return m.traveltime;
        case 3: lo = m.snapshotMin; hi = m.snapshotMax; return m.snapshot;
        default: lo = m.velocityMin; hi = m.velocityMax; return m.velocity;
        }
    }
    // A grid is usable only when its size matches nx × nz as reported by Cells(), so a grid that
    // was never filled or has a stale size is not indexed.
    bool Usable() const
    {
        float lo = 0.0f, hi = 0.0f;
        return Model().nx > 0 && Model().nz > 0 && Grid(lo, hi).size() == Model().Cells();
    }

    const Workspace& ws_;
    int kind_;
};

// Sets the display fields that both NewModel and OnRaytracing need after the model grid changes.
void ShowModelContours(Workspace& ws)
{
    ws.display.plotMode = 2;
    ws.display.plotSubFlag = 1;
}

// create fills the model in place. The contour source is then set to velocity with a fresh grid
// view, and the display mode and plot scale are set for the model.
int NewModel(Workspace& ws, void (*create)(VelocityModel&))
{
    create(ws.velocityModel);
    SetContourSource(ws, 1);
    ws.display.displayMode = 1;
    ws.store.Params().plotscale = 5.0f;
    ShowModelContours(ws);
    return 1;
}

// trunc(position / h) raised to 1; -1 when the source lies beyond the last cell.
int SourceIndex(float position, float h, int cells)
{
    // Truncates, then raises the result to 1. With h 10: position 250 gives 25, position 3 gives
    // 1, and a negative position also gives 1.
    const double index = std::max(1.0, std::trunc(static_cast<double>(position) / h));
    // The last usable index is cells − 1. With 51 cells a position of 600 gives 60 > 50, so the
    // result is −1.
    if (!(index <= cells - 1)) return -1;
    return static_cast<int>(index);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Synthetic records

int OnAddTimeNoise(Workspace& ws, UiHost& ui)
{
    // Without traces, or with data not in the time domain, no dialog appears.
    if (ws.store.TraceCount() <= 0 || !HoldsTimeDomain(ws)) return 0;
    CTimeNoiseDlg dlg;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // The undo snapshot is taken only after OK, so Cancel leaves the undo history unchanged.
    ws.store.PushUndo();
    CWaveOperations ops(ws, ui);
    ops.GenerateRandomTimeSeries(0, dlg.level);
    return 1;
}

int OnAddFrequencyNoise(Workspace& ws, UiHost& ui)
{
    // The same gate as above, but the command needs complex spectral data.
    if (ws.store.TraceCount() <= 0 || !HoldsComplexData(ws)) return 0;
    CFrequencyNoiseDlg dlg;
    DialogRequest request = dlg.Request(Language(ws));
    if (!ui.RunDialog(request)) return 0;
    // The spectrum before the noise stays one Undo away (its imaginary rows and kind with it).
    ws.store.PushUndo();
    // The level and the from–to range come from the dialog; the record's sample interval sets the
    // frequency scale.
    GenerateRandomSpectrum(ws, 0, dlg.level, dlg.from, dlg.to, ws.store.Params().sampleInterval);
    return 1;
}

int OnDiffraction(Workspace& ws, UiHost& ui)
{
    CDiffractionDlg dlg;
    // Diffraction always passes wavelet type 5, so the frequency check uses type 5 whatever
    // wavelet is selected.
    return RunRayGenerator(ws, ui, dlg, 5, [&] { return DiffractionRecord(dlg); });
}

int OnVsp(Workspace& ws, UiHost& ui)
{
    CVspDlg dlg;
    // The frequency is preset to 200. Angle and distance come from the workspace, and
    // RunRayGenerator stores them back after OK.
    dlg.frequency = 200.0f;
    dlg.angle = ws.modelling.vspAngle;
    dlg.distance = ws.modelling.vspDistance;
    // The type is read once, so the check and the generator use the same wavelet.
    const int type = ws.wavelet.type;
    return RunRayGenerator(ws, ui, dlg, type, [&] { return VspRecord(dlg, type); });
}

int OnReflection(Workspace& ws, UiHost& ui)
{
    CReflectionDlg dlg;
    const int type = ws.wavelet.type;
    return RunRayGenerator(ws, ui, dlg, type, [&] { return ReflectionRecord(dlg, type); });
}

int OnNoiseModel(Workspace& ws, UiHost& ui)
{
    // A fixed 24 × 1024 record at 0.2 ms is checked against the store's limits before any noise is
    // generated.
    constexpr int kTraces = 24, kSamples = 1024;
    if (!FitsStore(ws, ui, kTraces, kSamples, 0.2f)) return 0;
    // The generator is seeded from the trace-edit seed.
    SyntheticRandom random(ws.traceEdit.Seed());
    PutRecord(ws, BackgroundNoiseRecord(random));
    ShowReceivers(ws, 50.0f);
    return 1;
}

int OnSpikeRecord(Workspace& ws, UiHost& ui)
{
    const int language = Language(ws);
    WaveformStore& store = ws.store;
    FileRequest files;
    files.filters = {{"Traveltime file(*.*)", "*"}};
    const std::optional<std::string> path = ui.OpenFile(files);
    if (!path) return 0;
    const std::optional<std::string> text = ReadText(*path);
    if (!text) {
        ui.Message("error in opening file");
        return 0;
    }
    // The file is parsed before the dialog, so a cancel discards the parsed blocks.
    const SpikeFile file = ReadSpikeFile(*text);
    CSamplingLengthDlg dlg;
    // Clamped to [1, MaxSample]. The max(1, …) keeps the upper bound at least 1, so std::clamp
    // never gets a lower bound above its upper one.
    dlg.samples = std::clamp(store.Params().samplesPerTrace, 1, std::max(1, store.MaxSample()));
    dlg.samplingTime = store.Params().sampleInterval;
    DialogRequest request = dlg.Request(language, store.MaxSample());
    if (!ui.RunDialog(request)) return 0;
    const int blocks = static_cast<int>(file.blocks.size());
    // One trace per block, capped at the store's limit: 300 blocks with a limit of 256 give 256
    // traces and the warning below.
    const int traces = std::min(blocks, store.MaxTraces());
    if (!FitsStore(ws, ui, traces, dlg.samples, dlg.samplingTime)) return 0;
    // Checked after FitsStore. A file with no blocks gets this message instead of an empty record.
    if (traces <= 0) {
        ui.Message(Msg(language, " The file holds no trace.", " ファイルにトレースがありません。"));
        return 0;
    }
    if (blocks > traces) Warn(ui, TracesTooLargeText(language, store.MaxTraces()));
    PutRecord(ws, SpikeRecord(file, dlg.samples, dlg.samplingTime, traces));
    ShowReceivers(ws, 50.0f);
    return 1;
}

int OnDispersiveSurfaceWave(Workspace& ws, UiHost& ui)
{
    // The record's size is fixed by the dispersive constants, at 0.5 ms.
    if (!FitsStore(ws, ui, kDispersiveTraces, kDispersiveSamples, 0.5f)) return 0;
    PutRecord(ws, GenerateDispersiveSurfaceWave());
    ShowReceivers(ws, 50.0f);
    RecalcRecordExtents(ws, 0);
    return 1;
}

int OnTwoWayTime(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    if (!TimeDomainTraces(ws, ui)) return 0;
    CParameterSet& p = store.Params();
    const float dt = p.sampleInterval;
    if (!CheckIntervalMs(ws, ui, dt)) return 0;
    // The snapshot is taken only after both checks pass.
    store.PushUndo();
    const int n = RecordSamples(store);
    // Shifting in place would overwrite samples before they are read, so each row is copied first.
    std::vector<float> before(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < store.TraceCount(); ++i) {
        const auto row = store.current.rows.Row(i);
        std::copy_n(row.begin(), before.size(), before.begin());
        // A pick before the record's start shifts nothing; one beyond its end leaves zeros.
        const double shift = std::clamp(std::trunc(static_cast<double>(p.pickTimes[static_cast<size_t>(i)]) / dt),
                                        0.0, static_cast<double>(n));
        const int m = static_cast<int>(shift);
        for (int j = 0; j < n; ++j) row[static_cast<size_t>(j)] = j < m ? 0.0f : before[static_cast<size_t>(j - m)];
        // The one-way pick becomes a two-way time: 12.5 becomes 25.
        p.pickTimes[static_cast<size_t>(i)] *= 2.0f;
    }
    store.ComputeTraceMaxima();
    return 1;
}

int OnVerticalSummation(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    if (!TimeDomainTraces(ws, ui)) return 0;
    // Any answer other than OK means no normalisation; the summation still runs.
    const bool normalise = ui.Message("Nornalize each trace ?", MsgButtons::OkCancel, MsgIcon::Question) == MsgResult::Ok;
    store.PushUndo();
    const int count = store.TraceCount();
    const int n = RecordSamples(store);
    // The sum is accumulated in double across all traces.
    std::vector<double> sum(static_cast<size_t>(std::max(n, 0)), 0.0);
    for (int i = 0; i < count; ++i) {
        const auto row = store.current.rows.Row(i).first(sum.size());
        float peak = 0.0f;
        for (const float v : row) peak = std::max(peak, std::fabs(v));
        // With normalisation each trace is divided by its largest absolute value, so its peak
        // counts as 1. An all-zero trace is divided by 1.
        const double divisor = normalise && peak > 0.0f ? peak : 1.0;
        for (size_t j = 0; j < sum.size(); ++j) sum[j] += row[j] / divisor;
    }
    // Fewer than three traces keep their count: no stale row comes into view.
    const int written = std::min(3, count);
    // Each kept row receives the same sum. With 10 traces, rows 0–2 all hold the sum and the count
    // becomes 3.
    for (int t = 0; t < written; ++t) {
        const auto row = store.current.rows.Row(t);
        for (size_t j = 0; j < sum.size(); ++j) row[j] = static_cast<float>(sum[j]);
    }
    CParameterSet& p = store.Params();
    p.traceCount = written;
    // The shown count never exceeds the new trace count.
    p.tracesShown = std::min(p.tracesShown, written);
    store.ComputeTraceMaxima();
    // The display's receiver range comes from the first and the last kept header.
    ws.display.firstReceiver = static_cast<float>(store.current.headers[0].receiverHundredths) * 0.01f;
    ws.display.lastReceiver =
        static_cast<float>(store.current.headers[static_cast<size_t>(written - 1)].receiverHundredths) * 0.01f;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Velocity model

std::string NoVelocityModelText(int language)
{
    // Shown by OnRaytracing when no model exists.
    return Msg(language, "No velocity model for traveltime calculation !", "走時計算用の速度構造ﾓﾃﾞﾙがありません");
}

void SetContourSource(Workspace& ws, int source)
{
    // The number is stored for every source, but only 1–3 get a grid view; any other value, such
    // as 0 for waveform data, drops the grid.
    ws.velocityModel.contourSource = source;
    if (source >= 1 && source <= 3) {
        // Each call builds a new grid object; the shared_ptr releases the previous one once no
        // other holder keeps it.
        ws.modelView.grid = std::make_shared<VelocityModelGrid>(ws, source);
    } else {
        ws.modelView.grid.reset();
    }
}

int OnNewHomogeneousModel(Workspace& ws) { return NewModel(ws, CreateHomogeneousModel); }

int OnNewTwoLayerModel(Workspace& ws) { return NewModel(ws, CreateTwoLayerModel); }

int OnRaytracing(Workspace& ws, UiHost& ui, ProgressSink& progress)
{
    const int language = Language(ws);
    VelocityModel& m = ws.velocityModel;
    // The model flag must be exactly 1.
    if (m.hasModel != 1) {
        ui.Message(NoVelocityModelText(language));
        return 0;
    }
    CModelingDlg dlg;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) return 0;
    // The column comes from the horizontal location and the row from the depth; either one beyond
    // the model gives −1.
    const int column = SourceIndex(dlg.location, m.h, m.nx);
    const int row = SourceIndex(dlg.depth, m.h, m.nz);
    if (column < 0 || row < 0) {
        // The message gives the model's extent as (n − 1) × h: with nx 101 and h 10 that is 1000
        // m.
        Warn(ui, FormatC(Msg(language, "The source must lie inside the model (0 - %g m, 0 - %g m) !",
                             "震源はモデルの中に置いてください (0 - %g m, 0 - %g m) !")
                             .c_str(),
                         static_cast<double>((m.nx - 1) * m.h), static_cast<double>((m.nz - 1) * m.h)));
        return 0;
    }
    progress.SetText("Start calculation");
    // The traveltimes are written into m.traveltime. On failure the command returns before the
    // range, the flag or the contour source change.
    if (!TraceTravelTimes(m.traveltime, m.velocity, m.nz, m.nx, m.h, column, row)) return 0;
    progress.SetText("End of calculation.");
    // The traveltime range is recorded so VelocityModelGrid can map times onto contour levels.
    float lo = 1000000.0f, hi = 0.0f;
    for (const float t : m.traveltime) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    m.traveltimeMin = lo;
    m.traveltimeMax = hi;
    // Setting this flag enables the rules-gated traveltime contour command.
    m.hasTraveltimes = 1;
    SetContourSource(ws, 2);
    ShowModelContours(ws);
    return 1;
}

int OnModelSmoothing(Workspace& ws)
{
    if (ws.velocityModel.hasModel != 1) return 0;
    // Each command applies the smoothing twice.
    SmoothVelocityModel(ws.velocityModel);
    SmoothVelocityModel(ws.velocityModel);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Station output

int WriteFdStationWaveforms(Workspace& ws, UiHost& ui, CFdStationList& list, int traceCount,
                            const Matrix2D<float>& samples, std::span<const CTraceHeader> headers)
{
    const int language = Language(ws);
    CReceiverComponentDlg component;
    // The component dialog comes first and the station dialog second. Cancelling either one writes
    // nothing and returns 0.
    DialogRequest first = component.Request(language);
    if (!ui.RunDialog(first)) return 0;
    CObservationStationDlg station = list.Dialog();
    DialogRequest second = station.Request(language);
    if (!ui.RunDialog(second)) return 0;
    // Station edits reach the list only after the second OK.
    list.Apply(station);
    // search.txt is emptied before any file is written.
    DiagnosticLog(ws).Rewrite("search.txt", "");
    int saved = 0;
    for (const FdStationFile& file : list.StationFiles(station, component.component, traceCount, samples, headers)) {
        // Names are joined to the working folder with '/'. With an empty folder the bare file name
        // is used.
        const std::string target = ws.workingFolder.empty() ? file.name : ws.workingFolder + "/" + file.name;
        AtomicFileWriter out(target);
        // A file counts as saved only when both Write and Commit succeed. A failure is reported
        // with its error reason, and the loop goes on to the next file.
        if (out.Write(file.text) && out.Commit()) {
            ++saved;
        } else {
            Warn(ui, WithSaveFailureReason(Msg(language, "Cannot write the file ", "ファイルを書けません ") + target,
                                           out.ErrorNumber(), language));
        }
    }
    return saved;
}

int OnSaveEarthquakeSimulation(Workspace& ws, UiHost& ui)
{
    FileRequest files;
    files.initialName = "*.*";
    files.filters = {{"Observation station file(*.*)", "*"}};
    const std::optional<std::string> path = ui.OpenFile(files);
    if (!path) return 0;
    CFdStationList list;
    // Whatever ReadStationFile returns replaces station.txt.
    DiagnosticLog(ws).Rewrite("station.txt", list.ReadStationFile(*path));
    // Stations beyond kMaxStations are dropped. The command warns about them but still writes the
    // stations it read.
    if (list.notRead > 0) {
        ui.Message(FormatC(Msg(Language(ws),
                               "The station list holds at most %d stations: %d stations of the file were not read.",
                               "観測点は %d 点までです: ファイルの %d 点は読み込まれませんでした。")
                               .c_str(),
                           CFdStationList::kMaxStations, list.notRead),
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    const WaveformStore& store = ws.store;
    const int saved =
        WriteFdStationWaveforms(ws, ui, list, store.TraceCount(), store.current.rows, store.current.headers);
    ui.Message(FormatC(Msg(Language(ws), "%d files have been saved !", "%d 個のファイルを保存しました !").c_str(), saved));
    // The number of saved files reaches the user only through the message above; the command
    // returns 0.
    return 0;
}

// ---------------------------------------------------------------------------------------------

void AddModellingCommands(CommandTable& t)
{
    // Each menu is added only if missing, so other command groups can share the same parents. The
    // last number orders the entries.
    t.AddMenuIfMissing({"option.generate", "option", "Genarate waveform data", "波形データの生成", kInAllMenus, 720});
    t.AddMenuIfMissing({"option.processing", "option", "Processing", "処理", kInAllMenus, 700});
    t.AddMenuIfMissing({"option.processing.vsp", "option.processing", "VSP", "VSP", kInAllMenus, 800});
    t.AddMenuIfMissing({"option.construction", "option", "Under construction", "工事中", kInAllMenus, 900});
    t.AddMenuIfMissing({"option.etc", "option", "etc.", "その他", kInAllMenus, 800});
    t.AddMenuIfMissing({"option.etc.model", "option.etc", "Velocity model", "速度モデル", kInAllMenus, 400});
    t.AddMenuIfMissing({"option.etc.contour", "option.etc", "Contour", "コンター", kInAllMenus, 410});
    t.AddMenuIfMissing({"file.instrument", "file", "Instrument files", "測定器ファイル", kInAllMenus, 64});

    using WsUi = int (*)(Workspace&, UiHost&);
    // These adapters wrap plain handler pointers as CommandActions that take the workspace, and
    // also the UiHost, from the context.
    auto wsUi = [](WsUi f) -> CommandAction { return [f](CommandContext& c) { return f(c.ws, c.ui); }; };
    using WsOnly = int (*)(Workspace&);
    auto wsOnly = [](WsOnly f) -> CommandAction { return [f](CommandContext& c) { return f(c.ws); }; };
    // Runs one CWaveOperations member through ops.Run, with progress text shown in the context's
    // view.
    auto holder = [](int (CWaveOperations::*operation)()) -> CommandAction {
        return [operation](CommandContext& c) {
            ViewProgressText progress(c.view);
            CWaveOperations ops(c.ws, c.ui, progress);
            return ops.Run([operation](CWaveOperations& o) { return (o.*operation)(); });
        };
    };

    // Option > Genarate waveform data.
    t.Add(cmd::kAddTimeNoise, "option.generate", 20, "Add random noise in time domain", "時間領域でランダムノイズを加える",
        wsUi(OnAddTimeNoise), kRuleTimeDomain);
    t.Add(cmd::kAddFrequencyNoise, "option.generate", 21, "Add random noise in frequency domain",
        "周波数領域でランダムノイズを加える", wsUi(OnAddFrequencyNoise), kRuleComplexData);
    t.Add(cmd::kDiffraction, "option.generate", 30, "Diffraction", "回折波", wsUi(OnDiffraction), kRuleAlways);
    t.Add(cmd::kVsp, "option.generate", 31, "VSP", "VSP", wsUi(OnVsp), kRuleAlways);
    t.Add(cmd::kReflection, "option.generate", 32, "Reflection(Dipping structure)", "反射波(傾斜構造)",
        wsUi(OnReflection), kRuleAlways);
    t.Add(cmd::kNoiseModel, "option.generate", 33, "Noise model(Back ground)", "ノイズモデル(バックグラウンド)",
        wsUi(OnNoiseModel), kRuleAlways);
    // The wavelet dialog only changes the settings, so the action always returns 0.
    t.Add(cmd::kSelectWavelet, "option.generate", 40, "Select a wavelet", "ウェーブレットの選択",
        [](CommandContext& c) {
            RunWaveletDialog(c.ws, c.ui);
            return 0;
        },
        kRuleAlways);
    t.Add(cmd::kCorrelatedNoise, "option.generate", 41, "Random noise with correlation functions",
        "相関関数をもつランダムノイズ", holder(&CWaveOperations::GenerateNoiseFromCorrelation), kRuleAlways);
    t.Add(cmd::kCorrelatedNoiseOld, "option.construction", 60, "Random noise with correlation functions(old)",
        "相関関数をもつランダムノイズ(旧)", holder(&CWaveOperations::GenerateNoiseGaussianSpectrum), kRuleAlways);
    t.Add(cmd::kSpikeRecord, "option.generate", 50, "Read traveltime data file for delta function",
        "デルタ関数用の走時データファイルを読む", wsUi(OnSpikeRecord), kRuleAlways);
    t.Add(cmd::kDispersiveSurfaceWave, "option.generate", 51, "Dispersive surface wave", "分散性表面波",
        wsUi(OnDispersiveSurfaceWave), kRuleAlways);

    // Option > Processing > VSP.
    t.Add(cmd::kTwoWayTime, "option.processing.vsp", 10, "2-Way Time transform", "往復走時への変換", wsUi(OnTwoWayTime),
        kRuleTimeDomain);
    t.Add(cmd::kVerticalSummation, "option.processing.vsp", 20, "Vertical Summation", "鉛直加算",
        wsUi(OnVerticalSummation), kRuleTimeDomain);

    // Option > etc. > Velocity model, Option > etc. > Contour.
    t.Add(cmd::kNewHomogeneousModel, "option.etc.model", 10, "New model(Homogeneous)", "新規モデル(均質)",
        wsOnly(OnNewHomogeneousModel), kRuleAlways);
    t.Add(cmd::kNewTwoLayerModel, "option.etc.model", 20, "New model(2 layers)", "新規モデル(2層)",
        wsOnly(OnNewTwoLayerModel), kRuleAlways);
    // Raytracing needs a progress sink tied to the view, so it gets its own lambda instead of an
    // adapter.
    t.Add(cmd::kRaytracing, "option.etc.model", 30, "Raytracing", "波線追跡",
        [](CommandContext& c) {
            ViewProgressText progress(c.view);
            return OnRaytracing(c.ws, c.ui, progress);
        },
        kRuleHasModel);
    t.Add(cmd::kModelSmoothing, "option.etc.model", 40, "Velocity model smoothing", "速度モデルの平滑化",
        wsOnly(OnModelSmoothing), kRuleHasModel);
    t.Add(cmd::kContourVelocity, "option.etc.contour", 10, "Velocity model", "速度モデル",
        [](CommandContext& c) {
            SetContourSource(c.ws, 1);
            return 1;
        },
        kRuleHasModel);
    t.Add(cmd::kContourWaveform, "option.etc.contour", 20, "Waveform data", "波形データ",
        [](CommandContext& c) {
            SetContourSource(c.ws, 0);
            // Waveform contours show the record view, not the empty model grid.
            ShowRecordView(c.ws);  // the record, not the empty model grid
            return 1;
        },
        kRuleAlways);
    t.Add(cmd::kContourTraveltime, "option.etc.contour", 30, "Traveltime", "走時",
        [](CommandContext& c) {
            SetContourSource(c.ws, 2);
            return 1;
        },
        kRuleHasTraveltimes);

    // File > Instrument files.
    t.Add(cmd::kSaveEarthquakeSimulation, "file.instrument", 70, "Save earthquake simulation files",
        "地震シミュレーションファイルを保存", wsUi(OnSaveEarthquakeSimulation), kRuleTracesLoaded);

    // Commands tagged with these rules are enabled only while the matching model flag equals 1.
    t.SetRule(kRuleHasModel, [](const Workspace& ws, const RecentFileList&) { return ws.velocityModel.hasModel == 1; });
    t.SetRule(kRuleHasTraveltimes,
              [](const Workspace& ws, const RecentFileList&) { return ws.velocityModel.hasTraveltimes == 1; });
}

}  // namespace velk
