/*
 * Splits a record's traces into shots and gives each analysis one view of the record: either the
 * record itself or a copy of its first shot. ShotsOfRecord groups the header indices with
 * TracesByShot and notes each shot's source and whether its traces start together.
 * RecordForAnalysis builds that list when it is made and copies the first shot when its need
 * allows several shots. Its Refusal then checks the shot count, the starts and the length after
 * the shot, in that order. The text builders supply the messages of those refusals and the reasons
 * that file-group commands give for members they leave out.
 */
#include "app/surfacewave/record_shots.h"

#include <algorithm>
#include <numeric>

#include "app/surfacewave/phase_velocity_commands.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "surfacewave/phase_velocity.h"

namespace velk {

std::vector<RecordShot> ShotsOfRecord(std::span<const CTraceHeader> headers, int count)
{
    // A negative count gives no shots, and a count beyond the headers stops at the last header.
    count = std::clamp(count, 0, static_cast<int>(headers.size()));
    std::vector<RecordShot> shots;
    std::vector<CTraceHeader> own;
    for (ShotTraces& traces : TracesByShot(headers, count)) {
        // `own` holds only this shot's headers, in shot order, so that the start check and the
        // source see no other shot's traces; it is reused for every shot.
        own.clear();
        for (const int i : traces) own.push_back(headers[static_cast<size_t>(i)]);
        RecordShot shot;
        // The source comes from the shot's first header, in hundredths of a metre: 1234 gives
        // 12.34 m.
        shot.source = own.front().sourceHundredths * 0.01;
        shot.startTogether = TracesStartTogether(own, static_cast<int>(own.size()));
        shot.traces = std::move(traces);
        shots.push_back(std::move(shot));
    }
    return shots;
}

int CopyShotTraces(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, const RecordShot& shot,
                   Matrix2D<float>& out, std::vector<CTraceHeader>& outHeaders)
{
    const auto n = static_cast<int>(shot.traces.size());
    // An empty shot returns 0 and leaves `out` and `outHeaders` as they were.
    if (n <= 0) return 0;
    // One output row per trace of the shot, each as long as the record's rows: a shot of 3 traces
    // from 1024-column rows gives a 3 x 1024 matrix.
    out = Matrix2D<float>(0, n - 1, 0, static_cast<int>(rows.Cols()) - 1);
    outHeaders.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int from = shot.traces[static_cast<size_t>(k)];
        outHeaders[static_cast<size_t>(k)] = headers[static_cast<size_t>(from)];
        // Shot indices count from 0, while the record's rows may start at RowLow, so the index is
        // offset.
        const std::span<const float> row = rows.Row(rows.RowLow() + from);
        std::copy(row.begin(), row.end(), out.Row(k).begin());
    }
    return n;
}

std::string SeveralShotsText(int language, int shots)
{
    return FormatC(Msg(language, "The record holds %d shots: the analysis takes the traces of one shot !",
                       "波形には %d ショットが含まれています: 解析には 1 ショットのトレースが必要です !")
                       .c_str(),
                   shots);
}

std::string StartApartReason(int language)
{
    return Msg(language, "its traces do not start at the same time", "トレースの開始時刻がそろっていません");
}

std::string SeveralShotsReason(int language, int shots)
{
    return FormatC(Msg(language, "it holds %d shots", "%d ショットを含みます").c_str(), shots);
}

std::string TooShortReason(int language, double heldMs)
{
    return FormatC(Msg(language, "the traces hold %.1f ms after the shot, less than one period of the end frequency",
                       "ショット後のトレースは %.1f ms で、終了周波数の 1 周期に足りません")
                       .c_str(),
                   heldMs);
}

std::string TooShortReasonOf(int language, const Matrix2D<float>& rows, std::span<const CTraceHeader> headers,
                             std::span<const int> used, float endFrequency)
{
    const double held = HeldAfterShotMs(rows, headers, used, 0, 0.0);
    // Empty when the traces hold at least one period of the end frequency, which lets the caller
    // test the result with empty().
    return ShorterThanOnePeriod(held, endFrequency) ? TooShortReason(language, held) : std::string();
}

std::string NotAnalysedText(int language, const std::string& reason)
{
    return Msg(language, "The record is not analysed: ", "波形は解析されません: ") + reason + " !";
}

RecordForAnalysis::RecordForAnalysis(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count,
                                     ShotNeed need)
    : record_(rows), headers_(headers), need_(need), shots_(ShotsOfRecord(headers, count))
{
    // The constructor keeps references to `rows` and the header span, so the record must outlive
    // the object.
    traces_ = std::clamp(count, 0, static_cast<int>(headers.size()));
    // CopyFirstShot returns the number of shots. Above 1 the copy was made and the trace count
    // becomes the copied rows' count; otherwise the whole count is kept.
    if (FirstShotOnly()) traces_ = CopyFirstShot(rows, headers, traces_, rows_, shotHeaders_) > 1 ? rows_.RowHigh() + 1 : traces_;
}

std::span<const CTraceHeader> RecordForAnalysis::Headers() const
{
    // The copied headers may run past the shot, so callers bound their use with Traces().
    return FirstShotOnly() ? std::span<const CTraceHeader>(shotHeaders_) : headers_;
}

std::string RecordForAnalysis::Refusal(int language, float endFrequency) const
{
    // Several shots are refused only for OneShotOneStart. FirstShot never checks starts, and
    // FirstShotOneStart checks only the first shot's starts.
    if (need_ == ShotNeed::OneShotOneStart && shots_.size() > 1) return SeveralShotsText(language, Shots());
    if (need_ != ShotNeed::FirstShot && !shots_.empty() && !shots_.front().startTogether) {
        return TracesStartApartText(language);
    }
    if (endFrequency > 0.0f) {
        // The trace indices 0..traces_-1 refer to Rows() and Headers(), so with one shot taken
        // only that shot's length is tested. max guards against a negative count.
        std::vector<int> used(static_cast<size_t>(std::max(traces_, 0)));
        std::iota(used.begin(), used.end(), 0);
        const std::string why = TooShortReasonOf(language, Rows(), Headers(), used, endFrequency);
        if (!why.empty()) return NotAnalysedText(language, why);
    }
    return {};
}

bool RecordForAnalysis::Refused(int language, UiHost& ui, float endFrequency) const
{
    const std::string why = Refusal(language, endFrequency);
    if (why.empty()) return false;
    ui.Message(why, MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

void RecordForAnalysis::TellFirstShot(int language, UiHost& ui) const
{
    // A record of one shot shows nothing.
    if (FirstShotOnly()) ui.Message(FirstShotOnlyText(language, Shots(), Source()), MsgButtons::Ok, MsgIcon::Info);
}

}  // namespace velk
