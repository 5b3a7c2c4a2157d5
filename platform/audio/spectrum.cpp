/*
 * Turns a block of samples into one amplitude reading per frequency bin, using kissfft's real
 * transform. The constructor allocates the transform and its buffers once; each Compute call then
 * weights the block, transforms it and scales the magnitudes. Compute overwrites the analyzer's
 * own buffers, so one analyzer must not run it on two threads at once.
 */
#include "platform/audio/spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace cadence {

// Compute views a float vector as kiss_fft_cpx values, so each must be exactly two floats.
static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float), "kissfft must be the float build");

float WindowWeight(FftWindow window, int i, int n) {
    // Dividing by n - 1 puts the last sample at exactly 1, which makes the window symmetric: for n
    // = 5 the triangle weights are 0, 0.5, 1, 0.5, 0.
    const double x = static_cast<double>(i) / (n - 1);  // 0..1 across the block
    const double tau = 2.0 * std::numbers::pi;
    switch (window) {
        case FftWindow::Rectangular:
            return 1.0f;
        case FftWindow::Triangle:
            return static_cast<float>(1.0 - std::abs(2.0 * x - 1.0));
        case FftWindow::Hamming:
            return static_cast<float>(0.54 - 0.46 * std::cos(tau * x));
        case FftWindow::Hanning:
            return static_cast<float>(0.5 - 0.5 * std::cos(tau * x));
        case FftWindow::Blackman:
            return static_cast<float>(0.42 - 0.5 * std::cos(tau * x) + 0.08 * std::cos(2 * tau * x));
        case FftWindow::BlackmanHarris:
            return static_cast<float>(0.35875 - 0.48829 * std::cos(tau * x) +
                                      0.14128 * std::cos(2 * tau * x) - 0.01168 * std::cos(3 * tau * x));
    }
    return 1.0f;
}

SpectrumAnalyzer::SpectrumAnalyzer(int bins) : _bins(bins) {
    if (bins < 1) throw std::invalid_argument("spectrum needs at least one bin, got " + std::to_string(bins));
    _config = kiss_fftr_alloc(2 * bins, 0, nullptr, nullptr);
    if (!_config)
        throw std::runtime_error("kissfft could not allocate a transform of " + std::to_string(2 * bins));
    _input.resize(2 * static_cast<std::size_t>(bins));
    _spectrum.resize(2 * (static_cast<std::size_t>(bins) + 1));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    kiss_fftr_free(_config);
}

void SpectrumAnalyzer::Compute(std::span<const float> samples, std::span<float> bins, FftWindow window) {
    const std::size_t n = 2 * static_cast<std::size_t>(_bins);
    if (samples.size() != n || bins.size() != static_cast<std::size_t>(_bins))
        throw std::invalid_argument("spectrum of " + std::to_string(_bins) + " bins needs " +
                                    std::to_string(n) + " samples");
    double weightSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float w = WindowWeight(window, static_cast<int>(i), static_cast<int>(n));
        weightSum += w;
        _input[i] = samples[i] * w;
    }
    auto* out = reinterpret_cast<kiss_fft_cpx*>(_spectrum.data());
    kiss_fftr(_config, _input.data(), out);
    // A sine of amplitude A puts A/2 * sum(w) into its bin; scale so the bin reads A.
    const double scale = weightSum > 0.0 ? 2.0 / weightSum : 0.0;
    // The transform also yields a value at out[_bins], which is left unread. With 8 samples and a
    // rectangular window scale is 0.25, so a unit sine's raw magnitude of 4 reads 1.
    for (int k = 0; k < _bins; ++k) bins[k] = static_cast<float>(std::hypot(out[k].r, out[k].i) * scale);
}

}  // namespace cadence
