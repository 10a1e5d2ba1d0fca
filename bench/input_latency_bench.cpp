// Input latency end to end: from an arrow key written to the pty until the gunner, one column
// over, is on the terminal as a terminal emulator shows it. Presses land at random points of the
// frame, so the figures spread over one frame period. A frame whose cow fires its beam plays music
// and lasts longer; presses that met such a frame are counted apart. Also the frame period as seen
// from outside: the gunner's steps while an arrow is held.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "measures.h"
#include "support/terminal/pty_process.h"
#include "support/terminal/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using zorb::bench::ms_between;
using zorb::bench::percentile;
using zorb::bench::SteadyClock;
using zorb::testing::PtyOptions;
using zorb::testing::PtyProcess;
using zorb::testing::VtermScreen;

constexpr int kPresses = 200;
constexpr double kFramePeriodMs = 25.0;
constexpr double kTargetMs = kFramePeriodMs + 2.0;
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kBeamGlyph = "\u2502";  // what a cow's beam is drawn with
constexpr auto kRepeatInterval = 33ms;             // a held key's auto-repeat at 30 Hz

PtyOptions pty_options() {
  PtyOptions options;
  options.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy",
                 "HOME=/tmp"};
  return options;
}

// The program in a pty, its output read the moment it comes, noting whether a beam was drawn.
class Terminal {
 public:
  Terminal()
      : screen_(25, 80, VtermScreen::Palette::kCga),
        process_(ZORBELLION_BINARY, {}, pty_options(),
                 [this](std::string_view bytes) { on_output(bytes); }) {}

  VtermScreen& screen() { return screen_; }
  PtyProcess& process() { return process_; }
  void forget_beams() { beam_seen_ = false; }
  bool beam_seen() const { return beam_seen_; }

  // The time at which the condition first held, read as soon as the output came; or none.
  std::optional<SteadyClock::time_point> wait_for(const std::function<bool()>& done,
                                                  std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
      process_.pump(0ms);
      const auto now = SteadyClock::now();
      if (done()) return now;
      if (now >= deadline) return std::nullopt;
      pollfd fd{process_.master_fd(), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<double>(10.0, ms_between(now, deadline)) + 1));
    }
  }

  void idle(std::chrono::microseconds length) {
    const auto end = SteadyClock::now() + length;
    wait_for([&] { return SteadyClock::now() >= end; }, 1s);
  }

 private:
  void on_output(std::string_view bytes) {
    screen_.feed(bytes);
    const std::string replies = screen_.take_replies();
    if (!replies.empty()) process_.type(replies);
    if (bytes.find(kBeamGlyph) != std::string_view::npos) beam_seen_ = true;
  }

  VtermScreen screen_;
  PtyProcess process_;
  bool beam_seen_ = false;
};

int gunner_left_arm(Terminal& terminal) {  // its column on row 25, or 0 while a beam hides it
  for (int col = 1; col <= 80; ++col) {
    if (terminal.screen().cell(25, col).glyph == "\u25c4") return col;
  }
  return 0;
}

bool shows_title(Terminal& terminal) {
  return terminal.screen().row_text(23).find("P r e s s   a n y   k e y") != std::string::npos;
}

bool in_play(Terminal& terminal) {
  const std::string status = terminal.screen().row_text(1);
  return status.rfind(" SCORE ", 0) == 0 && status.find("POWER  0 %") == std::string::npos;
}

// From the title or the game-over wait into a new game with the gunner in place.
bool start_game(Terminal& terminal) {
  if (!shows_title(terminal)) terminal.process().type(" ");  // ends the game-over wait
  if (!terminal.wait_for([&] { return shows_title(terminal); }, 20s)) return false;
  terminal.process().type(" ");
  return terminal.wait_for([&] { return in_play(terminal) && gunner_left_arm(terminal) > 0; }, 5s)
      .has_value();
}

struct Latencies {
  std::vector<double> all;
  std::vector<double> quiet;  // presses that met no cow beam's music
  int timeouts = 0;
};

// One press, from the write until the gunner is seen one column over; false if none was made.
bool press_once(Terminal& terminal, Latencies& out, bool right) {
  const int before = gunner_left_arm(terminal);
  if (before == 0) return false;
  const int expected = right ? before + 1 : before - 1;
  const std::string status_before = terminal.screen().row_text(1);
  terminal.forget_beams();
  const auto written = SteadyClock::now();
  terminal.process().type(right ? kRight : kLeft);
  const auto seen = terminal.wait_for([&] { return gunner_left_arm(terminal) == expected; }, 2s);
  if (!seen) {
    if (in_play(terminal)) ++out.timeouts;
    return false;
  }
  const double ms = ms_between(written, *seen);
  out.all.push_back(ms);
  // A hit's tune plays after the beam is wiped; the power it cost shows in the status line.
  if (!terminal.beam_seen() && terminal.screen().row_text(1) == status_before) {
    out.quiet.push_back(ms);
  }
  return true;
}

const char* measure_presses(Terminal& terminal, Latencies& out) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> phase_us(0, 25000);
  bool right = true;
  for (int attempts = 0; static_cast<int>(out.all.size()) < kPresses; ++attempts) {
    if (attempts > 4 * kPresses) return "too many presses went unseen";
    if (!in_play(terminal) && !start_game(terminal)) return "could not start a game";
    terminal.idle(std::chrono::microseconds(phase_us(rng)));  // a random point of the frame
    const int col = gunner_left_arm(terminal);
    if (press_once(terminal, out, col < 10 || (col <= 70 && right))) right = !right;
  }
  return nullptr;
}

// The times between the gunner's steps while an arrow is held (the terminal's repeats at 30 Hz).
std::vector<double> held_steps(Terminal& terminal, std::string_view arrow, int stop_col) {
  std::vector<double> periods;
  int col = gunner_left_arm(terminal);
  std::optional<SteadyClock::time_point> last_step;
  auto next_key = SteadyClock::now();
  const auto give_up = SteadyClock::now() + 10s;
  while (col != stop_col && in_play(terminal) && SteadyClock::now() < give_up) {
    if (SteadyClock::now() >= next_key) {
      terminal.process().type(arrow);
      next_key += kRepeatInterval;
    }
    const auto moved = terminal.wait_for(
        [&] { return gunner_left_arm(terminal) != col || SteadyClock::now() >= next_key; }, 1s);
    const int now_col = gunner_left_arm(terminal);
    if (!moved || now_col == col || now_col == 0) continue;
    if (last_step) periods.push_back(ms_between(*last_step, *moved));
    last_step = moved;
    col = now_col;
  }
  terminal.idle(300ms);  // the hold ends
  return periods;
}

std::vector<double> frame_periods(Terminal& terminal) {
  std::vector<double> periods = held_steps(terminal, kLeft, 6);
  const std::vector<double> back = held_steps(terminal, kRight, 76);
  periods.insert(periods.end(), back.begin(), back.end());
  return periods;
}

void BM_ArrowKeyToGunnerOnTerminal(benchmark::State& state) {
  Latencies latencies;
  std::vector<double> periods;
  for (auto _ : state) {
    Terminal terminal;
    if (!start_game(terminal)) return state.SkipWithError("could not start a game");
    if (const char* failure = measure_presses(terminal, latencies)) {
      return state.SkipWithError(failure);
    }
    periods = frame_periods(terminal);
    terminal.process().type("e");
    terminal.process().wait_exit(10s);
  }
  const double quiet_median = percentile(latencies.quiet, 0.5);
  const double quiet_p99 = percentile(latencies.quiet, 0.99);
  state.counters["median_ms"] = percentile(latencies.all, 0.5);
  state.counters["p99_ms"] = percentile(latencies.all, 0.99);
  state.counters["quiet_median_ms"] = quiet_median;
  state.counters["quiet_p99_ms"] = quiet_p99;
  state.counters["beam_presses"] =
      static_cast<double>(latencies.all.size() - latencies.quiet.size());
  state.counters["frame_period_ms"] = percentile(periods, 0.5);
  std::printf(
      "arrow key to gunner on the terminal, %zu presses: median %.2f ms, p99 %.2f ms, worst "
      "%.2f ms\n  without a cow beam's music in the way (%zu presses): median %.2f ms, p99 %.2f "
      "ms (target <= %.0f ms)\n  unseen presses in play: %d\nframe period seen from outside "
      "(%zu steps of a held arrow): median %.2f ms, p10 %.2f ms, p90 %.2f ms\n",
      latencies.all.size(), percentile(latencies.all, 0.5), percentile(latencies.all, 0.99),
      percentile(latencies.all, 1.0), latencies.quiet.size(), quiet_median, quiet_p99, kTargetMs,
      latencies.timeouts, periods.size(), percentile(periods, 0.5), percentile(periods, 0.1),
      percentile(periods, 0.9));
}
BENCHMARK(BM_ArrowKeyToGunnerOnTerminal)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
