// The 560QX SEG-1 reader over hand-built files, the .DZT reader, the radar text reader and the
// three-component .DAT reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/dzt.h"
#include "formats/file_roads.h"
#include "formats/gpr_radar.h"
#include "formats/seg1_560qx.h"
#include "formats/three_component.h"
#include "seg2_test_support.h"
#include "tools/scripted_uihost.h"

namespace velk {
namespace {

using testing::Samples;
using testing::TargetFor;

// Runs a reader with a context made of the scripted host, English texts and the given log. Strict
// mode is switched off first because the readers below show messages that the tests then inspect
// through Messages().
template <class Read>
int ReadWith(ScriptedUiHost& ui, Read read, LogSink& log = NullLog())
{
    ui.SetStrict(false);
    FormatContext ctx{ui, kLanguageEnglish, log};
    return read(ctx);
}

// Builds an expected header through Set with the eight words in file order, so whole headers can
// be compared with EXPECT_EQ.
CTraceHeader Header(int32_t number, int32_t receiver, int32_t source, int32_t gain, int32_t component, float delay,
                    float interval, int32_t samples)
{
    CTraceHeader h;
    h.Set(number, receiver, source, gain, component, delay, interval, samples);
    return h;
}

// ---------------------------------------------------------------------------------------------
// 560QX

struct Seg1 {
    // The 560QX header fields are held as text, and each is written at its offset followed by a
    // CR. The default is three channels of four samples at 0.25 ms, with a delay of -2.5 ms and
    // gains of 0, 6 and 20 dB.
    std::string channels = "3";
    std::string samples = "4";
    std::string interval = "0.25";
    std::string delay = "-2.5";
    std::vector<std::string> gains = {"0", "6", "20"};
    // A 560QX file carries one trace more than its channel count; lowering this number ends the
    // file early.
    int tracesWritten = 4;  // channels + 1
    int cut = 0;            // bytes taken from the end

    std::vector<uint8_t> Bytes() const
    {
        // The header is kSeg1DataStart blanks, so any field that is not written reads as spaces.
        std::vector<uint8_t> b(kSeg1DataStart, ' ');
        auto put = [&](size_t at, const std::string& text) {
            std::memcpy(&b[at], text.data(), text.size());
            b[at + text.size()] = 13;
        };
        put(31, "Tq560QX");
        put(99, channels);
        put(102, samples);
        put(107, interval);
        put(114, delay);
        // Each gain text sits 28 bytes into its 32-byte channel block, and the blocks start at
        // offset 158.
        for (size_t c = 0; c < gains.size(); ++c) put(158 + 32 * c + 28, gains[c]);
        // The data layout follows the header's sample text. An empty count or one starting with
        // 'x' lays out no samples, so the refused-count cases still build where std::stoi would
        // throw.
        const int n = samples.empty() || samples[0] == 'x' ? 0 : std::stoi(samples);
        for (int t = 0; t < tracesWritten; ++t) {
            for (int e = 0; e < n; ++e) {
                // Sample e of trace t is 1000·(t+1)+e, stored little-endian as int16. So trace 0
                // holds 1000 to 1003 and trace 3 holds 4000 to 4003.
                const int16_t v = static_cast<int16_t>(1000 * (t + 1) + e);
                b.push_back(static_cast<uint8_t>(v & 0xFF));
                b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            }
        }
        b.resize(b.size() - static_cast<size_t>(cut));
        return b;
    }
};

// The bytes are built once and live through the whole read, because the source reads from a span
// over them.
int Read560(const Seg1& file, LoadTarget& target, ScriptedUiHost& ui)
{
    const std::vector<uint8_t> bytes = file.Bytes();
    return ReadWith(ui, [&](FormatContext& ctx) {
        ByteSource source = ByteSource::FromSpan(bytes);
        return Read560QX(source, target, ctx);
    });
}

// Receivers step by 100 per channel, and the delay and interval go from ms to µs (-2.5 gives
// -2500, 0.25 gives 250). Samples are divided by 10^(dB/20): 6 dB divides 2000 by 10^0.3, and 20
// dB turns 3003 into 300.3. The extra fourth trace has gain word 0 and factor 1, since no gain
// block was written for it.
TEST(Read560QX, FieldsGainsAndTheExtraTrace)
{
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 100);
    ASSERT_EQ(Read560(Seg1{}, target, ui), 4);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(target.HeaderAt(0), Header(1, 100, 0, 0, 1, -2500.0f, 250.0f, 4));
    EXPECT_EQ(target.HeaderAt(1), Header(2, 200, 0, 6, 1, -2500.0f, 250.0f, 4));
    EXPECT_EQ(target.HeaderAt(3), Header(4, 400, 0, 0, 1, -2500.0f, 250.0f, 4));
    EXPECT_EQ(Samples(target, 0), (std::vector<float>{1000, 1001, 1002, 1003}));
    EXPECT_FLOAT_EQ(Samples(target, 1)[0], static_cast<float>(2000 / std::pow(10.0, 0.3)));
    EXPECT_FLOAT_EQ(Samples(target, 2)[3], 300.3f);                                  // 20 dB: / 10
    EXPECT_EQ(Samples(target, 3), (std::vector<float>{4000, 4001, 4002, 4003}));  // factor 1
}

// A channel count of 999 exceeds the room, so the trace message carries 128. The return is still
// 4, the number of traces the file actually holds.
TEST(Read560QX, TooManyChannelsGiveTheTraceMessage)
{
    ScriptedUiHost ui;
    Seg1 file;
    file.channels = "999";
    LoadTarget target = TargetFor(128, 100);
    EXPECT_EQ(Read560(file, target, ui), 4);  // all the file holds
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], TracesMessage(kLanguageEnglish, kTotalTracesReadMsg, 128));
}

TEST(Read560QX, EndsOfFileAndCapacities)
{
    {  // Ending at a trace boundary before the extra trace is normal.
        ScriptedUiHost ui;
        Seg1 file;
        file.tracesWritten = 3;
        LoadTarget target = TargetFor(10, 100);
        // Three complete traces and no extra trace are read with no message.
        EXPECT_EQ(Read560(file, target, ui), 3);
        EXPECT_TRUE(ui.Messages().empty());
    }
    {  // A trace cut inside its samples is dropped with a warning.
        ScriptedUiHost ui;
        Seg1 file;
        // Dropping 3 bytes leaves the fourth trace with 5 of its 8 bytes. That trace is discarded,
        // and the warning names it.
        file.cut = 3;
        LoadTarget target = TargetFor(10, 100);
        EXPECT_EQ(Read560(file, target, ui), 3);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].find("ends inside trace 4"), std::string::npos);
    }
    {  // Samples beyond MAX_SAMPLE are cut, the traces still found at their places.
        ScriptedUiHost ui;
        // With room for three samples, each trace keeps its first three. The fourth sample is
        // still skipped in the file, so trace 4 begins at 4000.
        LoadTarget target = TargetFor(10, 3);
        EXPECT_EQ(Read560(Seg1{}, target, ui), 4);
        EXPECT_EQ(Samples(target, 3), (std::vector<float>{4000, 4001, 4002}));
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{SamplesMessage(kLanguageEnglish, kSamplesTruncatedMsg)});
    }
    {  // An unusable gain counts as 1, with a warning.
        ScriptedUiHost ui;
        Seg1 file;
        // Gains of +100000 and -100000 dB are both replaced by factor 1 under a single warning, so
        // trace 2 keeps its raw 2000.
        file.gains = {"100000", "-100000", "0"};
        LoadTarget target = TargetFor(10, 100);
        EXPECT_EQ(Read560(file, target, ui), 4);
        EXPECT_EQ(Samples(target, 1)[0], 2000.0f);
        EXPECT_EQ(ui.Messages().size(), 1u);
    }
    for (const char* bad : {"", "x"}) {  // no sample count: refused
        ScriptedUiHost ui;
        Seg1 file;
        file.samples = bad;
        LoadTarget target = TargetFor(10, 100);
        // -1 marks a refused file, which differs from 0 traces read, and nothing is written to the
        // target.
        EXPECT_EQ(Read560(file, target, ui), -1);
        EXPECT_FALSE(target.HasRow(0));
    }
}

TEST(Read560QX, ClassifyingShowsNothing)
{
    // The pure predicate of the file lists: no UiHost, no message.
    const std::vector<uint8_t> bytes = Seg1{}.Bytes();
    ByteSource source = ByteSource::FromSpan(bytes);
    EXPECT_TRUE(Is560QXHeader(source));
}

// ---------------------------------------------------------------------------------------------
// .DZT

std::vector<uint8_t> Dzt(int samples, int bits, float scansPerMetre, const std::vector<int>& values)
{
    // The header holds samples per scan as little-endian int16 at offset 4, bits per sample at 6,
    // scans per metre as a float at 16 and another float at 12. The floats are copied in host byte
    // order. Each sample is then one byte, or two little-endian bytes when bits is 16.
    std::vector<uint8_t> b(kDztHeaderSize, 0);
    b[4] = static_cast<uint8_t>(samples & 0xFF);
    b[5] = static_cast<uint8_t>(samples >> 8);
    b[6] = static_cast<uint8_t>(bits & 0xFF);
    b[7] = static_cast<uint8_t>((bits >> 8) & 0xFF);
    std::memcpy(&b[16], &scansPerMetre, 4);
    const float other = 7.5f;
    std::memcpy(&b[12], &other, 4);
    for (int v : values) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        if (bits == 16) b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return b;
}

int ReadDztBytes(const std::vector<uint8_t>& bytes, LoadTarget& target, ScriptedUiHost& ui)
{
    return ReadWith(ui, [&](FormatContext& ctx) {
        ByteSource source = ByteSource::FromSpan(bytes);
        return ReadDzt(source, target, ctx);
    });
}

TEST(ReadDzt, SpacingOfEveryScanRate)
{
    // The spacing is 1/scansPerMetre (50 gives 0.02 m). The rates 0.05, NaN and infinity all give
    // 0.02 as well.
    EXPECT_EQ(DztTraceSpacing(0.05f), 0.02f);
    EXPECT_EQ(DztTraceSpacing(50.0f), 1.0f / 50.0f);
    EXPECT_EQ(DztTraceSpacing(NAN), 0.02f);
    EXPECT_EQ(DztTraceSpacing(INFINITY), 0.02f);
}

TEST(ReadDzt, EightBitSamplesAndReceiversEveryTwoCentimetres)
{
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 100);
    // Eight-bit samples are offset by 128, so 0 becomes -128 and 255 becomes 127. Six bytes at two
    // samples per scan make three traces. Receivers step 2 hundredths per trace, so trace 3 sits
    // at 4 with gain word 10 and interval 1000.
    ASSERT_EQ(ReadDztBytes(Dzt(2, 8, 50.0f, {0, 128, 255, 129, 127, 1}), target, ui), 3);
    EXPECT_EQ(Samples(target, 0), (std::vector<float>{-128, 0}));
    EXPECT_EQ(Samples(target, 1), (std::vector<float>{127, 1}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(target.HeaderAt(k).receiverHundredths, 2 * k);
    EXPECT_EQ(target.HeaderAt(2), Header(3, 4, 0, 10, 1, 0.0f, 1000.0f, 2));
    // A single message reports the trace and sample counts, the bit width, the spacing and both
    // header floats.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 "# of traces=3 # of samples=2 bits=8 Trace spacing=0.020000 50.000000 7.500000"});
}

TEST(ReadDzt, SixteenBitSamplesAndAnAppend)
{
    ScriptedUiHost ui;
    // Sixteen-bit samples are offset by 32768: 0 gives -32768, 65535 gives 32767, 32768 gives 0
    // and 32767 gives -1. With start index 5, trace numbers continue at 6 and the receiver is 5 ×
    // 2 = 10 hundredths.
    LoadTarget target = TargetFor(10, 100, 5);
    // An append returns the traces read, numbered and placed from the start index.
    ASSERT_EQ(ReadDztBytes(Dzt(2, 16, 0.05f, {0, 65535, 32768, 32767}), target, ui), 2);
    EXPECT_EQ(Samples(target, 0), (std::vector<float>{-32768, 32767}));
    EXPECT_EQ(Samples(target, 1), (std::vector<float>{0, -1}));
    EXPECT_EQ(target.HeaderAt(0).traceNumber, 6);
    EXPECT_EQ(target.HeaderAt(0).receiverHundredths, 10);
}

TEST(ReadDzt, RefusalsAndLimits)
{
    {
        ScriptedUiHost ui;
        LoadTarget target = TargetFor(10, 100);
        // A width of 32 bits is refused with -1 and a message naming the width.
        EXPECT_EQ(ReadDztBytes(Dzt(2, 32, 50.0f, {1, 2, 3, 4}), target, ui), -1);
        EXPECT_NE(ui.Messages().at(0).find("32 bits"), std::string::npos);
    }
    {  // More traces than room, and a cut last trace: the room, with the trace message.
        ScriptedUiHost ui;
        LoadTarget target = TargetFor(2, 100);
        // Seven bytes at two per scan make three full traces and half of a fourth. With room for
        // two, the read stops at 2 and shows the trace message.
        EXPECT_EQ(ReadDztBytes(Dzt(2, 8, 50.0f, {1, 2, 3, 4, 5, 6, 7}), target, ui), 2);
        EXPECT_EQ(ui.Messages().at(0), TracesMessage(kLanguageEnglish, kTotalTracesReadMsg, 2));
    }
    {  // Samples beyond MAX_SAMPLE are cut with the samples message.
        ScriptedUiHost ui;
        LoadTarget target = TargetFor(10, 2);
        // Scans are three bytes, of which two are kept, so trace 2 takes bytes 4 and 5: 4-128 is
        // -124 and 5-128 is -123.
        EXPECT_EQ(ReadDztBytes(Dzt(3, 8, 50.0f, {1, 2, 3, 4, 5, 6}), target, ui), 2);
        EXPECT_EQ(Samples(target, 1), (std::vector<float>{-124, -123}));
        EXPECT_EQ(ui.Messages().at(0), SamplesMessage(kLanguageEnglish, kSamplesTruncatedMsg));
    }
}

// ---------------------------------------------------------------------------------------------
// Radar text

int ReadRadar(const std::string& text, LoadTarget& target, ScriptedUiHost& ui, GprRadarRead& out,
              LogSink& log = NullLog())
{
    // out ends with the kept sample count and the interval in ms of the last trace read.
    return ReadWith(ui, [&](FormatContext& ctx) { return ReadGprRadarText(text, target, ctx, out); }, log);
}

TEST(ReadGprRadarText, GainInterpolatedOverTwoSegments)
{
    // n = 9, g = 3: break points 0, 4, 8 with 0, 20, 40 dB (factors 1, 10, 100); n - 4 kept.
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 100);
    GprRadarRead out;
    MemoryLogSink log;
    // The interval field is in seconds, so 0.0001 becomes 0.1 ms. Of the nine samples only the
    // first five are kept.
    ASSERT_EQ(ReadRadar("9 0.5 0.0001 2 3  0 20 40  ABC 7  10 20 30 40 50 60 70 80 90\n", target, ui, out, log), 1);
    EXPECT_EQ(out.samples, 5);
    EXPECT_FLOAT_EQ(out.intervalMs, 0.1f);
    const std::vector<float> got = Samples(target, 0);
    // Between break points 0 and 4 the factor runs linearly from 1 to 10, so sample k is divided
    // by 1 + 2.25k and then multiplied by 10000.
    const double factors[] = {1.0, 3.25, 5.5, 7.75, 10.0};
    ASSERT_EQ(got.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(got[static_cast<size_t>(k)], static_cast<float>(10 * (k + 1) / factors[k] * 10000));
    EXPECT_TRUE(ui.Messages().empty());
    // The log under radar.txt echoes the numeric fields in %f form, then the label line.
    EXPECT_EQ(log.Text("radar.txt"), "9 0.500000 0.000100 2.000000 3 0.000000 20.000000 40.000000 \nABC  7 \n");
}

TEST(ReadGprRadarText, OneOrNoGainPointIsAConstantFactor)
{
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 100);
    GprRadarRead out;
    // With one gain point, 20 dB gives a constant factor of 10, so 1 becomes 1000. With none the
    // factor is 1, so 5 becomes 50000. The second trace's 0.002 s sets out to 2 ms.
    ASSERT_EQ(ReadRadar("3 0 0.001 0 1 20 W 0 1 2 3   2 0 0.002 0 0 W 0 5 6", target, ui, out), 2);
    EXPECT_EQ(Samples(target, 0), (std::vector<float>{1000, 2000, 3000}));  // / 10 x 10000
    EXPECT_EQ(Samples(target, 1), (std::vector<float>{50000, 60000}));
    EXPECT_EQ(out.samples, 2);
    EXPECT_FLOAT_EQ(out.intervalMs, 2.0f);
    EXPECT_EQ(GprGainFactor(std::vector<double>{2.0, 3.0, 4.0}, 1, 0), 2.0);  // fewer samples than segments
}

TEST(ReadGprRadarText, StopsAtTheCapacityAndAtABadValue)
{
    {
        ScriptedUiHost ui;
        LoadTarget target = TargetFor(2, 100);
        GprRadarRead out;
        // There are three one-sample records but room for two: two are read, followed by the trace
        // message.
        EXPECT_EQ(ReadRadar("1 0 1 0 0 W 0 1  1 0 1 0 0 W 0 2  1 0 1 0 0 W 0 3", target, ui, out), 2);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{TracesMessage(kLanguageEnglish, kTotalTracesReadMsg, 2)});
    }
    {
        ScriptedUiHost ui;
        LoadTarget target = TargetFor(5, 100);
        GprRadarRead out;
        // Trace 2 declares two samples, but its second is "x". Trace 1 is kept, and the message
        // names trace 2.
        EXPECT_EQ(ReadRadar("1 0 1 0 0 W 0 1  2 0 1 0 0 W 0 2 x", target, ui, out), 1);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].find("Trace 2"), std::string::npos);
    }
    {  // A sample count the text cannot hold.
        ScriptedUiHost ui;
        LoadTarget target = TargetFor(5, 100);
        GprRadarRead out;
        // The first record declares more samples than the text holds. That makes the first trace
        // unreadable, so 0 is returned and the target is untouched.
        EXPECT_EQ(ReadRadar("2000000000 0 1 0 0 W 0 1", target, ui, out), 0);
        EXPECT_FALSE(target.HasRow(0));
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{" The first trace of the radar file is incomplete or damaged:"
                                                          " no trace was read.\n\n The data was not changed."});
    }
}

// ---------------------------------------------------------------------------------------------
// Three-component .DAT

TEST(ReadComponentDat, ComponentFromTheFileNameOnly)
{
    // Only the file name counts, not the folder: NS gives 1, EW gives 2, UD gives 3, and a name
    // with none of them gives 1. The letters are matched in either case.
    EXPECT_EQ(ComponentFromFileName("/data/stationNS.DAT"), 1);
    EXPECT_EQ(ComponentFromFileName("/data/ew.dat"), 2);
    EXPECT_EQ(ComponentFromFileName("/data/ewud.dat"), 3);  // a later match wins
    EXPECT_EQ(ComponentFromFileName("/ud_line/xns.dat"), 1);
    EXPECT_EQ(ComponentFromFileName("plain.dat"), 1);
}

TEST(ReadComponentDat, IntervalScaleAndMeanRemoved)
{
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 100, 4);
    const int read = ReadWith(ui, [&](FormatContext& ctx) {
        // Each line holds a time and a value, and 0.005 s becomes 5000 µs. The mean of 100, 200
        // and 600 is 300, so the values become -200, -100 and 300, and dividing by 100 gives -2,
        // -1 and 3.
        return ReadComponentDat("0.000 100\n0.005 200\n0.010 600\n", "/a/ud.DAT", target, ctx);
    });
    ASSERT_EQ(read, 1);
    EXPECT_EQ(target.HeaderAt(0), Header(1, 0, 0, 10, 3, 0.0f, 5000.0f, 3));
    EXPECT_EQ(Samples(target, 0), (std::vector<float>{-2.0f, -1.0f, 3.0f}));
}

TEST(ReadComponentDat, OneSampleHasNoIntervalAndNoneIsNothing)
{
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 100);
    // A single pair gives interval 0. Text without a number pair yields no trace and returns 0.
    EXPECT_EQ(ReadWith(ui, [&](FormatContext& ctx) { return ReadComponentDat("0.5 7", "ns.dat", target, ctx); }), 1);
    EXPECT_EQ(target.HeaderAt(0).intervalUs, 0.0f);
    EXPECT_EQ(target.HeaderAt(0).samples, 1);
    LoadTarget empty = TargetFor(10, 100);
    EXPECT_EQ(ReadWith(ui, [&](FormatContext& ctx) { return ReadComponentDat("x", "ns.dat", empty, ctx); }), 0);
}

TEST(ReadComponentDat, StopsAtMaxSampleWithTheMessage)
{
    ScriptedUiHost ui;
    LoadTarget target = TargetFor(10, 2);
    // Three time-value pairs with room for two samples are cut to two, with the samples message.
    EXPECT_EQ(ReadWith(ui, [&](FormatContext& ctx) { return ReadComponentDat("0 1 1 2 2 3", "ew.dat", target, ctx); }),
              1);
    EXPECT_EQ(target.HeaderAt(0).samples, 2);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{SamplesMessage(kLanguageEnglish, kSamplesTruncatedMsg)});
}

}  // namespace
}  // namespace velk
