#include "recorddump/sample_shot.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "formats/seg2.h"

namespace velk::tools {

namespace {

// SplitMix64: a fixed, portable sequence.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    // Roughly normal, mean 0, standard deviation 1 (a sum of four uniforms).
    double Next()
    {
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) sum += Uniform();
        return (sum - 2.0) * std::sqrt(3.0);
    }

private:
    double Uniform()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    uint64_t state_;
};

// A causal wavelet of frequency f (Hz) at time t (s) after its arrival, peak about 0.85: nothing
// before the arrival and a sharp onset, as a field record's first breaks are. (A zero-phase
// wavelet rises well before its centre, and one started a period early shows nothing for a
// third of a period after its arrival: the record's breaks then lag its arrival times.)
double Wavelet(double f, double t)
{
    if (t < 0.0) return 0.0;
    const double p = f * t;
    return 5.6 * p * std::exp(-2.0 * p) * std::sin(2.0 * std::numbers::pi * p);
}

}  // namespace

SampleShot MakeSampleShot(double source)
{
    const double kSource = source;          // m
    constexpr double kSpacing = 5.0;        // m
    constexpr double kV1 = 400.0;           // m/s, the top layer
    constexpr double kV2 = 1800.0;          // m/s, the refractor
    constexpr double kDepth = 6.0;          // m
    constexpr double kRollVelocity = 180.0; // m/s
    constexpr double kDirectQ = 20.0;       // quality factor of the loose top layer
    const double intercept = 2.0 * kDepth * std::sqrt(1.0 / (kV1 * kV1) - 1.0 / (kV2 * kV2));
    const double dt = SampleShot::kIntervalUs * 1e-6;

    SampleShot shot;
    shot.rows = Matrix2D<float>(0, SampleShot::kTraces - 1, 0, SampleShot::kSamples - 1);
    shot.headers.resize(SampleShot::kTraces);
    Noise noise(20240611 + static_cast<uint64_t>(std::lround((kSource + 2.5) * 100.0)));
    for (int i = 0; i < SampleShot::kTraces; ++i) {
        const double receiver = i * kSpacing;
        const double x = std::fabs(receiver - kSource);
        const double direct = x / kV1;
        const double head = x / kV2 + intercept;
        const double roll = x / kRollVelocity;
        shot.headers[static_cast<size_t>(i)].Set(i + 1, static_cast<int32_t>(std::lround(receiver * 100.0)),
                                                 static_cast<int32_t>(std::lround(kSource * 100.0)), 0, 1, 0.0f,
                                                 SampleShot::kIntervalUs, SampleShot::kSamples);
        for (int k = 0; k < SampleShot::kSamples; ++k) {
            const double t = k * dt;
            // Near the source the direct wave dominates the ground roll, as in field shots; the
            // top layer damps its high frequencies with distance, so that beyond the crossover
            // the head wave leads and the direct wave no longer stands out.
            const double damping = std::exp(-std::numbers::pi * 80.0 * x / (kDirectQ * kV1));
            double v = 4.0 * Wavelet(80.0, t - direct) * damping / (1.0 + x / 5.0);
            v += 0.6 * Wavelet(60.0, t - head) / (1.0 + x / 20.0);
            v += 1.5 * Wavelet(18.0, t - roll) / (1.0 + x / 10.0);
            v += 0.01 * noise.Next();
            shot.rows[i][k] = static_cast<float>(v);
        }
    }
    return shot;
}

bool WriteSampleShot(const std::string& path, std::string* error, double source)
{
    const SampleShot shot = MakeSampleShot(source);
    const WriteStatus status = WriteSeg2File(path, shot.rows, shot.headers, SampleShot::kTraces, 4, 1.0f);
    if (!status && error) *error = status.error;
    return status.ok;
}

}  // namespace velk::tools
