#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "synth/square_synth.h"

namespace zorb::host {

// A speaker change at the sample it belongs to.
struct SampleChange {
  std::int64_t sample;
  std::uint32_t period;
};

// What the synth plays when driven by hand with each change at its sample.
inline std::vector<float> reference(std::uint32_t rate, const std::vector<SampleChange>& changes,
                                    std::size_t count) {
  SquareSynth synth(rate);
  std::vector<float> out(count);
  std::size_t done = 0;
  for (const SampleChange& change : changes) {
    EXPECT_LE(change.sample, static_cast<std::int64_t>(count));
    if (change.sample > static_cast<std::int64_t>(count)) break;
    const auto until = static_cast<std::size_t>(change.sample);
    synth.render(std::span<float>(out).subspan(done, until - done));
    done = until;
    synth.set_period(change.period);
  }
  synth.render(std::span<float>(out).subspan(done));
  return out;
}

}  // namespace zorb::host
