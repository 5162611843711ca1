/*
 * Turns selected traces into amplitude spectra of sliding windows and writes them to the exchange
 * file. MakeWfftLayout derives the window, hop, bin count and step sizes from the trace length,
 * window length, range and sample interval. WriteWfft streams the header and the values of that
 * layout into a ByteSink. WriteWfftFile runs WriteWfft through an atomic writer, so a failed write
 * leaves the existing file as it was.
 */
#include "survey/wfft_export.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "dsp/band_pass.h"
#include "dsp/fourier.h"
#include "dsp/wavelet.h"
#include "platform/atomic_file.h"
#include "platform/byte_io.h"
#include "platform/paths.h"

namespace velk {

std::string WfftExchangePath()
{
    std::error_code ec;
    // The error code is dropped, so a data root that cannot be made does not stop the path from
    // being returned.
    std::filesystem::create_directories(DataRoot(), ec);
    return MapWindowsPath("c:\\wfft.dat");
}

int WfftDefaultWindow(int samples) { return std::clamp(PowerOfTwoLength(samples, 1) / 64, 4, 512); }

WfftLayout MakeWfftLayout(int samples, int windowLength, int range, float intervalUs)
{
    WfftLayout l;
    l.windowLength = windowLength;
    l.hop = windowLength / 4;
    // The bin count is L / (2 << range): L = 64 and range 1 give 16. At 100 µs sampling, hop 16
    // gives a 1.6 ms time step and a frequency step of 1e6 / (64 × 100) = 156.25 Hz.
    l.bins = windowLength / (2 << std::clamp(range, 0, 3));
    l.windows = WfftWindowCount(samples, l.hop, windowLength);
    l.timeStepMs = static_cast<float>(l.hop) * intervalUs * 0.001f;
    l.frequencyStepHz = 1000000.0f / (static_cast<float>(windowLength) * intervalUs);
    return l;
}

void WriteWfft(ByteSink& sink, const Matrix2D<float>& rows, std::span<const int> selected, int samples,
               const WfftLayout& layout)
{
    sink.WriteI32(static_cast<int32_t>(selected.size()), ByteOrder::Little);
    sink.WriteI32(layout.windows, ByteOrder::Little);
    sink.WriteI32(layout.bins, ByteOrder::Little);
    sink.WriteF32(layout.timeStepMs, ByteOrder::Little);
    sink.WriteF32(layout.frequencyStepHz, ByteOrder::Little);
    // The header is always written; with no windows the file ends right after it.
    if (layout.windows > 0) {
        const int p = PowerOfTwoLength(samples, 1);
        std::vector<double> re(static_cast<size_t>(p)), im(static_cast<size_t>(p));
        // Each window's row holds L/2 values, of which only the first bins are written; the matrix
        // and the transform buffers are reused from trace to trace.
        Matrix2D<float> spectra(0, layout.windows - 1, 0, std::max(layout.windowLength / 2, 1) - 1);
        for (const int trace : selected) {
            CBandPassDlg::PackRowComplex(rows.Row(trace), samples, p, re.data(), im.data());
            WfftSpectra(layout.windowLength, layout.windows, layout.hop, re, im, spectra);
            for (int w = 0; w < layout.windows; ++w) {
                const std::span<const float> row = std::as_const(spectra).Row(w);
                for (int k = 0; k < layout.bins; ++k) sink.WriteF32(row[static_cast<size_t>(k)], ByteOrder::Little);
            }
        }
    }
}

bool WriteWfftFile(const std::string& path, const Matrix2D<float>& rows, std::span<const int> selected,
                   int samples, const WfftLayout& layout, std::string* error, int* errorNumber)
{
    AtomicFileWriter file(path);
    ByteSink sink(file);
    WriteWfft(sink, rows, selected, samples, layout);
    // When a write has already failed, Commit is not called, so a partial file never replaces the
    // old one.
    if (!sink.Ok() || !file.Commit()) {
        if (error) *error = file.Error();
        if (errorNumber) *errorNumber = file.ErrorNumber();
        return false;
    }
    return true;
}

}  // namespace velk
