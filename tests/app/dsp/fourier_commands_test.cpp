/*
 * Tests the Fourier commands of CWaveOperations and the On... commands around them, each on the
 * SignalTest workspace `ws` with its scripted host `ui`, progress sink `progress` and temporary
 * `folder`. Transforms are checked against reference values in commands.txt, and each step is
 * checked through the pair of data kind and transform flag, the undo depth and the changed
 * parameters and headers. Every refusal is checked the same way: the expected message is shown and
 * a byte Snapshot of the store is unchanged afterwards. The last groups round-trip the
 * frequency-domain text file through save and open, and cover the small amplitude, sampling-time
 * and menu commands.
 */
#include "app/dsp/fourier_commands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/command_table.h"
#include "app/dsp/data_kind.h"
#include "app/operations.h"
#include "platform/recent_files.h"
#include "app/dsp/signal_commands.h"
#include "app/store_commands.h"
#include "dsp/fourier.h"
#include "formats/file_roads.h"
#include "platform/atomic_file.h"
#include "app/dsp/signal_fixture.h"

namespace velk {
namespace {

using signaltest::SignalTest;

// Run builds a new CWaveOperations on the shared workspace, host and progress sink for every call
// and runs the chosen member through ops.Run; in these tests its int is 1 when the command acted
// and 0 when it refused.
class FourierCommands : public SignalTest {
protected:
    int Run(int (CWaveOperations::*operation)())
    {
        CWaveOperations ops(*ws, ui, progress);
        return ops.Run([operation](CWaveOperations& o) { return (o.*operation)(); });
    }
    // Going by the expectations below, kind 0 is time data, 1 a real spectrum, 2 complex data
    // showing its real part and 3 complex data showing its imaginary part; the flag is 0 after an
    // FFT and 1 after a DFT.
    std::pair<int, int> KindAndFlag() const { return {ws->store.dataKind(), ws->store.current.transformFlag}; }

    // Reference transforms and peaks read from commands.txt; FixtureError compares a trace of the
    // store with them, and Scalar gives the peaks that scale the tolerances.
    dsptest::Fixture fx{"commands.txt"};
};

// ---------------------------------------------------------------------------------------------
// FFT

TEST_F(FourierCommands, ForwardFftMatchesNumpyAndTheInverseGivesTheInputBack)
{
    // 1000 samples at 1000 µs (1 ms) are padded to 1024 points, so the frequency step is 1 / (1024
    // × 1 ms) = 0.9765625 Hz, which the header holds ×1000 as 976.5625.
    LoadLcg(7000, 3, 1000, 1000.0f);
    const std::vector<float> input = Row(1, 1000);
    ws->store.displayFactor[1] = 3.0f;

    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    const double peakRe = fx.Scalar("peak_fft_re"), peakIm = fx.Scalar("peak_fft_im");
    for (int t = 0; t < 3; ++t) {
        // The tolerance is relative to each part's peak, so it holds whatever the scale of the
        // numbers.
        EXPECT_LE(FixtureError(fx, "fft_re", t), 2e-6 * peakRe) << t;
        EXPECT_LE(FixtureError(fx, "fft_im", t, true), 2e-6 * peakIm) << t;
    }
    const CParameterSet& p = ws->store.Params();
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 0));
    EXPECT_EQ(p.samplesPerTrace, 1024);
    EXPECT_EQ(p.sampleInterval, 0.9765625f);
    EXPECT_EQ(ws->store.current.headers[2].samples, 1024);
    EXPECT_EQ(ws->store.current.headers[2].intervalUs, 976.5625f);  // not truncated to 976
    EXPECT_EQ(ws->store.undoDepth, 1);
    // The transform resets the display factor of trace 1 to 1, whatever it was before.
    EXPECT_EQ(ws->store.displayFactor[1], 1.0f);
    EXPECT_GT(ws->store.current.imagMaximum, 0.0f);
    EXPECT_LE(ws->store.current.imagMaxima[0], ws->store.current.imagMaximum);
    EXPECT_TRUE(progress.Record().texts.empty());

    // The inverse restores a 1 ms step, since 1 / (1024 × 0.9765625 Hz) = 1 ms, but keeps 1024
    // samples; samples 1000..1023 come back as the zero padding, hence the expected 0 at j ≥ 1000.
    ASSERT_EQ(Run(&CWaveOperations::InverseFft), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(0, 0));
    EXPECT_EQ(ws->store.undoDepth, 1);  // the inverse pushes nothing
    EXPECT_EQ(p.samplesPerTrace, 1024);
    EXPECT_EQ(p.sampleInterval, 1.0f);
    EXPECT_EQ(ws->store.current.headers[1].intervalUs, 1000.0f);
    const std::vector<float> back = Row(1, 1024);
    for (int j = 0; j < 1024; ++j) {
        EXPECT_NEAR(back[static_cast<size_t>(j)], j < 1000 ? input[static_cast<size_t>(j)] : 0.0f, 1e-6) << j;
    }
}

TEST_F(FourierCommands, LongTransformsReportEveryTrace)
{
    // With 3000 samples there is one progress line per trace; with 2048 samples, below, there is
    // none.
    LoadLcg(1, 2, 3000, 500.0f);
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    EXPECT_EQ(progress.Record().texts,
              (std::vector<std::string>{" Calculating Fourier spectrum : trace = 1, Data length = 3000",
                                        " Calculating Fourier spectrum : trace = 2, Data length = 3000"}));

    // A separate sink keeps the earlier lines of the fixture's sink out of this check.
    RecordingProgress quiet("quiet");
    LoadLcg(1, 2, 2048, 500.0f);
    CWaveOperations ops(*ws, ui, quiet);
    ASSERT_EQ(ops.ForwardFft(), 1);
    EXPECT_TRUE(quiet.Record().texts.empty());
}

TEST_F(FourierCommands, AFullRowOfMaxSampleStillFitsItsTransform)
{
    // 4100 samples need 8192 points; the rows are long enough.
    LoadLcg(3, 1, 4100, 1000.0f);
    // 4100 samples round up to the next power of two, 8192, and that transform must still fit the
    // rows.
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    EXPECT_EQ(ws->store.Params().samplesPerTrace, 8192);
}

TEST_F(FourierCommands, ShorterTracesAreZeroPaddedNotFilledWithStaleRowContents)
{
    LoadLcg(5, 2, 64, 1000.0f);
    // Trace 1 claims 40 samples, but its row holds 64 values from the load.
    ws->store.current.headers[1].samples = 40;  // samples 40..63 of its row are left over
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    // The transform of the 40 samples followed by zeros.
    std::vector<double> re(64, 0.0), im(64, 0.0);
    // Seed 6 rebuilds trace 1, the seed that LoadLcg(5, ...) gave its second trace; only its first
    // 40 values are copied, and the rest stay zero.
    const std::vector<double> x = dsptest::SignalLcg(6, 64);
    std::copy_n(x.begin(), 40, re.begin());
    CFourier::Fft(re.data(), im.data(), 64, 0, 0);
    for (int j = 0; j < 64; ++j) {
        EXPECT_NEAR(Row(1, 64)[static_cast<size_t>(j)], re[static_cast<size_t>(j)], 1e-7) << j;
    }
}

// ---------------------------------------------------------------------------------------------
// DFT and its spectra

TEST_F(FourierCommands, ForwardDftIsTheNegatedNumpyTransformAndComesBack)
{
    // The DFT pads nothing, so 150 samples at 0.5 ms give a step of 1000 / (150 × 0.5) ≈ 13.33 Hz,
    // stored ×1000 in intervalUs.
    LoadLcg(7100, 2, 150, 500.0f);
    const std::vector<float> input = Row(0, 150);
    ASSERT_EQ(Run(&CWaveOperations::ForwardDft), 1);
    for (int t = 0; t < 2; ++t) {
        EXPECT_LE(FixtureError(fx, "dft_re", t), 1e-6 * fx.Scalar("peak_dft_re"));
        EXPECT_LE(FixtureError(fx, "dft_im", t, true), 1e-6 * fx.Scalar("peak_dft_im"));
    }
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 1));
    EXPECT_FLOAT_EQ(ws->store.current.headers[0].intervalUs, 1000.0f * 1000.0f / (150 * 0.5f));
    EXPECT_EQ(progress.Record().texts,
              (std::vector<std::string>{" DFT calculation : trace = 1 ", " DFT calculation : trace = 2 "}));

    // The interval comes back only to within 1e-3 µs, because it is derived in float arithmetic on
    // the way out and back.
    ASSERT_EQ(Run(&CWaveOperations::InverseDftAll), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(0, 1));
    EXPECT_NEAR(ws->store.current.headers[0].intervalUs, 500.0f, 1e-3);
    const std::vector<float> back = Row(0, 150);
    for (int j = 0; j < 150; ++j) EXPECT_NEAR(back[static_cast<size_t>(j)], input[static_cast<size_t>(j)], 1e-6);
}

TEST_F(FourierCommands, DftSpectraKeepTheLowPartAsNumpySaysAndADeadTraceGivesZeros)
{
    LoadLcg(7200, 2, 200, 1000.0f);
    // The power spectrum keeps the lower half, 200 → 100 samples, and turns the record into kind
    // 1.
    ASSERT_EQ(Run(&CWaveOperations::PowerSpectrumDft), 1);
    EXPECT_EQ(ws->store.Params().samplesPerTrace, 100);
    EXPECT_EQ(KindAndFlag().first, 1);
    for (int t = 0; t < 2; ++t) EXPECT_LE(FixtureError(fx, "power", t), 1e-6 * fx.Scalar("peak_power"));

    std::vector<std::vector<double>> traces{dsptest::SignalLcg(7200, 200), dsptest::SignalLcg(7201, 200),
                                            std::vector<double>(200, 0.0)};
    // The third trace is all zeros, to check that its dB spectrum stays finite.
    Load(traces, 1000.0f);
    ASSERT_EQ(Run(&CWaveOperations::DecibelSpectrumDft), 1);
    for (int t = 0; t < 2; ++t) EXPECT_LE(FixtureError(fx, "db", t), 1e-4);
    // Trace 0's dB values stay at or below about 0, within 1e-4.
    for (float v : Row(0, 100)) EXPECT_LE(v, 1e-4f);
    for (float v : Row(2, 100)) EXPECT_EQ(v, 0.0f);  // no -inf, no NaN

    // For 1000 samples, the parameter set and the trace header must agree on the same shortened
    // length.
    LoadLcg(1, 1, 1000, 1000.0f);
    ASSERT_EQ(Run(&CWaveOperations::PowerSpectrumDft), 1);
    EXPECT_EQ(ws->store.Params().samplesPerTrace, 62);
    EXPECT_EQ(ws->store.current.headers[0].samples, 62);
}

// ---------------------------------------------------------------------------------------------
// Refusals and the lifecycle

TEST_F(FourierCommands, EveryRefusalShowsItsTextAndChangesNothing)
{
    // One refused command: the kind and flag forced before it, and the exact message it must show.
    struct Case {
        const char* what;
        int kind;
        int flag;
        std::function<int()> command;
        std::string text;
    };
    // Turns a member pointer into a std::function that goes through Run, so member commands and
    // On... commands share one table.
    auto op = [&](int (CWaveOperations::*o)()) { return [this, o] { return Run(o); }; };
    const std::vector<Case> cases = {
        {"fft on a spectrum", 1, 0, op(&CWaveOperations::ForwardFft), "Not time-domain !"},
        {"inverse fft on time data", 0, 0, op(&CWaveOperations::InverseFft), "Not frequency domain data"},
        {"inverse fft on dft data", 2, 1, op(&CWaveOperations::InverseFft), "The data was not transformed by FFT"},
        {"inverse dft on fft data", 3, 0, op(&CWaveOperations::InverseDftAll), "DFTで変換されていません"},
        {"inverse dft on a spectrum", 1, 1, op(&CWaveOperations::InverseDftAll), "周波数領域の波形ではありません"},
        {"dft on complex data", 2, 0, op(&CWaveOperations::ForwardDft), "時間領域の波形ではありません"},
        {"spectrum on a spectrum", 1, 0, op(&CWaveOperations::PowerSpectrumDft), "Not the waveform in time domain"},
        {"dB spectrum on complex data", 3, 1, op(&CWaveOperations::DecibelSpectrumDft), "時間領域の波形ではありません"},
        {"real part of time data", 0, 0, [this] { return OnShowRealPart(*ws, ui); }, "周波数領域の波形ではありません"},
        {"imaginary part of a spectrum", 1, 0, [this] { return OnShowImaginaryPart(*ws, ui); },
         "周波数領域の波形ではありません"},
    };
    // Reloading for every case keeps one case's forced kind and flag from leaking into the next.
    for (const Case& c : cases) {
        LoadLcg(9, 2, 64, 1000.0f);
        ws->store.dataKind() = c.kind;
        ws->store.current.transformFlag = c.flag;
        const std::vector<uint8_t> before = Snapshot();
        ui.ExpectMessage(c.text);
        EXPECT_EQ(c.command(), 0) << c.what;
        EXPECT_TRUE(ui.VerifyAndClear()) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

TEST_F(FourierCommands, AnUnusableIntervalIsRefusedBeforeAnyChange)
{
    // A 0 interval is refused by both transforms, and neither of them touches the store.
    LoadLcg(9, 2, 64, 0.0f);
    const std::vector<uint8_t> before = Snapshot();
    ui.ExpectMessage("The sampling time of this record is not valid.");
    EXPECT_EQ(Run(&CWaveOperations::ForwardFft), 0);
    ui.ExpectMessage("The sampling time of this record is not valid.");
    EXPECT_EQ(Run(&CWaveOperations::ForwardDft), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FourierCommands, ARecordLongerThanTheRowsIsRefused)
{
    LoadLcg(9, 1, 64, 1000.0f);
    // One sample more than a row holds must be refused before the transform writes anything.
    ws->store.Params().samplesPerTrace = ws->store.RowLength() + 1;
    const std::vector<uint8_t> before = Snapshot();
    ui.ExpectMessage(
        "The number of samples was too large ! \n Maximum sample number is 4100 \n"
        " Change maximum samples by 'Option', 'Dimension size' !");
    EXPECT_EQ(Run(&CWaveOperations::ForwardFft), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FourierCommands, TheLifecycleTableHoldsCommandByCommand)
{
    // This walks the states in order: FFT, the imaginary part, the real part, a refused time view,
    // then the inverse FFT, a DFT and the inverse DFT; the 100 samples become 128 at the first
    // FFT.
    LoadLcg(11, 2, 100, 1000.0f);
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 0));
    ASSERT_EQ(OnShowImaginaryPart(*ws, ui), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(3, 0));
    ASSERT_EQ(OnShowRealPart(*ws, ui), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 0));
    EXPECT_EQ(OnShowTimeDomain(*ws), 0);  // nothing on complex data
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 0));
    ASSERT_EQ(OnShowImaginaryPart(*ws, ui), 1);
    ASSERT_EQ(Run(&CWaveOperations::InverseFft), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(0, 0));
    ASSERT_EQ(Run(&CWaveOperations::ForwardDft), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 1));
    ASSERT_EQ(Run(&CWaveOperations::InverseDftAll), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(0, 1));
    const std::vector<float> time = Row(0, 128);
    ASSERT_EQ(Run(&CWaveOperations::DecibelSpectrumDft), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(1, 1));
    // Showing the time domain again must clear this flag and give back the same 128 time samples,
    // byte for byte.
    ws->displayFilter.applied = 1;
    ASSERT_EQ(OnShowTimeDomain(*ws), 1);
    EXPECT_EQ(KindAndFlag(), std::make_pair(0, 1));
    EXPECT_EQ(ws->displayFilter.applied, 0);
    EXPECT_EQ(Row(0, 128), time);
}

TEST_F(FourierCommands, UndoAfterAnotherCommandKeepsTheComplexRecordWhole)
{
    // The amplitude command scales the imaginary part too; undo must then restore the real rows,
    // the imaginary rows and imagMaximum together.
    LoadLcg(13, 2, 256, 1000.0f);
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    const std::vector<float> re = Row(1, 256), im = Imag(1, 256);
    const float imagPeak = ws->store.current.imagMaximum;
    ws->display.appliedGain = {2.0f, 2.0f};
    ASSERT_EQ(OnMemoryPresentAmplitude(*ws), 1);
    EXPECT_EQ(Imag(1, 256)[5], 2.0f * im[5]);  // complex data keeps its phase
    ASSERT_TRUE(RestoreUndo(*ws));
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 0));
    EXPECT_EQ(Row(1, 256), re);
    EXPECT_EQ(Imag(1, 256), im);
    EXPECT_EQ(ws->store.current.imagMaximum, imagPeak);
}

// ---------------------------------------------------------------------------------------------
// The frequency-domain file

TEST_F(FourierCommands, SaveThenOpenRestoresEveryFloat)
{
    // Receivers at 1.00 m and 1.29 m give a spacing of 29 hundredths; after reopening, the
    // positions are rebuilt from that spacing as 29, 58 and 87.
    LoadLcg(17, 3, 1000, 1000.0f);
    ws->store.current.headers[1].receiverHundredths = 129;  // spacing 0.29 m
    ws->store.current.headers[0].receiverHundredths = 100;
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    ws->store.current.transformFlag = 1;  // opening keeps the flag
    // A denormal-range value and one close to the negative float limit check that the text file
    // gives back every bit; memcmp compares raw bytes.
    ws->store.current.rows[2][7] = 1.0e-30f;
    ws->store.current.imag[2][9] = -3.4e38f;
    // These copies span rows 0..2, laid out with a stride of RowLength floats, hence the i ×
    // RowLength offset in the memcmp calls below.
    const std::vector<uint8_t> rows(reinterpret_cast<const uint8_t*>(ws->store.current.rows.Row(0).data()),
                                    reinterpret_cast<const uint8_t*>(ws->store.current.rows.Row(3).data()));
    const std::vector<uint8_t> imag(reinterpret_cast<const uint8_t*>(ws->store.current.imag.Row(0).data()),
                                    reinterpret_cast<const uint8_t*>(ws->store.current.imag.Row(3).data()));
    const std::string path = folder.File("spectrum.txt");

    ui.AnswerFileSave(path);
    ui.ExpectMessage("Sampling frequency is 0.976562 Hz ");
    // The save reports the sampling frequency and returns 0 even though it wrote the file.
    EXPECT_EQ(OnSaveFrequencyDomainData(*ws, ui), 0);
    EXPECT_TRUE(ui.VerifyAndClear());

    // Other data is loaded first, so the open must replace the record completely.
    LoadLcg(99, 5, 300, 250.0f);
    ui.AnswerFileOpen(path);
    ui.ExpectMessage(" Number of trace = 3 \n Sampling time = 0.976562 \n Number of sample = 1024 ");
    ASSERT_EQ(OnOpenFrequencyDomainData(*ws, ui), 1);
    EXPECT_TRUE(ui.VerifyAndClear());
    const WaveformStore& s = ws->store;
    EXPECT_EQ(s.TraceCount(), 3);
    EXPECT_EQ(s.Params().samplesPerTrace, 1024);
    EXPECT_EQ(s.Params().sampleInterval, 0.9765625f);
    EXPECT_EQ(KindAndFlag(), std::make_pair(2, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, std::memcmp(s.current.rows.Row(i).data(), rows.data() + i * s.RowLength() * sizeof(float),
                                 1024 * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(s.current.imag.Row(i).data(), imag.data() + i * s.RowLength() * sizeof(float),
                                 1024 * sizeof(float)));
        EXPECT_EQ(s.current.headers[static_cast<size_t>(i)].receiverHundredths, 29 * (i + 1));  // not 28
        EXPECT_EQ(s.current.headers[static_cast<size_t>(i)].intervalUs, 976.5625f);
    }
    // Opening also sets the display scales, and a shown time of 1024 × 0.9765625 = 1000.
    EXPECT_EQ(s.Params().plotscale, 50.0f);
    EXPECT_EQ(s.Params().hscale, 25.0f);
    EXPECT_EQ(s.Params().shownTime, 1024 * 0.9765625f);
}

TEST_F(FourierCommands, ABadFrequencyFileLeavesTheStoreAsItWas)
{
    // The store holds at most 4 traces of 1024 samples, so headers asking for 5 traces or 1025
    // samples must be refused.
    Build(4, 1000);  // rows of 1024
    LoadLcg(21, 2, 100, 1000.0f);
    ws->displayFilter.applied = 1;
    const std::vector<uint8_t> before = Snapshot();
    const std::string traceMessage =
        "The number of traces was too large ! \n Maximum trace number is 4\n"
        " Change maximum traces by 'Option', 'Dimension size' !";
    const std::string sampleMessage =
        "The number of samples was too large ! \n Maximum sample number is 1024 \n"
        " Change maximum samples by 'Option', 'Dimension size' !";
    const std::string shortMessage = "The frequency domain data file ends before all of its values.\nNothing was read.";
    const std::string invalid = "The frequency domain data file is not valid.\nNothing was read.";
    // The header gives traces, samples and two numbers. "2 2" needs 2 × 2 × 2 = 8 values (real and
    // imaginary) but has 7, so it is short; a non-number, NaN, a negative third number or 0 traces
    // each make the file invalid.
    const std::vector<std::pair<std::string, std::string>> files = {
        {" 5 2 1.0 1.0 \n", traceMessage},
        {" 1 1025 1.0 1.0 \n", sampleMessage},
        {" 2 2 1.0 1.0 \n 1 \n 2 \n 3 \n 4 \n 5 \n 6 \n 7 \n", shortMessage},
        {" 1 2 1.0 1.0 \n 1 \n 2 \n x \n 4 \n", invalid},
        {" 1 2 -1.0 1.0 \n 1 \n 2 \n 3 \n 4 \n", invalid},
        {" 1 2 1.0 1.0 \n 1 \n nan \n 3 \n 4 \n", invalid},
        {" 0 2 1.0 1.0 \n", invalid},
        {"", shortMessage},
    };
    for (const auto& [text, message] : files) {
        const std::string path = folder.File("bad.txt");
        testing::WriteFileText(path, text);
        ui.AnswerFileOpen(path);
        ui.ExpectMessage(message);
        EXPECT_EQ(OnOpenFrequencyDomainData(*ws, ui), 0) << text;
        EXPECT_TRUE(ui.VerifyAndClear()) << text;
        EXPECT_EQ(Snapshot(), before) << text;
        // A failed open must leave the display filter as applied.
        EXPECT_EQ(ws->displayFilter.applied, 1);
    }
    // A cancelled dialog and a missing file both give the same message.
    ui.CancelFileOpen();
    ui.ExpectMessage("error in opening file");
    EXPECT_EQ(OnOpenFrequencyDomainData(*ws, ui), 0);
    ui.AnswerFileOpen(folder.File("missing.txt"));
    ui.ExpectMessage("error in opening file");
    EXPECT_EQ(OnOpenFrequencyDomainData(*ws, ui), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FourierCommands, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    LoadLcg(23, 1, 64, 1000.0f);
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    const std::string path = folder.File("old.txt");
    testing::WriteFileText(path, "old contents");
    // With an injector that returns false, every write fails.
    AtomicFileWriter::SetFaultInjector([](size_t) { return false; });
    ui.AnswerFileSave(path);
    ui.ExpectMessage(path + " already exists. Overwrite it?", MsgResult::Yes);
    ui.ExpectAnyMessage();
    EXPECT_EQ(OnSaveFrequencyDomainData(*ws, ui), 0);
    // The injector is cleared before the ASSERT below, so a failure there cannot leave writes
    // failing in later tests.
    AtomicFileWriter::SetFaultInjector({});
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].rfind("The file could not be saved. The old file was not changed.", 0), 0u);
    EXPECT_EQ(testing::ReadFileText(path), "old contents");

    // A cancelled save dialog shows "error in opening file" and returns 0.
    ui.CancelFileSave();
    ui.ExpectMessage("error in opening file");
    EXPECT_EQ(OnSaveFrequencyDomainData(*ws, ui), 0);
}

TEST_F(FourierCommands, ASingleTraceIsSavedWithZeroSpacing)
{
    // 8 samples at 1 ms give a 1 / (8 × 1 ms) = 125 Hz step; one trace has no neighbour, so its
    // spacing is written as 0.
    LoadLcg(25, 1, 8, 1000.0f);
    ASSERT_EQ(Run(&CWaveOperations::ForwardFft), 1);
    const std::string path = folder.File("one.txt");
    ui.AnswerFileSave(path);
    ui.ExpectAnyMessage();
    OnSaveFrequencyDomainData(*ws, ui);
    EXPECT_EQ(testing::ReadFileText(path).substr(0, 12), " 1 8 125 0 \n");
}

// ---------------------------------------------------------------------------------------------
// Small commands

TEST_F(FourierCommands, MemoryPresentAmplitudeAppliesThePaintedGains)
{
    LoadLcg(27, 3, 16, 1000.0f);
    const std::vector<float> r0 = Row(0, 16), r2 = Row(2, 16);
    // Two gains for three traces: trace 2 has no painted gain and must stay as it was.
    ws->display.appliedGain = {4.0f, 0.5f};  // trace 2 was not painted: 1.0
    ws->store.displayFactor[0] = 7.0f;
    ASSERT_EQ(OnMemoryPresentAmplitude(*ws), 1);
    EXPECT_EQ(Row(0, 16)[3], 4.0f * r0[3]);
    EXPECT_EQ(Row(2, 16), r2);
    EXPECT_EQ(ws->store.displayFactor[0], 1.0f);
    // The new maximum is measured against level1, which holds the record as it was before the
    // command.
    EXPECT_FLOAT_EQ(ws->store.Params().traceMaxima[0], 4.0f * ws->store.level1.params.traceMaxima[0]);
    EXPECT_EQ(ws->store.undoDepth, 1);
}

TEST_F(FourierCommands, ChangeSamplingTimeRewritesEveryHeaderWithoutUndo)
{
    LoadLcg(29, 2, 100, 1000.0f);
    // The dialog starts at the current 1 ms; 0.25 ms then gives 250 µs in every header and a shown
    // time of 100 × 0.25 = 25.
    ui.AnswerDialogWith(CSamplingTimeDlg::kClass, [](DialogRequest& r) {
        EXPECT_EQ(r.Fields().front().Text(), "1");
        return r.SetFromText("Sampling time", "0.25").empty();
    });
    ASSERT_EQ(OnChangeSamplingTime(*ws, ui), 1);
    EXPECT_EQ(ws->store.current.headers[1].intervalUs, 250.0f);
    EXPECT_EQ(ws->store.Params().sampleInterval, 0.25f);
    EXPECT_EQ(ws->store.Params().shownTime, 25.0f);
    EXPECT_EQ(ws->store.undoDepth, 0);

    const std::vector<uint8_t> before = Snapshot();
    // A 0 time is refused after the dialog closes, and a cancelled dialog returns 0; neither
    // changes the store.
    ui.AnswerDialog(CSamplingTimeDlg::kClass, {{"Sampling time", "0"}});
    ui.ExpectMessage("The sampling time of this record is not valid.");
    EXPECT_EQ(OnChangeSamplingTime(*ws, ui), 0);
    ui.CancelDialog(CSamplingTimeDlg::kClass);
    EXPECT_EQ(OnChangeSamplingTime(*ws, ui), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FourierCommands, MenuRulesFollowTheDataKind)
{
    // Which commands are enabled depends only on the data kind and the transform flag set on the
    // workspace.
    const CommandTable table = BuildCommandTable();
    RecentFileList recent;
    LoadLcg(31, 2, 64, 1000.0f);
    auto enabled = [&](int id) { return table.IsEnabled(id, *ws, recent); };
    EXPECT_TRUE(enabled(cmd::kForwardFft));
    EXPECT_FALSE(enabled(cmd::kInverseFft));
    EXPECT_FALSE(enabled(cmd::kShowRealPart));
    EXPECT_FALSE(enabled(cmd::kShowTimeDomain));
    EXPECT_TRUE(enabled(cmd::kSpectrumDft));
    ws->store.dataKind() = kComplexShowImag;
    ws->store.current.transformFlag = 1;
    EXPECT_FALSE(enabled(cmd::kForwardFft));
    EXPECT_FALSE(enabled(cmd::kInverseFft));
    EXPECT_TRUE(enabled(cmd::kInverseDft));
    EXPECT_TRUE(enabled(cmd::kSaveFrequencyData));
    EXPECT_TRUE(enabled(cmd::kFourierBandPass));
    EXPECT_FALSE(enabled(cmd::kBandPass));
    ws->store.dataKind() = kRealSpectrum;
    EXPECT_TRUE(enabled(cmd::kShowTimeDomain));
    EXPECT_FALSE(enabled(cmd::kSaveFrequencyData));

    // OnShadeSpectrum toggles spectrumShading; once it reads -1, the menu item is no longer
    // checked.
    EXPECT_TRUE(table.IsChecked(cmd::kShadeSpectrum, *ws, recent));
    EXPECT_EQ(OnShadeSpectrum(*ws), 1);
    EXPECT_EQ(ws->display.spectrumShading, -1);
    EXPECT_FALSE(table.IsChecked(cmd::kShadeSpectrum, *ws, recent));
}

TEST(DataLengthDialog, OneIntegerFieldWithItsLabel)
{
    CDataLengthDlg dlg;
    // With language -1 the texts come back in English; Commit copies the parsed field into
    // dlg.length.
    DialogRequest r = dlg.Request(-1);
    EXPECT_EQ(r.DialogClass(), "CDataLengthDlg");
    EXPECT_EQ(r.Title(), "Data length");
    ASSERT_EQ(r.Fields().size(), 1u);
    EXPECT_EQ(r.Fields().front().LabelText(), "Data length = ");
    EXPECT_EQ(r.Fields().front().Text(), "0");
    EXPECT_TRUE(r.SetFromText("Data length", "2048").empty());
    r.Commit();
    EXPECT_EQ(dlg.length, 2048);
}

}  // namespace
}  // namespace velk
