/*
 * Steps a game through its rules, drawing each change on a ModelScreen. A frame is begin_frame(),
 * which shows, moves, refills and fires the cows in that order, then finish_frame(), which moves
 * the gunner and acts on the key. All chance comes from one generator, so adding, dropping or
 * reordering a draw changes the ones after it. new_game() must come before the first frame, as it
 * places the cows and the gunner.
 */
#include "support/play_model.h"

#include <string>

namespace zorb::testing {

namespace {

constexpr int kPlaySlots = 7;
constexpr int kCannonTopRow = 14;
constexpr std::string_view kGunner = "\x20\x11\x02\x10\x20";

std::string run_of(std::uint8_t code, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

// The cannon's damage factor at d = cow_col - gunner_col, or 0 for a miss.
int cannon_factor(int d) {
  // Indexed by d + 1, so a cow one column right of the gunner's column (d = 1) takes the full
  // factor 4, and d = -1 or 3 takes 2.
  constexpr std::array<int, 5> kFactors = {2, 3, 4, 3, 2};
  return d >= -1 && d <= 3 ? kFactors[static_cast<std::size_t>(d + 1)] : 0;
}

}  // namespace

std::array<int, 14> PlayModel::title_pass() {
  std::array<int, 14> colours{};
  for (int& colour : colours) colour = draw(15);
  return colours;
}

void PlayModel::new_game() {
  kills_ = 0;
  gunner_col_ = 15;
  power_ = 10;
  // The frame loops stop at slot 7, but the health draws for slots 8 to 10 still move the
  // generator on, so leaving them out would shift the draws that follow.
  for (int slot = 1; slot <= 10; ++slot) {
    cows_[static_cast<std::size_t>(slot)] = Cow{10 * slot, 2, draw(3)};
  }
  screen_.set_colors(5, 0);
  screen_.clear();
}

void PlayModel::begin_frame() {
  cow_pass();
  advance();
  respawn();
  cow_beam();
}

PlayModel::Outcome PlayModel::finish_frame(char key) {
  screen_.set_colors(14, 0);
  screen_.set_cursor(25, gunner_col_);
  screen_.write_text(kGunner);
  if (gunner_col_ > 5) --gunner_col_;  // the stick reads 0: below 50, so left
  // The blanks at both ends of kGunner wipe the old place: a step from 15 to 14 rewrites columns
  // 14 to 18, and column 19 already holds a blank.
  screen_.set_cursor(25, gunner_col_);
  screen_.write_text(kGunner);
  if (key == ' ') fire_cannon();
  if (key == 'e' || key == 'E') return Outcome::kQuit;
  // Tested after the cannon and the quit keys, so quitting wins over a lost game. The status line
  // is left to game_over() here.
  if (power_ < 1) return Outcome::kGameOver;
  draw_status_line();
  return Outcome::kContinue;
}

void PlayModel::game_over() {
  screen_.set_cursor(10, 35);
  screen_.set_colors(30, 0);
  screen_.write_line(" GAME OVER ");
  draw_status_line();
}

void PlayModel::cow_pass() {
  for (int slot = 1; slot <= kPlaySlots; ++slot) {
    Cow& cow = cows_[static_cast<std::size_t>(slot)];
    if (cow.health > 0) {
      screen_.set_cursor(cow.row, cow.col);
      screen_.set_colors(10, 0);
      screen_.write_text("\xD4");
      screen_.set_colors(28, 10);
      screen_.write_text("\xA7");
      screen_.set_colors(10, 0);
      screen_.write_text("\xBE");
      continue;
    }
    // Set for a free slot too, because advance() blanks a cow in whatever colours this pass leaves
    // behind.
    screen_.set_colors(15, 0);
    if (cow.row != 0) fade(cow);
  }
}

void PlayModel::fade(Cow& cow) {
  for (const std::uint8_t shade : std::array<std::uint8_t, 4>{219, 178, 177, 176}) {
    screen_.set_cursor(cow.row, cow.col);
    screen_.write_text(run_of(shade, 3));
  }
  screen_.set_cursor(cow.row, cow.col);
  screen_.write_text("    ");
  // Row 0 frees the slot, so the kill is counted once and respawn() may fill the slot again in
  // this same frame.
  cow.row = 0;
  ++kills_;
  ++events_.fades;
  if (++kills_toward_bonus_ == 10) {
    ++power_;
    kills_toward_bonus_ = 0;
    ++events_.bonuses;
  }
}

void PlayModel::advance() {
  // Kills make this pass more often: with none it takes a draw of 71 or more, after 10 kills 41 or
  // more. The slot is drawn only when it passes.
  if (3 * kills_ + draw(100) <= 70) return;
  Cow& cow = cows_[static_cast<std::size_t>(draw(kPlaySlots))];
  if (cow.health <= 0) return;
  screen_.set_cursor(cow.row, cow.col);
  screen_.write_text("   ");
  if (gunner_col_ < cow.col) --cow.col;
  if (cow.col < gunner_col_) ++cow.col;
  if (cow.row < 23) ++cow.row;
}

void PlayModel::respawn() {
  if (draw(100) <= 60) return;
  Cow& cow = cows_[static_cast<std::size_t>(draw(kPlaySlots))];
  if (cow.row != 0) return;
  cow.health = draw(5);
  cow.col = draw(65) + 5;
  cow.row = 2;
}

void PlayModel::cow_beam() {
  if (kills_ + draw(100) <= 95) return;
  const Cow& cow = cows_[static_cast<std::size_t>(draw(kPlaySlots))];
  if (cow.health <= 0) return;
  ++events_.beams;
  screen_.set_colors(11, 0);
  for (const std::string_view glyph : {"\xB3", " "}) {
    for (int row = cow.row + 1; row <= 25; ++row) {
      screen_.set_cursor(row, cow.col + 1);
      screen_.write_text(glyph);
    }
  }
  // The beam falls in column cow.col + 1, so d from 0 to 2 puts it on the gunner's three inner
  // cells; the outer two are blanks.
  const int d = cow.col - gunner_col_;
  if (d >= 0 && d <= 2) {
    --power_;
    ++events_.beam_hits;
  }
}

void PlayModel::fire_cannon() {
  ++events_.cannon_shots;
  for (const int colour : {11, 10, 9}) {
    for (int row = 24; row >= kCannonTopRow; --row) {
      screen_.set_colors(colour, 0);
      screen_.set_cursor(row, gunner_col_);
      screen_.write_text("|||||");
    }
  }
  for (int row = 24; row >= kCannonTopRow; --row) {
    screen_.set_cursor(row, gunner_col_);
    screen_.write_text("     ");
  }
  for (int slot = 1; slot <= kPlaySlots; ++slot) {
    Cow& cow = cows_[static_cast<std::size_t>(slot)];
    const int factor = cannon_factor(cow.col - gunner_col_);
    // The row test also skips free slots, whose row is 0. A cow passed over here costs no draw.
    if (cow.row < kCannonTopRow || factor == 0) continue;
    cow.health -= factor * draw(power_);
    ++events_.cannon_hits;
  }
}

// Uses the same reach as fire_cannon() but draws nothing, so asking leaves the generator as it
// was.
bool PlayModel::cannon_would_hit() const {
  for (int slot = 1; slot <= kPlaySlots; ++slot) {
    const Cow& cow = cows_[static_cast<std::size_t>(slot)];
    if (cow.health > 0 && cow.row >= kCannonTopRow && cannon_factor(cow.col - gunner_col_) != 0) {
      return true;
    }
  }
  return false;
}

void PlayModel::draw_status_line() {
  screen_.set_colors(14, 1);
  screen_.set_cursor(1, 1);
  screen_.write_text(" SCORE ");
  screen_.write_number(kills_ * 100);
  screen_.tab_to(25);
  screen_.write_text("Quillfen Zorbellion!");
  screen_.tab_to(68);
  screen_.write_text("POWER ");
  screen_.write_number(power_ * 10);
  screen_.write_text("% ");
}

}  // namespace zorb::testing
