/*
 * Replays key scripts against the program and compares its terminal with expected screens. Bytes
 * go in through the stdin pipe, poll() waits until the program blocks for its next one, and the
 * screen is then stable enough to be compared. ReplaySet does the same for several runs, feeding
 * them all before waiting for any and reporting the first run that fails together with its colour
 * mode.
 */
#include "support/terminal/replay.h"

namespace zorb::testing {

namespace {

using namespace std::chrono_literals;

// The display blinks about every 267 ms; shots a third of a phase apart catch both phases
// within two of them.
constexpr auto kShotSpacing = 90ms;
// At most 11 pauses of 90 ms between 12 shots, about 990 ms, which spans more than three blink
// phases.
constexpr int kMostShots = 12;

SessionOptions session_options(const Replay::Options& options) {
  SessionOptions session;
  session.rows = options.rows;
  // The pipe lets the wait for a key tell that the bytes fed so far have been taken: it asks how
  // many are still unread.
  session.stdin_pipe = true;
  session.truecolor = options.mode == ColourMode::kTruecolor;
  return session;
}

}  // namespace

Replay::Replay(Options options) : options_(options), session_(session_options(options)) {}

::testing::AssertionResult Replay::play(std::string_view bytes) {
  feed(bytes);
  return poll();
}

void Replay::feed(std::string_view bytes) {
  // Doesn't wait for the program, so a set can feed its other runs meanwhile.
  if (!bytes.empty()) session_.key(std::string(bytes));
}

::testing::AssertionResult Replay::poll() {
  if (session_.wait_for_key_poll(std::chrono::seconds(60))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program never waited for its next byte; screen:\n"
                                       << session_.text();
}

::testing::AssertionResult Replay::shows(const ExpectedScreen& expected) {
  return zorb::testing::shows(shot(), expected, options_.mode);
}

::testing::AssertionResult Replay::shows_blinking(const ExpectedScreen& expected) {
  std::vector<ScreenShot> shots{shot()};
  // Stops early once the shots taken so far satisfy blinks(), so a screen that passes costs few
  // pauses.
  while (static_cast<int>(shots.size()) < kMostShots && !blinks(shots, expected)) {
    session_.process().pump(kShotSpacing);
    shots.push_back(shot());
  }
  // Each shot must match by itself, so a picture that changes for a moment between two good shots
  // still fails if a shot caught it.
  for (const ScreenShot& each : shots) {
    auto result = zorb::testing::shows(each, expected, options_.mode);
    if (!result) return result;
  }
  return blinks(shots, expected);
}

ReplaySet::ReplaySet(const std::vector<Replay::Options>& runs) {
  // Held by pointer because a session's output callback keeps the session's address, which must
  // not move as the vector grows. Each program starts here, before the first play().
  for (const Replay::Options& options : runs) runs_.push_back(std::make_unique<Replay>(options));
}

std::vector<Replay::Options> ReplaySet::both_colour_modes(int rows) {
  return {Replay::Options{ColourMode::kTruecolor, rows},
          Replay::Options{ColourMode::kSixteen, rows}};
}

::testing::AssertionResult ReplaySet::each(
    const std::function<::testing::AssertionResult(Replay&)>& check) {
  for (const auto& run : runs_) {
    // The first failure ends the loop, so the runs after it go unchecked for this call.
    auto result = check(*run);
    if (!result) {
      return result << (run->mode() == ColourMode::kTruecolor ? " (24-bit colours)"
                                                              : " (16 colours)");
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReplaySet::play(std::string_view bytes) {
  // All runs get their bytes before the first wait, so they work through them side by side.
  // Waiting inside this loop would add their times up.
  for (const auto& run : runs_) run->feed(bytes);
  return poll();
}

::testing::AssertionResult ReplaySet::poll() {
  return each([](Replay& run) { return run.poll(); });
}

::testing::AssertionResult ReplaySet::shows(const ExpectedScreen& expected) {
  return each([&](Replay& run) { return run.shows(expected); });
}

::testing::AssertionResult ReplaySet::shows_blinking(const ExpectedScreen& expected) {
  return each([&](Replay& run) { return run.shows_blinking(expected); });
}

::testing::AssertionResult ReplaySet::quit() {
  return each([](Replay& run) -> ::testing::AssertionResult {
    run.feed("e");
    const auto status = run.session().wait_exit(std::chrono::seconds(10));
    if (!status) return ::testing::AssertionFailure() << "still running after e";
    // A run killed by a signal has code -1, so it fails here too.
    if (status->code != 0) return ::testing::AssertionFailure() << "exit code " << status->code;
    return ::testing::AssertionSuccess();
  });
}

}  // namespace zorb::testing
