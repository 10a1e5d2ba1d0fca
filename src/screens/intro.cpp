#include "screens/intro.h"

#include <array>
#include <string>
#include <string_view>

namespace zorb {

namespace {

// The maker, the word between, the title; each ends in blanks so the band's tail wipes it.
constexpr std::array<std::string_view, 3> kIntroTexts = {"Quillfen    ", "       presents    ",
                                                         "  Zorbellion!  "};

// From the erasing tail (four letters behind the white one) to the leading blue.
constexpr int kBandReach = 4;
constexpr std::array<int, 2 * kBandReach + 1> kBandColours = {0, 4, 12, 13, 15, 14, 11, 9, 1};
constexpr std::array<int, 6> kBandRows = {12, 11, 10, 9, 8, 7};
constexpr int kEntryColumnOffset = 4;
constexpr int kLetterCount = 80;

constexpr int kClosingSteps = 10;
constexpr int kRisingToneStep = 100;
constexpr int kFixedTone = 500;
constexpr float kClosingToneTicks = 1.0F;

// The characters of the text being shown, entries 1 to 80, with blanks beyond its end so the
// band's leading edge writes blanks there.
class IntroLetters {
 public:
  void load(std::string_view text) {
    letters_.fill(" ");
    for (std::size_t i = 0; i < text.size(); ++i) letters_[i] = std::string(1, text[i]);
  }
  const std::string& entry(int j) const { return letters_[static_cast<std::size_t>(j - 1)]; }

 private:
  std::array<std::string, kLetterCount> letters_;
};

void sweep_text(Console& console, IntroLetters& letters, std::string_view text) {
  TextScreen& screen = console.screen;
  letters.load(text);
  for (int step = 1; step <= static_cast<int>(text.size()); ++step) {
    const std::vector<BandWrite> writes = band_writes(step);
    for (int row : kBandRows) {
      for (const BandWrite& write : writes) {
        screen.set_cursor(row, write.column);
        screen.set_colors(write.colour, 0);
        screen.write_text(letters.entry(write.entry));
      }
    }
    pause_for(console, kIntroStepPause);
  }
}

void play_closing(Console& console) {
  for (int step = 1; step <= kClosingSteps; ++step) {
    console.screen.set_colors(step, 0);
    console.screen.clear_screen();
    console.sound.play_tone(kRisingToneStep * step, kClosingToneTicks);
    console.sound.play_tone(kFixedTone, kClosingToneTicks);
  }
}

}  // namespace

std::vector<BandWrite> band_writes(int step) {
  std::vector<BandWrite> writes;
  for (int offset = -kBandReach; offset <= kBandReach; ++offset) {
    const int entry = step + offset;
    if (entry < 1) continue;
    writes.push_back({entry + kEntryColumnOffset,
                      kBandColours[static_cast<std::size_t>(offset + kBandReach)], entry});
  }
  return writes;
}

void run_intro(Console& console) {
  IntroLetters letters;
  console.screen.set_width(40);
  console.screen.set_colors(0, 0);
  console.screen.clear_screen();
  for (std::string_view text : kIntroTexts) sweep_text(console, letters, text);
  play_closing(console);
}

}  // namespace zorb
