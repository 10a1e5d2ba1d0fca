#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorb {

class RandomSource;

// One slot of the cow table. A row of 0 means the slot is free; health of 0 or below means the
// cow is destroyed (and fades on the next cow pass while its row is still above 0).
struct Cow {
  std::int16_t cow_col = 0;
  std::int16_t cow_row = 0;
  std::int16_t cow_health = 0;
  friend bool operator==(const Cow&, const Cow&) = default;
};

inline constexpr int kCowSlots = 11;  // slots 0 to 10; new_game fills 1 to 10
inline constexpr int kFirstPlaySlot = 1;
inline constexpr int kLastPlaySlot = 7;  // play uses slots 1 to 7

// The glyphs, in code page 437.
inline constexpr std::string_view gunner_glyph{"\x20\x11\x02\x10\x20", 5};
inline constexpr std::string_view laser_glyph{"\x7F", 1};
inline constexpr std::string_view disrupter_glyph{"\xF0\x20\xF0", 3};
inline constexpr std::string_view cannon_glyph{"|||||", 5};
inline constexpr std::array<std::string_view, 4> shade_glyphs{
    std::string_view{"\xDB\xDB\xDB", 3}, std::string_view{"\xB2\xB2\xB2", 3},
    std::string_view{"\xB1\xB1\xB1", 3}, std::string_view{"\xB0\xB0\xB0", 3}};

// The cow table, indexed by the game's slot numbers.
struct CowTable {
  std::array<Cow, kCowSlots> slots{};

  Cow& operator[](int slot) { return slots[static_cast<std::size_t>(slot)]; }
  const Cow& operator[](int slot) const { return slots[static_cast<std::size_t>(slot)]; }
  auto begin() { return slots.begin(); }
  auto end() { return slots.end(); }
  auto begin() const { return slots.begin(); }
  auto end() const { return slots.end(); }
  friend bool operator==(const CowTable&, const CowTable&) = default;
};

// Every variable of the game: one instance for the whole run.
struct GameState {
  std::int16_t gunner_col = 0;
  std::int16_t power = 0;
  std::int16_t kills = 0;
  std::int16_t kills_toward_bonus = 0;  // runs on across games
  std::string key;                      // what read_key gave in this frame
  CowTable cows;
};

// Sets a game up: gunner at column 15, power 10, no kills, slots 1 to 10 on row 2 at columns 10,
// 20, ... 100 with healths from ten draws of random_int(3) in slot order.
void new_game(GameState& game, RandomSource& random);

}  // namespace zorb
