// A whole game steered and fired from a gamepad: a real SDL virtual controller through the
// host's gamepads and the console's input, with every control call written to a journal; then
// the journal played into a fresh game that has no device at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/game_port.h"
#include "console/input_devices.h"
#include "console/program_end.h"
#include "console/random.h"
#include "console/text_screen.h"
#include "game/game_state.h"
#include "game/main_sequence.h"
#include "linux/gamepad/gamepads.h"
#include "linux/sdl/sdl_session.h"
#include "ports/display.h"
#include "screens/screens.h"
#include "support/fake_key_source.h"
#include "support/input_journal.h"
#include "support/manual_clock.h"
#include "support/recording_sound.h"
#include "support/virtual_pad.h"

namespace zorb::testing {
namespace {

constexpr std::string_view kLaserTune = "music t255 l62 o1 fcdefcefd";
constexpr std::string_view kDisrupterTune =
    "music t255 l62 o1 g o2 g o3 g o4 g o5 o4 g o3 g o2 g o1 g";
constexpr int kLaserKills = 3;      // then the disrupter
constexpr int kDisrupterKills = 6;  // then the beams end the game
constexpr int kFrameLimit = 20'000;

enum class Weapon { kNone, kLaser, kDisrupter };

// What one frame showed when it opened (the cow pass and the cows' turn drawn, the key not yet
// polled), and the game's numbers then.
struct FrameView {
  std::array<Cell, kScreenRows * kMaxColumns> cells;
  int kills;
  int power;
  friend bool operator==(const FrameView&, const FrameView&) = default;
};

// Row by row, what differs between two views, with the codes shown as ASCII ('.' for others).
std::string difference(const FrameView& a, const FrameView& b) {
  std::string out;
  if (a.kills != b.kills || a.power != b.power) out += "kills or power differ\n";
  const auto row_of = [](const FrameView& view, int row) {
    std::string text;
    for (int col = 1; col <= kMaxColumns; ++col) {
      const std::uint8_t code = view.cells[Picture::index(row, col)].code;
      text += code >= 32 && code < 127 ? static_cast<char>(code) : '.';
    }
    return text;
  };
  for (int row = 1; row <= kScreenRows; ++row) {
    const bool same =
        std::equal(&a.cells[Picture::index(row, 1)], &a.cells[Picture::index(row, kMaxColumns)] + 1,
                   &b.cells[Picture::index(row, 1)]);
    if (!same)
      out +=
          "row " + std::to_string(row) + ":\n  " + row_of(a, row) + "\n  " + row_of(b, row) + "\n";
  }
  return out;
}

// One run of the program's sequence (intro, title, a game, game over) on the console's fakes but
// for the controls it is given, until they end it.
class GameRun {
 public:
  GameRun() {
    sound_.on_play = [this](const std::string& call) { look_at_beam(call); };
  }

  void play(Controls& controls) {
    Console console{screen_, sound_, controls, random_, clock_};
    Screens screens(console);
    screen_.init_screen();
    try {
      main_sequence(console, game_, screens);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code(), 0);
    }
  }

  // Called as each frame opens.
  void note_frame(int frame) {
    ASSERT_EQ(frame, static_cast<int>(views_.size()) + 1) << "frames are opened in order";
    const TextScreen::Page& page = screen_.state().page(screen_.visible_page());
    views_.push_back({page.cells, game_.kills, game_.power});
    fired_.push_back(Weapon::kNone);
  }

  bool in_play() const { return screen_.width() == 80 && game_.power >= 1; }
  const GameState& game() const { return game_; }
  ManualClock& clock() { return clock_; }
  TextScreen& screen() { return screen_; }
  const std::vector<FrameView>& views() const { return views_; }
  const EventLog& sound_log() const { return log_; }
  int beams_seen(Weapon weapon) const { return weapon == Weapon::kLaser ? lasers_ : disrupters_; }

  // Kills that the cow pass counted in the frame after `weapon` fired.
  int kills_by(Weapon weapon) const {
    int kills = 0;
    for (std::size_t frame = 1; frame < views_.size(); ++frame) {
      if (fired_[frame - 1] == weapon) kills += views_[frame].kills - views_[frame - 1].kills;
    }
    return kills;
  }

 private:
  // While a weapon's tune sounds its beam stands on the screen: the laser's glyph in the column
  // two right of gunner_col from row 24 up to row 6, the disrupter's three cells from column
  // gunner_col + 1 up to row 10.
  void look_at_beam(const std::string& call) {
    const bool laser = call == kLaserTune;
    if (!laser && call != kDisrupterTune) return;
    if (!fired_.empty()) fired_.back() = laser ? Weapon::kLaser : Weapon::kDisrupter;
    const std::string beam = laser ? "\x7F" : "\xF0\x20\xF0";
    const int top_row = laser ? 6 : 10;
    const int first_col = game_.gunner_col + (laser ? 2 : 1);
    for (int row = top_row; row <= 24; ++row) {
      for (std::size_t i = 0; i < beam.size(); ++i) {
        const int col = first_col + static_cast<int>(i);
        const Cell cell = screen_.cell(screen_.active_page(), row, col);
        if (cell.code != static_cast<std::uint8_t>(beam[i])) {
          ADD_FAILURE() << call << ": no beam at row " << row << ", column " << col;
          return;
        }
      }
    }
    ++(laser ? lasers_ : disrupters_);
  }

  ManualClock clock_;
  NullDisplay display_;
  TextScreen screen_{display_};
  EventLog log_;
  RecordingSound sound_{log_};
  RandomSource random_;
  GameState game_;
  std::vector<FrameView> views_;
  std::vector<Weapon> fired_;
  int lasers_ = 0;
  int disrupters_ = 0;
};

// A player on the virtual pad: lines the gunner up under the nearest cow the weapon reaches,
// then fires; the laser first, the disrupter once it has made its kills, and nothing once both
// have, so that the cows' beams end the game.
class PadPlayer {
 public:
  PadPlayer(VirtualPad& pad, host::Gamepads& pads, const GamePort& port, const GameRun& run)
      : pad_(pad), pads_(pads), port_(port), run_(run) {}

  void act(bool first_frame_of_play) {
    const Weapon weapon = weapon_now();
    // A column as a plain int: GCC takes an empty optional's compare for an uninitialised read.
    constexpr int kNoTarget = -1;
    const int target = weapon == Weapon::kNone ? kNoTarget : target_column().value_or(kNoTarget);
    const int gunner = run_.game().gunner_col;
    int stick = 0;
    if (target != kNoTarget && target < gunner) stick = -32768;
    if (target != kNoTarget && target > gunner) stick = 32767;
    steer(stick);
    // The first frame's stick reading starts the button sampling and drops earlier presses.
    if (target != kNoTarget && target == gunner && !first_frame_of_play) {
      press(weapon == Weapon::kLaser ? SDL_CONTROLLER_BUTTON_A : SDL_CONTROLLER_BUTTON_B,
            weapon == Weapon::kLaser ? 0 : 2);
    }
  }

 private:
  Weapon weapon_now() const {
    if (run_.game().kills < kLaserKills) return Weapon::kLaser;
    if (run_.game().kills < kDisrupterKills) return Weapon::kDisrupter;
    return Weapon::kNone;
  }

  // Where gunner_col puts the nearest reachable cow in the middle of the beam's hits.
  std::optional<int> target_column() const {
    const int top_row = weapon_now() == Weapon::kLaser ? 6 : 10;
    const int gunner = run_.game().gunner_col;
    std::optional<int> best;
    for (int slot = kFirstPlaySlot; slot <= kLastPlaySlot; ++slot) {
      const Cow& cow = run_.game().cows[slot];
      if (cow.cow_health <= 0 || cow.cow_row < top_row) continue;
      const int column = std::clamp(cow.cow_col - 1, 5, 75);
      if (!best || std::abs(column - gunner) < std::abs(*best - gunner)) best = column;
    }
    return best;
  }

  void steer(int raw) {
    if (raw == stick_) return;
    stick_ = raw;
    pad_.set_axis(SDL_CONTROLLER_AXIS_LEFTX, raw);
    const auto reads = [raw](int value) {
      return raw < 0 ? value < 50 : raw > 0 ? value > 100 : value >= 50 && value <= 100;
    };
    ASSERT_TRUE(eventually(pads_, [&] { return reads(port_.axes()[0]); }));
  }

  // A press and release between two frames, which the next latched read reports.
  void press(int button, int port_button) {
    pad_.set_button(button, true);
    ASSERT_TRUE(eventually(pads_, [&] { return port_.held(port_button); }));
    pad_.set_button(button, false);
    ASSERT_TRUE(eventually(pads_, [&] { return !port_.held(port_button); }));
  }

  VirtualPad& pad_;
  host::Gamepads& pads_;
  const GamePort& port_;
  const GameRun& run_;
  int stick_ = 0;
};

class GamepadGame : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.gamepads()); }

  // Plays a game with the pad, typing one key per poll ('x', which play ignores) until the
  // game-over wait, where the keys run out and so the run ends.
  void record(GameRun& run) {
    VirtualPad pad(VirtualPad::Kind::kController);
    ASSERT_TRUE(pad.attached());
    GamePort port;
    host::Gamepads pads(session_, run.clock());
    pads.start(port);
    ASSERT_TRUE(eventually(pads, [&] { return port.axes()[0] != -1; }));
    FakeKeySource keys(FakeKeySource::Mode::kRedirected);
    InputDevices input(keys, port, run.clock(), run.screen(), false);
    JournalingControls journaling(input, journal_);
    PadPlayer player(pad, pads, port, run);
    int play_frames = 0;
    journaling.on_frame = [&](int frame) {
      run.note_frame(frame);
      if (frame > kFrameLimit) return;  // the run ends at the next poll
      const bool in_play = run.in_play();
      if (in_play) player.act(play_frames++ == 0);
      if (in_play || play_frames == 0) keys.type("x");
    };
    run.play(journaling);
    pads.stop();
  }

  DummyAudio dummy_audio_;
  host::SdlSession session_;
  InputJournal journal_;
};

TEST_F(GamepadGame, ThePadSteersAndFiresBothBeamsToKillsAndItsJournalReplaysTheSameGame) {
  GameRun recorded;
  ASSERT_NO_FATAL_FAILURE(record(recorded));
  ASSERT_LT(recorded.views().size(), static_cast<std::size_t>(kFrameLimit)) << "no game over";
  EXPECT_LT(recorded.game().power, 1) << "the game ended in a game over";
  EXPECT_GE(recorded.game().kills, kDisrupterKills);
  EXPECT_GE(recorded.beams_seen(Weapon::kLaser), 1);
  EXPECT_GE(recorded.beams_seen(Weapon::kDisrupter), 1);
  EXPECT_GE(recorded.kills_by(Weapon::kLaser), 1);
  EXPECT_GE(recorded.kills_by(Weapon::kDisrupter), 1);
  const std::string text = journal_.text();
  EXPECT_THAT(text, ::testing::HasSubstr("button 0 = -1")) << "the laser fired";
  EXPECT_THAT(text, ::testing::HasSubstr("button 4 = -1")) << "the disrupter fired";

  // From the journal's text alone, with no device and no keys.
  const InputJournal journal = InputJournal::parse(text);
  GameRun replayed;
  ReplayControls replay(journal);
  replay.on_frame = [&](int frame) { replayed.note_frame(frame); };
  replayed.play(replay);

  ASSERT_EQ(replayed.views().size(), recorded.views().size());
  for (std::size_t frame = 0; frame < recorded.views().size(); ++frame) {
    const FrameView& seen = replayed.views()[frame];
    ASSERT_TRUE(seen == recorded.views()[frame])
        << "frame " << frame + 1 << ", replayed then recorded:\n"
        << difference(seen, recorded.views()[frame]);
  }
  EXPECT_EQ(replayed.sound_log(), recorded.sound_log());
  EXPECT_EQ(replayed.beams_seen(Weapon::kLaser), recorded.beams_seen(Weapon::kLaser));
  EXPECT_EQ(replayed.beams_seen(Weapon::kDisrupter), recorded.beams_seen(Weapon::kDisrupter));
  EXPECT_EQ(replayed.kills_by(Weapon::kLaser), recorded.kills_by(Weapon::kLaser));
  EXPECT_EQ(replayed.kills_by(Weapon::kDisrupter), recorded.kills_by(Weapon::kDisrupter));
  EXPECT_EQ(replayed.game().kills, recorded.game().kills);
}

}  // namespace
}  // namespace zorb::testing
