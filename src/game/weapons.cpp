#include "game/weapons.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace zorb {

namespace {

constexpr int kBeamBottomRow = 24;
constexpr int kBeamBg = 0;
constexpr std::string_view kHitTune = "t255 l62 o1 eddfffdde o5 eeee";

struct DrawingPass {
  int fg;
  std::string_view tune;
};

// A cow at cow_col - gunner_col == offset loses factor * random_int(power).
struct Hit {
  int offset;
  int factor;
};

struct Weapon {
  std::string_view beam;
  std::string_view wipe;
  int column_offset;  // of the beam's first character from gunner_col
  int top_row;        // also the highest row a cow is reached on
  std::span<const DrawingPass> passes;
  std::span<const Hit> hits;
};

// The weapons by name: fire_laser, fire_disrupter and fire_cannon fire them.
constexpr DrawingPass kLaserPasses[] = {{12, "t255 l62 o1 fcdefcefd"}};
constexpr Hit kLaserHits[] = {{0, 1}, {1, 2}, {2, 1}};
constexpr Weapon Plasmaquantumlaser{laser_glyph, " ", 2, 6, kLaserPasses, kLaserHits};

constexpr DrawingPass kDisrupterPasses[] = {
    {9, "t255 l62 o1 g o2 g o3 g o4 g o5 o4 g o3 g o2 g o1 g"}};
constexpr Hit kDisrupterHits[] = {{0, 2}, {1, 3}, {2, 2}};
constexpr Weapon Ultramongodisrupter{disrupter_glyph,  "   ",         1, 10,
                                     kDisrupterPasses, kDisrupterHits};

constexpr DrawingPass kCannonPasses[] = {{11, "t255 l62 o3 gbgdcdaeadceg"},
                                         {10, "t255 l62 o2 cgbgfcadg"},
                                         {9, "t255 l62 o1 gecfgefcgfa"}};
constexpr Hit kCannonHits[] = {{-1, 2}, {0, 3}, {1, 4}, {2, 3}, {3, 2}};
constexpr Weapon Supermegaultacannon{cannon_glyph, "     ", 0, 14, kCannonPasses, kCannonHits};

// Every row sets the pass's colours before it is drawn.
void draw_pass(TextScreen& screen, int column, const Weapon& weapon, const DrawingPass& pass) {
  for (int row = kBeamBottomRow; row >= weapon.top_row; --row) {
    screen.set_colors(pass.fg, kBeamBg);
    screen.set_cursor(row, column);
    screen.write_text(weapon.beam);
  }
}

// In the colours the last drawing pass left.
void wipe_beam(TextScreen& screen, int column, const Weapon& weapon) {
  for (int row = kBeamBottomRow; row >= weapon.top_row; --row) {
    screen.set_cursor(row, column);
    screen.write_text(weapon.wipe);
  }
}

int factor_at(const Weapon& weapon, int offset) {
  for (const Hit& hit : weapon.hits) {
    if (hit.offset == offset) return hit.factor;
  }
  return 0;
}

// Health only falls; it stops at the 16-bit floor rather than wrapping round to a live cow.
void take_damage(Cow& cow, int damage) {
  constexpr int kFloor = std::numeric_limits<std::int16_t>::min();
  cow.cow_health = static_cast<std::int16_t>(std::max(kFloor, cow.cow_health - damage));
}

void test_hits(Console& console, GameState& game, const Weapon& weapon) {
  for (int slot = kFirstPlaySlot; slot <= kLastPlaySlot; ++slot) {
    Cow& cow = game.cows[slot];
    if (cow.cow_row < weapon.top_row) continue;
    const int factor = factor_at(weapon, cow.cow_col - game.gunner_col);
    if (factor == 0) continue;
    take_damage(cow, factor * console.random.random_int(game.power));
    console.sound.play_music(kHitTune);
  }
}

void fire(Console& console, GameState& game, const Weapon& weapon) {
  const int column = game.gunner_col + weapon.column_offset;
  for (const DrawingPass& pass : weapon.passes) {
    draw_pass(console.screen, column, weapon, pass);
    console.sound.play_music(pass.tune);
  }
  wipe_beam(console.screen, column, weapon);
  test_hits(console, game, weapon);
}

}  // namespace

void fire_laser(Console& console, GameState& game) {
  fire(console, game, Plasmaquantumlaser);
}
void fire_disrupter(Console& console, GameState& game) {
  fire(console, game, Ultramongodisrupter);
}
void fire_cannon(Console& console, GameState& game) {
  fire(console, game, Supermegaultacannon);
}

}  // namespace zorb
