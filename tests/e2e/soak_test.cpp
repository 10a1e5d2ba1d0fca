// A long session of a restless player against the built program in a pty: random keys, held
// arrows and window resizes. The program must keep answering, keep its memory flat and still end
// in order. ZORBELLION_SOAK_SECONDS sets the length (20 s by default).
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/log_fifo.h"
#include "support/terminal/game_session.h"
#include "support/terminal/terminal_checks.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kDefaultSoakSeconds = 20;
constexpr auto kRssSampleEvery = 250ms;
constexpr auto kScreenSampleEvery = 50ms;  // within one title pass
// Resident memory may grow by this much after warm-up: pages first touched late, allocator slack.
constexpr long kRssMarginKb = 1024;
constexpr unsigned kSeed = 20260521;  // the same player every run

// A sanitizer's quarantine and shadow memory grow with every allocation the program frees, so in
// such builds (the program is built as this test is) resident memory says nothing about leaks;
// the address sanitizer's own leak check at exit does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::chrono::seconds soak_duration() {
  const char* text = std::getenv("ZORBELLION_SOAK_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : kDefaultSoakSeconds;
  return std::chrono::seconds(std::max(seconds, 5));
}

// VmRSS of the process in kB, or -1 once it is gone.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Keys a player may hit, as a terminal sends them: text, control keys (Ctrl+C, Ctrl+Z and
// Ctrl+backslash are keys here), Esc alone, the usual sequences of arrows and function keys,
// modified and kitty-style forms, stray replies, a sequence cut short, bytes that are no UTF-8. No
// e or E: those would end the run early.
const std::vector<std::string>& random_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all = {" ",  "1",    "2",    "a",    "q",    "x",        "\r",
                                    "\t", "\x7f", "\x03", "\x1a", "\x1c", "\xc3\xa9", "\xff"};
    all.emplace_back(1, '\0');
    for (const char* sequence : {"\x1b",       "\x1b[A",
                                 "\x1b[B",     "\x1b[C",
                                 "\x1b[D",     "\x1bOC",
                                 "\x1bOP",     "\x1b[15~",
                                 "\x1b[24~",   "\x1b[2~",
                                 "\x1b[3~",    "\x1b[H",
                                 "\x1b[F",     "\x1b[5~",
                                 "\x1b[6~",    "\x1bx",
                                 "\x1b[1;5C",  "\x1b[1;3D",
                                 "\x1b[99;5u", "\x1b[1;1:3D",
                                 "\x1b[",      "\x1b[9999;9999;9999R",
                                 "\x1b[?62;c"}) {
      all.emplace_back(sequence);
    }
    return all;
  }();
  return keys;
}

struct Size {
  int rows;
  int cols;
};

// Some too small for the picture, some larger than it.
constexpr std::array<Size, 8> kOtherSizes = {
    {{24, 80}, {25, 79}, {20, 60}, {10, 40}, {26, 80}, {25, 81}, {30, 100}, {50, 132}}};

bool shows_playfield(GameSession& session) {  // play, or the game-over wait over its last frame
  const std::string status = session.screen().row_text(1);
  return status.rfind(" SCORE ", 0) == 0 && status.find("POWER ") != std::string::npos;
}

bool shows_title(GameSession& session) {
  return session.text().find("P r e s s   a n y   k e y") != std::string::npos;
}

bool shows_game_over(GameSession& session) {  // the final status line reads no power
  return shows_playfield(session) &&
         session.screen().row_text(1).find("POWER  0 %") != std::string::npos;
}

bool shows_known_screen(GameSession& session) {
  return shows_playfield(session) || shows_title(session);
}

enum Screen { kOtherScreen, kTitleScreen, kPlayScreen, kGameOverScreen, kScreenCount };

Screen screen_shown(GameSession& session) {
  if (shows_title(session)) return kTitleScreen;
  if (shows_game_over(session)) return kGameOverScreen;
  return shows_playfield(session) ? kPlayScreen : kOtherScreen;
}

class Soak {
 public:
  explicit Soak(SessionOptions options = {}) : session_(std::move(options)), rng_(kSeed) {}

  GameSession& session() { return session_; }
  // How often the program went into each screen, as sampled.
  int times_entered(Screen screen) const { return entered_[screen]; }
  const std::vector<long>& rss_samples() const { return rss_; }

  // Reads the program's output for a while, noting its resident memory as time goes by.
  void pump_for(std::chrono::milliseconds length) {
    const auto end = SteadyClock::now() + length;
    while (SteadyClock::now() < end) {
      session_.process().pump(std::min<std::chrono::milliseconds>(
          5ms, std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now())));
      sample();
    }
  }

  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = SteadyClock::now() + timeout;
    while (!done()) {
      if (SteadyClock::now() >= end) return false;
      pump_for(5ms);
    }
    return true;
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // While the size notice shows (at_notice), Ctrl+C and Esc would end the run: none is typed.
  void random_key_burst(bool at_notice = false) {
    const int count = uniform(1, 12);
    for (int i = 0; i < count; ++i) {
      const auto& keys = random_keys();
      const std::string& key =
          keys[static_cast<std::size_t>(uniform(0, static_cast<int>(keys.size()) - 1))];
      if (at_notice && (key == "\x03" || key == "\x1b")) continue;
      session_.key(key);
      pump_for(std::chrono::milliseconds(uniform(0, 120)));
    }
  }

  // An arrow held down: the terminal's repeats at 30 Hz.
  void arrow_hold() {
    const std::string arrow = uniform(0, 1) == 0 ? "\x1b[C" : "\x1b[D";
    const int repeats = uniform(5, 60);
    for (int i = 0; i < repeats; ++i) {
      session_.key(arrow);
      pump_for(33ms);
    }
  }

  void resize(Size size) {
    session_.screen().resize(size.rows, size.cols);
    session_.process().resize(size.rows, size.cols);
  }

  // Away to another size for a moment, maybe typing there, then back.
  void resize_and_back() {
    const int last = static_cast<int>(kOtherSizes.size()) - 1;
    const Size size = kOtherSizes[static_cast<std::size_t>(uniform(0, last))];
    resize(size);
    pump_for(std::chrono::milliseconds(uniform(50, 800)));
    if (uniform(0, 2) == 0) random_key_burst(size.rows < 25 || size.cols < 80);
    resize({25, 80});
    // The next keys may be Ctrl+C or Esc, which must not reach a notice still showing.
    session_.wait_until([&] { return session_.text().find("Please enlarge") == std::string::npos; },
                        5s);
  }

  void random_action() {
    switch (uniform(0, 9)) {
      case 0:
      case 1:
      case 2:
        random_key_burst();
        break;
      case 3:
      case 4:
        arrow_hold();
        break;
      case 5:
      case 6:  // hands off: the cows' beams get through and games end
        pump_for(std::chrono::milliseconds(uniform(500, 8000)));
        break;
      default:
        resize_and_back();
        break;
    }
  }

 private:
  void sample() {
    const auto now = SteadyClock::now();
    if (now >= next_screen_sample_) {
      next_screen_sample_ = now + kScreenSampleEvery;
      const Screen screen = screen_shown(session_);
      if (screen != last_screen_) ++entered_[screen];
      last_screen_ = screen;
    }
    if (now < next_rss_sample_) return;
    next_rss_sample_ = now + kRssSampleEvery;
    const long kb = resident_kb(session_.process().pid());
    if (kb > 0) rss_.push_back(kb);
  }

  GameSession session_;
  std::mt19937 rng_;
  std::vector<long> rss_;
  std::array<int, kScreenCount> entered_{};
  Screen last_screen_ = kOtherScreen;
  SteadyClock::time_point next_rss_sample_{};
  SteadyClock::time_point next_screen_sample_{};
};

// Everything a person sees: glyphs and colours of every cell.
std::string picture(GameSession& session) {
  std::ostringstream out;
  VtermScreen& screen = session.screen();
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int col = 1; col <= screen.cols(); ++col) {
      const ScreenCell cell = screen.cell(row, col);
      out << cell.glyph << int{cell.fg.r} << int{cell.fg.g} << int{cell.fg.b} << int{cell.bg.r}
          << int{cell.bg.g} << int{cell.bg.b};
    }
  }
  return out.str();
}

// Back at full size the program repaints one of its screens (the intro runs into the title
// within seconds) and goes on drawing: the title changes colours, play moves, the game-over
// banner blinks.
void expect_responding(Soak& soak, int round) {
  GameSession& session = soak.session();
  ASSERT_TRUE(soak.wait_until([&] { return shows_known_screen(session); }, 20s))
      << "round " << round << ":\n"
      << session.text();
  const std::string before = picture(session);
  EXPECT_TRUE(soak.wait_until([&] { return picture(session) != before; }, 10s))
      << "round " << round << ": the picture stood still\n"
      << session.text();
}

bool still_running(GameSession& session) {
  return !session.process().wait_exit(0ms).has_value();
}

// From whichever screen is showing, into play and out through the quit screen.
std::optional<ExitStatus> quit_from_play(Soak& soak) {
  GameSession& session = soak.session();
  const auto give_up = SteadyClock::now() + 60s;
  while (SteadyClock::now() < give_up) {
    if (!soak.wait_until([&] { return shows_known_screen(session); }, 20s)) break;
    if (shows_playfield(session)) {
      session.key("e");  // at the game-over wait, this starts the intro instead
      if (auto status = session.process().wait_exit(10s)) return status;
    } else {
      session.key(" ");
      soak.pump_for(1s);
    }
  }
  return session.process().wait_exit(0ms);
}

struct MemoryFigures {
  long first = 0;
  long after_warm_up = 0;  // the highest of the second quarter of the samples
  long last = 0;           // the highest of the last tenth
  long highest = 0;
};

MemoryFigures memory_figures(const std::vector<long>& rss) {
  const auto at = [&](std::size_t numerator, std::size_t denominator) {
    return rss.begin() + static_cast<long>(rss.size() * numerator / denominator);
  };
  MemoryFigures figures;
  figures.first = rss.front();
  figures.after_warm_up = *std::max_element(at(1, 4), at(2, 4));
  figures.last = *std::max_element(at(9, 10), rss.end());
  figures.highest = *std::max_element(rss.begin(), rss.end());
  return figures;
}

void report(const Soak& soak, std::chrono::seconds duration, int rounds, MemoryFigures memory) {
  std::cout << "soak of " << duration.count() << " s, " << rounds << " rounds: VmRSS first "
            << memory.first << " kB, after warm-up " << memory.after_warm_up << " kB, last "
            << memory.last << " kB, highest " << memory.highest
            << " kB; screens entered (again after resizes): title "
            << soak.times_entered(kTitleScreen) << ", play " << soak.times_entered(kPlayScreen)
            << ", game-over wait " << soak.times_entered(kGameOverScreen) << "\n";
}

TEST(Soak, RandomKeysArrowHoldsAndResizesLeaveItRespondingWithFlatMemoryAndItEndsInOrder) {
  const auto duration = soak_duration();
  Soak soak;
  GameSession& session = soak.session();
  ASSERT_TRUE(soak.wait_until([&] { return shows_title(session); }, 20s)) << session.text();

  const auto start = SteadyClock::now();
  int round = 0;
  for (; SteadyClock::now() - start < duration; ++round) {
    soak.random_action();
    ASSERT_TRUE(still_running(session)) << "round " << round << ":\n" << session.text();
    if (round % 5 == 0) expect_responding(soak, round);
  }
  expect_responding(soak, round);

  ASSERT_GE(soak.rss_samples().size(), 20u);
  const MemoryFigures memory = memory_figures(soak.rss_samples());
  report(soak, duration, round, memory);
  if (!kSanitized) {
    EXPECT_LE(memory.last, memory.after_warm_up + kRssMarginKb) << "resident memory grew";
  }

  const auto status = quit_from_play(soak);
  ASSERT_TRUE(status.has_value()) << session.text();
  EXPECT_EQ(status->code, 0);
  expect_terminal_as_before(session);
}

// Half as long again, with --log to a FIFO whose reader stops halfway and leaves its pipe full:
// the log may lose lines, but the game keeps answering, and SIGTERM at the end still ends the run
// within a second, with the terminal as it was.
TEST(Soak, ALogThatStopsBeingReadHalfwayHoldsUpNeitherTheGameNorSigtermAtTheEnd) {
  const auto duration = soak_duration() / 2;
  LogFifo fifo;
  fifo.start_reading();
  SessionOptions options;
  options.args = {"--log", fifo.path()};
  Soak soak(options);
  GameSession& session = soak.session();
  ASSERT_TRUE(soak.wait_until([&] { return shows_title(session); }, 20s)) << session.text();

  const auto start = SteadyClock::now();
  bool stalled = false;
  int round = 0;
  for (; SteadyClock::now() - start < duration; ++round) {
    if (!stalled && SteadyClock::now() - start >= duration / 2) {
      EXPECT_GT(fifo.bytes_read(), 0u) << "the log was read until now";
      fifo.stall();
      stalled = true;
    }
    soak.random_action();
    ASSERT_TRUE(still_running(session)) << "round " << round << ":\n" << session.text();
    if (round % 5 == 0) expect_responding(soak, round);
  }
  expect_responding(soak, round);

  session.process().send_signal(SIGTERM);
  const auto sent = SteadyClock::now();
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the run\n" << session.text();
  EXPECT_LT(SteadyClock::now() - sent, 1s);
  EXPECT_EQ(status->signal, SIGTERM);
  expect_terminal_as_before(session);
}

}  // namespace
}  // namespace zorb::testing
