#pragma once
// The one step every surface-wave analysis of a record or a list member takes before it
// analyses: the traces split into shots (TracesByShot) and each shot's starts checked
// (TracesStartTogether). An analysis then works shot by shot, takes the first shot and says so,
// or refuses with the common texts; it never makes one curve of two shots, nor of traces that
// start apart unless it refers each trace to its own start.

#include <span>
#include <string>
#include <vector>

#include "base/matrix2d.h"
#include "base/shot_groups.h"
#include "base/trace_header.h"

namespace velk {

class UiHost;

// One shot of a record: its traces (indices into the record, in trace order), its source and
// whether its traces start at one time.
struct RecordShot {
    ShotTraces traces;
    double source = 0.0;  // m
    bool startTogether = true;
};

// The shots of the traces 0..count-1 of `headers`, in the order their first traces come.
std::vector<RecordShot> ShotsOfRecord(std::span<const CTraceHeader> headers, int count);

// The traces of `shot` in order into rows 0..n-1 of `out` (the length of `rows`' rows) and
// `outHeaders` (n headers); returns n.
int CopyShotTraces(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, const RecordShot& shot,
                   Matrix2D<float>& out, std::vector<CTraceHeader>& outHeaders);

// What an analysis of one record takes of it.
enum class ShotNeed {
    FirstShot,          // the first shot of several, said after; it refers each trace to its own start
    FirstShotOneStart,  // the same, and that shot's traces must start together
    OneShotOneStart,    // one shot whose traces start together (the coherence of receiver pairs)
};

// "The record holds %d shots: the analysis takes the traces of one shot !" in the interface
// language: an analysis of receiver pairs given a record of several shots.
std::string SeveralShotsText(int language, int shots);
// The reasons a list member is left out, for lists of files ("name (why)").
std::string StartApartReason(int language);
std::string SeveralShotsReason(int language, int shots);
// "the traces hold %.1f ms after the shot, less than one period of the end frequency": why a
// record or member whose traces hold `heldMs` after the shot gives no result.
std::string TooShortReason(int language, double heldMs);
// That reason for traces `used` of a record when they are too short for an analysis that ends at
// `endFrequency` (HeldAfterShotMs, ShorterThanOnePeriod), else empty.
std::string TooShortReasonOf(int language, const Matrix2D<float>& rows, std::span<const CTraceHeader> headers,
                             std::span<const int> used, float endFrequency);
// "The record is not analysed: <reason> !" for an analysis of one record.
std::string NotAnalysedText(int language, const std::string& reason);

// A record as one analysis takes it: the record itself, or a copy of its first shot.
class RecordForAnalysis {
public:
    RecordForAnalysis(const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count, ShotNeed need);
    RecordForAnalysis(const RecordForAnalysis&) = delete;
    RecordForAnalysis& operator=(const RecordForAnalysis&) = delete;

    // The refusal text (TracesStartApartText or SeveralShotsText, and with an end frequency
    // above 0 NotAnalysedText of a shot too short for it); empty when it can be analysed.
    std::string Refusal(int language, float endFrequency = 0.0f) const;
    // Shows the refusal; true when refused.
    bool Refused(int language, UiHost& ui, float endFrequency = 0.0f) const;
    // Says that only the first shot is analysed, when the record holds several (FirstShotOnlyText).
    void TellFirstShot(int language, UiHost& ui) const;

    int Shots() const { return static_cast<int>(shots_.size()); }
    bool FirstShotOnly() const { return need_ != ShotNeed::OneShotOneStart && shots_.size() > 1; }
    const Matrix2D<float>& Rows() const { return FirstShotOnly() ? rows_ : record_; }
    std::span<const CTraceHeader> Headers() const;
    int Traces() const { return traces_; }
    // The record's traces of the shot analysed.
    const ShotTraces& FirstShotTraces() const { return shots_.front().traces; }
    // The source of the shot analysed (m).
    double Source() const { return shots_.empty() ? 0.0 : shots_.front().source; }

private:
    const Matrix2D<float>& record_;
    std::span<const CTraceHeader> headers_;
    ShotNeed need_;
    std::vector<RecordShot> shots_;
    int traces_ = 0;
    Matrix2D<float> rows_;
    std::vector<CTraceHeader> shotHeaders_;
};

}  // namespace velk
