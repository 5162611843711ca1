/*
 * Shared steps for the open roads. It hands the old record over, and commits a read into the store
 * behind an undo snapshot. It points the document at the file read, or leaves it untitled. The
 * finishing pass then sets the parameters and display for a waveform record. FinishOpenRoad runs
 * only after the traces are committed and calls TakeCoherenceImage last, so an image's settings
 * overwrite the waveform ones. RecordSeg2Image goes the other way, packing the image on show into
 * what a SEG-2 save writes. LoadedPeak measures the traces for saves that write scaled copies.
 */
#include "app/formats/file_road_steps.h"

#include <algorithm>
#include <cmath>

#include "app/command_table.h"
#include "app/formats/document.h"
#include "app/formats/load_setup.h"
#include "app/record_arrival.h"
#include "app/shell_services.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "base/display_filter.h"
#include "formats/file_roads.h"
#include "formats/load_target.h"
#include "formats/trace_arrays.h"
#include "platform/language.h"

namespace velk {

int LeaveRecordForOpen(Workspace& ws)
{
    // Counted before BeforeRecordReplaced so callers can still offer to append behind the traces
    // that were loaded.
    const int loaded = ws.store.TraceCount();
    BeforeRecordReplaced(ws);
    return loaded;
}

void CommitReadRecord(Workspace& ws, const LoadTarget& target, int count, bool copyHeaders)
{
    BeforeRecordReplaced(ws);
    // An empty store takes no snapshot, so an undo level only ever holds a loaded record.
    if (ws.store.TraceCount() > 0) ws.store.PushUndo();
    CommitLoadTarget(ws, target, count, copyHeaders);
}

void AdoptReadFile(CommandContext& ctx, const std::string& path, int code)
{
    ctx.doc.AdoptPath(path, code);
    if (ctx.frame) ctx.frame->DocumentTitleChanged(ctx.doc.Title());
}

void AdoptUntitled(CommandContext& ctx, const std::string& path, int code)
{
    // The empty path makes the document untitled; the file name is then set so the title still
    // shows where the record came from.
    ctx.doc.AdoptPath("", code);
    ctx.doc.currentFileName = FileNameOf(path);
    if (ctx.frame) ctx.frame->DocumentTitleChanged(ctx.doc.Title());
}

void TakeCoherenceImage(Workspace& ws, int count, const Seg2Image& image)
{
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    DisplayState& d = ws.display;
    // Kept within the loaded traces: a count of 10 with 6 traces loaded gives 6, a negative count
    // gives 0.
    count = std::clamp(count, 0, store.TraceCount());
    const double df = image.frequencyStep;
    for (int k = 0; k < count; ++k) {
        // The interval field holds the frequency step times 1000, truncated: a step of 0.25 gives
        // 250.
        store.current.headers[static_cast<size_t>(k)].intervalUs = static_cast<float>(std::trunc(df * 1000.0));
        store.displayFactor[static_cast<size_t>(k)] = 1.0f;
        // The imaginary rows are indexed from RowLow, so trace k is the row k past it; every
        // sample is zeroed.
        const std::span<float> im = store.current.imag.Row(store.current.imag.RowLow() + k);
        std::fill(im.begin(), im.end(), 0.0f);
    }
    p.traceCount = count;
    p.tracesShown = count;
    p.samplesPerTrace = MaxSampleCount(count, store.current.headers);
    p.sampleInterval = static_cast<float>(df);
    // The image's shown count caps the samples shown; 0 or less shows them all, e.g. 512 samples
    // with 200 shown gives 200.
    p.samplesShown = image.shown > 0 ? std::min(p.samplesPerTrace, image.shown) : p.samplesPerTrace;
    p.shownTime = static_cast<float>(p.samplesShown * p.sampleInterval);
    p.timeAxisStart = 0.0f;
    // The scales it was drawn at: a new run's would draw it a few pixels wide.
    if (image.frequencyScale > 0.0f) p.hscale = ClampScale(image.frequencyScale);
    // As for the frequency scale, a value of 0 or less leaves the current plot scale.
    if (image.separationScale > 0.0f) p.plotscale = ClampScale(image.separationScale);
    p.recordKind = kRecordCoherence;
    ws.coherenceDimension = image.dimension;
    ws.coherenceSeparations = image.separations;
    store.dataKind() = kComplexShowReal;
    store.transformFlag() = 0;
    store.ComputeTraceMaxima();
    store.ComputeImagMaxima();
    // Framed by its separations from 0 and its bins from the first, as the SPAC framed it; the
    // file's name titles it.
    d.firstReceiver = 0.0f;
    // Receiver positions are stored in hundredths: 1250 gives a last receiver of 12.5; an empty
    // image gives 0.
    d.lastReceiver = count > 0 ? store.current.headers[static_cast<size_t>(count - 1)].receiverHundredths * 0.01f : 0.0f;
    d.firstTraceShown = 0;
    d.firstSampleShown = 0;
    d.drawing.secondFileNameFlag = 0;
    // The window fields are set first, so the clamp sees the image's trace and sample counts.
    ClampDisplayWindow(ws);
}

std::string CoherenceImageAppendRefusal(int language)
{
    return Msg(language, "The file holds a coherence image: it cannot be added to the traces shown.\n\n The data was not changed.",
               "このファイルはコヒーレンス画像です: 表示中のトレースには追加できません。\n\n データは変更されていません。");
}

void FinishOpenRoad(CommandContext& ctx, int count, const Seg2Image* image)
{
    Workspace& ws = ctx.ws;
    WaveformStore& store = ws.store;
    CParameterSet& p = store.Params();
    for (int i = 0; i < count; ++i) store.displayFactor[static_cast<size_t>(i)] = 1.0f;
    SortStoreByReceiver(store, count);
    store.ComputeTraceMaxima();
    store.dataKind() = kTimeDomain;
    p.recordKind = kRecordWaveform;
    WidenReceiverRange(ws, count, 1e8f, -1e8f);
    KilometresForWideRecords(ws);
    p.samplesShown = p.samplesPerTrace;
    p.shownTime = static_cast<float>(p.samplesPerTrace * p.sampleInterval);
    ResetDisplayFilter(ws.displayFilter);
    p.timeAxisStart = 0.0f;
    p.tracesShown = count;
    ws.display.firstTraceShown = 0;
    ws.display.firstSampleShown = 0;
    ws.display.recordLoaded = 1;
    // Applied after the waveform set-up so the image's counts, step and record kind replace the
    // waveform ones.
    if (image && image->present) TakeCoherenceImage(ws, count, *image);
    AfterRecordReplaced(ctx, ShotArrival());
}

Seg2Image RecordSeg2Image(const Workspace& ws)
{
    const WaveformStore& store = ws.store;
    Seg2Image image;
    image.present = store.DispersionFlag() == 2;
    // Any dimension other than 2 is written as 1.
    image.dimension = ws.coherenceDimension == 2 ? 2 : 1;
    image.frequencyStep = store.Params().sampleInterval;
    image.shown = store.Params().samplesShown;
    image.frequencyScale = store.Params().hscale;
    image.separationScale = store.Params().plotscale;
    // The exact separations of the image they were kept for (the writer keeps to the
    // hundredths of a row they do not match).
    if (image.present && static_cast<int>(ws.coherenceSeparations.size()) == store.TraceCount())
        image.separations = ws.coherenceSeparations;
    return image;
}

float LoadedPeak(const WaveformStore& store)
{
    float peak = 0.0f;
    for (int i = 0; i < store.TraceCount(); ++i) {
        const int n = store.TraceSamples(i);
        for (int k = 0; k < n; ++k) {
            const float v = std::fabs(store.current.rows[i][k]);
            // Values that are not finite are skipped, so a NaN or infinity never becomes the peak;
            // an empty store gives 0.
            if (std::isfinite(v)) peak = std::max(peak, v);
        }
    }
    return peak;
}

}  // namespace velk
