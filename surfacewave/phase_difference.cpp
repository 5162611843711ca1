/*
 * Turns pairs of neighbouring traces in one record into phase-velocity curves, using v = 2 pi f dx
 * / phase. The record's parameters come from a dialog, and the result goes to external curve
 * viewers. PhaseDifferenceCurve averages cross-spectrum phases of adjacent pairs.
 * CrossCorrelationAverageCurve sums their peak-normalised cross-correlations and takes the phase
 * of that sum. ShowPhaseDifference works on two chosen traces, lets the user add 2 pi shifts by
 * hand or automatically, and can refer both traces to the shot's time zero. Each one copies its
 * velocities and frequencies into the caller's spans, truncated to their sizes.
 */
#include "surfacewave/phase_difference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/shot_groups.h"
#include "dsp/correlation.h"
#include "dsp/fourier.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "surfacewave/phase_velocity_curve_dlg.h"
#include "survey/olvenar_link.h"
#include "survey/sibling_launch.h"

namespace velk {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Row bounds are inclusive at both ends.
bool HasRow(const Matrix2D<float>& rows, int i) { return i >= rows.RowLow() && i <= rows.RowHigh(); }

// Signed offset in metres, positive when the receiver lies past the source.
double OffsetOf(const CTraceHeader& h)
{
    return (static_cast<double>(h.receiverHundredths) - h.sourceHundredths) * 0.01;
}

// The dialog starts from the current parameters. On cancel, neither the parameters nor the
// resolution change. A null resolution leaves the dialog's own value.
bool AskParameters(PairCurveContext& dc, PhaseDifferenceParameters& parameters, int* resolution)
{
    CPhaseVelocityCurveDlg dlg;
    dlg.Load(parameters);
    if (resolution) dlg.resolution = *resolution;
    DialogRequest request = dlg.Request(dc.language);
    if (!dc.ui.RunDialog(request)) return false;
    dlg.Store(parameters);
    if (resolution) *resolution = dlg.resolution;
    return true;
}

void HandOffPairCurve(PairCurveContext& dc, const PhaseDifferenceParameters& parameters, std::span<const float> f,
                      std::span<const float> phase, std::span<const float> velocity, const std::string& curveName)
{
    // A curve of fewer than two points is no curve: the viewers get none.
    const auto count = static_cast<int>(std::min({f.size(), phase.size(), velocity.size()}));
    if (!dc.launch || count < 2) return;
    // The phase-difference viewer runs only when its flag is set and a link exists.
    if (parameters.showPhaseDifference && dc.olvenar) {
        dc.olvenar->PutCurve(count, f.data(), phase.data(), "Frequency(Hz)", "Phase difference");
        dc.olvenar->Launch(kPhaseDifferenceViewerData, kPhaseDifferenceViewerLayout, *dc.launch);
    }
    if (parameters.showPhaseVelocityCurve && dc.quessilPath) {
        // The velocity curve is cut to kQuessilCurvePoints before it is sent.
        SendCurveToQuessil(*dc.quessilPath, std::min(count, kQuessilCurvePoints), f, velocity, curveName, *dc.launch);
    }
}

// A spectrum (transform e^-i, step df Hz) of a trace whose first sample lies `delayUs` after the
// shot referred to the shot's time zero: bins 1 .. nfft/2 turned by e^(-i 2 pi f delay).
void ReferToShot(std::vector<double>& re, std::vector<double>& im, int nfft, double df, double delayUs)
{
    const double delay = delayUs * 1e-6;
    if (delay == 0.0 || !std::isfinite(delay)) return;
    // Bins 1 .. nfft/2 only, and never past the vector. Bin 0 has zero frequency and needs no
    // turn.
    for (int k = 1; k <= nfft / 2 && static_cast<size_t>(k) < re.size(); ++k) {
        const double turn = -kTwoPi * k * df * delay;
        const double c = std::cos(turn), sn = std::sin(turn);
        const double r = re[static_cast<size_t>(k)], m = im[static_cast<size_t>(k)];
        re[static_cast<size_t>(k)] = r * c - m * sn;
        im[static_cast<size_t>(k)] = r * sn + m * c;
    }
}

}  // namespace

// One eighth of the FFT length that PowerOfTwoLength gives. A sample count below 1 counts as 1.
int PhaseDifferenceBins(int samples) { return PowerOfTwoLength(std::max(samples, 1), 1) / 8; }

int PhaseDifferenceCurve(PairCurveContext& dc, PhaseDifferenceParameters& parameters, const Matrix2D<float>& rows,
                         std::span<const CTraceHeader> headers, int traceCount, const std::string& curveName,
                         std::span<float> velocities, std::span<float> frequencies, int recordIndex)
{
    traceCount = std::min(traceCount, static_cast<int>(headers.size()));
    if (traceCount <= 0) return 0;
    // Only the first record asks for parameters. Later records reuse the ones already stored.
    if (recordIndex == 0 && !AskParameters(dc, parameters, nullptr)) return 0;

    // The header's sample count is limited to 1 .. the rows' width.
    const int samples = std::clamp(headers[0].samples, 1, static_cast<int>(std::max<size_t>(rows.Cols(), 1)));
    const int nfft = PowerOfTwoLength(samples, 1);
    const int bins = nfft / 8;
    const double df = FrequencyStep(nfft, headers[0].intervalUs * 0.001);
    // The spacing is taken from the first two receivers alone and used for every pair. A single
    // trace gives 0.
    const double dx =
        traceCount > 1 ? std::fabs(static_cast<double>(headers[1].receiverHundredths) - headers[0].receiverHundredths) * 0.01
                       : 0.0;

    // The phases of the used pairs, summed bin by bin in pair order.
    std::vector<double> sum(static_cast<size_t>(bins), 0.0), phase(static_cast<size_t>(nfft));
    int pairs = 0;
    for (int t = 0; t + 1 < traceCount; ++t) {
        if (dc.progress) dc.progress->SetText(FormatC("trace=%d", t));
        const double o1 = std::fabs(OffsetOf(headers[static_cast<size_t>(t)]));
        const double o2 = std::fabs(OffsetOf(headers[static_cast<size_t>(t) + 1]));
        // Both traces must be strictly beyond the minimum offset. The nearer goes first, and on a
        // tie that is trace t.
        if (!(o1 > parameters.minimumOffset && o2 > parameters.minimumOffset)) continue;
        const int nearer = o1 <= o2 ? t : t + 1;
        const int farther = nearer == t ? t + 1 : t;
        const int low = rows.RowLow();
        // Trace indices count from the matrix's first row.
        if (!HasRow(rows, low + nearer) || !HasRow(rows, low + farther)) continue;
        CCorrelationDlg::CrossSpectrumRows(samples, rows.Row(low + nearer), rows.Row(low + farther), phase);
        for (int k = 0; k < bins; ++k) sum[static_cast<size_t>(k)] += phase[static_cast<size_t>(k)];
        ++pairs;
    }

    std::vector<float> f(static_cast<size_t>(bins), 0.0f), meanPhase(static_cast<size_t>(bins), 0.0f),
        v(static_cast<size_t>(bins), 0.0f);
    // Bin 0 stays zero in all three arrays. The velocity is set only strictly inside the frequency
    // band and for a nonzero mean; elsewhere it is 0. Its sign follows the phase.
    for (int k = 1; k < bins; ++k) {
        const double fk = k * df;
        const double mean = pairs > 0 ? sum[static_cast<size_t>(k)] / pairs : 0.0;
        f[static_cast<size_t>(k)] = static_cast<float>(fk);
        meanPhase[static_cast<size_t>(k)] = static_cast<float>(mean);
        if (mean != 0.0 && fk > parameters.minimumFrequency && fk < parameters.maximumFrequency) {
            v[static_cast<size_t>(k)] = static_cast<float>(kTwoPi * fk * dx / mean);
        }
    }
    std::copy_n(v.begin(), std::min(v.size(), velocities.size()), velocities.begin());
    std::copy_n(f.begin(), std::min(f.size(), frequencies.size()), frequencies.begin());
    if (dc.progress) dc.progress->SetText({});

    // Bin 0 is left out of what the viewers get. The return value still counts it.
    if (bins > 1) {
        HandOffPairCurve(dc, parameters, std::span<const float>(f).subspan(1), std::span<const float>(meanPhase).subspan(1),
                         std::span<const float>(v).subspan(1), curveName);
    }
    return bins;
}

int CrossCorrelationAverageCurve(PairCurveContext& dc, PhaseDifferenceParameters& parameters,
                                 const Matrix2D<float>& rows, std::span<const CTraceHeader> headers, int traceCount,
                                 const std::string& curveName, std::span<float> velocities,
                                 std::span<float> frequencies, bool noDialog)
{
    traceCount = std::min(traceCount, static_cast<int>(headers.size()));
    if (traceCount <= 0) return 0;
    // Without the dialog the resolution stays 1.
    int resolution = 1;
    if (!noDialog && !AskParameters(dc, parameters, &resolution)) return 0;

    const int samples = std::clamp(headers[0].samples, 1, static_cast<int>(std::max<size_t>(rows.Cols(), 1)));
    const int nfft = ResolutionFftLength(samples, resolution);
    const auto length = static_cast<size_t>(nfft);
    const double df = FrequencyStep(nfft, headers[0].intervalUs * 0.001);
    const double dx =
        traceCount > 1 ? std::fabs(static_cast<double>(headers[1].receiverHundredths) - headers[0].receiverHundredths) * 0.01
                       : 0.0;

    // Rows 1 and 2 take the pair zero-padded to nfft; the correlation comes back in row 0.
    Matrix2D<float> pair(0, 2, 0, nfft - 1);
    std::vector<double> re(length, 0.0), im(length, 0.0);
    const int low = rows.RowLow();
    for (int t = 0; t + 1 < traceCount; ++t) {
        if (dc.progress) dc.progress->SetText(FormatC("trace=%d nfft=%d", t, nfft));
        const double o1 = std::fabs(OffsetOf(headers[static_cast<size_t>(t)]));
        const double o2 = std::fabs(OffsetOf(headers[static_cast<size_t>(t) + 1]));
        if (!(o1 > parameters.minimumOffset && o2 > parameters.minimumOffset)) continue;
        const int nearer = o1 <= o2 ? t : t + 1;
        const int farther = nearer == t ? t + 1 : t;
        if (!HasRow(rows, low + nearer) || !HasRow(rows, low + farther)) continue;
        // All three rows are cleared for each pair so that the zero padding past `samples` holds.
        for (int r = 0; r < 3; ++r) std::fill(pair.Row(r).begin(), pair.Row(r).end(), 0.0f);
        const auto copy = [&](int from, int to) {
            const auto src = rows.Row(low + from);
            std::copy_n(src.begin(), std::min(src.size(), static_cast<size_t>(samples)), pair.Row(to).begin());
        };
        copy(nearer, 1);
        copy(farther, 2);
        // A pair is skipped unless the correlation returns exactly nfft values.
        if (CCorrelationDlg::CrossCorrelateRows(nfft, pair, 1, 2) != nfft) continue;
        const auto c = pair.Row(0);
        float top = 0.0f;
        for (const float x : c) top = std::max(top, std::fabs(x));
        if (!(top > 0.0f)) continue;
        // Each correlation is scaled by its peak magnitude and summed without dividing by the pair
        // count. A positive scale leaves the phase unchanged.
        for (size_t k = 0; k < length; ++k) re[k] += c[k] / top;
    }
    if (dc.progress) dc.progress->SetText({});

    CFourier::Fft(re.data(), im.data(), nfft, 0, 0);
    // After this im[k] is read as the phase of bin k.
    CFourier::RectToPolar(nfft, re.data(), im.data());
    // At most 256 bins, of which bin 0 is dropped, so at most 255 points are returned.
    const int n = nfft / 8 > 255 ? 256 : nfft / 8;
    const auto points = static_cast<size_t>(std::max(n - 1, 0));
    std::vector<float> f(points), phase(points), v(points);
    for (size_t i = 0; i < points; ++i) {
        const double fk = static_cast<double>(i + 1) * df;
        const double p = im[i + 1];
        f[i] = static_cast<float>(fk);
        phase[i] = static_cast<float>(p);
        // The velocity is taken as positive. A zero phase gives 0.
        v[i] = p != 0.0 ? static_cast<float>(std::fabs(kTwoPi * fk * dx / p)) : 0.0f;
    }
    std::copy_n(v.begin(), std::min(v.size(), velocities.size()), velocities.begin());
    std::copy_n(f.begin(), std::min(f.size(), frequencies.size()), frequencies.begin());
    HandOffPairCurve(dc, parameters, f, phase, v, curveName);
    return static_cast<int>(points);
}

int ShowPhaseDifference(PairCurveContext& dc, const Matrix2D<float>& rows, std::span<const CTraceHeader> headers,
                        int samples, float intervalMs, int first, int second, int& nShift,
                        const std::string& fileName, PairPhaseCurve* curve)
{
    const int low = rows.RowLow();
    // Both traces must have a header and a row, with positive samples and interval. Otherwise
    // nothing is shown and 0 is returned.
    if (samples <= 0 || !(intervalMs > 0.0f) || first < 0 || second < 0 ||
        static_cast<size_t>(std::max(first, second)) >= headers.size() || !HasRow(rows, low + first) ||
        !HasRow(rows, low + second)) {
        return 0;
    }
    PhaseDifferenceParameters parameters;
    // These defaults go into the dialog, where the user may change them.
    parameters.minimumFrequency = 0.0f;
    parameters.showPhaseDifference = 0;
    parameters.automaticShift = 0;
    parameters.showPhaseVelocityCurve = 1;
    CPhaseVelocityCurveDlg dlg;
    dlg.Load(parameters);
    // nShift is shown in the dialog and written back, so the caller sees the last value chosen.
    dlg.nShift = nShift;
    DialogRequest request = dlg.Request(dc.language);
    if (!dc.ui.RunDialog(request)) return 0;
    dlg.Store(parameters);
    nShift = dlg.nShift;

    samples = std::min(samples, static_cast<int>(rows.Cols()));
    const int nfft = PowerOfTwoLength(samples, 1);
    // Equal to 1000 / (nfft * intervalMs). For nfft = 1024 and 1 ms, df ≈ 0.977 Hz.
    const double df = 500.0 / intervalMs / (nfft / 2);
    const CTraceHeader* a = &headers[static_cast<size_t>(first)];
    const CTraceHeader* b = &headers[static_cast<size_t>(second)];
    // When the second trace's receiver lies before its source, the traces swap together with their
    // indices.
    if (b->receiverHundredths < b->sourceHundredths) {
        std::swap(a, b);
        std::swap(first, second);
    }
    const double xa = a->receiverHundredths * 0.01, xb = b->receiverHundredths * 0.01;
    const double dx = std::fabs(xb - xa);
    dc.ui.Message(FormatC(" Selected traces are %f m and %f m : %d %d ", xa, xb, first, second), MsgButtons::Ok,
                  MsgIcon::Info);

    const auto length = static_cast<size_t>(nfft);
    std::vector<double> ar(length), ai(length), br(length), bi(length), zr(length), zi(length);
    CFourier::PackComplex(samples, nfft, rows.Row(low + first).data(), ar.data(), ai.data());
    CFourier::PackComplex(samples, nfft, rows.Row(low + second).data(), br.data(), bi.data());
    CFourier::Fft(ar.data(), ai.data(), nfft, 0, 0);
    CFourier::Fft(br.data(), bi.data(), nfft, 0, 0);
    // Two traces that start apart (recorders of their own, traces shifted by hand) each from
    // their own first sample's time: their phase difference is then the wave's alone.
    const std::array<CTraceHeader, 2> pair = {*a, *b};
    // The shift to shot time is applied only when the two traces do not start together.
    if (!TracesStartTogether(pair, 2)) {
        ReferToShot(ar, ai, nfft, df, a->delayUs);
        ReferToShot(br, bi, nfft, df, b->delayUs);
    }
    // zi[k] is read below as the phase of bin k.
    CCorrelationDlg::CrossSpectrumToPolar(nfft, ar.data(), ai.data(), br.data(), bi.data(), zr.data(), zi.data());

    PairPhaseCurve c;
    int shift = dlg.nShift;
    bool previous = false;
    double last = 0.0;
    constexpr double kPi = 3.1415927, kTwoPiF = 6.2831855;
    // Bins below nfft/4 only, that is, up to half the Nyquist frequency.
    for (int k = 1; k < nfft / 4; ++k) {
        const double f = k * df;
        if (f < parameters.minimumFrequency) continue;
        const double phase = zi[static_cast<size_t>(k)];
        // A fall of more than 1 rad from the previous bin adds 2 pi (shift += 2). A rise of more
        // than 2 pi takes 2 pi away.
        if (parameters.automaticShift && previous) {
            if (last > phase + 1.0) shift += 2;
            if (last + kTwoPiF < phase) shift -= 2;
        }
        previous = true;
        last = phase;
        // shift counts multiples of pi. With shift 2 and a phase of 0.5 rad the divisor is about
        // 6.78.
        const double divisor = shift * kPi + phase;
        if (divisor == 0.0) continue;
        c.frequency.push_back(static_cast<float>(f));
        c.velocity.push_back(static_cast<float>(f * dx * kTwoPiF / divisor));
        c.phase.push_back(static_cast<float>(phase));
    }
    HandOffPairCurve(dc, parameters, c.frequency, c.phase, c.velocity, fileName);
    const auto points = static_cast<int>(c.frequency.size());
    // The curve is handed out only when the caller asked for it. The count is returned either way.
    if (curve) *curve = std::move(c);
    return points;
}

}  // namespace velk
