// The F-K filter, the record in the F-K domain and back, the F-K spectrum and the 2-D DFT.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "app/dsp/data_kind.h"
#include "app/operations.h"
#include "app/picking/several_shots.h"
#include "app/dsp/velocity_command_support.h"
#include "app/dsp/velocity_filter_commands.h"
#include "app/record_arrival.h"
#include "app/workspace.h"
#include "dsp/fk_arrays.h"
#include "dsp/fk_filter.h"
#include "dsp/fk_transform.h"
#include "dsp/fourier.h"
#include "formats/trace_arrays.h"
#include "platform/language.h"

namespace velk {

namespace {

using velocity_support::BeginRowsChange;
using velocity_support::CheckedRecord;
using velocity_support::CheckedReceiverSpacing;
using velocity_support::Refuse;
using velocity_support::RecordShape;

// Gives the smallest power of two at or above n, never below 2 and stopping at 2^30: 300 gives
// 512, and 1 gives 2.
int PowerOfTwoNotBelow(int n)
{
    int p = 2;
    while (p < n && p < (1 << 30)) {
        p *= 2;
    }
    return p;
}

// trunc(v) as a receiver word, saturating.
int32_t ReceiverWord(double v)
{
    // NaN fails both comparisons, so it is caught here and mapped to 0. Values at or below -2^31
    // become INT32_MIN, values at or above 2147483647 become INT32_MAX, and the rest truncate
    // toward zero, so -3.7 gives -3.
    if (!(v > -2147483648.0)) {
        return v != v ? 0 : INT32_MIN;
    }
    if (!(v < 2147483647.0)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

// Headers of the wavenumber traces 0..nx-1: `samples` values at interval df (Hz, the word in
// Hz x 1000), receiver word trunc(k' dk 1e5) with k' the signed wavenumber bin, component 1.
// Traces beyond the record start from trace 1's header.
void SetWavenumberHeaders(WaveformStore& store, int oldCount, int nx, int samples, double df, double dk)
{
    for (int k = 0; k < nx; ++k) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(k)];
        // Padded traces past the original count copy header 0 before their fields are overwritten,
        // and take the trace number k+1.
        if (k >= oldCount) {
            h = store.current.headers[0];
            h.traceNumber = k + 1;
        }
        // Bins in the upper half stand for negative wavenumbers: with nx 8, k 5 gives -3, so its
        // receiver word is -3 times dk times 1e5, truncated.
        const int signedBin = k < nx / 2 ? k : k - nx;
        h.samples = samples;
        h.intervalUs = static_cast<float>(df * 1000.0);
        h.receiverHundredths = ReceiverWord(signedBin * dk * 100000.0);
        h.component = 1;
    }
}

// The titles' receivers: the first and last trace's receiver word x 0.01.
void TitleReceivers(Workspace& ws)
{
    const int n = ws.store.TraceCount();
    // With no traces, the previous title receivers are left as they were.
    if (n > 0) {
        ws.display.firstReceiver = static_cast<float>(ws.store.current.headers[0].receiverHundredths * 0.01);
        ws.display.lastReceiver =
            static_cast<float>(ws.store.current.headers[static_cast<size_t>(n) - 1].receiverHundredths * 0.01);
    }
}

// Applies an order to every per-trace array that SortStoreByReceiver moves.
void ApplyStoreOrder(WaveformStore& store, const std::vector<int>& order)
{
    // Every array listed here must move with the same order; otherwise headers, samples, maxima,
    // picks and marks would refer to different traces afterwards.
    DataSet& set = store.current;
    CParameterSet& p = set.params;
    ApplyOrderToHeaders(order, std::span<CTraceHeader>(set.headers));
    ApplyOrderToHeaders(order, std::span<CTraceHeaderEx>(store.headersEx));
    ApplyOrderToRows(order, set.rows);
    ApplyOrderToRows(order, set.imag);
    ApplyTraceOrder<float>(order, p.traceMaxima);
    ApplyTraceOrder<float>(order, p.pickTimes);
    ApplyTraceOrder<int32_t>(order, p.layerCodes);
    ApplyTraceOrder<int32_t>(order, p.selectionFlags);
    ApplyTraceOrder<float>(order, store.displayFactor);
    ApplyTraceOrder<int32_t>(order, store.mark);
    ApplyTraceOrder<float>(order, store.pickAmplitude);
    ApplyTraceOrder<float>(order, store.timeShift);
}

// The display after a transform into the wavenumber domain.
void ShowWavenumbers(Workspace& ws, int samples, float df)
{
    // The frequency step becomes the sample interval, so the transformed record's sample axis
    // reads in the step's units, and the view is reset to the whole record.
    CParameterSet& p = ws.store.Params();
    p.sampleInterval = df;
    ShowWholeTransform(ws, samples, df);
    p.normalisation = 1;
    ws.display.spectrumFill = -1;
    ws.display.spectrumAxisKind = 1;
    TitleReceivers(ws);
}

std::string NotTimeDomainJa() { return MsgJa("時間領域の波形ではありません"); }

}  // namespace

// Returns the number of wavenumber positions for the F-K transform, or 0 if none fits the
// capacity. The usual size, 256, 512 or 1024 by trace count, is used when it covers the traces and
// fits; otherwise the smallest power of two covering them is used if that fits. So 300 traces with
// capacity 1024 give 512, with capacity 400 they give 0, and 2000 traces with capacity 4096 give
// 2048.
int FkTransformPositions(int traceCount, int capacity)
{
    if (traceCount < 1) {
        return 0;
    }
    const int usual = traceCount <= 256 ? 256 : traceCount <= 512 ? 512 : 1024;
    if (usual >= traceCount && usual <= capacity) {
        return usual;
    }
    const int fitting = PowerOfTwoNotBelow(traceCount);
    return fitting <= capacity ? fitting : 0;
}

int FkSpectrumPositions(int traceCount, int capacity)
{
    if (traceCount < 1) {
        return 0;
    }
    // Unlike the transform, the usual size here follows the capacity, not the trace count.
    // Capacity 1024 gives 512 even for 100 traces, while 600 traces fall to the power-of-two rule
    // and get 1024.
    const int usual = capacity <= 128 ? 64 : capacity <= 256 ? 128 : capacity <= 512 ? 256 : 512;
    if (usual >= traceCount && usual <= capacity) {
        return usual;
    }
    const int fitting = PowerOfTwoNotBelow(traceCount);
    return fitting <= capacity ? fitting : 0;
}

// ---------------------------------------------------------------------------------------------
// F-K filter

int OnFkFilter(CWaveOperations& ops)
{
    Workspace& ws = ops.ws;
    RecordShape r;
    if (!CheckedRecord(ops, r)) {
        return 0;
    }
    const double dx = CheckedReceiverSpacing(ws, ops.ui);
    if (dx == 0.0) {
        return 0;
    }
    SayRecordTakenAsOneShot(ws, ops.ui);
    VelocityFilterState& memory = ws.velocityFilters;
    CFkFilterDlg dlg;
    // The dialog opens with the velocities and fan mode of the last run. After OrderRoles, the
    // possibly reordered values are stored back for the next run.
    dlg.velocity1121 = memory.fkVelocity1121;
    dlg.velocity1123 = memory.fkVelocity1123;
    dlg.fanMode = memory.fkFanMode;
    dlg.velocity1126 = memory.fkVelocity1126;
    dlg.velocity1125 = memory.fkVelocity1125;
    DialogRequest request = dlg.Request(ws.startup.language);
    if (!ops.ui.RunDialog(request)) {
        return 0;
    }
    dlg.OrderRoles();
    memory.fkVelocity1121 = dlg.velocity1121;
    memory.fkVelocity1123 = dlg.velocity1123;
    memory.fkFanMode = dlg.fanMode;
    memory.fkVelocity1126 = dlg.velocity1126;
    memory.fkVelocity1125 = dlg.velocity1125;

    // Rows change only after the dialog is accepted, so cancelling it leaves the record as it was.
    BeginRowsChange(ws, r.samples);
    CFkFilterDlg::Filter(ws.store.current.rows, r.traces, r.samples, r.interval, dx, dlg.Velocities(), dlg.fanMode);
    // Filtering changes amplitudes, so the display factors go back to 1 and the maxima are
    // recomputed.
    ResetDisplayFactors(ws);
    ws.store.ComputeTraceMaxima();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Forward and inverse F-K transforms of the record

int OnFkTransform(CWaveOperations& ops)
{
    Workspace& ws = ops.ws;
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    // Only time-domain data can be transformed; a record already in the F-K domain is refused.
    if (store.dataKind() != kTimeDomain) {
        Refuse(ops.ui, NotTimeDomainJa());
        return 0;
    }
    RecordShape r;
    if (!CheckedRecord(ops, r)) {
        return 0;
    }
    const double dx = CheckedReceiverSpacing(ws, ops.ui);
    if (dx == 0.0) {
        return 0;
    }
    if (!AskRecordTakenAsOneShot(ws, ops.ui)) {
        return 0;
    }
    const int n = PowerOfTwoLength(r.samples, 1);
    // The time length must fit a row, because the complex result is written back into the row
    // arrays.
    if (n > store.RowLength()) {
        Refuse(ops.ui, SamplesTooLargeText(language, store.MaxSample()));
        return 0;
    }
    // nx may exceed the trace count; the extra positions get headers copied from trace 0 in
    // SetWavenumberHeaders.
    const int nx = FkTransformPositions(r.traces, store.MaxTraces());
    if (nx == 0) {
        Refuse(ops.ui, TracesTooLargeText(language, store.MaxTraces()));
        return 0;
    }

    // The panel stands for no shot (not in the time domain): the shot's picks go to the set first.
    BeforeRecordReplaced(ws);
    BeginRowsChange(ws, n);
    ops.progress.SetText(kForwardFourierText);
    FkForwardTransform(store.current.rows, store.current.imag, r.traces, n, nx);

    // The record keeps what the inverse needs: the original trace count, the transform sizes, the
    // first receiver and the receiver step between the first two traces. Every receiver is rebuilt
    // from these values.
    FkTransformRecord& record = ws.velocityFilters.fkTransform;
    record.recorded = 1;
    record.traceCount = r.traces;
    record.positions = nx;
    record.samples = n;
    record.firstReceiver = store.current.headers[0].receiverHundredths;
    record.receiverStep = store.current.headers[1].receiverHundredths - store.current.headers[0].receiverHundredths;

    // df is in Hz from an interval in ms: 0.5 ms over 1024 samples gives 1000/512 = 1.953125 Hz.
    // dk is one over the spread length, so a spacing of 2 with 256 positions gives 1/512.
    const double df = 1000.0 / (static_cast<double>(r.interval) * n);
    const double dk = 1.0 / (dx * nx);
    SetWavenumberHeaders(store, r.traces, nx, n, df, dk);
    CParameterSet& p = store.Params();
    p.traceCount = nx;
    p.samplesPerTrace = n;
    // The result is marked complex with transform flag 0, the value HoldsFftData tests for.
    store.dataKind() = kComplexShowReal;
    store.transformFlag() = 0;
    // Sorting by receiver word reorders the wavenumber traces, and the order is kept for the
    // inverse. An empty result is taken as no reordering, so the identity order is stored.
    record.order = SortStoreByReceiver(store, nx);
    if (record.order.empty()) {
        record.order.resize(static_cast<size_t>(nx));
        std::iota(record.order.begin(), record.order.end(), 0);
    }
    ResetDisplayFactors(ws);
    ComputeComplexMaxima(ws);
    ShowWavenumbers(ws, n, static_cast<float>(df));
    return 1;
}

// The inverse is allowed only while the stored record still matches the current data: complex,
// with the recorded position and sample counts, and an order of full length.
bool CanInverseFkTransform(const Workspace& ws)
{
    const FkTransformRecord& record = ws.velocityFilters.fkTransform;
    return record.recorded == 1 && IsComplexKind(ws.store.dataKind()) &&
           ws.store.TraceCount() == record.positions && ws.store.Params().samplesPerTrace == record.samples &&
           record.order.size() == static_cast<size_t>(record.positions);
}

int OnFkInverseTransform(CWaveOperations& ops)
{
    Workspace& ws = ops.ws;
    WaveformStore& store = ws.store;
    if (!CanInverseFkTransform(ws)) {
        Refuse(ops.ui, MsgJa("F-K領域の波形ではありません"));
        return 0;
    }
    const float df = store.Params().sampleInterval;
    if (!CheckIntervalMs(ws, ops.ui, df)) {
        return 0;
    }
    FkTransformRecord& record = ws.velocityFilters.fkTransform;
    const int nx = record.positions;
    const int n = record.samples;
    const int traces = record.traceCount;

    // The snapshot is taken before reordering, so undo returns to the F-K domain record.
    store.PushUndo();
    // Back into transform order (wavenumber bin k at position k).
    std::vector<int> back(static_cast<size_t>(nx));
    for (int i = 0; i < nx; ++i) {
        back[static_cast<size_t>(record.order[static_cast<size_t>(i)])] = i;
    }
    ApplyStoreOrder(store, back);
    ops.progress.SetText(kInverseFourierText);
    FkInverseTransform(store.current.rows, store.current.imag, traces, n, nx);

    // The time interval is recovered from the frequency step: 1.953125 Hz over 1024 samples gives
    // 1000/2000 = 0.5 ms.
    const double dt = 1000.0 / (static_cast<double>(df) * n);
    for (int t = 0; t < traces; ++t) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(t)];
        // Receivers are rebuilt as the first receiver plus t steps, computed in 64 bits and then
        // clamped, so a large step cannot wrap the 32-bit word.
        const int64_t receiver = static_cast<int64_t>(record.firstReceiver) + static_cast<int64_t>(t) * record.receiverStep;
        h.receiverHundredths = static_cast<int32_t>(std::clamp<int64_t>(receiver, INT32_MIN, INT32_MAX));
        h.samples = n;
        h.intervalUs = static_cast<float>(dt * 1000.0);
    }
    CParameterSet& p = store.Params();
    // Only the original traces are counted again; the extra wavenumber positions beyond them drop
    // out of the record.
    p.traceCount = traces;
    p.samplesPerTrace = n;
    p.sampleInterval = static_cast<float>(dt);
    store.dataKind() = kTimeDomain;
    store.transformFlag() = 0;
    // Clearing the record makes CanInverseFkTransform false, so a second inverse is refused.
    record = FkTransformRecord();
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    // Time-domain data has no imaginary part, so its maxima are zeroed rather than recomputed.
    std::fill(store.current.imagMaxima.begin(), store.current.imagMaxima.end(), 0.0f);
    store.current.imagMaximum = 0.0f;
    ShowWholeTransform(ws, n, static_cast<float>(dt));
    TitleReceivers(ws);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// F-K spectrum

int OnFkSpectrum(CWaveOperations& ops)
{
    Workspace& ws = ops.ws;
    WaveformStore& store = ws.store;
    RecordShape r;
    if (!CheckedRecord(ops, r)) {
        return 0;
    }
    const double dx = CheckedReceiverSpacing(ws, ops.ui);
    if (dx == 0.0) {
        return 0;
    }
    if (!AskRecordTakenAsOneShot(ws, ops.ui)) {
        return 0;
    }
    const int nx = FkSpectrumPositions(r.traces, store.MaxTraces());
    if (nx == 0) {
        Refuse(ops.ui, TracesTooLargeText(ws.startup.language, store.MaxTraces()));
        return 0;
    }
    const int nt = CFkFilterDlg::TimeLength(r.samples);
    // The spectrum keeps nt/16 frequency bins, with at least one: nt 1024 gives 64, and nt 8 gives
    // 1.
    const int bins = std::max(1, nt / 16);

    BeforeRecordReplaced(ws);  // as for the F-K transform
    BeginRowsChange(ws, r.samples);
    ops.progress.SetText(kForwardFourierText);
    FkPowerSpectrum(store.current.rows, r.traces, r.samples, nt, nx, bins);

    // df uses nt, the transform's time length, not the record's sample count.
    const double df = 1000.0 / (static_cast<double>(r.interval) * nt);
    SetWavenumberHeaders(store, r.traces, nx, bins, df, 1.0 / (dx * nx));
    CParameterSet& p = store.Params();
    p.traceCount = nx;
    p.samplesPerTrace = bins;
    store.dataKind() = kRealSpectrum;
    // The sort order is discarded: nothing is written to the transform record, so no inverse can
    // follow a spectrum.
    SortStoreByReceiver(store, nx);
    ResetDisplayFactors(ws);
    store.ComputeTraceMaxima();
    ShowWavenumbers(ws, bins, static_cast<float>(df));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// 2-D DFT

int OnDft2d(CWaveOperations& ops)
{
    Workspace& ws = ops.ws;
    WaveformStore& store = ws.store;
    if (store.dataKind() != kTimeDomain) {
        Refuse(ops.ui, NotTimeDomainJa());
        return 0;
    }
    RecordShape r;
    if (!CheckedRecord(ops, r)) {
        return 0;
    }
    CFkArraysDlg holder(r.traces, r.samples);  // before the snapshot: a refused allocation changes nothing

    BeforeRecordReplaced(ws);  // as for the F-K transform
    BeginRowsChange(ws, r.samples);
    // Rows are copied into doubles one at a time, because the holder takes double input.
    std::vector<double> values(static_cast<size_t>(r.samples));
    for (int t = 0; t < r.traces; ++t) {
        const std::span<const float> row = store.current.rows.Row(t);
        std::copy_n(row.begin(), r.samples, values.begin());
        holder.SetInputRow(values.data(), t, r.samples);
    }
    ops.progress.SetText(kDft2dText);
    holder.Dft2dMagnitude(r.traces, r.samples);

    // df comes from the record's own length: 0.5 ms over 1000 samples gives 2 Hz. The trace and
    // sample counts are left unchanged.
    const double df = 1000.0 / (static_cast<double>(r.interval) * r.samples);
    for (int t = 0; t < r.traces; ++t) {
        holder.GetOutputRow(values.data(), t, r.samples);
        const std::span<float> row = store.current.rows.Row(t);
        const std::span<float> imag = store.current.imag.Row(t);
        for (int j = 0; j < r.samples; ++j) {
            // The magnitude is stored negated in the real rows and the imaginary rows are zeroed,
            // so the complex data carries only its real part.
            row[static_cast<size_t>(j)] = static_cast<float>(-values[static_cast<size_t>(j)]);
            imag[static_cast<size_t>(j)] = 0.0f;
        }
        store.current.headers[static_cast<size_t>(t)].intervalUs = static_cast<float>(df * 1000.0);
    }
    store.dataKind() = kComplexShowReal;
    store.transformFlag() = 0;
    ResetDisplayFactors(ws);
    ComputeComplexMaxima(ws);
    store.Params().sampleInterval = static_cast<float>(df);
    ShowWholeTransform(ws, r.samples, static_cast<float>(df));
    return 1;
}

}  // namespace velk
