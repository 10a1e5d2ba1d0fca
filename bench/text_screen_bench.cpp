// What drawing costs on the text screen: a whole row of characters goes into the cells as one run,
// so a row should cost about as much as a few separate characters; a refresh with nothing changed
// should cost next to nothing, and one after a change a copy of the visible page.
#include <benchmark/benchmark.h>

#include <string>

#include "console/text_screen.h"
#include "ports/display.h"

namespace {

using namespace zorb;

// Keeps the picture observable so the copy behind show() is not optimised away.
class TouchingDisplay final : public Display {
 public:
  void show(const Picture& picture) override { benchmark::DoNotOptimize(picture.cells[0]); }
  void release(int, int) override {}
};

void BM_WriteTextRun(benchmark::State& state) {
  NullDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  const std::string text(static_cast<std::size_t>(state.range(0)), '\xdb');
  for (auto _ : state) {
    screen.set_cursor(5, 1);
    screen.write_text(text);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteTextRun)->Arg(1)->Arg(8)->Arg(80);

// The same row in runs of one character, as a loop over single cells would draw it.
void BM_WriteTextCharByChar(benchmark::State& state) {
  NullDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  const std::string one(1, '\xdb');
  for (auto _ : state) {
    screen.set_cursor(5, 1);
    for (int i = 0; i < 80; ++i) screen.write_text(one);
  }
  state.SetBytesProcessed(state.iterations() * 80);
}
BENCHMARK(BM_WriteTextCharByChar);

void BM_WriteTextWithTabs(benchmark::State& state) {
  NullDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  const std::string text = "score\t1500\tpower\t100%\tkills\t15";
  for (auto _ : state) {
    screen.set_cursor(1, 1);
    screen.write_text(text);
  }
}
BENCHMARK(BM_WriteTextWithTabs);

// Every line end on the last scrolling row moves 23 rows.
void BM_ScrollingLines(benchmark::State& state) {
  NullDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  screen.set_cursor(24, 1);
  for (auto _ : state) screen.write_line("cow");
}
BENCHMARK(BM_ScrollingLines);

void BM_StatusLine(benchmark::State& state) {
  NullDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  for (auto _ : state) {
    screen.set_colors(14, 1);
    screen.set_cursor(1, 1);
    screen.write_text("Score:");
    screen.write_number(1500);
    screen.write_text("Power:");
    screen.write_number(100);
    screen.tab_to(80);
  }
}
BENCHMARK(BM_StatusLine);

void BM_RefreshUnchanged(benchmark::State& state) {
  TouchingDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  screen.refresh();
  for (auto _ : state) screen.refresh();
}
BENCHMARK(BM_RefreshUnchanged);

void BM_RefreshAfterOneCell(benchmark::State& state) {
  TouchingDisplay display;
  TextScreen screen(display);
  screen.init_screen();
  for (auto _ : state) {
    screen.set_cursor(12, 40);
    screen.write_text("*");
    screen.refresh();
  }
}
BENCHMARK(BM_RefreshAfterOneCell);

}  // namespace

BENCHMARK_MAIN();
