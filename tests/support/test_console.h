#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/random.h"
#include "console/text_screen.h"
#include "ports/display.h"
#include "support/event_log.h"
#include "support/manual_clock.h"
#include "support/recording_sound.h"
#include "support/scripted_controls.h"

namespace zorb::testing {

// A whole console of fakes around a real TextScreen, for scenario tests of the game and its
// screens. Sound and controls write into one log, so their calls read in order.
struct TestConsole {
  explicit TestConsole(std::uint32_t random_state = RandomSource::kInitialState)
      : random(random_state) {}
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  EventLog log;
  NullDisplay display;
  TextScreen screen{display};
  RecordingSound sound{log};
  ScriptedControls controls{log};
  RandomSource random;
  ManualClock clock;
  Console console{screen, sound, controls, random, clock};
};

}  // namespace zorb::testing
