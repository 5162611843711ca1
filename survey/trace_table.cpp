// The trace table of the file group: its cells (CTraceEntry), the geometry laid out from the
// listed files' headers, the waveform read into the cells, and the cell spectra.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "dsp/edit_helpers.h"
#include "dsp/fourier.h"
#include "formats/format_support.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "survey/file_group.h"
#include "survey/trace_table_cells.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// Trace entry

void CTraceEntry::SetTrace(std::span<const float> row, const CTraceHeader& h)
{
    // Any earlier samples and spectrum are dropped first, so a cell that held a longer trace or an
    // old spectrum keeps neither.
    FreeArrays();
    header = h;
    // The sample count comes from the header, not from the row: a negative count gives an empty
    // trace, and a header of 1500 with a row of 1024 values copies 1024 and leaves the last 476 at
    // zero.
    const size_t n = static_cast<size_t>(std::max(h.samples, 0));
    samples.assign(n, 0.0f);
    const size_t k = std::min(n, row.size());
    if (k > 0) std::memcpy(samples.data(), row.data(), k * sizeof(float));
    // Storing a trace also sets use, so a cell filled here counts as used even if BuildGeometry
    // never claimed it.
    ownsSamples = 1;
    hasSamples = 1;
    use = 1;
}

int CTraceEntry::GetSamples(std::span<float> out) const
{
    // At most header.samples values are copied, limited further by the stored vector and by out;
    // the count copied is returned, so a 512-value buffer and a 1024-sample trace give 512.
    const size_t n = std::min({static_cast<size_t>(std::max(header.samples, 0)), samples.size(), out.size()});
    if (n > 0) std::memcpy(out.data(), samples.data(), n * sizeof(float));
    return static_cast<int>(n);
}

void CTraceEntry::PutSamples(std::span<const float> row, int count)
{
    const size_t n = static_cast<size_t>(std::max(count, 0));
    // The vector only grows: with 2048 stored samples and count 1024 it keeps 2048 while
    // header.samples drops to 1024, and GetSamples then hands out only the first 1024.
    if (samples.size() < n) samples.resize(n, 0.0f);
    header.samples = static_cast<int32_t>(n);
    const size_t k = std::min(n, row.size());
    if (k > 0) std::memcpy(samples.data(), row.data(), k * sizeof(float));
}

CTraceHeader CTraceEntry::SetHeaderWords(const CTraceHeader& words)
{
    header = words;
    return header;
}

int CTraceEntry::ComputeSpectrum(int padding, int n)
{
    // A cell with no stored trace gives 0, which ComputeCellSpectra relies on to count only the
    // cells that made a spectrum.
    if (hasSamples != 1) return 0;
    // Padding is held within 1..4 and, with n, sets the transform length through PowerOfTwoLength;
    // n comes from the caller so that all cells of a table can share one length.
    const int p = std::clamp(padding, 1, 4);
    const int length = PowerOfTwoLength(std::max(n, 1), p);
    std::vector<double> re(static_cast<size_t>(length), 0.0);
    std::vector<double> im(static_cast<size_t>(length), 0.0);
    // The trace fills the real part from the start and the rest stays zero, so a shorter trace is
    // zero-padded and a longer one is cut at the transform length.
    const size_t k = std::min({samples.size(), static_cast<size_t>(std::max(header.samples, 0)), re.size()});
    for (size_t i = 0; i < k; ++i) re[i] = samples[i];
    CFourier::Fft(re.data(), im.data(), length, 0, 0);
    spectrumRe.assign(re.begin(), re.end());
    spectrumIm.assign(im.begin(), im.end());
    spectrumLength = length;
    hasSpectrum = 1;
    return length;
}

int CTraceEntry::GetSpectrum(std::span<float> re, std::span<float> im) const
{
    // As many values are copied as the stored spectrum and both spans allow, yet spectrumLength is
    // returned: spans of 256 and a 1024-point spectrum return 1024 with 256 values filled.
    const size_t n = std::min({static_cast<size_t>(std::max(spectrumLength, 0)), spectrumRe.size(),
                               spectrumIm.size(), re.size(), im.size()});
    std::copy_n(spectrumRe.begin(), n, re.begin());
    std::copy_n(spectrumIm.begin(), n, im.begin());
    return spectrumLength;
}

void CTraceEntry::Kill()
{
    // Only the values are zeroed: the vector keeps its length and hasSamples stays 1, so GetTrace
    // still hands out the silenced trace.
    alive = 0;
    std::fill(samples.begin(), samples.end(), 0.0f);
}

void CTraceEntry::ResizeSamples(int n)
{
    // Growing pads with zeros and shrinking drops the tail; header.samples follows, so GetSamples
    // and ComputeSpectrum see the new length.
    samples.resize(static_cast<size_t>(std::max(n, 0)), 0.0f);
    header.samples = std::max(n, 0);
}

void CTraceEntry::FreeArrays()
{
    // Only the sample vector gives its memory back; the spectrum vectors are cleared but keep
    // their capacity.
    samples.clear();
    samples.shrink_to_fit();
    spectrumRe.clear();
    spectrumIm.clear();
    ownsSamples = 0;
    hasSamples = 0;
    hasSpectrum = 0;
    spectrumLength = 0;
}

// ---------------------------------------------------------------------------------------------
// Table

int CFileGroup::AllocateTable(int sources, int receivers)
{
    // A second call without FreeTable in between returns -1 and leaves the present table, which is
    // why BuildGeometry frees first.
    if (tableAllocated == 1) return -1;
    const int s = std::max(sources, 0);
    const int r = std::max(receivers, 0);
    // Each source gets a row of receivers default cells, so table[s][r] exists for every sorted
    // source index s and receiver index r.
    table.assign(static_cast<size_t>(s), std::vector<CTraceEntry>(static_cast<size_t>(r)));
    rowsAllocated = s;
    // columnsAllocated and the result count s + r per row: 2 sources and 3 receivers give
    // columnsAllocated 5 and a result of 10, while each row holds 3 cells.
    columnsAllocated = s + r;
    tableAllocated = 1;
    return s * (s + r);
}

void CFileGroup::FreeTable()
{
    // Counts and dataLoaded are reset with the cells, so no later read sees the old geometry.
    table.clear();
    table.shrink_to_fit();
    tracesOutsideTable.clear();
    rowsAllocated = 0;
    columnsAllocated = 0;
    sourceCount = 0;
    receiverCount = 0;
    cdpCount = 0;
    tableAllocated = 0;
    dataLoaded = 0;
}

int CFileGroup::BuildGeometry(const GroupReadContext& ctx, bool verbose,
                              const std::function<void(const std::string&)>& progress)
{
    const int files = std::clamp(entryCount, 0, kMaxFiles);
    std::vector<std::vector<CTraceHeader>> fileHeaders(static_cast<size_t>(files));
    std::vector<std::string> paths(static_cast<size_t>(files));
    // One scratch buffer of ctx.maxTraces headers serves every file; the first n headers read are
    // copied out so each file keeps its own list.
    std::vector<CTraceHeader> scratch(static_cast<size_t>(std::max(ctx.maxTraces, 1)));
    for (int i = 0; i < files; ++i) {
        const int n = ReadNthFileHeader(scratch, i, &paths[static_cast<size_t>(i)], ctx);
        fileHeaders[static_cast<size_t>(i)].assign(scratch.begin(), scratch.begin() + n);
    }

    // The old table is freed before positions are gathered, so an overflow leaves the group with
    // no table at all.
    FreeTable();
    geometryTraces = 0;
    positions = 0;
    std::vector<int32_t> sources, receivers, cdps;
    bool overflow = false;
    auto insert = [&](std::vector<int32_t>& values, int32_t v, int limit) {
        // A value already listed costs nothing against the limit; a new value past the limit sets
        // overflow, but the scan goes on so the log still records every trace.
        if (std::binary_search(values.begin(), values.end(), v)) return;
        if (static_cast<int>(values.size()) >= limit) {
            overflow = true;
            return;
        }
        // The lists stay sorted, which the lower_bound lookups below need to turn a position into
        // a row or cell index.
        InsertSortedUniqueInt(values, v);
    };
    std::string log = FormatC("File header : # of files = %d\n", files);
    for (int i = 0; i < files; ++i) {
        const auto& hs = fileHeaders[static_cast<size_t>(i)];
        const int n = static_cast<int>(hs.size());
        if (verbose) {
            log += FormatC(" %d %d %d file type=%d %s \n", i, n, entries[static_cast<size_t>(i)].numberOfAuxiliary,
                           fileType, paths[static_cast<size_t>(i)].c_str());
            if (progress) progress(FormatC("file=%d/%d # of traces=%d", i + 1, files, n));
        }
        for (int t = 0; t < n; ++t) {
            const CTraceHeader& h = hs[static_cast<size_t>(t)];
            insert(receivers, h.receiverHundredths, kMaxReceivers);
            insert(sources, h.sourceHundredths, kMaxSources);
            // A CDP is the midpoint of source and receiver: source 500 and receiver 0 give 250.
            insert(cdps, MidpointOf(h.sourceHundredths, h.receiverHundredths), kMaxCdps);
            log += FormatC("file number=%d trace number=%d source=%dcm receiver=%d \n", i, t, h.sourceHundredths,
                           h.receiverHundredths);
        }
    }
    auto list = [&](const char* title, const std::vector<int32_t>& values) {
        log += title;
        for (size_t k = 0; k < values.size(); ++k) log += FormatC("%d %d \n", static_cast<int>(k), values[k]);
    };
    list("Receiver location\n", receivers);
    list("Source location\n", sources);
    list("CDP location\n", cdps);
    // On overflow the log is still written, so the positions found can be inspected, and 0
    // geometry traces are returned.
    if (overflow) {
        ctx.log.Rewrite("geometry.txt", log);
        ctx.ui.Message(FormatC(Msg(ctx.language,
                                   "Too many positions: at most %d sources, %d receivers and %d CDPs. No geometry "
                                   "was built.",
                                   "位置が多すぎます: 震源は %d、受振点は %d、CDP は %d までです。ジオメトリは作成されません"
                                   "でした。")
                                   .c_str(),
                               kMaxSources, kMaxReceivers, kMaxCdps),
                       MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    sourceCount = static_cast<int32_t>(sources.size());
    receiverCount = static_cast<int32_t>(receivers.size());
    cdpCount = static_cast<int32_t>(cdps.size());
    // No list is longer than its limit here, since a longer one would have taken the overflow
    // return above.
    std::copy(sources.begin(), sources.end(), sourcePositions.begin());
    std::copy(receivers.begin(), receivers.end(), receiverPositions.begin());
    std::copy(cdps.begin(), cdps.end(), cdpPositions.begin());
    positions = AllocateTable(sourceCount, receiverCount);
    if (verbose) {
        ctx.ui.Message(FormatC(Msg(ctx.language,
                                   "# of sources = %d # of receivers = %d # of positisons = %d # of CDP = %d ",
                                   "震源数 = %d 受振点数 = %d 位置数 = %d CDP数 = %d ")
                                   .c_str(),
                               sourceCount, receiverCount, positions, cdpCount),
                       MsgButtons::Ok, MsgIcon::Info);
    }
    // The range spans sources and receivers together, from the smallest first value to the largest
    // last value of the sorted lists; with no positions at all, minPosition and maxPosition keep
    // their earlier values.
    if (!sources.empty() || !receivers.empty()) {
        int32_t lo = INT32_MAX;
        int32_t hi = INT32_MIN;
        for (const auto* v : {&sources, &receivers}) {
            if (v->empty()) continue;
            lo = std::min(lo, v->front());
            hi = std::max(hi, v->back());
        }
        minPosition = lo;
        maxPosition = hi;
    }
    // The first trace in list and file order takes its cell.
    for (int i = 0; i < files; ++i) {
        const auto& hs = fileHeaders[static_cast<size_t>(i)];
        for (size_t t = 0; t < hs.size(); ++t) {
            // A trace's cell is the sorted index of its source and receiver: with sources {0, 500}
            // and receivers {-100, 0, 100}, source 500 and receiver 0 land in table[1][1].
            const auto s = std::lower_bound(sources.begin(), sources.end(), hs[t].sourceHundredths) - sources.begin();
            const auto r =
                std::lower_bound(receivers.begin(), receivers.end(), hs[t].receiverHundredths) - receivers.begin();
            CTraceEntry& cell = table[static_cast<size_t>(s)][static_cast<size_t>(r)];
            if (cell.use == 1) {
                // An earlier member holds the cell (a repeated shot): this member's own
                // record is read from its file when it is analysed alone.
                tracesOutsideTable.resize(static_cast<size_t>(files), 0);
                ++tracesOutsideTable[static_cast<size_t>(i)];
                continue;
            }
            // The cell records only where its trace lives; ReadWaveformData uses fileIndex and
            // traceIndex to fill it later.
            cell.use = 1;
            cell.fileIndex = i;
            cell.traceIndex = static_cast<int32_t>(t);
            ++geometryTraces;
        }
    }
    if (verbose) {
        ctx.ui.Message(FormatC(Msg(ctx.language, "Total traces in Geometry = %d from %d cm to %d cm",
                                   "ジオメトリ内の全トレース数 = %d  %d cm から %d cm").c_str(),
                               geometryTraces, minPosition, maxPosition),
                       MsgButtons::Ok, MsgIcon::Info);
    }
    ctx.log.Rewrite("geometry.txt", log);
    return geometryTraces;
}

int CFileGroup::ReadWaveformData(const GroupReadContext& ctx, bool verbose,
                                 const std::function<void(const std::string&)>& progress)
{
    // Without a table nothing is read and the current dataLoaded is returned unchanged.
    if (tableAllocated != 1) return dataLoaded;
    const int maxTraces = std::max(ctx.maxTraces, 1);
    const int maxSample = std::max(ctx.maxSample, 1);
    // The bounds are inclusive, so the matrix holds maxTraces rows of maxSample samples, the most
    // one file can bring.
    Matrix2D<float> rows(0, maxTraces - 1, 0, maxSample - 1);
    std::vector<CTraceHeader> headers(static_cast<size_t>(maxTraces));
    std::vector<CTraceHeaderEx> records(static_cast<size_t>(maxTraces));
    // Cell of (file, trace), the first in table order.
    std::map<std::pair<int, int>, CTraceEntry*> cells;
    std::set<int> members;
    for (auto& row : table) {
        for (CTraceEntry& cell : row) {
            if (cell.fileIndex < 0) continue;
            // emplace keeps the first cell for a (file, trace) pair; cells with a negative
            // fileIndex hold no trace and are skipped above.
            cells.emplace(std::make_pair(cell.fileIndex, cell.traceIndex), &cell);
            members.insert(cell.fileIndex);
        }
    }
    int count = 0;
    int longest = 0;
    bool mismatch = false;
    const int files = std::clamp(entryCount, 0, kMaxFiles);
    for (int i = 0; i < files; ++i) {
        // A member that gave the table no trace (unreadable when the geometry was set up, or
        // every trace a repeat) is not read again: the set-up has already named it.
        if (!members.contains(i)) continue;
        // Each member file is read whole, but only traces that own a cell are stored.
        const int n = ReadNthFile(i, rows, headers, records, nullptr, ctx);
        if (progress) progress(FormatC("File=%d # of traces=%d", i, n));
        for (int k = 0; k < n; ++k) {
            const auto it = cells.find({i, k});
            if (it == cells.end()) continue;
            const CTraceHeader& h = headers[static_cast<size_t>(k)];
            it->second->SetTrace(rows.Row(k), h);
            // Checking against the longest length so far catches any difference: lengths 1024,
            // 1024, 512 flag at the third trace, and 512 then 1024 flag at the second.
            if (count > 0 && h.samples != longest) mismatch = true;
            longest = std::max(longest, h.samples);
            ++count;
        }
    }
    tracesRead = count;
    if (verbose) {
        ctx.ui.Message(FormatC(Msg(ctx.language, "%d waveform trace data are read for %d traces",
                                   "%d 個の波形データを %d トレースに対して読み込みました").c_str(),
                               tracesRead, geometryTraces),
                       MsgButtons::Ok, MsgIcon::Info);
    }
    // dataLoaded becomes 1 only when every geometry trace was read; a shortfall leaves it as it
    // was.
    if (tracesRead == geometryTraces) dataLoaded = 1;
    if (mismatch) {
        const MsgResult answer =
            ctx.ui.Message(FormatC(Msg(ctx.language, "Set data length to %d", "データ長を %d にします").c_str(), longest),
                           MsgButtons::OkCancel, MsgIcon::Question);
        // Only an Ok answer brings all stored traces to the longest length, zero-padding the
        // shorter ones.
        if (answer == MsgResult::Ok) SetDataLength(longest);
    }
    return dataLoaded;
}

void CFileGroup::SetDataLength(int n)
{
    for (auto& row : table) {
        for (CTraceEntry& cell : row) {
            if (cell.hasSamples == 1 && cell.header.samples != n) cell.ResizeSamples(n);
        }
    }
}

int CFileGroup::ComputeCellSpectra(int padding)
{
    if (tableAllocated != 1) return 0;
    int n = 0;
    for (auto& row : table) {
        // The longest header length in the whole table, unused cells included, fixes one transform
        // length for all cells.
        for (const CTraceEntry& cell : row) n = std::max(n, cell.header.samples);
    }
    int done = 0;
    for (auto& row : table) {
        for (CTraceEntry& cell : row) {
            if (cell.ComputeSpectrum(padding, n) > 0) ++done;
        }
    }
    return done;
}

int CFileGroup::MaxUsedCellsPerRow() const
{
    int most = 0;
    for (const auto& row : table) {
        // The result is the number of used cells in the fullest source row, or 0 for an empty
        // table.
        most = std::max(most, static_cast<int>(std::count_if(row.begin(), row.end(),
                                                             [](const CTraceEntry& c) { return c.use == 1; })));
    }
    return most;
}

int CFileGroup::KillTraces(std::span<const int32_t> receiverHundredths)
{
    int hit = 0;
    for (auto& cells : table) {
        for (CTraceEntry& cell : cells) {
            // A cell is silenced when its header receiver is in the list, so a receiver present in
            // several source rows counts once per row.
            if (std::find(receiverHundredths.begin(), receiverHundredths.end(), cell.header.receiverHundredths) !=
                receiverHundredths.end()) {
                cell.Kill();
                ++hit;
            }
        }
    }
    return hit;
}

int CFileGroup::GetTrace(std::span<float> row, CTraceHeader& header, int s, int r) const
{
    // Negative indices pass this test; CellAt returns null for them and for anything outside the
    // allocated rows.
    if (s >= sourceCount || r >= receiverCount) return 0;
    const CTraceEntry* cell = CellAt(table, s, r);
    if (!cell || cell->hasSamples != 1) return 0;
    header = cell->header;
    cell->GetSamples(row);
    return 1;
}

int CFileGroup::GetTraceSpectrum(std::span<float> re, std::span<float> im, CTraceHeader& header, int s, int r) const
{
    if (s >= sourceCount || r >= receiverCount) return 0;
    const CTraceEntry* cell = CellAt(table, s, r);
    // A cell without a computed spectrum gives 0; otherwise the result is the spectrum length that
    // GetSpectrum returns.
    if (!cell || cell->spectrumLength <= 0) return 0;
    header = cell->header;
    return cell->GetSpectrum(re, im);
}

int CFileGroup::GetTraceHeader(CTraceHeader& header, int s, int r) const
{
    if (s >= sourceCount || r >= receiverCount) return 0;
    const CTraceEntry* cell = CellAt(table, s, r);
    // Only a cell holding a trace gives a header, so a cell claimed by the geometry but not yet
    // read returns 0.
    if (!cell || cell->hasSamples != 1) return 0;
    header = cell->header;
    return 1;
}

}  // namespace velk
