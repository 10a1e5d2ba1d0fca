/*
 * Integrates a Kaiser-windowed sinc into a table once, in the constructor; later calls only read
 * it. Each entry adds one Simpson integral to the entry before, then all are divided by the last.
 * Both lookups interpolate linearly between neighbouring entries, and residuals() then subtracts
 * the ideal step.
 */
#include "synth/blep_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorb::host {

namespace {

constexpr int kHalf = BlepTable::kTaps / 2;
// Must stay even, as Simpson's rule pairs the steps.
constexpr int kSubsteps = 8;  // Simpson steps per table step when integrating the kernel

double bessel_i0(double x) {
  double sum = 1.0;
  double term = 1.0;
  const double quarter_x2 = x * x / 4.0;
  // No term is negative; the series stops once a term is too small to change the sum.
  for (int k = 1; term > sum * 1e-17; ++k) {
    term *= quarter_x2 / (static_cast<double>(k) * k);
    sum += term;
  }
  return sum;
}

double sinc(double u) {
  if (u == 0.0) return 1.0;
  return std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
}

struct Kernel {
  double cutoff;
  double beta;
  double window_norm;

  double operator()(double t) const {
    const double r = t / kHalf;
    const double window = bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / window_norm;
    return 2.0 * cutoff * sinc(2.0 * cutoff * t) * window;
  }
};

double simpson(const Kernel& kernel, double from, double to) {
  const double h = (to - from) / kSubsteps;
  double sum = kernel(from) + kernel(to);
  for (int i = 1; i < kSubsteps; ++i) sum += kernel(from + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

}  // namespace

BlepTable::BlepTable(double cutoff, double beta) {
  const Kernel kernel{cutoff, beta, bessel_i0(beta)};
  // One more point than intervals, so that a position just below +kHalf still has a right
  // neighbour.
  const std::size_t points = kTaps * kPhases + 1;
  steps_.resize(points);
  steps_[0] = 0.0;
  const double dx = 1.0 / kPhases;
  for (std::size_t i = 1; i < points; ++i) {
    const double from = -kHalf + static_cast<double>(i - 1) * dx;
    steps_[i] = steps_[i - 1] + simpson(kernel, from, from + dx);
  }
  // The window's area is not exactly one: scale so that the step ends at exactly 1.
  const double total = steps_.back();
  for (double& s : steps_) s /= total;
}

double BlepTable::step(double x) const {
  if (x <= -kHalf) return 0.0;
  if (x >= kHalf) return 1.0;
  const double pos = (x + kHalf) * kPhases;
  const auto i = static_cast<std::size_t>(pos);
  const double w = pos - static_cast<double>(i);
  return steps_[i] + w * (steps_[i + 1] - steps_[i]);
}

BlepTable::Residuals BlepTable::residuals(double before) const {
  const double pos = before * kPhases;
  const auto phase = static_cast<std::size_t>(pos);
  const double w = pos - static_cast<double>(phase);
  Residuals out{};
  // `before` must stay below 1, or k = 15 reads past the end. At 0.25, phase is 64 and w is 0: k =
  // 8 reads entry 2112, the step at +0.25, less 1.
  for (std::size_t k = 0; k < out.size(); ++k) {
    const std::size_t i = k * kPhases + phase;
    const double ideal = k >= kHalf ? 1.0 : 0.0;
    out[k] = steps_[i] + w * (steps_[i + 1] - steps_[i]) - ideal;
  }
  return out;
}

}  // namespace zorb::host
