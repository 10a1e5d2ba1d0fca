// A whole game replayed from piped keys: cannon fire through kills, fades and a power bonus,
// cow beams down to a game over, and the intro and title screen of the next game.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "e2e/screen_files.h"
#include "support/play_model.h"
#include "support/terminal/replay.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::array<int, 14> kTitleRows = {1, 2, 3, 5, 6, 7, 8, 9, 13, 15, 16, 17, 19, 23};
// Firing stops at the first power bonus, so that the beams end the game soon after.
constexpr int kKillsToPlayFor = 10;

// The title screen after a pass that drew these colours.
ExpectedScreen title_screen(const std::array<int, 14>& colours) {
  ExpectedScreen screen = screen_file("title_first_pass.txt");
  for (std::size_t line = 0; line < kTitleRows.size(); ++line) {
    screen.recolour_row(kTitleRows[line], colours[line], 0);
  }
  return screen;
}

// Whether each run's intro comes to the game's title, its letters spread over two terminal
// columns each at 40 columns. The runs are watched in turn, so that none is left unread.
bool all_show_the_title_sweep(ReplaySet& replays) {
  std::vector<bool> seen(replays.runs().size());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::find(seen.begin(), seen.end(), false) != seen.end()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      GameSession& session = replays.runs()[i]->session();
      session.process().pump(2ms);
      seen[i] = seen[i] || session.screen().row_text(12).find("Z o r b") != std::string::npos;
    }
  }
  return true;
}

// Frames where the cannon fired, a cow faded, power changed, or one of the first few beams
// missed; the poll after each shows the status line that the frame ended with.
bool worth_looking_at(const PlayModel::Events& before, const PlayModel::Events& after) {
  constexpr int kMissesToLookAt = 3;
  const PlayModel::Events& e = after;
  const bool early_miss = e.beams != before.beams && e.beams - e.beam_hits <= kMissesToLookAt;
  return early_miss || e.cannon_shots != before.cannon_shots || e.fades != before.fades ||
         e.beam_hits != before.beam_hits || e.bonuses != before.bonuses;
}

// Plays the game in the model and in the programs side by side. Frames between the ones worth a
// look are fed in one write.
class GameReplay {
 public:
  explicit GameReplay(ReplaySet& replays) : replays_(replays) {}

  void play_to_game_over() {
    bool look_again = true;
    for (int frame = 1;; ++frame) {
      const PlayModel::Events before = model_.events();
      const char key = model_.kills() < kKillsToPlayFor && model_.cannon_would_hit() ? ' ' : 'x';
      const std::optional<PlayModel::Cow> fading = first_fade_after(key);
      if (fading) check("frame " + std::to_string(frame));
      pending_ += key;
      if (model_.finish_frame(key) == PlayModel::Outcome::kGameOver) return;
      model_.begin_frame();
      const bool worth_a_look = worth_looking_at(before, model_.events());
      const std::string label = "frame " + std::to_string(frame + 1);
      if (fading) {
        check_watching_fade(label, *fading);
      } else if (worth_a_look || look_again) {
        check(label);
      }
      look_again = worth_a_look;
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  void check(const std::string& label) {
    ASSERT_TRUE(replays_.play(pending_)) << label;
    pending_.clear();
    ASSERT_TRUE(replays_.shows(model_.screen().expected())) << label;
  }

  // As check, but the fade is watched while it runs: its shade steps at the cow's place, in order.
  void check_watching_fade(const std::string& label, const PlayModel::Cow& cow) {
    for (const auto& run : replays_.runs()) run->feed(pending_);
    pending_.clear();
    for (const std::vector<int>& steps : watch_fade(cow)) {
      EXPECT_FALSE(steps.empty()) << label << ": no shade step seen";
      EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << label << ": shades out of order";
    }
    check(label);
  }

  PlayModel& model() { return model_; }
  std::string& pending() { return pending_; }

 private:
  // The first cow that the key would destroy, which the next cow pass fades; only once a game.
  std::optional<PlayModel::Cow> first_fade_after(char key) {
    if (fade_watched_ || key != ' ') return std::nullopt;
    PlayModel next = model_;
    next.finish_frame(key);
    for (int slot = 1; slot <= 7; ++slot) {
      if (next.cow(slot).health <= 0 && next.cow(slot).row > 0) {
        fade_watched_ = true;
        return next.cow(slot);
      }
    }
    return std::nullopt;
  }

  // The shade steps (0 full block to 3 light shade, white on black) each run showed at the cow's
  // place until it waited for its next byte. The runs are watched in turn.
  std::vector<std::vector<int>> watch_fade(const PlayModel::Cow& cow) {
    static const std::array<std::string, 4> kShades = {"█", "▓", "▒", "░"};
    std::vector<std::vector<int>> steps(replays_.runs().size());
    std::vector<bool> done(steps.size());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::find(done.begin(), done.end(), false) != done.end() &&
           std::chrono::steady_clock::now() < deadline) {
      for (std::size_t i = 0; i < steps.size(); ++i) {
        GameSession& session = replays_.runs()[i]->session();
        session.process().pump(1ms);
        const ScreenCell cell = session.screen().cell(cow.row, cow.col);
        const auto shade = std::find(kShades.begin(), kShades.end(), cell.glyph);
        const int step = static_cast<int>(shade - kShades.begin());
        if (shade != kShades.end() && cell.fg == VtermScreen::cga(15) &&
            (steps[i].empty() || steps[i].back() != step)) {
          steps[i].push_back(step);
        }
        done[i] = session.process().waiting_for_stdin();
      }
    }
    return steps;
  }

  ReplaySet& replays_;
  PlayModel model_;
  std::string pending_;
  bool fade_watched_ = false;
};

TEST(WholeGame, CannonKillsFadesABonusThenBeamsToGameOverAndTheNextIntroInBothColourModes) {
  ReplaySet replays(ReplaySet::both_colour_modes());
  GameReplay game(replays);
  PlayModel& model = game.model();
  model.title_pass();
  ASSERT_TRUE(replays.poll());
  game.pending() = "x";
  model.new_game();
  model.begin_frame();
  ASSERT_NO_FATAL_FAILURE(game.check("frame 1"));

  ASSERT_NO_FATAL_FAILURE(game.play_to_game_over());
  EXPECT_GE(model.events().fades, kKillsToPlayFor);
  EXPECT_EQ(model.events().bonuses, 1);
  EXPECT_GE(model.events().beam_hits, 11) << "ten power and the bonus, all lost to beams";
  model.game_over();
  ASSERT_TRUE(replays.play(game.pending()));
  EXPECT_TRUE(replays.shows_blinking(model.screen().expected()));
  for (const auto& run : replays.runs()) {
    EXPECT_EQ(run->session().screen().row_text(1).substr(67), "POWER  0 %");
  }

  for (const auto& run : replays.runs()) run->feed("E");
  EXPECT_TRUE(all_show_the_title_sweep(replays)) << "any key, E too, leads to the intro";
  ASSERT_TRUE(replays.poll()) << "and then to the title";
  EXPECT_TRUE(replays.shows(title_screen(model.title_pass())));
  ASSERT_TRUE(replays.play("x"));
  model.new_game();
  model.begin_frame();
  EXPECT_TRUE(replays.shows(model.screen().expected())) << "the next game starts afresh";

  EXPECT_TRUE(replays.quit());
}

}  // namespace
}  // namespace zorb::testing
