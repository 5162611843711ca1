/*
 * Reads a text radar record trace by trace into a LoadTarget. Each trace has a sample count, three
 * numbers and a gain count, then that many gains in dB, a word, another integer and the samples as
 * integers. Each sample is divided by the gain interpolated along the trace by GprGainFactor and
 * multiplied by 10000. Reading stops at the first damaged trace or when the target is full, and
 * the traces already read are kept. The parsed header lines go to a "radar.txt" log and warnings
 * go through the UI; CGprFileDlg::ReadGprRadarFile asks for a path and returns the filled target
 * only when a trace was read.
 */
#include "formats/gpr_radar.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

namespace {

// Length bound passed to ReadWord for the word that follows the gains.
constexpr size_t kMaxWord = 256;

// Tokens a text of `chars` characters can still hold.
uint64_t TokensIn(size_t chars) { return (static_cast<uint64_t>(chars) + 1) / 2; }

}  // namespace

// Piecewise-linear interpolation of g factors over n samples, in segments of s = n/(g-1) samples.
// Example: factors {1,3,5} and n 10 give s 5; k 2 gives 1 + 2 x 2/5 = 1.8, k 9 gives 3 + 2 x 4/5 =
// 4.6, and k 10 or more gives 5. With no factors the result is 1. With one factor, or with n below
// g-1 so that s is 0, the first factor holds everywhere.
double GprGainFactor(std::span<const double> factors, int n, int k)
{
    const int g = static_cast<int>(factors.size());
    if (g == 0) return 1.0;
    if (g < 2) return factors[0];
    const int s = n / (g - 1);
    if (s < 1) return factors[0];
    if (k >= (g - 1) * s) return factors[static_cast<size_t>(g - 1)];
    const int j = k / s;
    const double a = factors[static_cast<size_t>(j)];
    const double b = factors[static_cast<size_t>(j + 1)];
    return a + (b - a) * static_cast<double>(k - j * s) / s;
}

int ReadGprRadarText(std::string_view text, LoadTarget& target, FormatContext& ctx, GprRadarRead& out)
{
    const int lang = ctx.language;
    TextScanner in(text);
    std::string log;
    ConversionCount cc;
    bool damaged = false;
    bool truncated = false;
    std::vector<double> dB;
    std::vector<double> factors;
    std::vector<int32_t> values;
    out = {};
    // The most tokens the unread text could still hold, since each token takes a character and a
    // separator: 9 characters left hold at most 5. Counts above this are refused before assign
    // allocates for them.
    auto left = [&] { return TokensIn(text.size() - std::min(text.size(), in.Position())); };

    int k = 0;
    while (!in.AtEnd()) {
        // Tested before each trace, so a full target ends reading with a warning giving the count
        // read, not with TargetOverflow from Row.
        if (k >= target.Capacity()) {
            ctx.ui.Message(TracesMessage(lang, kTotalTracesReadMsg, k), MsgButtons::Ok, MsgIcon::Warning);
            break;
        }
        // The trace header and its gains.
        int32_t n = 0, g = 0, extra = 0;
        double first = 0.0, interval = 0.0, third = 0.0;
        std::string word;
        // The reads short-circuit, so the first failure stops further reading; n must be at least
        // 1 and g at least 0.
        if (!in.ReadInt(n) || !in.ReadDouble(first) || !in.ReadDouble(interval) || !in.ReadDouble(third) ||
            !in.ReadInt(g) || n < 1 || g < 0 || static_cast<uint64_t>(n) > left() || static_cast<uint64_t>(g) > left()) {
            damaged = true;
            break;
        }
        dB.assign(static_cast<size_t>(g), 0.0);
        bool ok = true;
        // The ok && form skips every read after the first one that fails.
        for (double& v : dB) ok = ok && in.ReadDouble(v);
        ok = ok && in.ReadWord(word, kMaxWord) && in.ReadInt(extra);
        values.assign(static_cast<size_t>(n), 0);
        for (int32_t& v : values) ok = ok && in.ReadInt(v);
        if (!ok) {
            damaged = true;
            break;
        }

        log += FormatC("%d %f %f %f %d", n, first, interval, third, g);
        for (double v : dB) log += FormatC(" %f", v);
        log += " \n";
        log += FormatC("%s ", word.c_str());
        log += FormatC(" %d \n", extra);

        factors.resize(dB.size());
        // dB to an amplitude factor, 10^(dB/20): 20 dB gives 10, and 0 dB gives 1.
        for (size_t i = 0; i < dB.size(); ++i) factors[i] = std::pow(10.0, dB[i] * 0.05);
        // With two or more gains, the segment of n/(g-1) samples is taken off the count read: n
        // 1000 and g 5 give a segment of 250, so 750 samples at most. With fewer than two gains
        // all n are kept.
        const int segment = g >= 2 ? n / (g - 1) : 0;
        int samples = n - segment;
        // Also bounded by the target's maximum sample count and row length; dropping any samples
        // sets the warning shown after the loop.
        const int kept = std::min({samples, target.MaxSample(), target.RowLength()});
        if (samples > kept) truncated = true;
        std::span<float> row = target.Row(k);
        for (int e = 0; e < kept; ++e) {
            // ToFiniteFloat counts into cc each value it had to change, and cc produces a single
            // warning at the end.
            const double value = values[static_cast<size_t>(e)] / GprGainFactor(factors, n, e) * 10000.0;
            row[static_cast<size_t>(e)] = ToFiniteFloat(value, cc);
        }
        const double intervalMs = interval * 1000.0;
        // A value that is not finite as a float becomes 0. out.intervalMs and out.samples are
        // overwritten by each trace, so they end up holding the last trace's values.
        out.intervalMs = std::isfinite(static_cast<float>(intervalMs)) ? static_cast<float>(intervalMs) : 0.0f;
        out.samples = kept;
        CTraceHeader& h = target.Header(k);
        h.Set(1, (k + 1) * 100, 0, 1, 1000, 0.0f, out.intervalMs * 1000.0f, kept);
        // The extended header's CTraceHeader part is overwritten with a copy of the base header
        // just set.
        static_cast<CTraceHeader&>(target.HeaderEx(k)) = h;
        ++k;
    }
    out.traces = k;
    // The log is rewritten even when no trace was read.
    ctx.log.Rewrite("radar.txt", log);

    if (truncated) ctx.ui.Message(SamplesMessage(lang, kSamplesTruncatedMsg), MsgButtons::Ok, MsgIcon::Warning);
    // k is the number of traces read, so the damaged trace is named k+1 when counting from 1.
    if (damaged && k > 0) {
        ctx.ui.Message(FormatC(Msg(lang, " Trace %d of the radar file is incomplete or damaged: the traces before it were read.",
                                   " レーダーファイルのトレース %d が不完全か壊れています: その前までのトレースを読み込みました。")
                                   .c_str(),
                               k + 1),
                       MsgButtons::Ok, MsgIcon::Warning);
    } else if (damaged) {
        ctx.ui.Message(Msg(lang, " The first trace of the radar file is incomplete or damaged: no trace was read.\n\n"
                                 " The data was not changed.",
                           " レーダーファイルの最初のトレースが不完全か壊れています: トレースは読み込まれませんでした。\n\n"
                           " データは変更されていません。"),
                       MsgButtons::Ok, MsgIcon::Warning);
    }
    if (cc.Any()) ctx.ui.Message(ConversionWarning(lang, cc), MsgButtons::Ok, MsgIcon::Warning);
    // Text with no trace and no damage, such as empty text, gets its own message.
    if (k == 0 && !damaged) {
        ctx.ui.Message(Msg(lang, " The radar file holds no trace.", " レーダーファイルにトレースがありません。"),
                       MsgButtons::Ok, MsgIcon::Warning);
    }
    return k;
}

GprOpenResult CGprFileDlg::ReadGprRadarFile(UiHost& ui, int language, LogSink& log, const WaveformStore& store)
{
    GprOpenResult result;
    FileRequest request;
    request.initialName = "*.*";
    request.filters = {{"ZAV GPR file(*.*)", "*.*"}};
    const std::optional<std::string> path = ui.OpenFile(request);
    // A cancelled dialog returns the default result, with no target.
    if (!path) return result;
    result.path = *path;
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        ui.Message(Msg(language, kDataFileNotOpened, "データファイルを開けませんでした"), MsgButtons::Ok, MsgIcon::Error);
        return result;
    }
    // Reads the whole file through stream buffer iterators.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto target = std::make_unique<LoadTarget>(0, store.MaxTraces(), store.RowLength(), store.MaxSample());
    FormatContext ctx{ui, language, log};
    // When no trace is read, the target is freed here and the result carries only the path and the
    // read summary.
    if (ReadGprRadarText(text, *target, ctx, result.read) <= 0) return result;
    result.outcome = OpenOutcome::NewRecord;
    result.target = std::move(target);
    return result;
}

}  // namespace velk
