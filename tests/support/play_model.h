#pragma once

#include <array>
#include <cstdint>

#include "console/random.h"
#include "support/model_screen.h"

namespace zorb::testing {

// A game worked out from its rules, for end-to-end expectations: the same draws from the same
// generator, the same cells drawn. With keys from a pipe every key poll takes one byte, so the
// model is stepped from poll to poll: begin_frame runs a frame up to its key poll, finish_frame
// runs the rest with the byte that the poll took. There is no joystick: the stick reads 0.
class PlayModel {
 public:
  enum class Outcome { kContinue, kGameOver, kQuit };

  struct Cow {
    int col = 0;
    int row = 0;  // 0: a free slot
    int health = 0;
  };

  // Counts of what has happened so far, so a test can pick the frames worth looking at.
  struct Events {
    int fades = 0;
    int bonuses = 0;
    int beams = 0;
    int beam_hits = 0;
    int cannon_shots = 0;
    int cannon_hits = 0;
    friend bool operator==(const Events&, const Events&) = default;
  };

  // The fourteen colours of one pass of the title screen, top line first.
  std::array<int, 14> title_pass();
  void new_game();
  void begin_frame();
  Outcome finish_frame(char key);
  void game_over();

  // Whether the cannon fired now would hit a live cow.
  bool cannon_would_hit() const;

  const ModelScreen& screen() const { return screen_; }
  const Events& events() const { return events_; }
  int gunner_col() const { return gunner_col_; }
  int power() const { return power_; }
  int kills() const { return kills_; }
  const Cow& cow(int slot) const { return cows_[static_cast<std::size_t>(slot)]; }

 private:
  void cow_pass();
  void fade(Cow& cow);
  void advance();
  void respawn();
  void cow_beam();
  void fire_cannon();
  void draw_status_line();
  int draw(int n) { return random_.random_int(static_cast<std::int16_t>(n)); }

  RandomSource random_;
  ModelScreen screen_;
  std::array<Cow, 11> cows_{};
  int gunner_col_ = 0;
  int power_ = 0;
  int kills_ = 0;
  int kills_toward_bonus_ = 0;
  Events events_;
};

}  // namespace zorb::testing
