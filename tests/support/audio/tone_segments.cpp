#include "support/audio/tone_segments.h"

#include <cmath>

namespace zorb::testing {

namespace {

constexpr float kArmLevel = -0.05F;  // a rise counts only after the wave went this low
constexpr double kSameSpacing = 0.03;
constexpr std::size_t kFewestRises = 3;

std::vector<double> rising_crossings(const std::vector<float>& s) {
  std::vector<double> rises;
  bool armed = false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] < kArmLevel) armed = true;
    if (armed && s[i - 1] < 0 && s[i] >= 0) {
      rises.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
      armed = false;
    }
  }
  return rises;
}

void close_segment(const std::vector<double>& rises, std::size_t first, std::size_t last,
                   double rate, std::vector<ToneSegment>& out) {
  if (last - first + 1 < kFewestRises) return;
  const double period = (rises[last] - rises[first]) / static_cast<double>(last - first);
  out.push_back(ToneSegment{rate / period, rises[first] - period / 2, rises[last] + period / 2});
}

}  // namespace

std::vector<ToneSegment> tone_segments(const std::vector<float>& samples, double rate) {
  const std::vector<double> rises = rising_crossings(samples);
  std::vector<ToneSegment> out;
  if (rises.size() < kFewestRises) return out;
  // A spacing unlike the one before ends the run at the rise between them, which may begin the
  // next; a mixed spacing across a change of tone makes a run too short to count.
  std::size_t first = 0;
  for (std::size_t j = 1; j + 1 < rises.size(); ++j) {
    const double spacing = rises[j + 1] - rises[j];
    const double before = rises[j] - rises[j - 1];
    if (std::abs(spacing - before) <= kSameSpacing * before) continue;
    close_segment(rises, first, j, rate, out);
    first = j;
  }
  close_segment(rises, first, rises.size() - 1, rate, out);
  return out;
}

}  // namespace zorb::testing
