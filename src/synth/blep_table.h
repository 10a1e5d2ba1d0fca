#pragma once

#include <array>
#include <vector>

namespace zorb::host {

// The band-limited unit step that stands in for every edge of the speaker's square wave: a
// Kaiser-windowed sinc, integrated over 16 samples and kept at 256 phases per sample. The table
// holds the continuous step itself; the ideal step is subtracted after interpolating. Interpolating
// a table of residuals (step minus ideal) would smear the residual's jump and leave aliasing near
// -33 dB.
class BlepTable {
 public:
  static constexpr int kTaps = 16;
  static constexpr int kPhases = 256;
  using Residuals = std::array<double, kTaps>;

  // `cutoff` in cycles per sample (below 0.5); `beta` shapes the window.
  BlepTable(double cutoff, double beta);

  // The band-limited step at `x` samples from its edge: 0 up to -8, 1 from +8 on.
  double step(double x) const;

  // What the band-limited step adds to the ideal one for an edge `before` samples (0 to below 1)
  // ahead of sample 8 of a run of 16: element k is for the sample k - 8 + before after the edge.
  Residuals residuals(double before) const;

 private:
  std::vector<double> steps_;  // the step at -8 + i / kPhases, for i = 0 .. kTaps * kPhases
};

}  // namespace zorb::host
