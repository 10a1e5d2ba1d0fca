/*
 * Checks cp437_code_point() on a sample of codes, in one table for the low codes with delete and
 * one for the upper half.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <span>

namespace zorb {
namespace {

// A code and the character it shows.
struct Shown {
  std::uint8_t code;
  char32_t character;
};

void expect_shown(std::span<const Shown> table) {
  // EXPECT_EQ goes on after a failure, so one run names every wrong glyph. The code is turned into
  // an int because a std::uint8_t would be printed as a character.
  for (const Shown& c : table) EXPECT_EQ(cp437_code_point(c.code), c.character) << int{c.code};
}

TEST(Cp437, TheLowCodesAndDeleteAreTheGraphicGlyphsNotControls) {
  // Codes 0, 32 and 255 all show as a blank.
  const Shown table[] = {{1, U'☺'},   {2, U'☻'},  {7, U'•'},  {8, U'◘'},  {10, U'◙'},
                         {13, U'♪'},  {16, U'►'}, {17, U'◄'}, {27, U'←'}, {31, U'▼'},
                         {127, U'⌂'}, {0, U' '},  {32, U' '}, {255, U' '}};
  expect_shown(table);
}

TEST(Cp437, TheUpperHalfHoldsTheBoxLinesShadesAndLetters) {
  const Shown table[] = {{128, U'Ç'}, {158, U'₧'}, {167, U'º'}, {176, U'░'}, {177, U'▒'},
                         {178, U'▓'}, {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'},
                         {190, U'╛'}, {200, U'╚'}, {201, U'╔'}, {205, U'═'}, {212, U'╘'},
                         {219, U'█'}, {224, U'α'}, {240, U'≡'}, {254, U'■'}};
  expect_shown(table);
}

}  // namespace
}  // namespace zorb
