#pragma once
// Magnitude spectrum of a block of samples, as the authoring tools read the music.

#include <span>
#include <vector>

struct kiss_fftr_state;

namespace cadence {

/// Window applied to the block before the transform.
enum class FftWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

/// Window weight of sample i of n (n >= 2).
float WindowWeight(FftWindow window, int i, int n);

/// Real FFT of 2N samples giving N magnitude bins (bin k covers k * sampleRate / 2N Hz).
/// Bins are amplitude-normalised for the window: a sine of amplitude A centred on a bin reads A there.
class SpectrumAnalyzer {
  public:
    explicit SpectrumAnalyzer(int bins);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    int Bins() const { return _bins; }
    /// samples.size() == 2 * Bins(), bins.size() == Bins(); throws std::invalid_argument otherwise.
    void Compute(std::span<const float> samples, std::span<float> bins, FftWindow window);

  private:
    int _bins;
    kiss_fftr_state* _config = nullptr;
    std::vector<float> _input;
    std::vector<float> _spectrum;  // interleaved re/im, Bins() + 1 complex values
};

}  // namespace cadence
