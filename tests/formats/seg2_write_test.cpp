// WriteSeg2, WriteSeg2File: the golden bytes of a 2-trace float file, round trips of every
// header word the format keeps, the int32 scaling, grown string blocks, refusals, and the
// atomic file.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/position.h"
#include "platform/atomic_file.h"
#include "seg2_conformance.h"
#include "seg2_test_support.h"
#include "tools/test_support.h"

namespace velk {
namespace {

using testing::ReadBytes;
using testing::Record;
using testing::Samples;
using testing::TargetFor;
using testing::WriteToBytes;

// Reads a 32-bit word in host byte order, so the expected values below assume a little-endian
// host. memcpy keeps the read free of alignment rules. The caller must keep at + 4 within b, since
// nothing here checks it.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// The 16-bit counterpart of U32At, with the same byte order and the precondition at + 2 <=
// b.size().
uint16_t U16At(const std::vector<uint8_t>& b, size_t at)
{
    uint16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}

// The string list at `at`: the texts, checking every distance.
std::vector<std::string> ListAt(const std::vector<uint8_t>& b, size_t at)
{
    std::vector<std::string> out;
    for (;;) {
        // Each entry is a 16-bit distance to the next entry followed by NUL-terminated text, and a
        // zero distance ends the list.
        const uint16_t distance = U16At(b, at);
        if (distance == 0) break;
        // The text runs to its first NUL, so an entry's text cannot hold a zero byte.
        const std::string text(reinterpret_cast<const char*>(&b[at + 2]));
        // The distance must cover exactly the two length bytes, the text and one NUL, so entries
        // carry no padding. For NOTE that is 2 + 4 + 1 = 7.
        EXPECT_EQ(distance, 2 + text.size() + 1) << text;
        out.push_back(text);
        // Stepping by the stored distance rather than the text length means a wrong distance also
        // misplaces every later entry, and that shows in the comparison of the whole list.
        at += distance;
    }
    return out;
}

// Trace 0 gets the three samples -1, -0.5 and 0, and trace 1 gets the five samples 0, 1, 4, 9 and
// 16. Both share headers whose values reappear in the golden strings: 1250 hundredths as
// 12.500000, -230 as -2.300000, a -2000 us delay as -0.002000 s and a 250 us interval as
// 0.00025000 s.
Record TwoTraceRecord()
{
    Record r(2, 16);
    r.Fill(0, 3, [](int k) { return 0.5f * static_cast<float>(k) - 1.0f; });
    r.Fill(1, 5, [](int k) { return static_cast<float>(k * k); });
    for (int i = 0; i < 2; ++i) {
        r.headers[i].receiverHundredths = 1250;
        r.headers[i].sourceHundredths = -230;
        r.headers[i].delayUs = -2000.0f;
        r.headers[i].intervalUs = 250.0f;
        r.headers[i].component = 1;
    }
    return r;
}

TEST(WriteSeg2Golden, TwoTraceFloatFile)
{
    const Record r = TwoTraceRecord();
    // Only the trace count is given, so the defaults apply. The data code byte checked in each
    // trace block below is 4, while the int32 test finds 2 in the same place.
    const std::vector<uint8_t> b = WriteToBytes(r, 2);

    // The 14 descriptor bytes are compared as a fixed pattern. Bytes 4 and 5 hold four times the
    // trace count, as the largest-count test also checks, and the 18 bytes after the pattern, up
    // to offset 32, must be zero.
    const std::vector<uint8_t> descriptor = {0x55, 0x3A, 0x01, 0x00, 0x08, 0x00, 0x02, 0x00,
                                             0x01, 0x00, 0x00, 0x01, 0x0A, 0x00};
    ASSERT_GE(b.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 14), descriptor);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 14, b.begin() + 32), std::vector<uint8_t>(18, 0));

    // The trace pointers follow the descriptor at 32 and 36. Trace 0 starts after 40 bytes of
    // descriptor and pointers plus a 512-byte file string block: 40 + 512 = 552. Trace 1 follows
    // trace 0's 512-byte header and its three four-byte samples: 552 + 512 + 12 = 1076.
    const uint32_t p0 = U32At(b, 32), p1 = U32At(b, 36);
    EXPECT_EQ(p0, 552u);
    EXPECT_EQ(p1, 552u + 512u + 4u * 3u);

    // The file string list holds one entry of distance 7, which the conformance test reads back as
    // NOTE, then the two zero bytes of the closing distance.
    const std::vector<uint8_t> fileList = {0x07, 0x00, 0x4E, 0x4F, 0x54, 0x45, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 40, b.begin() + 49), fileList);
    // The rest of the 512-byte file block, from 49 to 552, is zero padding.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 49, b.begin() + 552), std::vector<uint8_t>(552 - 49, 0));

    for (int i = 0; i < 2; ++i) {
        const uint32_t p = i == 0 ? p0 : p1;
        const uint32_t ns = i == 0 ? 3 : 5;
        // Every trace block opens with the same four bytes, whatever its sample count.
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + p, b.begin() + p + 4), (std::vector<uint8_t>{0x22, 0x44, 0x00, 0x02}));
        // The word at 4 is the data size in bytes, 4 per float sample: 12 for trace 0 and 20 for
        // trace 1. The word at 8 is the sample count.
        EXPECT_EQ(U32At(b, p + 4), 4 * ns);
        EXPECT_EQ(U32At(b, p + 8), ns);
        EXPECT_EQ(b[p + 12], 4);
        // Bytes 13 to 31 are zero, so the string list starts at offset 32 of the trace block.
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + p + 13, b.begin() + p + 32), std::vector<uint8_t>(19, 0));
        EXPECT_EQ(U16At(b, p + 32), 30);  // "ACQUISITION_DATE 01/01/2001": 2 + 27 + 1
        // Keys come in alphabetical order with a leading asterisk ignored, so *DELAY sits between
        // COMPANY and GENERAL_CONSTANT, and NOTE comes last, outside that order. Values are in
        // metres and seconds: the header hundredths are divided by 100 and the microseconds by
        // 1,000,000.
        const std::vector<std::string> expected = {
            "ACQUISITION_DATE 01/01/2001", "ACQUISITION_TIME 00:00:00",  "CLIENT ZAV_CORPORATION",
            "COMPANY ZAV_CORPORATION",     "*DELAY -0.002000",           "GENERAL_CONSTANT 1",
            "INSTRUMENT VELKARINE",        "JOB_ID 1",                   "OBSERVER ZAV_CORPORATION",
            "PROCESSING_DATE 01/01/2001",  "PROCESSING_TIME 00:00:00",   "RECEIVER_LOCATION 12.500000",
            "SAMPLE_INTERVAL 0.00025000",  "SOURCE_LOCATION -2.300000",  "TRACE_SORT COMMON_SOURCE",
            "TRACE_TYPE 1",                "*UNITS METERS",              "NOTE",
        };
        EXPECT_EQ(ListAt(b, p + 32), expected);
        // Samples start 512 bytes into each block, right after the header block. They are compared
        // bit for bit, so no rounding through text or conversion is allowed.
        for (uint32_t k = 0; k < ns; ++k) {
            float v;
            std::memcpy(&v, &b[p + 512 + 4 * k], 4);
            EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(r.rows[i][static_cast<int>(k)]));
        }
    }
    // Here 1076 + 512 + 20 = 1608 bytes in all.
    EXPECT_EQ(b.size(), p1 + 512u + 4u * 5u);  // the file ends at the last data block
}

TEST(WriteSeg2Golden, ConformsToTheStandard)
{
    // The conformance checker reads the same bytes on its own, and Describe lists its findings
    // when Ok is false.
    const seg2_conformance::Report report = seg2_conformance::Check(WriteToBytes(TwoTraceRecord(), 2));
    EXPECT_TRUE(report.Ok()) << report.Describe();
    EXPECT_EQ(report.fileStrings, std::vector<std::string>{"NOTE"});
    // TraceValue returns the text after the key for the given trace index, so trace 1's interval
    // must print with exactly eight decimals.
    EXPECT_EQ(report.TraceValue(1, "SAMPLE_INTERVAL"), "0.00025000");
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST(WriteSeg2RoundTrip, EveryKeptWordAndBitExactFloats)
{
    // Each array holds one value per trace, all indexed alike. The positions include both int32
    // limits, to show the words pass through text without loss.
    const int32_t receivers[] = {-230, -250, 250, 0, std::numeric_limits<int32_t>::max(),
                                 std::numeric_limits<int32_t>::min(), 1, -1};
    const int32_t sources[] = {std::numeric_limits<int32_t>::min(), 0, 12345, -1, 7, std::numeric_limits<int32_t>::max(),
                               -230, 250};
    const float delays[] = {-2000.0f, 0.0f, 1.0f, 123457.0f, -1.0f, 999999.0f, 5.0f, 250.0f};
    const float intervals[] = {250.0f, 125.0f, 1000.0f, 33.33f, 0.5f, 2000000.0f, 62.5f, 1.0f};
    // Counts run from 0, a trace with no samples, to 1000, the full row length of the record
    // below.
    const int counts[] = {3, 1, 1000, 0, 17, 2, 64, 5};
    const int components[] = {1, 2, 3, 100, 50, 1, 7, 99};
    // Negative zero, a denormal, the largest float, the negative smallest normal and values with
    // no exact decimal form show that float data is copied, never converted.
    const float specials[] = {-0.0f, 1e-40f, FLT_MAX, -FLT_MIN, 0.1f, -3.5f, 1e30f};

    Record r(8, 1000);
    for (int i = 0; i < 8; ++i) {
        // The first seven samples of every trace are the specials and the rest are a ramp. So the
        // trace of count 1 holds only -0.0f, and the 1000-sample trace holds every kind.
        r.Fill(i, counts[i], [&](int k) { return k < 7 ? specials[k] : static_cast<float>(k) * 0.37f - i; });
        r.headers[i].receiverHundredths = receivers[i];
        r.headers[i].sourceHundredths = sources[i];
        r.headers[i].delayUs = delays[i];
        r.headers[i].intervalUs = intervals[i];
        r.headers[i].component = components[i];
        r.headers[i].traceNumber = 77;  // not stored
        r.headers[i].gain = 12;         // not stored
    }
    const std::vector<uint8_t> bytes = WriteToBytes(r, 8);
    const seg2_conformance::Report report = seg2_conformance::Check(bytes);
    EXPECT_TRUE(report.Ok()) << report.Describe();

    ScriptedUiHost ui;
    LoadTarget target = TargetFor(8, 1000);
    ASSERT_EQ(ReadBytes(bytes, target, ui), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const CTraceHeader& h = target.HeaderAt(i);
        // The reader numbers traces by position and gives gain 0, which is how the unstored 77 and
        // 12 set above come back.
        EXPECT_EQ(h.traceNumber, i);
        EXPECT_EQ(h.gain, 0);
        EXPECT_EQ(h.receiverHundredths, receivers[i]);
        EXPECT_EQ(h.sourceHundredths, sources[i]);
        EXPECT_EQ(h.component, components[i]);
        // Delays are whole microseconds and intervals need at most eight decimals of a second, the
        // precision the golden strings show, so exact equality holds after the text round trip.
        // For example, 33.33 us travels as 0.00003333.
        EXPECT_EQ(h.delayUs, delays[i]);
        EXPECT_EQ(h.intervalUs, intervals[i]);
        EXPECT_EQ(h.samples, counts[i]);
        const std::vector<float> got = Samples(target, i);
        ASSERT_EQ(got.size(), static_cast<size_t>(counts[i]));
        // Bit patterns are compared rather than float values, so -0.0f must not come back as 0.0f.
        for (int k = 0; k < counts[i]; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(r.rows[i][k])) << k;
    }
}

TEST(WriteSeg2RoundTrip, PositionsFromMetresToHundredths)
{
    // The words a record holds after the helper's rounding come back unchanged.
    const double metres[] = {-2.3, -2.5, 2.5, 0.004, 12.345, -0.125};
    // These are the rounded words for the metres above: 0.004 m falls to 0, 12.345 m becomes 1235,
    // and -0.125 m, which is -12.5 hundredths, goes away from zero to -13.
    const int32_t words[] = {-230, -250, 250, 0, 1235, -13};
    Record r(6, 4);
    for (int i = 0; i < 6; ++i) {
        r.Fill(i, 1, [](int) { return 1.0f; });
        // The helper's result is dereferenced directly, so each metre value here must be one it
        // converts.
        r.headers[i].receiverHundredths = *MetresToHundredths(metres[i]);
        // Sources take the metres in reverse order, so source and receiver words differ on every
        // trace and a swap between them would show.
        r.headers[i].sourceHundredths = *MetresToHundredths(metres[5 - i]);
        r.headers[i].intervalUs = 100.0f;
        EXPECT_EQ(r.headers[i].receiverHundredths, words[i]);
    }
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(8, 10);
    ASSERT_EQ(ReadBytes(WriteToBytes(r, 6), target, ui), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(target.HeaderAt(i).receiverHundredths, words[i]);
        EXPECT_EQ(target.HeaderAt(i).sourceHundredths, words[5 - i]);
    }
}

TEST(WriteSeg2RoundTrip, CoherenceImageSeparationsAndScales)
{
    // Rows of a two-dimensional SPAC: float spacings cut to hundredths (0.29f is 28 there), and
    // one of a whole number of hundredths with no exact value known. Each reads back as the
    // hundredths it had and the float it was; an image is never written as integers.
    const std::vector<float> spacings = {2.88675117f, 0.29f, 5.0f};
    Record r(3, 4);
    Seg2Image image;
    image.present = true;
    image.dimension = 2;
    image.frequencyStep = 0.030517578125;
    image.frequencyScale = 25.0f;
    image.separationScale = 0.5f;
    // The image lists exact spacings for the first two rows only. The third row, 5.0, has no entry
    // and rests on its 500 hundredths.
    image.separations = {spacings[0], spacings[1]};
    for (int i = 0; i < 3; ++i) {
        r.Fill(i, 4, [i](int k) { return 0.25f * static_cast<float>(i - k); });
        // The hundredths are truncated, not rounded. 0.29f is 0.289999992 as a float, so
        // 28.9999992 becomes 28, while 2.88675117 becomes 288 and 5.0 becomes 500.
        r.headers[i].receiverHundredths = static_cast<int32_t>(std::trunc(spacings[static_cast<size_t>(i)] * 100.0));
        r.headers[i].intervalUs = 30.0f;
    }
    ASSERT_EQ(r.headers[1].receiverHundredths, 28);
    ByteSink sink;
    // This uses float code 4, scale 1 and no extended records, with the image as the last
    // argument.
    ASSERT_TRUE(WriteSeg2(sink, r.rows, r.headers, 3, 4, 1.0f, {}, nullptr, &image).ok);
    const std::string text(sink.Bytes().begin(), sink.Bytes().end());
    // Rows with an exact spacing print it with nine significant digits, enough to restore the
    // float bit for bit. The third row prints the usual six decimals of its hundredths.
    for (const char* s : {"RECEIVER_LOCATION 2.88675117", "RECEIVER_LOCATION 0.289999992", "RECEIVER_LOCATION 5.000000",
                          "VELK_COHERENCE_FREQUENCY_SCALE 25", "VELK_COHERENCE_SEPARATION_SCALE 0.5"})
        EXPECT_NE(text.find(s), std::string::npos) << s;

    ScriptedUiHost ui;
    LoadTarget target = TargetFor(8, 10);
    ByteSource source = ByteSource::FromSpan(sink.Bytes());
    FormatContext ctx{ui, kLanguageEnglish, NullLog()};
    Seg2Image read;
    ASSERT_EQ(ReadSeg2(source, target, 1, ctx, &read), 3);
    EXPECT_TRUE(read.present);
    // The read image holds three separations equal to spacings: the two exact ones, plus 5.0
    // rebuilt from 500 hundredths.
    EXPECT_EQ(read.separations, spacings);
    EXPECT_EQ(read.frequencyScale, 25.0f);
    EXPECT_EQ(read.separationScale, 0.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.HeaderAt(i).receiverHundredths, r.headers[i].receiverHundredths);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(target.Row(i)[k], r.rows[i][k]);
    }
    // Files written before, with the hundredths only, read as they did.
    EXPECT_EQ(SeparationHundredths(2.88), 288);
    EXPECT_EQ(SeparationHundredths(0.29), 29);

    ByteSink integers;
    EXPECT_FALSE(WriteSeg2(integers, r.rows, r.headers, 3, 2, 1.0f, {}, nullptr, &image).ok);
}

TEST(WriteSeg2Int32, ScaledByThePeakClampedAndZeroScale)
{
    Record r(1, 8);
    const float values[] = {2.0f, 1.0f, -2.0f, 0.0f, 3.0f, NAN};
    // The six samples hold the peak 3.0, a zero and a NaN, and they are written with code 2 and
    // scale 2.0.
    r.Fill(0, 6, [&](int k) { return values[k]; });
    r.headers[0].intervalUs = 500.0f;
    r.headers[0].receiverHundredths = 100;

    ByteSink sink;
    const WriteStatus status = WriteSeg2(sink, r.rows, r.headers, 1, 2, 2.0f, {});
    ASSERT_TRUE(status.ok);
    EXPECT_EQ(status.conversions.clamped, 1);    // 3.0 / 2.0 x 1925431424 is beyond int32
    EXPECT_EQ(status.conversions.nonFinite, 1);  // NaN written as 0
    const std::vector<uint8_t>& b = sink.Bytes();
    EXPECT_TRUE(seg2_conformance::Check(b).Ok()) << seg2_conformance::Check(b).Describe();
    const uint32_t p = U32At(b, 32);
    // Data code 2 marks int32 samples.
    EXPECT_EQ(b[p + 12], 2);
    // 2.0 becomes 1925431424, 1.0 becomes 962715712 and -2.0 becomes the negative of the first.
    // 3.0 saturates at the int32 maximum, and NaN becomes 0.
    const int32_t expected[] = {1925431424, 962715712, -1925431424, 0, std::numeric_limits<int32_t>::max(), 0};
    // The unsigned word is cast back to int32 so that negative samples compare with their signed
    // values.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(static_cast<int32_t>(U32At(b, p + 512 + 4 * k)), expected[k]) << k;

    // Read back as integers, without scaling.
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(2, 10);
    ASSERT_EQ(ReadBytes(b, target, ui), 1);
    // The reader returns the stored integers as floats, with no division by the write scale.
    EXPECT_EQ(Samples(target, 0)[0], 1925431424.0f);
    EXPECT_EQ(Samples(target, 0)[1], 962715712.0f);

    // A zero or negative scale is accepted and writes every sample as 0. The offset p from the
    // first write still applies because the record, and so its layout, is unchanged.
    for (float scale : {0.0f, -1.0f}) {
        ByteSink zeros;
        ASSERT_TRUE(WriteSeg2(zeros, r.rows, r.headers, 1, 2, scale, {}).ok);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(U32At(zeros.Bytes(), p + 512 + 4 * k), 0u);
    }
}

TEST(WriteSeg2Grown, ExtremeStringsGrowTheBlockAndStillConform)
{
    Record r(3, 4);
    for (int i = 0; i < 3; ++i) {
        r.Fill(i, 4, [&](int k) { return static_cast<float>(k + i); });
        // Receivers differ by i, so the read-back shows each trace keeps its own value even at the
        // int32 minimum.
        r.headers[i].receiverHundredths = std::numeric_limits<int32_t>::min() + i;
        r.headers[i].sourceHundredths = std::numeric_limits<int32_t>::min();
        r.headers[i].delayUs = -3.0e38f;  // "%f" prints 33 digits
        r.headers[i].intervalUs = 3.0e38f;
        r.headers[i].component = std::numeric_limits<int32_t>::min();
        r.records[i].latitude = 3.0e38f;
        r.records[i].longitude = -999.5f;
    }
    // Trace 1 keeps an ordinary interval, checked after reading, to show that one trace's extreme
    // values do not spread to another.
    r.headers[1].intervalUs = 250.0f;
    // The final true also writes latitude and longitude strings, which the default output leaves
    // out, as the float-writer test shows.
    const std::vector<uint8_t> b = WriteToBytes(r, 3, 4, 1.0f, true);
    const seg2_conformance::Report report = seg2_conformance::Check(b);
    EXPECT_TRUE(report.Ok()) << report.Describe();
    for (const auto& t : report.traces) {
        // Each grown header block is larger than 512 bytes and stays a multiple of 4.
        EXPECT_GT(t.blockSize, 512u);
        EXPECT_EQ(t.blockSize % 4, 0u);
    }
    // The value text keeps a trailing space, and the checker returns it as written.
    EXPECT_EQ(report.TraceValue(0, "LONGITUDE"), "-999.500000 ");

    ScriptedUiHost ui;
    LoadTarget target = TargetFor(4, 10);
    ASSERT_EQ(ReadBytes(b, target, ui), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.HeaderAt(i).receiverHundredths, std::numeric_limits<int32_t>::min() + i);
        // Latitude 3.0e38 and longitude -999.5 come back exactly.
        EXPECT_EQ(target.HeaderExAt(i).latitude, 3.0e38f);
        EXPECT_EQ(target.HeaderExAt(i).longitude, -999.5f);
        EXPECT_EQ(Samples(target, i), (std::vector<float>{0.0f + i, 1.0f + i, 2.0f + i, 3.0f + i}));
    }
    EXPECT_EQ(target.HeaderAt(1).intervalUs, 250.0f);
}

TEST(WriteSeg2Grown, LatitudeOnlyAboveMinusThousand)
{
    Record r(1, 2);
    r.Fill(0, 1, [](int) { return 1.0f; });
    r.headers[0].intervalUs = 100.0f;
    // Only latitude is set. The longitude keeps -1000, which the writer omits, while -999.5 in the
    // previous test is written.
    r.records[0].latitude = 35.25f;
    const seg2_conformance::Report report = seg2_conformance::Check(WriteToBytes(r, 1, 4, 1.0f, true));
    EXPECT_EQ(report.TraceValue(0, "LATITUDE"), "35.250000");
    EXPECT_EQ(report.TraceValue(0, "LONGITUDE"), "");  // -1000: unknown, not written
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST(WriteSeg2Refused, CountsCodesAndShortArrays)
{
    Record r(2, 4);
    r.Fill(0, 2, [](int) { return 1.0f; });
    r.Fill(1, 2, [](int) { return 1.0f; });
    ByteSink sink;
    // Zero traces are refused.
    EXPECT_FALSE(WriteSeg2(sink, r.rows, r.headers, 0, 4, 1.0f, {}).ok);
    EXPECT_FALSE(WriteSeg2(sink, r.rows, r.headers, 3, 4, 1.0f, {}).ok);  // more than headers and rows
    // Codes 3 and 1 are refused; the shown tests write only codes 2 and 4.
    EXPECT_FALSE(WriteSeg2(sink, r.rows, r.headers, 2, 3, 1.0f, {}).ok);
    EXPECT_FALSE(WriteSeg2(sink, r.rows, r.headers, 2, 1, 1.0f, {}).ok);
    // Extended records shorter than the trace count are refused as well.
    EXPECT_FALSE(WriteSeg2(sink, r.rows, r.headers, 2, 4, 1.0f, std::span<const CTraceHeaderEx>(r.records).first(1)).ok);
    // No refusal writes a byte, so each check comes before any output.
    EXPECT_EQ(sink.Written(), 0u);

    // One trace over the limit, 16384, gives the exact message below.
    Record big(kSeg2MaxWriteTraces + 1, 1);
    const WriteStatus status = WriteSeg2(sink, big.rows, big.headers, kSeg2MaxWriteTraces + 1, 4, 1.0f, {});
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.error, "SEG-2 holds at most 16383 traces; the record has 16384");
    EXPECT_EQ(sink.Written(), 0u);
}

TEST(WriteSeg2Refused, TheLargestCountWrites)
{
    Record big(kSeg2MaxWriteTraces, 1);
    for (auto& h : big.headers) h.intervalUs = 100.0f;
    ByteSink sink;
    ASSERT_TRUE(WriteSeg2(sink, big.rows, big.headers, kSeg2MaxWriteTraces, 4, 1.0f, {}).ok);
    // At the limit, bytes 4 and 5 hold 4 × 16383 = 65532, which still fits in 16 bits; one more
    // trace would need 65536.
    EXPECT_EQ(U16At(sink.Bytes(), 4), 4 * kSeg2MaxWriteTraces);
    EXPECT_TRUE(seg2_conformance::Check(sink.Bytes()).Ok());
}

TEST(WriteSeg2Refused, SamplesBeyondTheRowAreNotWritten)
{
    Record r(1, 4);
    r.Fill(0, 4, [](int k) { return static_cast<float>(k); });
    r.headers[0].samples = 1000;  // a header claiming more than the row holds
    r.headers[0].intervalUs = 1.0f;
    const seg2_conformance::Report report = seg2_conformance::Check(WriteToBytes(r, 1));
    ASSERT_TRUE(report.Ok()) << report.Describe();
    // The writer takes the row's 4 samples rather than the header's 1000, and the file still
    // conforms.
    EXPECT_EQ(report.traces[0].samples, 4u);
}

// ---------------------------------------------------------------------------------------------
// The atomic file

TEST(WriteSeg2File, WritesTheSameBytesAtomically)
{
    testing::TempFolder folder;
    const Record r = TwoTraceRecord();
    const std::string path = folder.File("shot.sg2");
    const WriteStatus status = WriteSeg2File(path, r.rows, r.headers, 2, 4, 1.0f);
    ASSERT_TRUE(status.ok) << status.error;
    // The file holds the same bytes as the in-memory writer with default arguments.
    EXPECT_EQ(testing::ReadFileBytes(path), WriteToBytes(r, 2));
    // Only the target remains in the folder, so no temporary file is left beside it.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shot.sg2"});
}

TEST(WriteSeg2File, AFailedWriteLeavesTheOldFile)
{
    testing::TempFolder folder;
    const std::string path = folder.File("shot.dat");
    testing::WriteFileText(path, "the old record");
    const Record r = TwoTraceRecord();
    // The fault injector is static state, consulted with the number of bytes written so far. With
    // this one installed, the write reports failure.
    AtomicFileWriter::SetFaultInjector([](size_t soFar) { return soFar < 600; });
    const WriteStatus status = WriteSeg2File(path, r.rows, r.headers, 2, 4, 1.0f);
    // It is cleared before any check, so a failing expectation cannot leave the injector installed
    // for later tests.
    AtomicFileWriter::SetFaultInjector({});
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.error.empty());
    // The old content survives the failed write, and no partial or temporary file remains beside
    // it.
    EXPECT_EQ(testing::ReadFileText(path), "the old record");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shot.dat"});

    // A path inside a folder that does not exist fails with a message.
    const WriteStatus missing = WriteSeg2File(folder.File("no/such/folder.dat"), r.rows, r.headers, 2, 4, 1.0f);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());

    // A refused record touches no file at all.
    EXPECT_FALSE(WriteSeg2File(path, r.rows, r.headers, 2, 3, 1.0f).ok);
    EXPECT_EQ(testing::ReadFileText(path), "the old record");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shot.dat"});
}

TEST(WriteSeg2AsFloat, NoLatitudeStrings)
{
    Record r(1, 2);
    r.Fill(0, 2, [](int) { return 1.0f; });
    r.headers[0].intervalUs = 10.0f;
    ByteSink sink;
    // The float writer with scale 1 gives exactly the default bytes, which carry no latitude
    // strings.
    ASSERT_TRUE(WriteSeg2AsFloat(sink, r.rows, r.headers, 1, 4, 1.0f).ok);
    EXPECT_EQ(sink.Bytes(), WriteToBytes(r, 1));
}

}  // namespace
}  // namespace velk
