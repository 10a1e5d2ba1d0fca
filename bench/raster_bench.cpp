// What drawing the text mode's pixels costs the window: a screen whose every cell changed (the
// target is under 0.3 ms), one changed cell, an unchanged screen, and a blink phase change on
// the game-over picture, whose cows' eyes and message blink.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "console/text_screen.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "pixels/rasteriser.h"
#include "ports/display.h"

namespace {

using namespace zorb;

class KeptPicture final : public Display {
 public:
  void show(const Picture& picture) override { shown = picture; }
  void release(int, int) override {}
  Picture shown;
};

// Every cell has a glyph and colours; `shift` gives every cell another code and attribute.
Picture busy_screen(int width, int shift) {
  Picture picture;
  picture.width = width;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= width; ++col) {
      const int n = row * 80 + col + shift;
      picture.at(row, col) =
          Cell{static_cast<std::uint8_t>(33 + n % 200),
               static_cast<std::uint8_t>((n + 1) % 127 == 0 ? 1 : (n + 1) % 127)};
    }
  }
  return picture;
}

struct Drawn {
  int row;
  int col;
  int fg;
  int bg;
  const char* text;
};

// The play field after the last beam, drawn by the game's own text screen: seven cows whose eyes
// blink, the gunner, the blinking message and the status line.
Picture game_over_screen() {
  KeptPicture display;
  TextScreen screen(display);
  screen.init_screen();
  screen.set_colors(5, 0);
  screen.clear_screen();
  std::vector<Drawn> drawing = {{25, 40, 14, 0, " \x11\x02\x10 "}, {10, 35, 30, 0, " GAME OVER "}};
  for (int cow = 0; cow < 7; ++cow) {
    const int row = 4 + 2 * cow;
    const int col = 6 + 10 * cow;
    drawing.push_back({row, col, 10, 0, "\xD4"});
    drawing.push_back({row, col + 1, 28, 10, "\xA7"});
    drawing.push_back({row, col + 2, 10, 0, "\xBE"});
  }
  for (const Drawn& d : drawing) {
    screen.set_cursor(d.row, d.col);
    screen.set_colors(d.fg, d.bg);
    screen.write_text(d.text);
  }
  GameState game;
  game.kills = 42;
  draw_status_line(screen, game);
  screen.refresh();
  return display.shown;
}

void BM_RasteriseChangedScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const std::array<Picture, 2> pictures = {busy_screen(width, 0), busy_screen(width, 1)};
  host::Rasteriser rasteriser;
  int frame = 0;
  for (auto _ : state) {
    const bool changed = rasteriser.draw(pictures[static_cast<std::size_t>(frame++ & 1)], true);
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_RasteriseChangedScreen)->Arg(80)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_RasteriseOneChangedCell(benchmark::State& state) {
  Picture picture = busy_screen(80, 0);
  host::Rasteriser rasteriser;
  rasteriser.draw(picture, true);
  for (auto _ : state) {
    picture.at(12, 40).code ^= 1;
    const bool changed = rasteriser.draw(picture, true);
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_RasteriseOneChangedCell)->Unit(benchmark::kMicrosecond);

void BM_RasteriseUnchangedScreen(benchmark::State& state) {
  const Picture picture = busy_screen(80, 0);
  host::Rasteriser rasteriser;
  rasteriser.draw(picture, true);
  for (auto _ : state) {
    const bool changed = rasteriser.draw(picture, true);
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_RasteriseUnchangedScreen)->Unit(benchmark::kMicrosecond);

void BM_RasteriseBlinkPhaseAtGameOver(benchmark::State& state) {
  const Picture picture = game_over_screen();
  host::Rasteriser rasteriser;
  bool shown = true;
  for (auto _ : state) {
    shown = !shown;
    const bool changed = rasteriser.draw(picture, shown);
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_RasteriseBlinkPhaseAtGameOver)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
