/*
 * Answers questions about the kind of data the workspace holds and guards commands against records
 * they cannot use. The Holds* predicates read the store's data kind and, for complex data, its
 * transform flag. RegisterDataKindRules hands these predicates to the command table as enabling
 * rules. The Check* and TimeDomain* helpers return false once the user has been told why through
 * UiHost, so callers can stop at the first failure. The remaining helpers tidy the store after a
 * transform: they pad sample counts, reset display factors, reset the view to the whole record and
 * refresh the maxima.
 */
#include "app/dsp/data_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/command_table.h"
#include "app/dsp/display_filter_commands.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "formats/format_support.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

bool HoldsTimeDomain(const Workspace& ws) { return ws.store.dataKind() == kTimeDomain; }
bool HoldsRealSpectrum(const Workspace& ws) { return ws.store.dataKind() == kRealSpectrum; }
bool HoldsComplexData(const Workspace& ws) { return IsComplexKind(ws.store.dataKind()); }
// Complex data is split by the current transform flag: 0 answers this FFT predicate and 1 the DFT
// one below.
bool HoldsFftData(const Workspace& ws) { return HoldsComplexData(ws) && ws.store.current.transformFlag == 0; }
bool HoldsDftData(const Workspace& ws) { return HoldsComplexData(ws) && ws.store.current.transformFlag == 1; }

void RegisterDataKindRules(CommandTable& t)
{
    // Adapts a one-argument predicate to the table's rule signature, which also passes the recent
    // file list; these rules ignore that list. Captureless lambdas, such as the shading test,
    // convert to the function pointer this takes.
    auto set = [&](int id, bool (*predicate)(const Workspace&)) {
        t.SetRule(id, [predicate](const Workspace& ws, const RecentFileList&) { return predicate(ws); });
    };
    set(kRuleFftData, HoldsFftData);
    set(kRuleDftData, HoldsDftData);
    set(kRuleComplexData, HoldsComplexData);
    set(kRuleRealSpectrum, HoldsRealSpectrum);
    set(kRuleShadeSpectrum, [](const Workspace& ws) { return ws.display.spectrumShading == 1; });
    set(kRuleKindTime, HoldsTimeDomain);
    set(kRuleDisplayFilterApplied, IsDisplayFilterApplied);
    set(kRuleRedo, CanRedo);
}

std::string SamplesTooLargeText(int language, int maxSamples)
{
    return SamplesMessage(language, kSamplesMaxMsg, maxSamples) + "\n" +
           Msg(language, " Change maximum samples by 'Option', 'Dimension size' !",
               " 'オプション'、'配列サイズ' でサンプル数の最大値を変更してください !");
}

std::string RecordLongerThanMaxSampleText(int language, int64_t samples, int maxSample)
{
    const std::string format =
        Msg(language,
            " A record of %lld samples per trace does not fit the waveform memory ! \n"
            " MAX_SAMPLE = %d \n Nothing has been changed. \n\n"
            " Raise MAX_SAMPLE with Option - Dimension size and re-start the program",
            " 1 トレース %lld サンプルの波形は波形メモリに入りきりません ! \n"
            " MAX_SAMPLE = %d \n 何も変更していません。 \n\n"
            " オプション - 配列サイズ で MAX_SAMPLE を大きくしてから、プログラムを再起動してください");
    return FormatC(format.c_str(), static_cast<long long>(samples), maxSample);
}

// Passes when the sample count is at most the store's maximum. Otherwise it warns with both
// numbers and returns false, so 70000 samples against a maximum of 65536 is refused.
bool CheckRecordFitsMaxSample(const Workspace& ws, UiHost& ui, int64_t samples)
{
    if (samples <= ws.store.MaxSample()) return true;
    ui.Message(RecordLongerThanMaxSampleText(ws.startup.language, samples, ws.store.MaxSample()), MsgButtons::Ok,
               MsgIcon::Warning);
    return false;
}

std::string TracesTooLargeText(int language, int maxTraces)
{
    return TracesMessage(language, kTracesMaxPacked20Msg, maxTraces);
}

bool CheckIntervalUs(Workspace& ws, UiHost& ui, float intervalUs)
{
    if (IsValidInterval(intervalUs)) {
        return true;
    }
    ui.Message(InvalidIntervalMessage(ws.startup.language), MsgButtons::Ok, MsgIcon::Error);
    return false;
}

bool CheckIntervalMs(Workspace& ws, UiHost& ui, float intervalMs) { return CheckIntervalUs(ws, ui, intervalMs); }

// An empty store fails silently, with no message; only data that is not in the time domain is
// reported to the user.
bool TimeDomainTraces(Workspace& ws, UiHost& ui)
{
    if (ws.store.TraceCount() == 0) {
        return false;
    }
    if (ws.store.dataKind() != kTimeDomain) {
        ui.Message(Msg(ws.startup.language, "Not time domain data", "時間領域のデータではありません"), MsgButtons::Ok,
                   MsgIcon::Warning);
        return false;
    }
    return true;
}

bool TimeDomainWithInterval(Workspace& ws, UiHost& ui)
{
    return TimeDomainTraces(ws, ui) && CheckIntervalMs(ws, ui, ws.store.Params().sampleInterval);
}

// Bounds the parameter's sample count to the row length, so a negative or oversized value still
// indexes within a row: -5 gives 0, and 9000 with rows of 8192 gives 8192.
int RecordSamples(const WaveformStore& store)
{
    return std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());
}

// Stops at the first trace whose header interval fails IsValidInterval and reports through
// CheckIntervalUs with 0, returning its result. With no traces it passes.
bool CheckTraceIntervals(Workspace& ws, UiHost& ui)
{
    const int traces = ws.store.TraceCount();
    for (int i = 0; i < traces; ++i) {
        if (!IsValidInterval(ws.store.current.headers[static_cast<size_t>(i)].intervalUs)) {
            return CheckIntervalUs(ws, ui, 0.0f);
        }
    }
    return true;
}

// Sets every trace to n samples, bounded by the row length, and zero-fills the newly exposed tail
// of the real row and, for complex data, of the imaginary row. A trace of 100 samples raised to
// 150 gets floats 100 to 149 zeroed; lowering it to 80 zeroes nothing and only shortens the count.
void RaiseSampleCounts(Workspace& ws, int n)
{
    WaveformStore& store = ws.store;
    const int target = std::clamp(n, 0, store.RowLength());
    const bool complex = IsComplexKind(store.dataKind());
    const int traces = store.TraceCount();
    for (int i = 0; i < traces; ++i) {
        CTraceHeader& h = store.current.headers[static_cast<size_t>(i)];
        // Clamping the old count to the target keeps the memset start inside the row even when a
        // header count is negative or too long; a negative count zeroes the row from its start.
        const int old = std::clamp(h.samples, 0, target);
        if (old < target) {
            const size_t count = static_cast<size_t>(target - old);
            std::memset(store.current.rows.Row(i).data() + old, 0, count * sizeof(float));
            if (complex) {
                std::memset(store.current.imag.Row(i).data() + old, 0, count * sizeof(float));
            }
        }
        h.samples = target;
    }
}

void ResetDisplayFactors(Workspace& ws)
{
    // Bounded by the factor array's size, so a trace count larger than the array cannot write past
    // its end.
    const size_t n = std::min(static_cast<size_t>(ws.store.TraceCount()), ws.store.displayFactor.size());
    std::fill_n(ws.store.displayFactor.begin(), n, 1.0f);
}

// Resets the view to show the whole record from its start. The shown time is trace 0's sample
// count times the interval, so 512 samples at 2.0 gives 1024, and it is 0 when there are no
// traces.
void ShowWholeTransform(Workspace& ws, int samplesShown, float intervalMs)
{
    CParameterSet& p = ws.store.Params();
    p.samplesShown = samplesShown;
    p.tracesShown = ws.store.TraceCount();
    p.windowStartTime = 0.0f;
    ws.display.firstSampleShown = 0;
    ws.display.firstTraceShown = 0;
    const int first = ws.store.TraceCount() > 0 ? ws.store.TraceSamples(0) : 0;
    p.shownTime = static_cast<float>(first) * intervalMs;
}

// Complex data needs both the real and the imaginary per-trace maxima refreshed.
void ComputeComplexMaxima(Workspace& ws)
{
    ws.store.ComputeTraceMaxima();
    ws.store.ComputeImagMaxima();
}

}  // namespace velk
