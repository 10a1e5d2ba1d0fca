#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace zorb::testing {

// Measures how much of a periodic signal is not its harmonics: a Kaiser-windowed FFT (radix 2,
// written here) whose bins between 20 Hz and 20 kHz are summed apart by whether they lie near a
// multiple of the fundamental. The window's side lobes sit far below -150 dB, so leakage from
// the harmonics does not count as aliasing.
class AliasMeter {
 public:
  static constexpr double kLowHz = 20.0;
  static constexpr double kHighHz = 20'000.0;

  // Energy that is not a harmonic of `fundamental_hz`, relative to the fundamental's, in dB.
  // The length of `samples` must be a power of two.
  static double aliasing_dbc(std::span<const float> samples, double sample_rate,
                             double fundamental_hz) {
    const std::vector<double> power = power_spectrum(samples);
    const double bin_hz = sample_rate / static_cast<double>(samples.size());
    double fundamental = 0.0;
    double other = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i) {
      const double hz = static_cast<double>(i) * bin_hz;
      if (hz < kLowHz || hz > kHighHz) continue;
      const double harmonic = std::max(1.0, std::round(hz / fundamental_hz));
      const bool near = std::abs(hz - harmonic * fundamental_hz) <= kGuardBins * bin_hz;
      if (!near) {
        other += power[i];
      } else if (harmonic == 1.0) {
        fundamental += power[i];
      }
    }
    return 10.0 * std::log10(other / fundamental);
  }

 private:
  static constexpr double kBeta = 24.0;
  static constexpr double kGuardBins = 12.0;  // the window's main lobe is about 7.7 bins wide

  static double bessel_i0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; term > sum * 1e-17; ++k) {
      term *= x * x / (4.0 * k * k);
      sum += term;
    }
    return sum;
  }

  static std::vector<double> power_spectrum(std::span<const float> samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> bins(n);
    const double norm = bessel_i0(kBeta);
    for (std::size_t i = 0; i < n; ++i) {
      const double r = 2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1.0;
      bins[i] = samples[i] * bessel_i0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
    }
    fft(bins);
    std::vector<double> power(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) power[i] = std::norm(bins[i]);
    return power;
  }

  static void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
      const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
      for (std::size_t start = 0; start < n; start += len) {
        for (std::size_t k = 0; k < len / 2; ++k) {
          const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
          const std::complex<double> odd = a[start + k + len / 2] * w;
          a[start + k + len / 2] = a[start + k] - odd;
          a[start + k] += odd;
        }
      }
    }
  }
};

}  // namespace zorb::testing
