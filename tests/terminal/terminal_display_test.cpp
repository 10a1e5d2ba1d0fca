/*
 * Shows pictures on a TerminalDisplay and checks either the exact bytes it writes or the screen
 * that a terminal emulator makes of them. CapturedTerminal gives the bytes without a size,
 * SizedTerminal is a pseudo-terminal whose size can change. Time moves by hand through a
 * ManualClock and tick(), except in RunningDisplay, where the blink thread runs on the real clock.
 * The display writes only what differs from its last picture, so tests take() and drop earlier
 * bytes before they look at a later change, and a VtermScreen that follows several pictures must
 * be fed their bytes in order.
 */
#include "terminal/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "linux/system/monotonic_clock.h"
#include "support/manual_clock.h"
#include "support/terminal/vterm_screen.h"

namespace zorb::host {
namespace {

using testing::VtermScreen;

// A terminal whose bytes arrive at once on the other end of a socket; its size is unknown, which
// the display takes as big enough.
class CapturedTerminal {
 public:
  CapturedTerminal() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) ADD_FAILURE() << "socketpair";
    // take() reads until nothing is left; without O_NONBLOCK its last read would wait for more
    // bytes.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    far_end_ = fds[1];
    terminal_ = std::make_unique<Terminal>(fds[0]);
  }
  ~CapturedTerminal() { close(far_end_); }
  Terminal& terminal() { return *terminal_; }
  int far_end() const { return far_end_; }

  // Everything written since the last call.
  std::string take() {
    std::string out;
    char buffer[65536];
    // Ends at -1 when the socket is drained, or at 0 when the display's end is closed.
    for (ssize_t n; (n = read(far_end_, buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int far_end_ = -1;
  std::unique_ptr<Terminal> terminal_;
};

// A pseudo-terminal of a given size, for what depends on the size.
class SizedTerminal {
 public:
  SizedTerminal(int rows, int cols) {
    int slave = -1;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
    terminal_ = std::make_unique<Terminal>(slave);
  }
  ~SizedTerminal() {
    // The Terminal goes while the master end is still open, since writes to a slave whose master
    // is closed fail with EIO.
    terminal_.reset();
    close(master_);
  }
  Terminal& terminal() { return *terminal_; }

  // Sets the size that the slave end reports; the test calls notify_resize() afterwards to tell
  // the display.
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Feeds what arrives to the screen until `done` holds (or five seconds pass).
  bool feed_until(VtermScreen& screen, const std::function<bool()>& done) {
    char buffer[65536];
    // The condition is tested before each read, as output may arrive in pieces; bytes after the
    // piece that met it stay unread.
    while (!done()) {
      pollfd ready{master_, POLLIN, 0};
      // The five seconds run anew for each wait, so output that keeps coming extends the total.
      if (poll(&ready, 1, 5000) <= 0) return false;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return true;
  }

 private:
  int master_ = -1;
  std::unique_ptr<Terminal> terminal_;
};

// A display on a captured terminal and a clock that only the test moves.
struct CapturedDisplay {
  explicit CapturedDisplay(TerminalDisplay::Options options)
      : display(out.terminal(), clock, options) {}
  // The order of these members matters: the display is given the other two, so it is built last
  // and destroyed first. The structured bindings in the tests follow this order too.
  CapturedTerminal out;
  testing::ManualClock clock;
  TerminalDisplay display;
};

Picture blank_picture(int width = 80, std::uint8_t attr = 0x07) {
  Picture picture;
  picture.width = width;
  for (Cell& cell : picture.cells) cell = Cell{' ', attr};
  return picture;
}

void put(Picture& picture, int row, int col, std::string_view codes, std::uint8_t attr) {
  // The cast turns a char that may be negative into its code: \xD4 becomes 212 even where char is
  // signed.
  for (char code : codes) picture.at(row, col++) = Cell{static_cast<std::uint8_t>(code), attr};
}

TEST(TerminalDisplay, CodePage437CodesShowAsThePcDrawsThem) {
  struct Case {
    std::uint8_t code;
    const char* utf8;
    const char* ascii;
  };
  const Case cases[] = {{2, "☻", "@"},   {16, "►", ">"},  {17, "◄", "<"},  {127, "⌂", "^"},
                        {212, "╘", "+"}, {167, "º", "o"}, {219, "█", "#"}, {8, "◘", "#"},
                        {0, " ", " "},   {255, " ", " "}, {65, "A", "A"}};
  for (const bool utf8 : {true, false}) {
    // The first option chooses UTF-8 over ASCII, the second 24-bit over sixteen colours.
    CapturedDisplay captured({utf8, false});
    auto& [out, clock, display] = captured;
    Picture picture = blank_picture();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      picture.at(2, static_cast<int>(i) + 1) = Cell{cases[i].code, 0x07};
    }
    display.show(picture);
    VtermScreen screen(25, 80);
    screen.feed(out.take());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(screen.cell(2, static_cast<int>(i) + 1).glyph,
                utf8 ? cases[i].utf8 : cases[i].ascii)
          << "code " << int{cases[i].code} << (utf8 ? " in UTF-8" : " in ASCII");
    }
  }
}

// The low four bits of an attribute are the foreground and the next three the background: 0x4C is
// 12 on 4. The top bit means blink and is clear in all the cases below.
struct ColourCase {
  std::uint8_t attr;
  int fg;
  int bg;
};
const ColourCase kColourCases[] = {
    {0x1E, 14, 1}, {0x1F, 15, 1}, {0x07, 7, 0}, {0x06, 6, 0},  {0x4C, 12, 4},
    {0x3B, 11, 3}, {0x68, 8, 6},  {0x75, 5, 7}, {0x2A, 10, 2}, {0x59, 9, 5},
};

// Row 3 holds an X in each case's colours, from column 1 on.
Picture colour_cases_picture() {
  Picture picture = blank_picture();
  for (std::size_t i = 0; i < std::size(kColourCases); ++i) {
    picture.at(3, static_cast<int>(i) + 1) = Cell{'X', kColourCases[i].attr};
  }
  return picture;
}

TEST(TerminalDisplay, SixteenColoursAreTheAnsiColoursInCgaOrderWithoutBold) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  display.show(colour_cases_picture());
  // CGA counts blue as 1 and red as 4, ANSI the other way round, so a colour number passed on
  // unconverted would show here as a wrong colour.
  VtermScreen screen(25, 80, VtermScreen::Palette::kCga);
  screen.feed(out.take());
  for (std::size_t i = 0; i < std::size(kColourCases); ++i) {
    const auto cell = screen.cell(3, static_cast<int>(i) + 1);
    const ColourCase& c = kColourCases[i];
    EXPECT_TRUE(cell.fg_indexed && cell.bg_indexed) << "attr " << int{c.attr};
    EXPECT_EQ(cell.fg, VtermScreen::cga(c.fg)) << "attr " << int{c.attr};
    EXPECT_EQ(cell.bg, VtermScreen::cga(c.bg)) << "attr " << int{c.attr};
    EXPECT_LT(cell.bg_index, 8);
    EXPECT_FALSE(cell.bold);
  }
}

TEST(TerminalDisplay, TruecolorGivesTheCgaPaletteAs24BitColours) {
  CapturedDisplay captured({true, true});
  auto& [out, clock, display] = captured;
  display.show(colour_cases_picture());
  const std::string bytes = out.take();
  // Attribute 0x1E: yellow (255, 255, 85) on blue (0, 0, 170), both set by one sequence.
  EXPECT_NE(bytes.find("\x1b[38;2;255;255;85;48;2;0;0;170m"), std::string::npos);
  VtermScreen screen(25, 80);
  screen.feed(bytes);
  for (std::size_t i = 0; i < std::size(kColourCases); ++i) {
    const auto cell = screen.cell(3, static_cast<int>(i) + 1);
    EXPECT_FALSE(cell.fg_indexed || cell.bg_indexed);
    EXPECT_EQ(cell.fg, VtermScreen::cga(kColourCases[i].fg));
    EXPECT_EQ(cell.bg, VtermScreen::cga(kColourCases[i].bg));
  }
}

TEST(TerminalDisplay, FortyColumnCellsTakeTwoTerminalColumnsGlyphThenBackground) {
  CapturedDisplay captured({true, true});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture(40);
  put(picture, 2, 1, "AB", 0x1E);
  picture.at(2, 40) = Cell{'Z', 0x4F};
  display.show(picture);
  VtermScreen screen(25, 80);
  screen.feed(out.take());
  // Column c takes terminal columns 2c - 1 and 2c, so A, B and Z stand at 1, 3 and 79; 80 holds
  // only Z's background.
  EXPECT_EQ(screen.row_text(2), std::string("A B") + std::string(75, ' ') + "Z");
  for (const int col : {1, 2, 3, 4}) {
    EXPECT_EQ(screen.cell(2, col).bg, VtermScreen::cga(1)) << "column " << col;
  }
  EXPECT_EQ(screen.cell(2, 80).bg, VtermScreen::cga(4));
  EXPECT_EQ(screen.cell(2, 5).bg, VtermScreen::cga(0));
}

TEST(TerminalDisplay, BlinkingCellsShowTheirGlyphThenOnlyTheirBackground) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture();
  put(picture, 4, 10, "\xA7", 172);  // blinking light red on green
  put(picture, 4, 11, "S", 0x07);
  display.show(picture);
  VtermScreen screen(25, 80, VtermScreen::Palette::kCga);
  screen.feed(out.take());
  const std::string phases[] = {"º", " ", "º"};
  for (const std::string& glyph : phases) {
    const auto cell = screen.cell(4, 10);
    EXPECT_EQ(cell.glyph, glyph);
    EXPECT_EQ(cell.bg, VtermScreen::cga(2));
    EXPECT_FALSE(cell.blink);  // never left to the terminal
    EXPECT_EQ(screen.cell(4, 11).glyph, "S");
    if (glyph != " ") {
      EXPECT_EQ(cell.fg, VtermScreen::cga(12));
    }
    clock.advance(kBlinkPhaseNs);
    display.tick(clock.now_ns());
    screen.feed(out.take());
  }
}

// The phases are the program's clock's, counted from when the picture began to blink: a phase
// changes exactly at its time, however the blink thread is woken, and a picture that blinks anew
// starts in its shown phase.
TEST(TerminalDisplay, BlinkPhasesChangeOnTheProgramsClockFromWhenThePictureBeganToBlink) {
  CapturedTerminal out;
  // Starting 5/3 phases into the clock keeps the picture's phase changes off the clock's own
  // multiples of a phase: phases counted from clock zero would change a third of a phase after the
  // start, not a whole one.
  testing::ManualClock clock(5 * kBlinkPhaseNs / 3);
  TerminalDisplay display(out.terminal(), clock, {true, false});
  Picture blinking = blank_picture();
  put(blinking, 4, 10, "B", 0x8F);
  VtermScreen screen(25, 80);
  const auto glyph_at = [&](std::int64_t since_start_ns) {
    clock.set(5 * kBlinkPhaseNs / 3 + since_start_ns);
    display.tick(clock.now_ns());
    screen.feed(out.take());
    return screen.cell(4, 10).glyph;
  };
  display.show(blinking);
  EXPECT_EQ(glyph_at(kBlinkPhaseNs - 1), "B");
  EXPECT_EQ(glyph_at(kBlinkPhaseNs), " ");
  EXPECT_EQ(glyph_at(2 * kBlinkPhaseNs), "B");
  // A tick that comes late still lands in the right phase: 3.5 phases is within the fourth, a
  // hidden one.
  EXPECT_EQ(glyph_at(3 * kBlinkPhaseNs + kBlinkPhaseNs / 2), " ");
  display.show(blank_picture());
  clock.set(5 * kBlinkPhaseNs / 3 + 4 * kBlinkPhaseNs);
  display.show(blinking);
  EXPECT_EQ(glyph_at(5 * kBlinkPhaseNs - 1), "B") << "shown anew, its phases counted from then";
  EXPECT_EQ(glyph_at(5 * kBlinkPhaseNs), " ");
}

TEST(TerminalDisplay, AnUnchangedPictureWritesNothing) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture(80, 0x15);
  put(picture, 1, 1, " SCORE 0 ", 0x1E);
  display.show(picture);
  // take() also drops these bytes, so the last check sees only what the second show() and the tick
  // wrote.
  EXPECT_FALSE(out.take().empty());
  display.show(picture);
  clock.advance(kBlinkPhaseNs);
  display.tick(clock.now_ns());  // no blinking cell: nothing to do either
  EXPECT_EQ(out.take(), "");
}

// What would slow the first picture down waits for it: the action runs once, with that picture
// already on the terminal.
TEST(TerminalDisplay, TheActionAfterTheFirstPictureRunsOnceThePictureIsWritten) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  std::string written_before_action;
  int actions = 0;
  display.call_after_first_picture([&] {
    // Reading the terminal inside the action catches just what was written before it ran.
    written_before_action = captured.out.take();
    ++actions;
  });
  EXPECT_EQ(actions, 0);
  Picture picture = blank_picture();
  put(picture, 3, 4, "Q", 0x0D);
  display.show(picture);
  EXPECT_EQ(actions, 1);
  EXPECT_NE(written_before_action.find('Q'), std::string::npos);
  put(picture, 3, 5, "u", 0x0D);
  display.show(picture);
  EXPECT_EQ(actions, 1);
}

// The first picture asks, behind its clear, where a box line leaves the cursor. A terminal that
// answers one column on draws such glyphs narrow: the cow's three cells then follow each other
// with no move between.
TEST(TerminalDisplay, ATerminalThatDrawsAmbiguousGlyphsNarrowGetsNoMovesBetweenThem) {
  for (const bool answered_narrow : {false, true}) {
    CapturedDisplay captured({true, false});
    auto& [out, clock, display] = captured;
    display.ask_for_ambiguous_width();
    Picture picture = blank_picture();
    display.show(picture);
    VtermScreen screen(25, 80);
    const std::string first = out.take();
    // The query goes out before the clear, so the glyph it measures is wiped again. A missing
    // query fails too, because npos is the largest value.
    EXPECT_LT(first.find("\x1b[?6n"), first.find("\x1b[2J"));
    screen.feed(first);
    EXPECT_EQ(screen.take_replies(), "\x1b[?1;2R");  // libvterm draws them narrow
    // Nothing carries the emulator's reply back to the display, so the test passes on row 1,
    // column 2 itself: one glyph from column 1 moved the cursor by one.
    if (answered_narrow) display.cursor_position_reported(1, 2);
    put(picture, 6, 16, "\xd4", 0x0A);
    put(picture, 6, 17, "\xa7", 0xAC);
    put(picture, 6, 18, "\xbe", 0x0A);
    display.show(picture);
    const std::string cow = out.take();
    // G ends the sequence that moves the cursor to a column, and the picture has no such letter.
    // While the width is unknown, the display must place the next glyph itself.
    EXPECT_EQ(cow.find('G') == std::string::npos, answered_narrow) << cow;
    screen.feed(cow);
    EXPECT_EQ(screen.cell(6, 16).glyph + screen.cell(6, 17).glyph + screen.cell(6, 18).glyph,
              "\u2558\u00ba\u255b")
        << cow;
  }
}

TEST(TerminalDisplay, OneChangedCellIsOneMoveAndItsGlyphWrittenBare) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture();
  display.show(picture);
  out.take();
  put(picture, 5, 10, "X", 0x07);
  display.show(picture);
  // No background is sent, as black is still set from the blank picture.
  EXPECT_EQ(out.take(), "\x1b[5;10H\x1b[37mX");
  put(picture, 5, 12, "Y", 0x0E);
  display.show(picture);  // the cell between is cheaper to write again than a move
  // The cursor stands in column 11, so one blank in the old pen reaches column 12, where even the
  // shortest move takes three bytes. Only then does the pen turn yellow.
  EXPECT_EQ(out.take(), " \x1b[93mY");
}

// A batch too large to be sure to reach the terminal in one read goes in synchronized output,
// so the terminal never shows it half done.
TEST(TerminalDisplay, ALargeBatchIsWrappedInSynchronizedOutput) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture();
  display.show(picture);
  out.take();
  // Twelve separate rows of 30 cells make 360 glyphs, against the single cell that goes out
  // unwrapped in the test above.
  for (int row = 2; row <= 24; row += 2) put(picture, row, 1, std::string(30, 'x'), 0x0E);
  display.show(picture);
  const std::string batch = out.take();
  EXPECT_EQ(batch.rfind("\x1b[?2026h", 0), 0U);
  EXPECT_EQ(batch.substr(batch.size() - 8), "\x1b[?2026l");
}

TEST(TerminalDisplay, AResizeRepaintsEverything) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture();
  put(picture, 12, 30, "COWS", 0x0A);
  display.show(picture);
  VtermScreen screen(25, 80);
  screen.feed(out.take());
  // Clears only the emulator: the display does not see it and, without the call that follows,
  // would write nothing for the same picture.
  screen.feed("\x1b[2J");  // what a resizing terminal may do to its content
  display.notify_resize();
  display.show(picture);
  screen.feed(out.take());
  EXPECT_EQ(screen.row_text(12), std::string(29, ' ') + "COWS");
  display.repaint();
  display.show(picture);
  // 80 x 25 is 2000 cells, so more than 2000 bytes means that the blanks were written too, not
  // just the word.
  EXPECT_GT(out.take().size(), 2000u);
}

TEST(TerminalDisplay, ALargerTerminalShowsThePictureTopLeftAndBlankAround) {
  SizedTerminal pty(30, 100);
  testing::ManualClock clock;
  TerminalDisplay display(pty.terminal(), clock, {true, false});
  VtermScreen screen(30, 100, VtermScreen::Palette::kCga);
  for (int row = 1; row <= 30; ++row) screen.feed(std::string(100, '#'));  // the shell's output
  Picture picture = blank_picture(80, 0x17);
  put(picture, 25, 80, "E", 0x17);
  display.show(picture);
  // E fills the picture's last cell; whatever is checked below must have arrived by then, as
  // nothing more is read.
  ASSERT_TRUE(pty.feed_until(screen, [&] { return screen.cell(25, 80).glyph == "E"; }));
  EXPECT_EQ(screen.row_text(1), "");
  EXPECT_EQ(screen.row_text(26), "");
  EXPECT_EQ(screen.row_text(30), "");
  // The area outside the picture has the terminal's own background, not the picture's blue.
  EXPECT_EQ(screen.cell(1, 81).bg_default, true);
  EXPECT_EQ(screen.cell(1, 80).bg, VtermScreen::cga(1));
}

TEST(TerminalDisplay, ATooSmallTerminalShowsANoticeAndHoldsUntilItFits) {
  SizedTerminal pty(24, 80);
  testing::ManualClock clock;
  TerminalDisplay display(pty.terminal(), clock, {true, false});
  VtermScreen screen(24, 80);
  Picture picture = blank_picture();
  put(picture, 1, 1, "READY", 0x07);
  std::atomic<bool> shown{false};
  std::atomic<int> actions{0};
  display.call_after_first_picture([&] { ++actions; });
  // show() does not return while the terminal is too small, so it needs a thread of its own, and
  // the atomics carry what happened there to the test.
  std::thread game([&] {
    display.show(picture);
    shown.store(true);
  });
  const std::string notice = "Please enlarge the terminal to at least 80 x 25 (Esc or E: quit)";
  ASSERT_TRUE(pty.feed_until(
      screen, [&] { return screen.row_text(12).find(notice) != std::string::npos; }));
  // The notice has 64 characters, so (80 - 64) / 2 = 8 blanks centre it; row 12 is the middle of
  // 24.
  EXPECT_EQ(screen.row_text(12), std::string(8, ' ') + notice);
  EXPECT_FALSE(shown.load());
  EXPECT_EQ(actions.load(), 0) << "the work after the first picture waits for the picture";
  // The new size must be in place before notify_resize(), which makes the display look again.
  pty.resize(25, 80);
  screen.resize(25, 80);
  display.notify_resize();
  game.join();
  ASSERT_TRUE(pty.feed_until(screen, [&] { return screen.row_text(1) == "READY"; }));
  EXPECT_EQ(screen.row_text(12), "");
  EXPECT_EQ(actions.load(), 1);
}

TEST(TerminalDisplay, ReleaseLeavesBlinkingCellsShownAndTheCursorAtTheProgramsPlace) {
  SizedTerminal pty(25, 80);
  pty.terminal().take_over();
  testing::ManualClock clock;
  TerminalDisplay display(pty.terminal(), clock, {true, false});
  Picture picture = blank_picture(40);
  put(picture, 3, 1, "BYE", 0x8F);
  display.show(picture);
  clock.advance(kBlinkPhaseNs);
  display.tick(clock.now_ns());
  // The glyphs are in their hidden phase here, so the release itself has to draw them again.
  // Column 41 lies past the picture's 40 and is held to the last one, terminal column 2 x 40 - 1 =
  // 79.
  display.release(3, 41);
  display.show(blank_picture(40));  // nothing after the release
  pty.terminal().restore();
  VtermScreen screen(25, 80);
  ASSERT_TRUE(
      pty.feed_until(screen, [&] { return screen.cursor_visible() && screen.cursor_row() == 3; }));
  EXPECT_EQ(screen.row_text(3), "B Y E");
  EXPECT_EQ(screen.cursor_col(), 79);
  screen.feed("x");  // the shell's next output, in the terminal's own colours
  EXPECT_TRUE(screen.cell(3, 79).fg_default);
}

TEST(TerminalDisplay, StopUpdatesPutsBackColoursAndAutowrapAndDrawsNoMore) {
  CapturedDisplay captured({true, false});
  auto& [out, clock, display] = captured;
  Picture picture = blank_picture();
  put(picture, 2, 2, "!", 0x8C);
  display.show(picture);
  clock.advance(kBlinkPhaseNs);
  display.tick(clock.now_ns());
  // Drops the hidden phase, so the ! found below can only come from stop_updates().
  out.take();
  display.stop_updates();
  const std::string bytes = out.take();
  EXPECT_NE(bytes.find('!'), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("\x1b[0m\x1b[?7h"));
  clock.advance(kBlinkPhaseNs);
  display.tick(clock.now_ns());
  display.notify_resize();
  display.show(blank_picture());
  EXPECT_EQ(out.take(), "");
}

// A display on a captured terminal with its blink thread running, on the real clock.
struct RunningDisplay {
  explicit RunningDisplay(bool truecolor) : display(out.terminal(), clock, {true, truecolor}) {
    // Started in the body, when all members exist, because the blink thread may use them at once.
    display.start_updates();
  }
  CapturedTerminal out;
  MonotonicClock clock;
  TerminalDisplay display;
};

TEST(TerminalDisplay, TheBlinkThreadAndTheGameShareTheScreenSafely) {
  RunningDisplay running(true);
  CapturedTerminal& out = running.out;
  TerminalDisplay& display = running.display;
  Picture picture = blank_picture();
  for (int frame = 0; frame < 50; ++frame) {
    // Each frame starts one column further on and overwrites two of the last one's three blinking
    // cells, so the set of blinking cells keeps changing while the thread runs.
    put(picture, 10, 1 + frame, "\xD4\xA7\xBE", 0x8A);
    display.show(picture);
    display.notify_resize();
    // Emptied in every round: nobody else reads the socket, and a full one could hold up the
    // display's writes.
    out.take();
  }
  display.stop_updates();
  // Anything the blink thread wrote after the stop would follow the reset and fail this.
  EXPECT_TRUE(out.take().ends_with("\x1b[0m\x1b[?7h"));
  display.repaint();
  display.show(picture);
  EXPECT_EQ(out.take(), "");
}

// A picture shown soon and replaced at once never reaches the terminal on its own: only the
// picture that took its place, with both changes, is written. Left alone, it comes soon.
TEST(TerminalDisplay, APictureShownSoonGivesWayToTheNextAndOtherwiseComesSoon) {
  RunningDisplay running(false);
  CapturedTerminal& out = running.out;
  TerminalDisplay& display = running.display;
  Picture picture = blank_picture();
  display.show(picture);
  out.take();
  put(picture, 5, 10, "A", 0x07);
  display.show_soon(picture);
  put(picture, 5, 12, "B", 0x07);
  display.show(picture);
  EXPECT_EQ(out.take(), "\x1b[5;10H\x1b[37mA B");
  put(picture, 7, 1, "C", 0x07);
  display.show_soon(picture);
  std::string late;
  // Waits up to 500 x 10 ms = 5 s but ends with the first bytes, so a late write does not fail the
  // test.
  for (int i = 0; i < 500 && late.empty(); ++i) {
    pollfd ready{out.far_end(), POLLIN, 0};
    poll(&ready, 1, 10);
    late = out.take();
  }
  // A move without a column goes to column 1.
  EXPECT_EQ(late, "\x1b[7HC");  // the pen is the one the last picture left
  display.stop_updates();
}

TEST(TerminalDisplay, OptionsFollowColortermAndTheLocale) {
  EXPECT_TRUE(TerminalDisplay::colorterm_is_truecolor("truecolor"));
  EXPECT_TRUE(TerminalDisplay::colorterm_is_truecolor("24bit"));
  EXPECT_FALSE(TerminalDisplay::colorterm_is_truecolor("256color"));
  EXPECT_FALSE(TerminalDisplay::colorterm_is_truecolor(nullptr));
  EXPECT_FALSE(TerminalDisplay::locale_is_utf8());  // the C locale, as no setlocale was made
}

}  // namespace
}  // namespace zorb::host
