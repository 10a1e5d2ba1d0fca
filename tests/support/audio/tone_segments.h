#pragma once

#include <cstddef>
#include <vector>

namespace zorb::testing {

// One steady tone found in a recording: its pitch, and where it starts and ends, in samples.
// Start and end are known to about half a period each, from its first and last rising zero
// crossings.
struct ToneSegment {
  double hz;
  double start;
  double end;
  double length_ms(double rate) const { return (end - start) / rate * 1000.0; }
};

// The tones of a square-wave recording in order: runs of rising zero crossings whose spacing
// stays within 3 %. Tones that join without a gap are told apart by their pitch.
std::vector<ToneSegment> tone_segments(const std::vector<float>& samples, double rate);

}  // namespace zorb::testing
