/*
 * Reads and writes little-endian SEG-2 files, with the whole file held as one byte span. Each
 * reader first checks the file descriptor, then the descriptor and data bounds of every trace it
 * will read, before it fills anything. After that it scans each trace's string block for keys and
 * converts the samples into the rows and headers of a LoadTarget. ReadSeg2 sizes samples by their
 * format code and also takes coherence images, ReadSeg2FloatData reads everything as 32-bit
 * integers, ReadSeg2Packed20 unpacks everything as 20-bit groups, and ReadSeg2Headers fills
 * headers only. WriteSeg2 first sizes every block to fix the pointer table, then emits the head
 * and each trace block in order. The CSeg2FileDlg methods chain the file dialog, the new-or-append
 * question and one reader or the atomic writer.
 */
#include "formats/seg2.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>

#include <unistd.h>

#include "base/position.h"
#include "formats/file_roads.h"
#include "platform/atomic_file.h"
#include "platform/byte_io.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

namespace {

// ---------------------------------------------------------------------------------------------
// Little-endian fields of a byte block. Callers check the bounds first.

uint16_t U16(std::span<const uint8_t> b, uint64_t at)
{
    // Low byte first: bytes 55 3A give 0x3A55. The shift acts on an int after promotion, so it
    // cannot overflow before the cast.
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened to uint32_t before shifting, so moving a byte of 0x80 or more up by 24 does
// not overflow a signed int.
uint32_t U32(std::span<const uint8_t> b, uint64_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The same, with bytes beyond the block read as zero.
uint8_t ByteOrZero(std::span<const uint8_t> b, uint64_t at) { return at < b.size() ? b[at] : 0; }

// Reads a T stored little-endian at any address. memcpy avoids alignment and aliasing trouble.
template <typename T>
T LoadLittle(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    // On a big-endian host the bits are swapped through an unsigned integer of the same size, so
    // float and double are reordered as well. One-byte types are returned as copied.
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 2) v = std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(v)));
        if constexpr (sizeof(T) == 4) v = std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(v)));
        if constexpr (sizeof(T) == 8) v = std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(v)));
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// Messages

void Tell(FormatContext& ctx, const std::string& text, MsgIcon icon = MsgIcon::Warning)
{
    // Every message offers only an OK button; the icon defaults to a warning.
    ctx.ui.Message(text, MsgButtons::Ok, icon);
}

// A refused file: the reason, then that nothing changed.
void Refuse(FormatContext& ctx, const std::string& reason)
{
    // Every refusal ends with the note that the data stayed as it was, and shows the error icon.
    Tell(ctx, reason + Msg(ctx.language, "\n\n The data was not changed.", "\n\n データは変更されていません。"),
         MsgIcon::Error);
}

std::string TraceText(int language, const char* english, const char* japanese, uint64_t trace)
{
    // Traces are shown 1-based: index j is printed as j + 1. The text must hold exactly one %llu.
    return FormatC(Msg(language, english, japanese).c_str(), static_cast<unsigned long long>(trace + 1));
}

// ---------------------------------------------------------------------------------------------
// Layout checks shared by every reader

// How a reader sizes a trace's data: by its format code, or as the 20-bit and int32 roads do.
enum class DataMode { ByCode, Packed20, Int32 };

// One trace as checked by CheckTrace. The first five fields come from the pointer table and the
// fixed 32-byte descriptor. dataStart is pointer + blockSize, and dataBytes is the size the chosen
// DataMode gives.
struct TraceBlock {
    uint64_t pointer = 0;
    uint32_t blockSize = 0;
    uint32_t dataSizeField = 0;
    uint32_t ns = 0;
    uint8_t code = 0;
    uint64_t dataStart = 0;
    uint64_t dataBytes = 0;  // the bytes this reader needs (all inside the file)
};

// Bytes of ns samples of a data code; 0 for an unknown code.
uint64_t DataBytes(uint8_t code, uint64_t ns)
{
    // Code 3 packs four samples into 10 bytes, and ns * 5 / 2 rounds down. ns = 5 gives 12 bytes,
    // although two whole groups take 20. Codes 2 and 4 both take 4 bytes a sample.
    switch (code) {
    case 1: return ns * 2;
    case 2: return ns * 4;
    case 3: return ns * 5 / 2;
    case 4: return ns * 4;
    case 5: return ns * 8;
    default: return 0;
    }
}

// The file descriptor: IDs, N, the pointer table inside the file. False after a message.
bool CheckFileDescriptor(std::span<const uint8_t> bytes, FormatContext& ctx, uint32_t& n)
{
    const int lang = ctx.language;
    if (bytes.empty()) {
        Refuse(ctx, Msg(lang, " The file is empty: it holds no bytes.", " ファイルが空です (0 バイト)。"));
        return false;
    }
    // The big-endian ID is tested before the general ID test, so such a file gets its own message
    // rather than "not a SEG-2 file".
    if (bytes.size() >= 2 && bytes[0] == 0x3A && bytes[1] == 0x55) {
        Refuse(ctx, Msg(lang,
                        " This SEG-2 file is in big-endian byte order (it starts with 3A 55). \n"
                        " Only little-endian SEG-2 files (55 3A) can be read.",
                        " この SEG-2 ファイルはビッグエンディアン (先頭が 3A 55) です。 \n"
                        " 読み込めるのはリトルエンディアン (55 3A) の SEG-2 ファイルだけです。"));
        return false;
    }
    if (bytes.size() < 2 || bytes[0] != 0x55 || bytes[1] != 0x3A) {
        Refuse(ctx, Msg(lang, " This is not a SEG-2 file: it does not start with 55 3A.",
                        " SEG-2 ファイルではありません (先頭が 55 3A ではありません)。"));
        return false;
    }
    if (bytes.size() < 32) {
        Refuse(ctx, Msg(lang, " The SEG-2 file is too short: its file descriptor is cut.",
                        " SEG-2 ファイルが短すぎます (ファイル記述ブロックが欠けています)。"));
        return false;
    }
    // m is the pointer table's byte size at offset 4 and n the trace count at offset 6. Both are
    // read only after the 32-byte length check above.
    const uint32_t m = U16(bytes, 4);
    n = U16(bytes, 6);
    if (n == 0) {
        Refuse(ctx, Msg(lang, " The SEG-2 file holds no traces.", " SEG-2 ファイルにトレースがありません。"));
        return false;
    }
    // Each pointer takes 4 bytes, so 10 traces need m of at least 40. The 4ull keeps the product
    // in 64 bits.
    if (4ull * n > m) {
        Refuse(ctx, FormatC(Msg(lang, " The SEG-2 file is damaged: %u traces do not fit its pointer table of %u bytes.",
                                " SEG-2 ファイルが壊れています: %u トレースがポインタ表 (%u バイト) に入りません。")
                                .c_str(),
                            n, m));
        return false;
    }
    // The table starts at byte 32, so 10 traces need at least 72 bytes. After this check, reading
    // pointer j for any j < n stays inside the file, which CheckTrace relies on.
    if (32ull + 4ull * n > bytes.size()) {
        Refuse(ctx, Msg(lang, " The SEG-2 file is damaged: its trace pointer table is cut.",
                        " SEG-2 ファイルが壊れています: トレースポインタ表が欠けています。"));
        return false;
    }
    return true;
}

// Trace j: pointer, descriptor and data inside the file, the ID, the block size, the data code.
// False after a message.
bool CheckTrace(std::span<const uint8_t> bytes, uint32_t j, DataMode mode, FormatContext& ctx, TraceBlock& t)
{
    const int lang = ctx.language;
    const uint64_t size = bytes.size();
    // Precondition: j < n, as every caller loops, so this read lies inside the table proven by
    // CheckFileDescriptor.
    t.pointer = U32(bytes, 32 + 4ull * j);
    // The pointer is at most 2^32 - 1 held in 64 bits, so adding 32 cannot wrap. Passing this
    // check makes every fixed-descriptor offset read below in bounds.
    if (t.pointer + 32 > size) {
        Refuse(ctx, TraceText(lang, " The SEG-2 file is damaged: the descriptor of trace %llu lies outside the file.",
                              " SEG-2 ファイルが壊れています: トレース %llu の記述ブロックがファイルの外にあります。", j));
        return false;
    }
    if (bytes[t.pointer] != 0x22 || bytes[t.pointer + 1] != 0x44) {
        Refuse(ctx, TraceText(lang, " The SEG-2 file is damaged: trace %llu does not start with the ID 22 44.",
                              " SEG-2 ファイルが壊れています: トレース %llu が ID 22 44 で始まっていません。", j));
        return false;
    }
    // Offsets inside the fixed descriptor: 2 is the block size, 4 the declared data size, 8 the
    // sample count and 12 the format code.
    t.blockSize = U16(bytes, t.pointer + 2);
    t.dataSizeField = U32(bytes, t.pointer + 4);
    t.ns = U32(bytes, t.pointer + 8);
    t.code = bytes[t.pointer + 12];
    // A block shorter than 32 bytes would put the data inside the fixed descriptor and leave no
    // room for strings.
    if (t.blockSize < 32) {
        Refuse(ctx, TraceText(lang, " The SEG-2 file is damaged: the descriptor of trace %llu is shorter than 32 bytes.",
                              " SEG-2 ファイルが壊れています: トレース %llu の記述ブロックが 32 バイト未満です。", j));
        return false;
    }
    // Only ByCode looks at the format code. The other modes size every trace as their own kind,
    // whatever code it declares.
    switch (mode) {
    case DataMode::ByCode:
        if (t.code < 1 || t.code > 5) {
            Refuse(ctx, FormatC(Msg(lang, " Trace %llu of the SEG-2 file has the unknown data format code %d.",
                                    " SEG-2 ファイルのトレース %llu のデータ形式コード %d は読めません。")
                                    .c_str(),
                                static_cast<unsigned long long>(j + 1), t.code));
            return false;
        }
        t.dataBytes = DataBytes(t.code, t.ns);
        break;
    // Packed20 sizes as code 3 (ns * 5 / 2 bytes) and Int32 as code 2 (ns * 4 bytes).
    case DataMode::Packed20: t.dataBytes = DataBytes(3, t.ns); break;
    case DataMode::Int32: t.dataBytes = DataBytes(2, t.ns); break;
    }
    t.dataStart = t.pointer + t.blockSize;
    // The second test is written as a subtraction so that a huge dataBytes cannot wrap the sum;
    // the first test keeps that subtraction from wrapping. The declared data size field is not
    // compared here.
    if (t.dataStart > size || t.dataBytes > size - t.dataStart) {
        Refuse(ctx, TraceText(lang, " The SEG-2 file is damaged or cut: the samples of trace %llu lie outside the file.",
                              " SEG-2 ファイルが壊れているか途中で切れています: トレース %llu のサンプルがファイルの外にあります。",
                              j));
        return false;
    }
    return true;
}

// The trace's strings: [P + 32, P + block size), clipped to the file (both layouts).
TextWindow TraceStrings(std::span<const uint8_t> bytes, const TraceBlock& t)
{
    // Strings follow the 32 fixed bytes. A block size of exactly 32 gives from == to, and so an
    // empty window.
    const uint64_t from = t.pointer + 32;
    const uint64_t to = std::min<uint64_t>(t.pointer + t.blockSize, bytes.size());
    if (from >= to) return TextWindow();
    return TextWindow(bytes.subspan(from, to - from));
}

// The NOTE position of the file (first 256 bytes).
bool FileNote(std::span<const uint8_t> bytes, double& latitude, double& longitude)
{
    // Only the first 256 bytes are searched, so a NOTE placed after a long pointer table is not
    // found.
    const TextWindow head(bytes.first(std::min<size_t>(bytes.size(), 256)));
    return ParseSeg2Note(head.Text(), latitude, longitude);
}

// ---------------------------------------------------------------------------------------------
// Keys of a trace's strings

std::optional<double> IntervalSeconds(const TextWindow& w)
{
    // The key's value is in seconds. Anything outside 0 to 1000 is returned as nullopt, so each
    // caller falls back to its own default.
    std::optional<double> v = w.DoubleAfter("SAMPLE_INTERVAL");
    if (v && (*v < 0.0 || *v > 1000.0)) v.reset();  // negative or absurd: absent
    return v;
}

std::optional<float> AsFloat(std::optional<double> v)
{
    // A magnitude above FLT_MAX would become infinity as a float, so it is reported as absent.
    if (!v || std::fabs(*v) > FLT_MAX) return std::nullopt;
    return static_cast<float>(*v);
}

// A position in metres as header hundredths, through the checked helper; absent when the key
// is missing, unparsable or out of range.
std::optional<int32_t> PositionWord(std::optional<double> metres)
{
    if (!metres) return std::nullopt;
    return MetresToHundredths(*metres);
}

// Defaults are used when a key is missing. receiver stays optional so the caller can put in the
// trace index instead.
struct TraceKeys {
    float intervalUs = 0.0f;
    std::optional<int32_t> receiver;  // hundredths
    int32_t source = 0;
    int32_t component = 1;
    int32_t gain = 0;
    float delayUs = 0.0f;
    std::optional<float> latitude;
    std::optional<float> longitude;
};

// Reads one trace's keys into header units. The interval is multiplied by skip, because a row
// keeps only every skip-th sample: 0.0005 s with skip 2 gives 1000 µs. The component comes from
// RECEIVER_COMPONENT, else TRACE_TYPE, and is forced to 1 outside 1 to 100. The source defaults to
// 0.
TraceKeys ScanTraceKeys(const TextWindow& w, int skip)
{
    TraceKeys k;
    if (const auto s = IntervalSeconds(w)) k.intervalUs = static_cast<float>(*s * 1e6 * skip);
    k.receiver = PositionWord(w.DoubleAfter("RECEIVER_LOCATION"));
    k.source = PositionWord(w.DoubleAfter("SOURCE_LOCATION")).value_or(0);
    std::optional<int32_t> component = w.IntAfter("RECEIVER_COMPONENT");
    if (!component) component = w.IntAfter("TRACE_TYPE");
    k.component = component.value_or(1);
    if (k.component < 1 || k.component > 100) k.component = 1;
    k.gain = w.IntAfter("FIXED_GAIN").value_or(0);
    // "DELAY" also finds "*DELAY". Delays beyond 1000 s are taken as absent, like intervals.
    if (const auto d = w.DoubleAfter("DELAY"); d && std::fabs(*d) <= 1000.0) k.delayUs = static_cast<float>(*d * 1e6);
    k.latitude = AsFloat(w.DoubleAfter("LATITUDE"));
    k.longitude = AsFloat(w.DoubleAfter("LONGITUDE"));
    return k;
}

// ---------------------------------------------------------------------------------------------
// Samples

bool NonFiniteBits(uint32_t bits) { return (bits & 0x7f800000u) == 0x7f800000u; }

// Float32 samples k * skip, k < stored, into the row; non-finite values become 0 (counted).
void CopyFloat32(const uint8_t* src, int skip, int stored, std::span<float> row, ConversionCount& cc)
{
    const size_t n = static_cast<size_t>(stored);
    // The stored bytes have the host's float layout only when skip is 1 and the host is
    // little-endian. The row must hold at least stored floats.
    if (skip == 1 && std::endian::native == std::endian::little) {
        std::memcpy(row.data(), src, n * 4);
        // A separate pass keeps the copy a plain memcpy and lets this one vectorise.
        bool any = false;
        // Or-ing without a branch lets the test pass run over the whole row. Only a row that holds
        // a non-finite value gets the second, fixing pass.
        for (size_t k = 0; k < n; ++k) any |= NonFiniteBits(std::bit_cast<uint32_t>(row[k]));
        if (!any) return;
        for (size_t k = 0; k < n; ++k) {
            if (!std::isfinite(row[k])) {
                row[k] = 0.0f;
                ++cc.nonFinite;
            }
        }
        return;
    }
    // Sample k is read at byte k * skip * 4: skip 3 reads bytes 0, 12, 24 and so on.
    const size_t stride = static_cast<size_t>(skip) * 4;
    for (size_t k = 0; k < n; ++k) {
        const float v = LoadLittle<float>(src + k * stride);
        if (std::isfinite(v)) {
            row[k] = v;
        } else {
            row[k] = 0.0f;
            ++cc.nonFinite;
        }
    }
}

// Converts the stored samples of one trace into the row.
void ConvertTrace(std::span<const uint8_t> bytes, const TraceBlock& t, uint8_t code, int skip, int stored,
                  std::span<float> row, ConversionCount& cc, std::vector<int32_t>& scratch)
{
    // The reads below stay inside the file: stored is at most ns / skip (StoredSamples), and
    // CheckTrace proved that ns samples of this code fit.
    const uint8_t* src = bytes.data() + t.dataStart;
    const size_t step = static_cast<size_t>(skip);
    switch (code) {
    case 1:
        // The int16 value becomes a float exactly.
        for (int k = 0; k < stored; ++k) row[k] = LoadLittle<int16_t>(src + 2 * step * k);
        break;
    case 2:
        for (int k = 0; k < stored; ++k) row[k] = static_cast<float>(LoadLittle<int32_t>(src + 4 * step * k));
        break;
    case 3: {
        // Exactly ns samples, from the bytes of the trace's data block as far as they go: at
        // least the packed ns x 5 / 2, up to whole groups when the block declares them.
        const uint64_t fullGroups = (static_cast<uint64_t>(t.ns) + 3) / 4 * 10;
        // The larger of the packed size and the declared size, where the declared size counts only
        // up to whole groups; the result is then capped at the file's end. ns = 5 with a declared
        // 20 uses 20 bytes, while a declared 0 uses 12.
        uint64_t usable = std::max<uint64_t>(t.dataBytes, std::min<uint64_t>(t.dataSizeField, fullGroups));
        usable = std::min<uint64_t>(usable, bytes.size() - t.dataStart);
        // Only samples up to the last kept index are unpacked: stored 3 with skip 2 keeps indexes
        // 0, 2 and 4, so 5 are needed, capped at ns. stored is at least 1 here, because the caller
        // tests stored > 0.
        const size_t needed = std::min<size_t>(t.ns, static_cast<size_t>(stored - 1) * step + 1);
        scratch.resize(needed);
        // Exactly scratch.size() values come back, with zero for any bytes past the usable span.
        Unpack20BitSamples(bytes.subspan(t.dataStart, usable), scratch);
        for (int k = 0; k < stored; ++k) row[k] = static_cast<float>(scratch[step * k]);
        break;
    }
    case 4: CopyFloat32(src, skip, stored, row, cc); break;
    case 5:
        // Doubles go through ToFiniteFloat, which adds to the shared count.
        for (int k = 0; k < stored; ++k) row[k] = ToFiniteFloat(LoadLittle<double>(src + 8 * step * k), cc);
        break;
    // An unknown code leaves the row untouched. ByCode reading has already refused such codes in
    // CheckTrace.
    default: break;
    }
}

// ns / skip rounds down: 1001 samples with skip 2 keep 500. The limit is the smaller of maxSample
// and the row length, and never below 0. truncated is only ever set to true, so one flag shared
// across calls reports any clipped trace.
int StoredSamples(uint32_t ns, int skip, int maxSample, int rowLength, bool& truncated)
{
    const uint64_t kept = ns / static_cast<uint32_t>(skip);
    const uint64_t limit = static_cast<uint64_t>(std::max(0, std::min(maxSample, rowLength)));
    if (kept > limit) {
        truncated = true;
        return static_cast<int>(limit);
    }
    return static_cast<int>(kept);
}

// Copies only the base CTraceHeader part. The extended fields, such as latitude and longitude set
// earlier, keep their values.
void CopyBase(CTraceHeaderEx& ex, const CTraceHeader& h) { static_cast<CTraceHeader&>(ex) = h; }

std::span<const uint8_t> WholeFile(ByteSource& file)
{
    // Every reader then indexes this one span directly from byte 0.
    file.Seek(0);
    return file.Peek(static_cast<size_t>(file.Size()));
}

// The SPAC dimension of a file marked as a coherence image (its first trace's strings say so).
std::optional<int> ImageMark(std::span<const uint8_t> bytes, const std::vector<TraceBlock>& traces)
{
    // A file counts as an image only when the first trace's strings give the image key with an
    // integer. That integer is returned as the dimension.
    if (traces.empty()) return std::nullopt;
    return TraceStrings(bytes, traces[0]).IntAfter(kSeg2ImageKey);
}

// A display scale of an image's strings: above 0 and finite as a float, else 0 (not known).
float ImageScale(const TextWindow& w, const char* key)
{
    const std::optional<double> v = w.DoubleAfter(key);
    // Missing values, values of 0 or below, and values above FLT_MAX all give 0.
    return v && *v > 0.0 && *v <= FLT_MAX ? static_cast<float>(*v) : 0.0f;
}

// Whether a text's value is a whole number of hundredths as "%f" writes them: within the
// double's own error, far below the error of any float's nine digits (0.289999992).
bool WholeHundredths(double metres, int32_t nearest)
{
    // The tolerance is relative, but never less than 1e-9 hundredths. "0.290000" gives
    // 29.000000000 and counts as whole; 0.289999992 gives 28.9999992, off by about 8e-7, far
    // beyond 1e-9 x 29, so it does not.
    const double hundredths = metres * 100.0;
    return std::fabs(hundredths - nearest) <= 1e-9 * std::max(1.0, std::fabs(hundredths));
}

// RECEIVER_LOCATION of an image's row: its separation with the nine digits that read back as
// the same float, when that text reads back as the row's hundredths too (SeparationHundredths);
// else (and for a whole number of hundredths) the hundredths, as on every other trace: every
// file reads back as the image it was.
std::string ImageRowLocation(const CTraceHeader& h, const Seg2Image& image, int row)
{
    // Nine significant digits always read back as the same float. The digits are parsed as a
    // reader would parse them. They are written only when they are not whole hundredths and
    // SeparationHundredths of them equals the header word: "0.289999992" reads back as 28, so it
    // is used for a header of 28.
    if (row >= 0 && static_cast<size_t>(row) < image.separations.size()) {
        const float metres = image.separations[static_cast<size_t>(row)];
        char text[48];
        const std::to_chars_result r =
            std::to_chars(text, text + sizeof text, metres, std::chars_format::general, 9);
        if (r.ec == std::errc() && std::isfinite(metres)) {
            const std::string digits(text, r.ptr);
            double back = 0.0;
            const std::from_chars_result parsed = std::from_chars(digits.data(), digits.data() + digits.size(), back);
            const std::optional<int32_t> nearest = MetresToHundredths(back);
            if (parsed.ec == std::errc() && nearest && !WholeHundredths(back, *nearest) &&
                SeparationHundredths(back) == h.receiverHundredths)
                return "RECEIVER_LOCATION " + digits;
        }
    }
    // Fallback, and the form every non-image trace uses: hundredths as metres with six decimals,
    // such as 28 giving "0.280000".
    return FormatC("RECEIVER_LOCATION %f", h.receiverHundredths * 0.01);
}

}  // namespace

// Turns a written separation back into header hundredths. Text that is a whole number of
// hundredths gives the nearest value. Any other value is narrowed to float, multiplied by 100 in
// double and cut toward zero, so 0.289999992 gives 28. A value MetresToHundredths rejects gives
// nullopt.
std::optional<int32_t> SeparationHundredths(double metres)
{
    const std::optional<int32_t> nearest = MetresToHundredths(metres);
    if (!nearest) return std::nullopt;
    if (WholeHundredths(metres, *nearest)) return nearest;
    // Otherwise a float separation, cut as the image cut it (its binary value x 100, toward zero).
    const double cut = std::trunc(static_cast<double>(static_cast<float>(metres)) * 100.0);
    // Written with a negation so that a NaN product also fails and returns nullopt.
    if (!(std::fabs(cut) <= static_cast<double>(std::numeric_limits<int32_t>::max()))) return std::nullopt;
    return static_cast<int32_t>(cut);
}

namespace {

// The samples a data format code declares; none for codes the format does not know.
std::optional<std::string> SamplesText(int language, uint8_t code)
{
    // Codes 1 to 5 have a name; any other code gives nullopt.
    switch (code) {
    case 1: return Msg(language, "16-bit integer", "16 ビット整数");
    case 2: return Msg(language, "32-bit integer", "32 ビット整数");
    case 3: return Msg(language, "20-bit packed", "20 ビットの圧縮データ");
    case 4: return Msg(language, "32-bit float", "32 ビット浮動小数点");
    case 5: return Msg(language, "64-bit float", "64 ビット浮動小数点");
    default: return std::nullopt;
    }
}

// A road that reads one kind of samples whatever the format code says refuses the file at the
// first trace whose code declares one of `others`: read as the road's own, they would be noise.
// "Open SEG2 file" reads every code. False after the message.
bool RefuseOtherSamples(FormatContext& ctx, std::span<const TraceBlock> traces, std::initializer_list<uint8_t> others,
                        uint8_t own)
{
    // Codes that are not listed, including the road's own code and unknown codes, pass. The first
    // trace with a listed code stops the read. Both SamplesText calls get known codes, because
    // callers list and pass only codes 1 to 5.
    const int lang = ctx.language;
    for (size_t j = 0; j < traces.size(); ++j) {
        const uint8_t code = traces[j].code;
        if (std::find(others.begin(), others.end(), code) == others.end()) continue;
        Refuse(ctx, FormatC(Msg(lang,
                                " Trace %llu of the file holds %s samples (data format code %d), not %s ones:"
                                " open it with \"Open SEG2 file\".",
                                " このファイルのトレース %llu は %s のサンプル (データ形式コード %d) で、%s"
                                "ではありません: \"SEG2ファイルを開く\" で開いてください。")
                                .c_str(),
                            static_cast<unsigned long long>(j + 1), SamplesText(lang, code)->c_str(), code,
                            SamplesText(lang, own)->c_str()));
        return false;
    }
    return true;
}

}  // namespace

// The refusal a road gives when ImageMark finds the image key.
std::string CoherenceImageRefusal(int language)
{
    return Msg(language, " The file holds a coherence image, not waveforms: open it with \"Open SEG2 file\".",
               " このファイルは波形ではなくコヒーレンス画像です: \"SEG2ファイルを開く\" で開いてください。");
}

// =============================================================================================
// Reading

int ReadSeg2(ByteSource& file, LoadTarget& target, int skip, FormatContext& ctx, Seg2Image* image)
{
    // Returns -1 after a message, 0 when no trace fits the target, else the number of traces read.
    // An image is accepted only when image is given and skip is 1.
    const int lang = ctx.language;
    if (skip < 1) {
        Refuse(ctx, Msg(lang, " The sample skip must be 1 or more.", " サンプルスキップは 1 以上にしてください。"));
        return -1;
    }
    const std::span<const uint8_t> bytes = WholeFile(file);
    uint32_t n = 0;
    if (!CheckFileDescriptor(bytes, ctx, n)) return -1;

    // Every trace that will be read is checked before anything is shown or filled.
    const uint32_t toRead = std::min<uint32_t>(n, static_cast<uint32_t>(target.Capacity()));
    std::vector<TraceBlock> traces(toRead);
    for (uint32_t j = 0; j < toRead; ++j)
        if (!CheckTrace(bytes, j, DataMode::ByCode, ctx, traces[j])) return -1;

    if (const std::optional<int> dimension = ImageMark(bytes, traces)) {
        if (!image || skip != 1) {
            Refuse(ctx, CoherenceImageRefusal(lang));
            return -1;
        }
        const TextWindow first = TraceStrings(bytes, traces[0]);
        *image = Seg2Image{};
        image->present = true;
        // Any dimension other than 2 is stored as 1.
        image->dimension = *dimension == 2 ? 2 : 1;
        // The SAMPLE_INTERVAL value times 1000, the inverse of the writer's x 0.001. A missing key
        // gives 0.
        image->frequencyStep = IntervalSeconds(first).value_or(0.0) * 1000.0;
        // A negative or missing shown count becomes 0.
        image->shown = std::max(0, first.IntAfter(kSeg2ImageShownKey).value_or(0));
        image->frequencyScale = ImageScale(first, kSeg2ImageFrequencyScaleKey);
        image->separationScale = ImageScale(first, kSeg2ImageSeparationScaleKey);
    }
    const bool isImage = image && image->present;
    if (n > toRead) Tell(ctx, TracesMessage(lang, kTotalTracesReadMsg, static_cast<int>(toRead)));
    // n is at least 1 here, so this path is taken only when the target has no capacity.
    if (toRead == 0) return 0;

    bool truncated = false;
    // All counts are worked out before the loop, so the truncation message is shown at most once.
    std::vector<int> stored(toRead);
    for (uint32_t j = 0; j < toRead; ++j)
        stored[j] = StoredSamples(traces[j].ns, skip, target.MaxSample(), target.RowLength(), truncated);
    if (truncated) Tell(ctx, SamplesMessage(lang, kSamplesTruncatedMsg));

    double noteLatitude = 0.0, noteLongitude = 0.0;
    const bool note = FileNote(bytes, noteLatitude, noteLongitude);

    ConversionCount cc;
    std::vector<int32_t> scratch;
    // Cleared by any trace whose receiver ends up non-zero. Trace 0 with no key defaults to 0, and
    // later traces default to j x 100.
    bool allReceiversZero = true;
    for (uint32_t j = 0; j < toRead; ++j) {
        const int k = static_cast<int>(j);
        const TraceBlock& t = traces[j];
        const TraceKeys keys = ScanTraceKeys(TraceStrings(bytes, t), skip);
        CTraceHeader& h = target.Header(k);
        // Numbers continue from the target's start, so appended traces follow the ones already
        // loaded.
        h.traceNumber = target.Start() + k;
        // With no usable key, trace j sits at j metres (j x 100 hundredths).
        h.receiverHundredths = keys.receiver.value_or(static_cast<int32_t>(j) * 100);
        h.sourceHundredths = keys.source;
        h.gain = keys.gain;
        h.component = keys.component;
        h.delayUs = keys.delayUs;
        h.intervalUs = keys.intervalUs;
        h.samples = stored[j];
        if (isImage) {
            // A row's separation as written, and the hundredths the image held for it.
            const std::optional<double> metres = TraceStrings(bytes, t).DoubleAfter("RECEIVER_LOCATION");
            const std::optional<int32_t> hundredths = metres ? SeparationHundredths(*metres) : std::nullopt;
            if (hundredths) h.receiverHundredths = *hundredths;
            image->separations.push_back(hundredths ? static_cast<float>(*metres) : h.receiverHundredths * 0.01f);
        }
        if (h.receiverHundredths != 0) allReceiversZero = false;

        std::span<float> row = target.Row(k);
        // A row with no stored samples is left as it was.
        if (stored[j] > 0) ConvertTrace(bytes, t, t.code, skip, stored[j], row, cc, scratch);

        CTraceHeaderEx& ex = target.HeaderEx(k);
        if (keys.latitude) ex.latitude = *keys.latitude;
        if (keys.longitude) ex.longitude = *keys.longitude;
        // A position from the file's NOTE overrides each trace's LATITUDE and LONGITUDE keys.
        if (note) {
            ex.latitude = static_cast<float>(noteLatitude);
            ex.longitude = static_cast<float>(noteLongitude);
        }
    }
    // Second pass: when every receiver is 0, trace k is renumbered to k metres. The extended copy
    // comes after that, so it sees the final header.
    for (uint32_t j = 0; j < toRead; ++j) {
        const int k = static_cast<int>(j);
        if (allReceiversZero) target.Header(k).receiverHundredths = k * 100;
        CopyBase(target.HeaderEx(k), target.Header(k));
    }
    // One combined warning covers every non-finite or unconvertible sample of the file.
    if (cc.Any()) Tell(ctx, ConversionWarning(lang, cc));
    return static_cast<int>(toRead);
}

// Fills headers only, without samples, into the spans from index start on. records is either empty
// or at least as long as headers. Returns -1 for a too-short records span, without a message.
int ReadSeg2Headers(ByteSource& file, std::span<CTraceHeader> headers, std::span<CTraceHeaderEx> records, int start,
                    int maxSample, FormatContext& ctx)
{
    const int lang = ctx.language;
    const int maxTraces = static_cast<int>(std::min<size_t>(headers.size(), std::numeric_limits<int>::max()));
    if (!records.empty() && records.size() < headers.size()) return -1;
    const std::span<const uint8_t> bytes = WholeFile(file);
    uint32_t n = 0;
    if (!CheckFileDescriptor(bytes, ctx, n)) return -1;
    // Room counts the header slots after start; traces beyond it are not checked or filled.
    const int room = std::max(0, maxTraces - std::max(start, 0));
    const uint32_t toRead = std::min<uint32_t>(n, static_cast<uint32_t>(room));
    std::vector<TraceBlock> traces(toRead);
    for (uint32_t j = 0; j < toRead; ++j)
        if (!CheckTrace(bytes, j, DataMode::ByCode, ctx, traces[j])) return -1;
    // The message compares n with the whole span, not with the room after start.
    if (n > static_cast<uint32_t>(maxTraces)) Tell(ctx, TracesMessage(lang, kTracesMaxHeadersMsg, maxTraces));

    double noteLatitude = 0.0, noteLongitude = 0.0;
    const bool note = FileNote(bytes, noteLatitude, noteLongitude);
    bool allReceiversZero = true;
    for (uint32_t j = 0; j < toRead; ++j) {
        const size_t i = static_cast<size_t>(start) + j;
        const TraceBlock& t = traces[j];
        const TextWindow w = TraceStrings(bytes, t);
        // The count is capped at maxSample, and the next line shows one message for each trace
        // that goes over.
        int count = static_cast<int>(std::min<uint64_t>(t.ns, static_cast<uint64_t>(std::max(maxSample, 0))));
        if (t.ns > static_cast<uint64_t>(std::max(maxSample, 0))) Tell(ctx, SamplesMessage(lang, kSamplesMaxMsg, maxSample));
        CTraceHeader& h = headers[i];
        // The trace number is the absolute index in the span.
        h.traceNumber = static_cast<int32_t>(i);
        h.receiverHundredths = PositionWord(w.DoubleAfter("RECEIVER_LOCATION")).value_or(static_cast<int32_t>(j) * 100);
        h.sourceHundredths = PositionWord(w.DoubleAfter("SOURCE_LOCATION")).value_or(0);
        // Gain and delay are not read. For the component, only RECEIVER_COMPONENT is consulted and
        // its value is used as read, unlike ScanTraceKeys.
        h.gain = 0;
        h.component = w.IntAfter("RECEIVER_COMPONENT").value_or(1);
        h.delayUs = 0.0f;
        h.intervalUs = static_cast<float>(IntervalSeconds(w).value_or(0.0) * 1e6);
        h.samples = count;
        if (h.receiverHundredths != 0) allReceiversZero = false;
        if (!records.empty()) {
            CTraceHeaderEx& ex = records[i];
            if (const auto v = AsFloat(w.DoubleAfter("LATITUDE"))) ex.latitude = *v;
            if (const auto v = AsFloat(w.DoubleAfter("LONGITUDE"))) ex.longitude = *v;
            if (note) {
                ex.latitude = static_cast<float>(noteLatitude);
                ex.longitude = static_cast<float>(noteLongitude);
            }
        }
    }
    // Same renumbering rule as ReadSeg2: all zero becomes j metres. The extended records get their
    // base part only afterwards.
    for (uint32_t j = 0; j < toRead; ++j) {
        const size_t i = static_cast<size_t>(start) + j;
        if (allReceiversZero) headers[i].receiverHundredths = static_cast<int32_t>(j) * 100;
        if (!records.empty()) CopyBase(records[i], headers[i]);
    }
    return static_cast<int>(toRead);
}

// Reads a position at fixed offsets from the first "NOTE" in the text. Each pair has a hemisphere
// letter, then degrees, minutes 4 characters on and seconds 8 characters on. A second pair at 54
// and 73 wins when both of its halves scan; otherwise the first pair is used, and it must scan for
// true.
bool ParseSeg2Note(std::string_view text, double& latitude, double& longitude)
{
    const size_t at = text.find("NOTE");
    if (at == std::string_view::npos) return false;
    // Reads past the text's end give '\0' or an empty view, so short text just fails to scan.
    auto charAt = [&](size_t offset) -> char {
        const size_t i = at + offset;
        return i < text.size() ? text[i] : '\0';
    };
    auto from = [&](size_t offset) -> std::string_view {
        const size_t i = at + offset;
        return i < text.size() ? text.substr(i) : std::string_view();
    };
    // One position at the given offsets (letter, degrees, minutes, seconds); nullopt unless the
    // letter is one of the two and all three numbers scan.
    auto angle = [&](size_t letter, char positive, char negative, size_t degrees) -> std::optional<double> {
        const char c = charAt(letter);
        if (c != positive && c != negative) return std::nullopt;
        const auto d = ScanIntPrefix(from(degrees));
        const auto m = ScanIntPrefix(from(degrees + 4));
        const auto s = ScanDoublePrefix(from(degrees + 8));
        if (!d || !m || !s) return std::nullopt;
        // Degrees 35, minutes 30 and seconds 36 give 35 + 0.5 + 0.01 = 35.51. The negative letter
        // (S or W) flips the sign.
        const double value = *d + *m / 60.0 + *s / 3600.0;
        if (!std::isfinite(value)) return std::nullopt;
        return c == negative ? -value : value;
    };
    const auto lat1 = angle(5, 'N', 'S', 7);
    const auto lon1 = angle(24, 'E', 'W', 26);
    if (!lat1 || !lon1) return false;
    const auto lat2 = angle(54, 'N', 'S', 56);
    const auto lon2 = angle(73, 'E', 'W', 75);
    if (lat2 && lon2) {
        latitude = *lat2;
        longitude = *lon2;
    } else {
        latitude = *lat1;
        longitude = *lon1;
    }
    return true;
}

// Each 10-byte group holds a 16-bit word of four 4-bit shifts, then four int16 mantissas; sample s
// of the group uses nibble s. The value is (m, plus 1 when negative) x 2^e, so m = -3 with e = 2
// gives -8, and m = 5 with e = 3 gives 40. Exactly samples.size() values are written.
void Unpack20BitSamples(std::span<const uint8_t> packed, std::span<int32_t> samples)
{
    const size_t n = samples.size();
    // Only groups whose four samples are wanted and whose ten bytes all exist.
    const size_t wholeGroups = std::min(n / 4, packed.size() / 10);
    // Whole groups that are all there: no bounds to test per byte.
    for (size_t g = 0; g < wholeGroups; ++g) {
        const uint8_t* p = packed.data() + g * 10;
        const unsigned shifts = static_cast<unsigned>(p[0] | (p[1] << 8));
        for (size_t s = 0; s < 4; ++s) {
            const int m = static_cast<int16_t>(static_cast<uint16_t>(p[2 + 2 * s] | (p[3 + 2 * s] << 8)));
            const int e = static_cast<int>((shifts >> (4 * s)) & 0xF);
            // The largest shift is 15, so 32767 x 32768 still fits in an int.
            samples[g * 4 + s] = (m + (m < 0 ? 1 : 0)) * (1 << e);
        }
    }
    // The rest: bytes beyond the packed data read as zero.
    for (size_t i = wholeGroups * 4; i < n; ++i) {
        const size_t g = i / 4, s = i % 4;
        const uint64_t base = static_cast<uint64_t>(g) * 10;
        const unsigned shifts = static_cast<unsigned>(ByteOrZero(packed, base) | (ByteOrZero(packed, base + 1) << 8));
        const int m = static_cast<int16_t>(
            static_cast<uint16_t>(ByteOrZero(packed, base + 2 + 2 * s) | (ByteOrZero(packed, base + 3 + 2 * s) << 8)));
        const int e = static_cast<int>((shifts >> (4 * s)) & 0xF);
        samples[i] = (m + (m < 0 ? 1 : 0)) * (1 << e);
    }
}

// Sizes every trace as 32-bit integers. It refuses image files and traces whose code is 1, 3, 4 or
// 5; code 2 and unknown codes are read. It fills out.samples and out.intervalMs from the last
// trace.
int ReadSeg2FloatData(ByteSource& file, LoadTarget& target, FormatContext& ctx, Seg2OpenResult& out)
{
    const int lang = ctx.language;
    const std::span<const uint8_t> bytes = WholeFile(file);
    uint32_t n = 0;
    if (!CheckFileDescriptor(bytes, ctx, n)) return -1;
    const uint32_t toRead = std::min<uint32_t>(n, static_cast<uint32_t>(target.Capacity()));
    std::vector<TraceBlock> traces(toRead);
    for (uint32_t j = 0; j < toRead; ++j)
        if (!CheckTrace(bytes, j, DataMode::Int32, ctx, traces[j])) return -1;
    if (ImageMark(bytes, traces)) {
        Refuse(ctx, CoherenceImageRefusal(lang));
        return -1;
    }
    // The samples are read as 32-bit integers: a trace that declares any other known kind is refused.
    if (!RefuseOtherSamples(ctx, traces, {1, 3, 4, 5}, 2)) return -1;
    if (n > toRead) Tell(ctx, TracesMessage(lang, kTotalTracesReadMsg, static_cast<int>(toRead)));
    if (toRead == 0) return 0;
    bool truncated = false;
    std::vector<int> stored(toRead);
    for (uint32_t j = 0; j < toRead; ++j)
        stored[j] = StoredSamples(traces[j].ns, 1, target.MaxSample(), target.RowLength(), truncated);
    if (truncated) Tell(ctx, SamplesMessage(lang, kSamplesTruncatedMsg));

    // The interval stands at a fixed place of the strings (offset 290, else 293, from P + 48).
    auto fixedInterval = [&](uint64_t at) -> double {
        // Up to 10 bytes at a fixed file offset are scanned. Text that is missing, unparsable or
        // outside 0 to 1000 s gives 0.
        if (at >= bytes.size()) return 0.0;
        const TextWindow w(bytes.subspan(at, std::min<uint64_t>(10, bytes.size() - at)));
        const auto v = ScanDoublePrefix(w.Text());
        return v && *v >= 0.0 && *v <= 1000.0 ? *v : 0.0;
    };
    double seconds = 0.0;
    for (uint32_t j = 0; j < toRead; ++j) {
        const int k = static_cast<int>(j);
        const TraceBlock& t = traces[j];
        seconds = fixedInterval(t.pointer + 48 + 290);
        // Below 1e-9 s counts as absent, so a 0 at the first place tries the second.
        if (seconds < 1e-9) seconds = fixedInterval(t.pointer + 48 + 293);
        std::span<float> row = target.Row(k);
        const uint8_t* src = bytes.data() + t.dataStart;
        // Each integer is scaled by -0.001 in double and then narrowed, so 2500 becomes -2.5.
        for (int s = 0; s < stored[j]; ++s) row[s] = static_cast<float>(LoadLittle<int32_t>(src + 4 * static_cast<size_t>(s)) * -0.001);
        CTraceHeader& h = target.Header(k);
        // Fixed header values: trace number 1, gain 1, and receiver k + 1 metres.
        h.traceNumber = 1;
        h.receiverHundredths = (k + 1) * 100;
        h.sourceHundredths = 0;
        h.gain = 1;
        h.component = 1;
        h.delayUs = 0.0f;
        h.intervalUs = static_cast<float>(seconds * 1e6);
        h.samples = stored[j];
        CopyBase(target.HeaderEx(k), h);
    }
    // toRead is at least 1 here. The last trace's count and interval stand for the whole file.
    out.samples = stored[toRead - 1];
    out.intervalMs = static_cast<float>(seconds * 1000.0);
    return static_cast<int>(toRead);
}

// Unpacks every trace as 20-bit groups and builds a text log of the raw descriptors. The log is
// written to kSeg2Log on each exit after the first check, whether the file is read or refused.
// Receivers, sources and components go to out in metres and are also set in the headers.
int ReadSeg2Packed20(ByteSource& file, LoadTarget& target, FormatContext& ctx, Seg2OpenResult& out)
{
    const int lang = ctx.language;
    const std::span<const uint8_t> bytes = WholeFile(file);
    std::string log;
    // The descriptor as 32 16-bit words (the first 64 bytes), as the diagnostic always showed it.
    for (int i = 0; i < 32; ++i)
        log += FormatC("%d %d \n", i,
                       static_cast<int16_t>(static_cast<uint16_t>(ByteOrZero(bytes, 2 * i) | (ByteOrZero(bytes, 2 * i + 1) << 8))));
    uint32_t n = 0;
    // A file refused here logs only the first 64 bytes as words; ByteOrZero keeps short files
    // readable.
    if (!CheckFileDescriptor(bytes, ctx, n)) {
        ctx.log.Rewrite(kSeg2Log, log);
        return -1;
    }
    // Every pointer is logged, including traces beyond capacity; the table was proven to lie
    // inside the file.
    for (uint32_t j = 0; j < n; ++j) log += FormatC("%u\n", U32(bytes, 32 + 4ull * j));

    const uint32_t capacity = static_cast<uint32_t>(target.Capacity());
    const uint32_t maxTraces = static_cast<uint32_t>(target.MaxTraces());
    const uint32_t toRead = std::min(n, capacity);
    std::vector<TraceBlock> traces(toRead);
    // Files of the 20-bit instrument may carry any format byte, but packed samples never run
    // into the descriptor of the trace after them: a trace whose ns x 5 / 2 bytes would holds
    // narrower samples (a 16-bit file), which unpacked would take the next descriptor for data.
    std::vector<uint64_t> pointers(n);
    for (uint32_t j = 0; j < n; ++j) pointers[j] = U32(bytes, 32 + 4ull * j);
    std::sort(pointers.begin(), pointers.end());
    for (uint32_t j = 0; j < toRead; ++j) {
        if (!CheckTrace(bytes, j, DataMode::Packed20, ctx, traces[j])) {
            ctx.log.Rewrite(kSeg2Log, log);
            return -1;
        }
        const TraceBlock& t = traces[j];
        // upper_bound skips pointers equal to this one and gives the nearest later descriptor. A
        // 16-bit trace of 1000 samples stores 2000 bytes but would need 2500 as packed data, so a
        // next descriptor 2000 bytes on is crossed and the file is refused.
        const auto next = std::upper_bound(pointers.begin(), pointers.end(), t.pointer);
        if (next != pointers.end() && t.dataStart < *next && t.dataStart + t.dataBytes > *next) {
            ctx.log.Rewrite(kSeg2Log, log);
            Refuse(ctx, FormatC(Msg(lang,
                                    " Trace %llu of the file does not hold 20-bit packed samples (data format code %d):"
                                    " its %u samples, unpacked as 20-bit data, would run into the next trace. Open it"
                                    " with \"Open SEG2 file\".",
                                    " このファイルのトレース %llu は 20 ビットの圧縮データではありません (データ形式コード"
                                    " %d): %u 個のサンプルを 20 ビットで読むと次のトレースにかかります。\"SEG2ファイルを"
                                    "開く\" で開いてください。")
                                    .c_str(),
                                static_cast<unsigned long long>(j + 1), t.code, t.ns));
            return -1;
        }
    }
    if (ImageMark(bytes, traces)) {
        ctx.log.Rewrite(kSeg2Log, log);
        Refuse(ctx, CoherenceImageRefusal(lang));
        return -1;
    }
    // Whatever its format byte says, a trace is unpacked as 20-bit data, unless the byte
    // declares 32- or 64-bit samples: those are not packed.
    if (!RefuseOtherSamples(ctx, traces, {2, 4, 5}, 3)) {
        ctx.log.Rewrite(kSeg2Log, log);
        return -1;
    }
    if (n > maxTraces) Tell(ctx, TracesMessage(lang, kTracesMaxPacked20Msg, static_cast<int>(maxTraces)));
    // Appending is reported when the loaded traces plus this file would pass the trace limit.
    if (target.Start() > 0 && static_cast<uint64_t>(n) + target.Start() > maxTraces)
        Tell(ctx, TracesMessage(lang, kTotalTracesSetMsg, static_cast<int>(maxTraces)));
    if (toRead == 0) {
        ctx.log.Rewrite(kSeg2Log, log);
        return 0;
    }

    bool truncated = false;
    std::vector<int> stored(toRead);
    for (uint32_t j = 0; j < toRead; ++j)
        stored[j] = StoredSamples(traces[j].ns, 1, target.MaxSample(), target.RowLength(), truncated);
    // Unlike ReadSeg2, the message names the sample limit.
    if (truncated) Tell(ctx, SamplesMessage(lang, kSamplesMaxMsg, target.MaxSample()));

    // Defaults for every read trace: receiver 0, source 0, component 1.
    out.receivers.assign(toRead, 0.0f);
    out.sources.assign(toRead, 0.0f);
    out.components.assign(toRead, 1);
    std::vector<int32_t> scratch;
    ConversionCount unused;  // integer samples are always finite
    double seconds = 0.0;
    for (uint32_t j = 0; j < toRead; ++j) {
        const TraceBlock& t = traces[j];
        // Descriptor words at offsets 0, 2, 4, 8 and 12, then bytes 13 to 44 read through
        // ByteOrZero.
        log += FormatC(" %d %d \n", 0, U16(bytes, t.pointer));
        log += FormatC(" %d %d \n", 2, U16(bytes, t.pointer + 2));
        log += FormatC(" %d %u \n", 4, U32(bytes, t.pointer + 4));
        log += FormatC(" %d %u \n", 8, t.ns);
        log += FormatC(" %d %d \n", 12, t.code);
        for (uint64_t b = 13; b <= 44; ++b) log += FormatC(" %d ", ByteOrZero(bytes, t.pointer + b));
        log += "\n";
        const TextWindow w = TraceStrings(bytes, t);
        // Each trace overwrites seconds, so the last trace's interval is the one returned.
        seconds = IntervalSeconds(w).value_or(0.0);
        const auto receiver = AsFloat(w.DoubleAfter("RECEIVER_LOCATION"));
        const size_t at = w.Find("RECEIVER_LOCATION");
        // Up to 40 characters of the string block from the receiver key on, or an empty line.
        log += FormatC("%s \n", at == std::string::npos ? "" : std::string(w.From(at).substr(0, 40)).c_str());
        // Unlike the header readers, receivers here are in metres, and the default is the index j.
        out.receivers[j] = receiver.value_or(static_cast<float>(j));
        log += FormatC("%u %f \n", j, static_cast<double>(out.receivers[j]));
        out.sources[j] = AsFloat(w.DoubleAfter("SOURCE_LOCATION")).value_or(0.0f);
        out.components[j] = w.IntAfter("RECEIVER_COMPONENT").value_or(1);
        log += FormatC("offset %llu %u\n", static_cast<unsigned long long>(t.pointer), t.blockSize);
        std::span<float> row = target.Row(static_cast<int>(j));
        // Code 3 is forced, whatever the format byte, and every sample is kept.
        if (stored[j] > 0) ConvertTrace(bytes, t, 3, 1, stored[j], row, unused, scratch);
    }
    if (std::all_of(out.receivers.begin(), out.receivers.end(), [](float r) { return r == 0.0f; }))
        for (uint32_t j = 0; j < toRead; ++j) out.receivers[j] = static_cast<float>(j);

    out.samples = stored[toRead - 1];
    out.intervalMs = static_cast<float>(seconds * 1000.0);
    for (uint32_t j = 0; j < toRead; ++j) {
        const int k = static_cast<int>(j);
        CTraceHeader& h = target.Header(k);
        h.traceNumber = 1;
        // Metres become header hundredths; a value MetresToHundredths rejects becomes 0.
        h.receiverHundredths = MetresToHundredths(out.receivers[j]).value_or(0);
        h.sourceHundredths = MetresToHundredths(out.sources[j]).value_or(0);
        h.gain = 1;
        h.component = out.components[j];
        h.delayUs = 0.0f;
        // Every header gets the same interval, taken from the last trace.
        h.intervalUs = static_cast<float>(out.intervalMs * 1000.0);
        h.samples = stored[j];
        CopyBase(target.HeaderEx(k), h);
    }
    ctx.log.Rewrite(kSeg2Log, log);
    return static_cast<int>(toRead);
}

// =============================================================================================
// Writing

namespace {

// Both string blocks are at least 512 bytes. kInt32Scale multiplies each sample after division by
// scale when code 2 is written.
constexpr uint32_t kFileStringBlock = 512;
constexpr uint32_t kTraceBlock = 512;
constexpr double kInt32Scale = 1925431424.0;

// Little-endian stores; the caller makes sure the vector has room at at.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A string list: [uint16 distance to the next entry][text][NUL] per entry, then a 0 distance.
std::vector<uint8_t> StringList(const std::vector<std::string>& strings)
{
    // Each distance counts its own two bytes, the text and the NUL, so "NOTE" gives 7. The list
    // ends with a zero distance, so its size is the sum of the distances plus 2.
    std::vector<uint8_t> list;
    for (const std::string& s : strings) {
        const size_t distance = 2 + s.size() + 1;
        list.push_back(static_cast<uint8_t>(distance));
        list.push_back(static_cast<uint8_t>(distance >> 8));
        list.insert(list.end(), s.begin(), s.end());
        list.push_back(0);
    }
    list.push_back(0);
    list.push_back(0);
    return list;
}

}  // namespace

// Builds one trace's key strings in a fixed order. Date and time come from facts when it is
// recorded, else fixed defaults. Facts add a plain DELAY after *DELAY, and recorded facts add
// STACK. A record adds its position, an image adds its keys, and NOTE always comes last.
std::vector<std::string> Seg2TraceStrings(const CTraceHeader& h, const CTraceHeaderEx* record,
                                          const Seg2RecordFacts* facts, const Seg2Image* image, int row)
{
    // Two digits per field, whatever a bad calendar value holds, so the strings keep their length.
    auto two = [](int v) { return std::clamp(v, 0, 99); };
    const bool recorded = facts && facts->recorded;
    // The year is clamped to 0 to 9999, so the date keeps its 10 characters.
    const std::string date = recorded ? FormatC("ACQUISITION_DATE %02d/%02d/%04d", two(facts->time.day), two(facts->time.month),
                                             std::clamp(facts->time.year, 0, 9999))
                                   : std::string("ACQUISITION_DATE 01/01/2001");
    const std::string time = recorded ? FormatC("ACQUISITION_TIME %02d:%02d:%02d", two(facts->time.hour),
                                             two(facts->time.minute), two(facts->time.second))
                                   : std::string("ACQUISITION_TIME 00:00:00");
    std::vector<std::string> s = {
        date,
        time,
        "CLIENT ZAV_CORPORATION",
        "COMPANY ZAV_CORPORATION",
        FormatC("*DELAY %f", static_cast<double>(h.delayUs) * 1e-6),
        "GENERAL_CONSTANT 1",
        "INSTRUMENT VELKARINE",
        "JOB_ID 1",
        "OBSERVER ZAV_CORPORATION",
        "PROCESSING_DATE 01/01/2001",
        "PROCESSING_TIME 00:00:00",
        image ? ImageRowLocation(h, *image, row) : FormatC("RECEIVER_LOCATION %f", h.receiverHundredths * 0.01),
        // An image's step exactly: its header word is cut to whole thousandths of a hertz.
        image ? FormatC("SAMPLE_INTERVAL %.14f", image->frequencyStep * 0.001)
              : FormatC("SAMPLE_INTERVAL %.8f", static_cast<double>(h.intervalUs) * 0.001 * 0.001),
        FormatC("SOURCE_LOCATION %f", h.sourceHundredths * 0.01),
        "TRACE_SORT COMMON_SOURCE",
        FormatC("TRACE_TYPE %d", h.component),
        "*UNITS METERS",
    };
    // Inserted right after *DELAY, with the same value in seconds.
    if (facts) {
        const auto at = std::find_if(s.begin(), s.end(), [](const std::string& k) { return k.rfind("*DELAY", 0) == 0; });
        s.insert(at + 1, FormatC("DELAY %f", static_cast<double>(h.delayUs) * 1e-6));
    }
    if (recorded) {
        // Among the keys in their order: after SOURCE_LOCATION.
        const auto at = std::find_if(s.begin(), s.end(), [](const std::string& k) { return k.rfind("TRACE_SORT", 0) == 0; });
        // The stack is written as at least 1.
        s.insert(at, FormatC("STACK %d", std::max(facts->stack, 1)));
    }
    // A latitude or longitude of -1000 or below is left out.
    if (record && record->latitude > -1000.0f) s.push_back(FormatC("LATITUDE %f", static_cast<double>(record->latitude)));
    if (record && record->longitude > -1000.0f)
        s.push_back(FormatC("LONGITUDE %f ", static_cast<double>(record->longitude)));
    // The image keys that ImageMark, kSeg2ImageShownKey and ImageScale read back. A scale is
    // written only when it is positive and finite, which is also the only case ImageScale keeps.
    if (image) {
        s.push_back(FormatC("%s %d", kSeg2ImageKey, image->dimension));
        s.push_back(FormatC("%s %d", kSeg2ImageShownKey, image->shown));
        if (image->frequencyScale > 0.0f && std::isfinite(image->frequencyScale))
            s.push_back(FormatC("%s %.9g", kSeg2ImageFrequencyScaleKey, static_cast<double>(image->frequencyScale)));
        if (image->separationScale > 0.0f && std::isfinite(image->separationScale))
            s.push_back(FormatC("%s %.9g", kSeg2ImageSeparationScaleKey, static_cast<double>(image->separationScale)));
    }
    s.push_back("NOTE");
    return s;
}

// Checks every argument first and returns Failed with a reason before any byte is written. The
// first pass builds each trace's strings, block size, sample count and pointer; the second writes
// the head, then each block in order. Integer conversions of code 2 are counted in
// status.conversions.
WriteStatus WriteSeg2(ByteSink& sink, const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int count,
                      int formatCode, float scale, std::span<const CTraceHeaderEx> records, const Seg2RecordFacts* facts,
                      const Seg2Image* image)
{
    if (count < 1) return WriteStatus::Failed("there are no traces to save");
    if (count > kSeg2MaxWriteTraces)
        return WriteStatus::Failed(FormatC("SEG-2 holds at most %d traces; the record has %d", kSeg2MaxWriteTraces, count));
    if (formatCode != 2 && formatCode != 4)
        return WriteStatus::Failed(FormatC("the SEG-2 writer has no data format code %d", formatCode));
    if (image && formatCode != 4) return WriteStatus::Failed("a coherence image is written as float samples only");
    if (headers.size() < static_cast<size_t>(count)) return WriteStatus::Failed("fewer headers than traces");
    if (!records.empty() && records.size() < static_cast<size_t>(count))
        return WriteStatus::Failed("fewer extended headers than traces");
    // The rows must cover indexes 0 to count - 1.
    if (rows.Empty() || rows.RowLow() > 0 || rows.RowHigh() < count - 1)
        return WriteStatus::Failed("fewer sample rows than traces");

    const size_t n = static_cast<size_t>(count);
    const uint64_t cols = rows.Cols();
    // Per trace: its strings, block size and sample count; then the pointers.
    std::vector<std::vector<uint8_t>> lists(n);
    std::vector<uint32_t> blockSize(n), ns(n);
    std::vector<uint64_t> pointer(n);
    // The first trace follows the 32-byte descriptor, the pointer table and the 512-byte file
    // string block.
    uint64_t at = 32 + 4 * n + kFileStringBlock;
    for (size_t i = 0; i < n; ++i) {
        lists[i] = StringList(
            Seg2TraceStrings(headers[i], records.empty() ? nullptr : &records[i], facts, image, static_cast<int>(i)));
        // A list too long for the usual block grows the block to the next multiple of 4.
        const uint64_t needed = (32 + lists[i].size() + 3) / 4 * 4;
        if (needed > 65532) return WriteStatus::Failed("a trace's strings do not fit a SEG-2 block");
        blockSize[i] = static_cast<uint32_t>(std::max<uint64_t>(kTraceBlock, needed));
        // Samples beyond the matrix's columns, or negative counts, are clamped, so a trace writes
        // between 0 and cols samples.
        ns[i] = static_cast<uint32_t>(std::clamp<int64_t>(headers[i].samples, 0, static_cast<int64_t>(cols)));
        pointer[i] = at;
        // The test comes before the add, so each trace's own pointer fits in 32 bits.
        if (at > std::numeric_limits<uint32_t>::max())
            return WriteStatus::Failed("the record is too large for a SEG-2 file (pointers beyond 4 GB)");
        // Both written codes take 4 bytes a sample.
        at += blockSize[i] + 4ull * ns[i];
    }

    // File descriptor, pointer table and the file string block (one entry "NOTE").
    std::vector<uint8_t> head(32 + 4 * n + kFileStringBlock, 0);
    Put16(head, 0, kSeg2FileId);
    Put16(head, 2, 1);
    Put16(head, 4, static_cast<uint16_t>(4 * n));
    Put16(head, 6, static_cast<uint16_t>(n));
    head[8] = 1;     // string terminator size
    head[9] = 0;     // string terminator
    head[10] = 0;
    head[11] = 1;    // line terminator size
    head[12] = 0x0A; // line terminator
    for (size_t i = 0; i < n; ++i) Put32(head, 32 + 4 * i, static_cast<uint32_t>(pointer[i]));
    // The 9-byte list sits at the start of the 512-byte file string block.
    const std::vector<uint8_t> fileList = StringList({"NOTE"});
    std::copy(fileList.begin(), fileList.end(), head.begin() + static_cast<std::ptrdiff_t>(32 + 4 * n));
    if (!sink.WriteBytes(head.data(), head.size())) return WriteStatus::Failed("cannot write the file");

    WriteStatus status = WriteStatus::Ok();
    std::vector<uint8_t> block;
    for (size_t i = 0; i < n; ++i) {
        // Zero-filled, so descriptor bytes 13 to 31 and the padding after the list stay 0.
        block.assign(blockSize[i] + 4ull * ns[i], 0);
        Put16(block, 0, kSeg2TraceId);
        Put16(block, 2, static_cast<uint16_t>(blockSize[i]));
        Put32(block, 4, 4 * ns[i]);
        Put32(block, 8, ns[i]);
        block[12] = static_cast<uint8_t>(formatCode);
        std::copy(lists[i].begin(), lists[i].end(), block.begin() + 32);
        const std::span<const float> row = rows.Row(static_cast<int>(i));
        uint8_t* data = block.data() + blockSize[i];
        // Code 4 stores the float's bits little-endian whatever the host's order, keeping
        // non-finite values as they are.
        if (formatCode == 4) {
            for (uint32_t k = 0; k < ns[i]; ++k) {
                const uint32_t bits = std::bit_cast<uint32_t>(row[k]);
                for (int b = 0; b < 4; ++b) data[4 * k + b] = static_cast<uint8_t>(bits >> (8 * b));
            }
        } else {
            // A scale that is not above 0, NaN included, writes every sample as 0.
            const bool zeros = !(scale > 0.0f);
            for (uint32_t k = 0; k < ns[i]; ++k) {
                // Sample divided by scale, times kInt32Scale, through NearestInt32Checked, whose
                // counts go into status.conversions. The cast to uint32_t keeps the
                // two's-complement bits.
                const double v = zeros ? 0.0 : static_cast<double>(row[k]) / static_cast<double>(scale) * kInt32Scale;
                const uint32_t bits = static_cast<uint32_t>(NearestInt32Checked(v, status.conversions));
                for (int b = 0; b < 4; ++b) data[4 * k + b] = static_cast<uint8_t>(bits >> (8 * b));
            }
        }
        // A failed write stops at once; the sink's overall state is checked once more after the
        // last block.
        if (!sink.WriteBytes(block.data(), block.size())) return WriteStatus::Failed("cannot write the file");
    }
    if (!sink.Ok()) return WriteStatus::Failed("cannot write the file");
    return status;
}

WriteStatus WriteSeg2File(const std::string& path, const Matrix2D<float>& rows, std::span<const CTraceHeader> headers,
                          int count, int formatCode, float scale, const Seg2RecordFacts* facts, const Seg2Image* image)
{
    // The data goes through an AtomicFileWriter; only a successful Commit puts the file at path.
    AtomicFileWriter out(path);
    if (out.Failed()) return WriteStatus::Failed(out);
    ByteSink sink(out);
    // No extended records are passed, so the strings carry no LATITUDE or LONGITUDE.
    WriteStatus status = WriteSeg2(sink, rows, headers, count, formatCode, scale, {}, facts, image);
    // On failure the writer's own error is preferred to the status of WriteSeg2.
    if (!status) return out.Failed() ? WriteStatus::Failed(out) : status;  // the temporary file goes with `out`
    if (!sink.Ok() || out.Failed()) return WriteStatus::Failed(out);
    if (!out.Commit()) return WriteStatus::Failed(out);
    return status;
}

WriteStatus WriteSeg2AsFloat(ByteSink& sink, const Matrix2D<float>& rows, std::span<const CTraceHeader> headers,
                             int count, int formatCode, float scale)
{
    // Passes the format code through, with no records, facts or image.
    return WriteSeg2(sink, rows, headers, count, formatCode, scale, {});
}

// =============================================================================================
// The dialog holder

namespace {

std::unique_ptr<LoadTarget> TargetFor(const WaveformStore& store, int start)
{
    // The target starts at start and has room for the store's remaining traces.
    return std::make_unique<LoadTarget>(start, store.MaxTraces() - start, store.RowLength(), store.MaxSample());
}

// "Open data file" when traces are loaded: nullopt when closed without OK, else the start.
std::optional<int> AskNewOrAppend(UiHost& ui, int language, int loadedCount)
{
    // With nothing loaded, no dialog is shown and the record starts at 0. A dialog value of 1
    // appends after the loaded traces.
    if (loadedCount <= 0) return 0;
    COpenDataFileDlg dlg;
    dlg.value = 0;
    DialogRequest request = dlg.Request(language);
    if (!ui.RunDialog(request)) return std::nullopt;
    return dlg.value == 1 ? loadedCount : 0;
}

std::optional<ByteSource> OpenForReading(UiHost& ui, int language, const std::string& path)
{
    ByteSource file = ByteSource::FromFile(path);
    if (!file.Ok()) {
        // The path is shown under the message so the user sees which file failed.
        ui.Message(Msg(language, "Cannot open the file") + "\n\n" + path, MsgButtons::Ok, MsgIcon::Error);
        return std::nullopt;
    }
    return file;
}

FileRequest AllFilesRequest(const char* description)
{
    FileRequest request;
    request.initialName = "*.*";
    request.filters = {{description, "*.*"}};
    return request;
}

}  // namespace

// Choose a file, open it, ask new or append, then read with skip 1 and image output. result keeps
// its defaults, with only path set, on any cancel, open failure, refusal or zero traces.
// loadedCount is capped at MaxTraces, so the start never passes the store's limit.
Seg2OpenResult CSeg2FileDlg::OpenSeg2Dialog(UiHost& ui, int language, const WaveformStore& store, int loadedCount)
{
    Seg2OpenResult result;
    FileRequest request;
    request.initialName = "*.dat";
    request.filters = {{"Seg2 file(*.dat)", "*.dat"}, {"Seg2 file(*.sg2)", "*.sg2"}, {"All files(*.*)", "*.*"}};
    const std::optional<std::string> path = ui.OpenFile(request);
    if (!path) return result;
    result.path = *path;
    std::optional<ByteSource> file = OpenForReading(ui, language, *path);
    if (!file) return result;
    const std::optional<int> start = AskNewOrAppend(ui, language, std::min(loadedCount, store.MaxTraces()));
    if (!start) return result;

    std::unique_ptr<LoadTarget> target = TargetFor(store, *start);
    // Reading through this road keeps no log.
    NullLogSink log;
    FormatContext ctx{ui, language, log};
    const int read = ReadSeg2(*file, *target, 1, ctx, &result.image);
    if (read <= 0) return result;
    result.outcome = *start > 0 ? OpenOutcome::Appended : OpenOutcome::NewRecord;
    result.start = *start;
    result.tracesRead = read;
    result.traceCount = *start + read;
    // The first read row stands for the record's sample count and interval in milliseconds.
    result.samples = target->HeaderAt(0).samples;
    result.intervalMs = target->HeaderAt(0).intervalUs * 0.001f;
    result.target = std::move(target);
    return result;
}

// This road always makes a new record at 0. ReadSeg2FloatData fills samples and intervalMs
// straight into result.
Seg2OpenResult CSeg2FileDlg::OpenSeg2FloatDialog(UiHost& ui, int language, const WaveformStore& store)
{
    Seg2OpenResult result;
    const std::optional<std::string> path = ui.OpenFile(AllFilesRequest("Seg2 file(*.*)"));
    if (!path) return result;
    result.path = *path;
    std::optional<ByteSource> file = OpenForReading(ui, language, *path);
    if (!file) return result;
    std::unique_ptr<LoadTarget> target = TargetFor(store, 0);
    NullLogSink log;
    FormatContext ctx{ui, language, log};
    const int read = ReadSeg2FloatData(*file, *target, ctx, result);
    if (read <= 0) return result;
    result.outcome = OpenOutcome::NewRecord;
    result.tracesRead = read;
    result.traceCount = read;
    result.target = std::move(target);
    return result;
}

SaveOutcome CSeg2FileDlg::SaveSeg2Dialog(UiHost& ui, int language, const Matrix2D<float>& rows,
                                         std::span<const CTraceHeader> headers, int count, const Seg2Image* image)
{
    FileRequest request;
    request.initialName = "*.dat";
    request.filters = {{"Seg2 file(*.dat)", "*.dat"}, {"Seg2 file(*.sg2)", "*.sg2"}, {"All files(*.*)", "*.*"}};
    request.overwritePrompt = false;  // the question below is the command's own
    std::optional<std::string> chosen = ui.SaveFile(request);
    if (!chosen) return SaveOutcome::Cancelled;
    std::string path = *chosen;
    // Any of the four extensions anywhere in the path counts, so "a.dat.bak" is not given another
    // ".dat".
    const bool named = path.find(".dat") != std::string::npos || path.find(".sg2") != std::string::npos ||
                       path.find(".DAT") != std::string::npos || path.find(".SG2") != std::string::npos;
    if (!named) path += ".dat";
    // Asks only when the final path, with the added extension, already exists.
    if (::access(path.c_str(), F_OK) == 0) {
        if (ui.AskBeforeReplacing(Msg(language, "Are you sure you want to over write?", "上書きしてもよろしいですか?"),
                                  MsgButtons::OkCancel) != MsgResult::Ok)
            return SaveOutcome::Cancelled;
    }
    // Always float samples (code 4) with scale 1 and no recording facts.
    const WriteStatus status = WriteSeg2File(path, rows, headers, count, 4, 1.0f, nullptr, image);
    if (!status) {
        ui.Message(FileSaveFailedMessage(language, path, status), MsgButtons::Ok, MsgIcon::Error);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Written;
}

// Same steps as OpenSeg2Dialog, but the caller's log receives the diagnostic text of
// ReadSeg2Packed20, which also fills receivers, sources, components, samples and interval in
// result.
Seg2OpenResult CSeg2FileDlg::OpenSeg2Packed20Dialog(UiHost& ui, int language, LogSink& log, const WaveformStore& store,
                                                    int loadedCount)
{
    Seg2OpenResult result;
    const std::optional<std::string> path = ui.OpenFile(AllFilesRequest("Seg2 file(*.*)"));
    if (!path) return result;
    result.path = *path;
    std::optional<ByteSource> file = OpenForReading(ui, language, *path);
    if (!file) return result;
    const std::optional<int> start = AskNewOrAppend(ui, language, std::min(loadedCount, store.MaxTraces()));
    if (!start) return result;
    std::unique_ptr<LoadTarget> target = TargetFor(store, *start);
    FormatContext ctx{ui, language, log};
    const int read = ReadSeg2Packed20(*file, *target, ctx, result);
    if (read <= 0) return result;
    result.outcome = *start > 0 ? OpenOutcome::Appended : OpenOutcome::NewRecord;
    result.start = *start;
    result.tracesRead = read;
    result.traceCount = *start + read;
    result.target = std::move(target);
    return result;
}

}  // namespace velk
