// The format groundwork: bounded text scans, checked conversions, capacity messages, log sinks.

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>

#include "formats/format_support.h"
#include "platform/language.h"
#include "platform/message_catalogue.h"
#include "tools/test_support.h"

namespace velk {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// ScanIntPrefix skips leading whitespace, takes an optional sign and the digits that follow, and
// stops at the first non-digit, so "+3 4" gives 3 and "-7abc" gives -7. It returns an empty
// optional when no digit follows or the value is outside int32. "2147483648" fails while
// "-2147483648" gives the minimum, so the bound is checked on the signed value.
TEST(ScanPrefix, IntReadsLikePercentDAndFailsAsAbsent)
{
    EXPECT_EQ(ScanIntPrefix(" 12"), 12);
    EXPECT_EQ(ScanIntPrefix("\t-7abc"), -7);
    EXPECT_EQ(ScanIntPrefix("+3 4"), 3);
    EXPECT_EQ(ScanIntPrefix("36 DB"), 36);
    EXPECT_EQ(ScanIntPrefix("2147483647"), 2147483647);
    EXPECT_EQ(ScanIntPrefix("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(ScanIntPrefix("2147483648"));  // out of range: absent, not garbage
    EXPECT_FALSE(ScanIntPrefix("99999999999999999999"));
    EXPECT_FALSE(ScanIntPrefix("SEISMIC_DATA"));
    EXPECT_FALSE(ScanIntPrefix(""));
    EXPECT_FALSE(ScanIntPrefix("   "));
    EXPECT_FALSE(ScanIntPrefix("-"));
}

// Underflow such as "1e-400" is accepted as 0, while overflow ("1e400"), inf and nan are refused.
// A lone "." or "-.e5" has no mantissa digit, so it fails.
TEST(ScanPrefix, DoubleReadsLikePercentFAndRefusesNonFinite)
{
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix(" 0.00025"), 0.00025);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("-2.300000 "), -2.3);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("4.270400E-005"), 4.2704e-5);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix(".5x"), 0.5);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("5."), 5.0);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("1e"), 1.0);  // an exponent without digits is not part of it
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("+7"), 7.0);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("1e-400"), 0.0);
    EXPECT_FALSE(ScanDoublePrefix("1e400"));
    EXPECT_FALSE(ScanDoublePrefix("inf"));
    EXPECT_FALSE(ScanDoublePrefix("nan"));
    EXPECT_FALSE(ScanDoublePrefix("."));
    EXPECT_FALSE(ScanDoublePrefix("-.e5"));
    EXPECT_FALSE(ScanDoublePrefix(""));
}

// The German locale uses a comma as its decimal separator, yet "12.5" must still read as 12.5. The
// test is skipped when that locale is not available.
TEST(ScanPrefix, DoubleIgnoresTheGlobalLocale)
{
    testing::ScopedGlobalLocale german("de_DE.UTF-8");
    VELK_SKIP_WITHOUT_LOCALE(german);
    EXPECT_DOUBLE_EQ(*ScanDoublePrefix("12.5"), 12.5);
}

// FieldUpToCR(bytes, start, limit) returns the text from start up to the first CR or NUL, at most
// limit characters (20 when limit is not given). It returns an empty string when start is at or
// beyond the end.
TEST(FieldUpToCR, StopsAtCrNulTwentyCharactersOrTheEnd)
{
    // In "xx12\r34" the CR sits at index 4, so starting at 2 yields "12" and starting at 5 yields
    // the remaining "34".
    const auto b = Bytes("xx12\r34");
    EXPECT_EQ(FieldUpToCR(b, 2), "12");
    EXPECT_EQ(FieldUpToCR(b, 5), "34");
    EXPECT_EQ(FieldUpToCR(b, 7), "");
    EXPECT_EQ(FieldUpToCR(b, 100), "");
    // The explicit length 5 keeps both NULs in the string; the scan stops at the first NUL, before
    // the CR.
    const auto z = Bytes(std::string("10\0\0\r", 5));
    EXPECT_EQ(FieldUpToCR(z, 0), "10");
    const auto longField = Bytes("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(FieldUpToCR(longField, 0), "abcdefghijklmnopqrst");
    EXPECT_EQ(FieldUpToCR(longField, 0, 3), "abc");
}

// FixedColumns(line, start, width) clips the window to the line. Columns 8 to 12 of a
// ten-character line give "89", and a start equal to the length gives an empty string.
TEST(FixedColumns, EmptyBeyondTheLineEnd)
{
    EXPECT_EQ(FixedColumns("0123456789", 2, 3), "234");
    EXPECT_EQ(FixedColumns("0123456789", 8, 5), "89");
    EXPECT_EQ(FixedColumns("0123456789", 10, 5), "");
    EXPECT_EQ(FixedColumns("", 0, 5), "");
}

// TextWindow turns every NUL and line feed into a blank but keeps the byte count. So "A\0B\n"
// reads as "A B " and the key right after it is found at offset 4.
TEST(TextWindow, BlanksNulAndLineFeedAndStaysInside)
{
    const std::string raw("A\0B\nSAMPLE_INTERVAL 0.5\0RECEIVER_LOCATION", 40);
    const TextWindow w(Bytes(raw));
    EXPECT_EQ(w.Size(), raw.size());
    EXPECT_EQ(w.Text().substr(0, 4), "A B ");
    EXPECT_EQ(w.Find("SAMPLE_INTERVAL"), 4u);
    EXPECT_DOUBLE_EQ(*w.DoubleAfter("SAMPLE_INTERVAL"), 0.5);
    EXPECT_FALSE(w.DoubleAfter("RECEIVER_LOCATION"));  // key at the very end: nothing to scan
    EXPECT_FALSE(w.IntAfter("MISSING"));
    // At and From check their index: past the end they give '\0' and an empty string. A
    // default-constructed window is empty, so Find gives npos.
    EXPECT_EQ(w.At(1), ' ');
    EXPECT_EQ(w.At(1000), '\0');
    EXPECT_EQ(w.From(1000), "");
    EXPECT_EQ(TextWindow().Find("X"), std::string::npos);
}

// IntAfter scans the text that follows the key. "SEISMIC_DATA" starts with no digit, so the value
// is absent rather than 0.
TEST(TextWindow, UnparsableValueIsAbsent)
{
    const TextWindow w(Bytes("TRACE_TYPE SEISMIC_DATA"));
    EXPECT_FALSE(w.IntAfter("TRACE_TYPE"));
}

// NearestInt32Checked rounds half away from zero (-2.5 gives -3) and clamps outside the int32
// range. Here 3e9, -3e9 and +infinity each count as clamped, and NaN becomes 0 and counts as
// non-finite: clamped 3, nonFinite 1.
TEST(CheckedConversions, ClampCountAndWarn)
{
    ConversionCount c;
    EXPECT_EQ(NearestInt32Checked(1.9, c), 2);
    EXPECT_EQ(NearestInt32Checked(-2.5, c), -3);
    EXPECT_EQ(NearestInt32Checked(2.49, c), 2);
    EXPECT_EQ(NearestInt32Checked(3e9, c), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(NearestInt32Checked(-3e9, c), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(NearestInt32Checked(INFINITY, c), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(NearestInt32Checked(NAN, c), 0);
    EXPECT_EQ(c.clamped, 3);
    EXPECT_EQ(c.nonFinite, 1);
    // The same counter is reused, so the two int16 clamps raise clamped from 3 to 5.
    EXPECT_EQ(ToInt16Checked(40000.0, c), 32767);
    EXPECT_EQ(ToInt16Checked(-40000.0, c), -32768);
    EXPECT_EQ(c.clamped, 5);

    // ToFiniteFloat clips finite doubles beyond float range to plus or minus FLT_MAX and counts
    // them as clamped. It turns NaN and both infinities into 0 and counts them as non-finite,
    // which gives 2 and 2 here.
    ConversionCount f;
    EXPECT_EQ(ToFiniteFloat(1e300, f), FLT_MAX);
    EXPECT_EQ(ToFiniteFloat(-1e300, f), -FLT_MAX);
    EXPECT_EQ(ToFiniteFloat(NAN, f), 0.0f);
    EXPECT_EQ(ToFiniteFloat(-INFINITY, f), 0.0f);
    EXPECT_EQ(ToFiniteFloat(0.5, f), 0.5f);
    EXPECT_EQ(f.clamped, 2);
    EXPECT_EQ(f.nonFinite, 2);

    // An all-zero count gives an empty warning; otherwise there is one line per non-zero count,
    // the not-a-number line first. ConversionCount{0, 3} has three non-finite samples and no
    // clamped ones, so only that line appears.
    EXPECT_EQ(ConversionWarning(kLanguageEnglish, {}), "");
    EXPECT_EQ(ConversionWarning(kLanguageEnglish, f),
              "2 samples were not numbers and have been set to 0 !\n2 samples were out of range and have been clipped !");
    EXPECT_EQ(ConversionWarning(kLanguageJapanese, ConversionCount{0, 3}), "数値でないサンプル 3 個を 0 にしました !");
}

// TracesMessage puts the count into the text and appends the line about changing the maximum
// through the options. Of the sample texts, only the truncation message ends with such a line.
TEST(CapacityMessages, ExactTextsWithTheAddedLine)
{
    EXPECT_EQ(TracesMessage(kLanguageEnglish, kTotalTracesReadMsg, 0),
              "The total number of traces was too large ! \n Only 0 traces has been read !\n"
              " Change maximum traces by 'Option', 'Dimension size' !");
    EXPECT_EQ(TracesMessage(kLanguageEnglish, kTracesMaxHeadersMsg, 128),
              "The number of traces was too large ! \n Maximum trace number is  128\n"
              " Change maximum traces by 'Option', 'Dimension size' !");
    EXPECT_EQ(SamplesMessage(kLanguageEnglish, kSamplesTruncatedMsg),
              " Number of samples is too large ! \n\n Data will be truncated. \n\n"
              " Change maximum samples by 'Option', 'Dimension size' !");
    EXPECT_EQ(SamplesMessage(kLanguageEnglish, kSamplesMaxMsg, 4100),
              "The number of samples was too large ! \n Maximum sample number is 4100 ");
    EXPECT_EQ(TracesMessage(kLanguageJapanese, kTotalTracesReadMsg, 5),
              "合計トレース数が多すぎます ! \n 5 トレースだけ読み込みました !\n"
              " 'オプション'、'配列サイズ' でトレース数の最大値を変更してください !");
}

// Every English key must have a non-empty Japanese entry. Streaming the key into the failure names
// the key that is missing.
TEST(CapacityMessages, EveryMessageHasAJapaneseTwin)
{
    for (const char* english : {kChangeMaxTracesLine, kTotalTracesReadMsg, kTotalTracesSetMsg, kTracesMaxHeadersMsg,
                                kTracesMaxPacked20Msg, kSamplesTruncatedMsg, kSamplesMaxMsg}) {
        EXPECT_FALSE(CatalogueJapanese(english).empty()) << english;
    }
}

// The message joins the fixed sentence, a blank line, the path and the reason. When an errno is
// passed, the Japanese form replaces the writer's English reason with a translated description of
// that errno.
TEST(FileSaveFailedMessage, NamesThePathAndTheReason)
{
    EXPECT_EQ(FileSaveFailedMessage(kLanguageEnglish, "/x/a.dat", "disk full"),
              "The file could not be saved. The old file was not changed.\n\n/x/a.dat\ndisk full");
    // The system's reason, when the writer has one, in the interface language.
    EXPECT_EQ(FileSaveFailedMessage(kLanguageJapanese, "/x/a.dat", "cannot write: No space left on device", ENOSPC),
              "ファイルを保存できませんでした。元のファイルは変更されていません。\n\n/x/a.dat\n"
              "ディスクがいっぱいです (空き容量がありません)。");
}

// Rewrite replaces the whole named file each time, so the second call leaves only "second\n" and
// the folder holds a single entry. The memory sink keeps the last text per name and gives "" for a
// name never written; NullLog discards what it is given.
TEST(LogSinks, FolderSinkRewritesNullAndMemorySinks)
{
    testing::TempFolder folder;
    FolderLogSink sink(folder.Path());
    sink.Rewrite("seg2.txt", "first\n");
    sink.Rewrite("seg2.txt", "second\n");
    EXPECT_EQ(testing::ReadFileText(folder.File("seg2.txt")), "second\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"seg2.txt"});

    NullLog().Rewrite("seg2.txt", "dropped");
    MemoryLogSink memory;
    memory.Rewrite("a.txt", "1");
    memory.Rewrite("a.txt", "2");
    EXPECT_EQ(memory.Text("a.txt"), "2");
    EXPECT_EQ(memory.Text("b.txt"), "");
}

// Writing into a missing folder must neither throw nor crash; the test passes simply by
// completing.
TEST(LogSinks, AFolderThatCannotBeWrittenIsNoError)
{
    FolderLogSink sink("/nonexistent-folder-for-velkarine-tests");
    sink.Rewrite("seg2.txt", "x");  // nothing happens, nothing throws
}

}  // namespace
}  // namespace velk
