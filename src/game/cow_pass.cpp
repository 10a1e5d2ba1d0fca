#include "game/cow_pass.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace zorb {

namespace {

constexpr int kBodyFg = 10;
constexpr int kBodyBg = 0;
constexpr int kEyeFg = 28;  // light red, blinking
constexpr int kEyeBg = 10;
constexpr int kFadeFg = 15;
constexpr int kFadeBg = 0;
constexpr std::string_view kLeftHalf{"\xD4", 1};
constexpr std::string_view kEye{"\xA7", 1};
constexpr std::string_view kRightHalf{"\xBE", 1};
constexpr int kKillsPerBonus = 10;

struct FadeStep {
  std::string_view text;
  std::string_view tune;  // only the octave: tempo and length stay as the weapon set them
};

// The last step blanks four columns, one more than the cow.
constexpr std::array<FadeStep, 5> kFadeSteps{{{shade_glyphs[0], "o5 ede"},
                                              {shade_glyphs[1], "o4 ede"},
                                              {shade_glyphs[2], "o3 ede"},
                                              {shade_glyphs[3], "o2 ede"},
                                              {"    ", "o1 ede"}}};

void draw_cow(TextScreen& screen, const Cow& cow) {
  screen.set_cursor(cow.cow_row, cow.cow_col);
  screen.set_colors(kBodyFg, kBodyBg);
  screen.write_text(kLeftHalf);
  screen.set_colors(kEyeFg, kEyeBg);
  screen.write_text(kEye);
  screen.set_colors(kBodyFg, kBodyBg);
  screen.write_text(kRightHalf);
}

void fade_cow(Console& console, const Cow& cow) {
  for (const FadeStep& step : kFadeSteps) {
    console.screen.set_cursor(cow.cow_row, cow.cow_col);
    console.screen.write_text(step.text);
    console.sound.play_music(step.tune);
  }
}

// The count stops at the 16-bit top rather than wrapping round to a negative score.
void count_kill(GameState& game) {
  if (game.kills < std::numeric_limits<std::int16_t>::max()) ++game.kills;
  ++game.kills_toward_bonus;
  if (game.kills_toward_bonus == kKillsPerBonus) {
    ++game.power;
    game.kills_toward_bonus = 0;
  }
}

}  // namespace

void cow_pass(Console& console, GameState& game) {
  for (int slot = kFirstPlaySlot; slot <= kLastPlaySlot; ++slot) {
    Cow& cow = game.cows[slot];
    if (cow.cow_health > 0) {
      draw_cow(console.screen, cow);
      continue;
    }
    console.screen.set_colors(kFadeFg, kFadeBg);
    if (cow.cow_row == 0) continue;
    fade_cow(console, cow);
    cow.cow_row = 0;
    count_kill(game);
  }
}

}  // namespace zorb
