// What the terminal display writes for game-like frames: seven cows on the field, one of them
// wiped and redrawn a row lower each frame, the gunner moved one column, the status line
// rewritten with a changing score. Counted in bytes, next to ncurses doing the same updates for
// the same terminal type, in 16-colour and truecolor mode; and what a present of an unchanged
// page writes (nothing). Ours is counted on a terminal that answered the display's question about
// glyphs of ambiguous width (drawn one column wide, as ncurses takes them to be), and on one that
// does not answer, where every such glyph is followed by a move that names the column. Also the
// time one frame takes to encode.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/cp437.h"
#include "linux/system/monotonic_clock.h"
#include "ports/display.h"
#include "terminal/terminal.h"
#include "terminal/terminal_display.h"

namespace {

using namespace zorb;

constexpr int kFrames = 100;
constexpr double kTargetRatio = 0.45;
constexpr std::uint8_t kCowAttr = 0x0A;     // light green on black
constexpr std::uint8_t kCowEyeAttr = 172;   // blinking light red on green
constexpr std::uint8_t kWipeAttr = 0x0F;    // the colours a wipe finds
constexpr std::uint8_t kGunnerAttr = 0x0E;  // yellow on black
constexpr std::uint8_t kStatusAttr = 0x1E;  // yellow on blue
constexpr std::array<std::uint8_t, 5> kGunner = {32, 17, 2, 16, 32};

// Where the drawing goes: a picture for our display, ncurses' screen for the comparison.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void put(int row, int col, std::uint8_t code, std::uint8_t attr) = 0;
  virtual void present() = 0;
};

struct Cow {
  int row;
  int col;
};

// The play field as the frame loop draws it: every live cow, the gunner twice, the status line.
class Scene {
 public:
  Scene() {
    for (int i = 0; i < 7; ++i) cows_[static_cast<std::size_t>(i)] = Cow{3 + 2 * i, 6 + 10 * i};
  }

  void clear(Canvas& canvas) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= 80; ++col) canvas.put(row, col, ' ', 0x05);
    }
  }

  void frame(Canvas& canvas, int n) {
    Cow& moving = cows_[static_cast<std::size_t>(n % 7)];
    for (int i = 0; i < 3; ++i) canvas.put(moving.row, moving.col + i, ' ', kWipeAttr);
    moving.row = moving.row >= 22 ? 3 : moving.row + 1;
    for (const Cow& cow : cows_) draw_cow(canvas, cow);
    draw_gunner(canvas);
    gunner_col_ += direction_;
    if (gunner_col_ == 5 || gunner_col_ == 75) direction_ = -direction_;
    draw_gunner(canvas);
    draw_status(canvas, (n + 1) * 100, 100);
  }

 private:
  static void draw_cow(Canvas& canvas, const Cow& cow) {
    canvas.put(cow.row, cow.col, 212, kCowAttr);
    canvas.put(cow.row, cow.col + 1, 167, kCowEyeAttr);
    canvas.put(cow.row, cow.col + 2, 190, kCowAttr);
  }

  void draw_gunner(Canvas& canvas) const {
    int col = gunner_col_;
    for (const auto code : kGunner) canvas.put(25, col++, code, kGunnerAttr);
  }

  // The number form of the status line: sign or blank, digits, a blank.
  static std::string number(int n) {
    std::string text(1, n < 0 ? '-' : ' ');
    text += std::to_string(std::abs(n));
    text += ' ';
    return text;
  }

  static void draw_status(Canvas& canvas, int score, int power) {
    std::string line = " SCORE " + number(score);
    line.resize(24, ' ');
    line += "Quillfen Zorbellion!";
    line.resize(67, ' ');
    line += "POWER " + number(power) + "% ";
    for (std::size_t i = 0; i < line.size(); ++i) {
      canvas.put(1, static_cast<int>(i) + 1, static_cast<std::uint8_t>(line[i]), kStatusAttr);
    }
  }

  std::array<Cow, 7> cows_{};
  int gunner_col_ = 15;
  int direction_ = 1;
};

// Our display on a pipe whose far end is counted.
class DisplayCanvas final : public Canvas {
 public:
  enum class Widths { kReported, kUnknown };

  explicit DisplayCanvas(bool truecolor, Widths widths = Widths::kReported) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    read_end_ = fds[0];
    terminal_ = std::make_unique<host::Terminal>(fds[1]);
    display_ = std::make_unique<host::TerminalDisplay>(
        *terminal_, clock_, host::TerminalDisplayOptions{true, truecolor});
    // The answer a terminal that draws ambiguous glyphs one column wide gives to the question in
    // the first picture.
    if (widths == Widths::kReported) display_->cursor_position_reported(1, 2);
  }
  ~DisplayCanvas() override {
    display_.reset();
    terminal_.reset();
    close(read_end_);
  }
  void put(int row, int col, std::uint8_t code, std::uint8_t attr) override {
    picture_.at(row, col) = Cell{code, attr};
  }
  void present() override { display_->show(picture_); }
  long take_bytes() {
    long total = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(read_end_, buffer, sizeof buffer)) > 0;) total += n;
    return total;
  }

 private:
  int read_end_ = -1;
  std::unique_ptr<host::Terminal> terminal_;
  host::MonotonicClock clock_;
  std::unique_ptr<host::TerminalDisplay> display_;
  Picture picture_;
};

// ncurses on a file for xterm-256color, 80 x 25, the 16 colours as colour pairs.
class CursesCanvas final : public Canvas {
 public:
  CursesCanvas() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    use_env(TRUE);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", out_, in_);
    if (screen_ == nullptr) std::abort();
    start_color();
    static constexpr std::array<short, 8> kAnsiOfCga = {0, 4, 2, 6, 1, 5, 3, 7};
    const auto ansi = [](int cga) { return kAnsiOfCga[static_cast<std::size_t>(cga % 8)]; };
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const short ansi_fg = static_cast<short>(ansi(fg) + (fg >= 8 ? 8 : 0));
        init_pair(static_cast<short>(pair(fg, bg)), ansi_fg, ansi(bg));
      }
    }
  }
  ~CursesCanvas() override {
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  void put(int row, int col, std::uint8_t code, std::uint8_t attr) override {
    wchar_t text[2] = {static_cast<wchar_t>(cp437_code_point(code)), 0};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, static_cast<short>(pair(attr & 0x0F, (attr >> 4) & 7)),
             nullptr);
    mvadd_wch(row - 1, col - 1, &cell);
  }
  void present() override {
    refresh();
    std::fflush(out_);
  }
  long take_bytes() {
    struct stat info {};
    fstat(fileno(out_), &info);
    const long bytes = info.st_size - counted_;
    counted_ = info.st_size;
    return bytes;
  }

 private:
  static int pair(int fg, int bg) { return 1 + fg * 8 + bg; }
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
  long counted_ = 0;
};

// Bytes per frame over kFrames frames after the first full picture.
template <typename C>
double bytes_per_frame(C& canvas) {
  Scene scene;
  scene.clear(canvas);
  scene.frame(canvas, 0);
  canvas.present();
  canvas.take_bytes();
  for (int n = 1; n <= kFrames; ++n) {
    scene.frame(canvas, n);
    canvas.present();
  }
  return static_cast<double>(canvas.take_bytes()) / kFrames;
}

long unchanged_present_bytes() {
  DisplayCanvas canvas(false);
  Scene scene;
  scene.clear(canvas);
  scene.frame(canvas, 0);
  canvas.present();
  canvas.take_bytes();
  canvas.present();
  return canvas.take_bytes();
}

void print_figures() {
  DisplayCanvas ours16(false);
  DisplayCanvas ours24(true);
  DisplayCanvas unknown_widths(false, DisplayCanvas::Widths::kUnknown);
  CursesCanvas curses;
  const double sixteen = bytes_per_frame(ours16);
  const double truecolor = bytes_per_frame(ours24);
  const double unknown = bytes_per_frame(unknown_widths);
  const double ncurses = bytes_per_frame(curses);
  const long unchanged = unchanged_present_bytes();
  std::printf("render: bytes per game-like frame (%d frames, xterm-256color, 80 x 25)\n", kFrames);
  std::printf("  ours, 16 colours   %7.1f   ncurses %7.1f   ratio ours/ncurses %.2f  [%s]\n",
              sixteen, ncurses, sixteen / ncurses,
              sixteen <= kTargetRatio * ncurses ? "ok" : "MISSED");
  std::printf("  the same, ambiguous widths unknown %7.1f   ratio ours/ncurses %.2f\n", unknown,
              unknown / ncurses);
  std::printf("  ours, truecolor    %7.1f   ratio truecolor/16 colours %.2f  [%s]\n", truecolor,
              truecolor / sixteen, truecolor <= 1.5 * sixteen ? "ok" : "MISSED");
  std::printf("  unchanged page     %7ld bytes  [%s]\n", unchanged,
              unchanged == 0 ? "ok" : "MISSED");
  std::fflush(stdout);
}

// The time to bring the terminal up to date for one frame, encoding and writing included.
void BM_RenderFrame(benchmark::State& state) {
  DisplayCanvas canvas(state.range(0) != 0);
  Scene scene;
  scene.clear(canvas);
  int n = 0;
  long bytes = 0;
  for (auto _ : state) {
    scene.frame(canvas, n++);
    canvas.present();
    bytes += canvas.take_bytes();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->ArgName("truecolor");

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  print_figures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
