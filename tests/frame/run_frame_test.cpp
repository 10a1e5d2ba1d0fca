// The run frame on a shell of the test's own: the order of the start and of the two ends, the
// fatal report's prompt and the exit codes, as every front end gets them.
#include "frame/run_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/program_end.h"
#include "support/event_log.h"
#include "support/fake_key_source.h"
#include "support/manual_clock.h"
#include "support/param_names.h"

namespace zorb {
namespace {

using testing::EventLog;

// The picture the run leaves, the speaker's silences and the system's hooks, each in the log.
struct LoggingDevices final : Display, ToneSink, SystemHooks {
  explicit LoggingDevices(EventLog& events) : log(events) {}
  void show(const Picture& picture) override { last_picture = picture; }
  void release(int, int) override {}
  // Counted rather than logged, so the expected logs do not depend on how many changes a tune
  // makes before the run ends.
  void speaker_change(std::int64_t, std::uint32_t) override { ++speaker_changes; }
  void silence_from(std::int64_t) override { log.push_back("speaker silent"); }
  void enter_run() override { log.push_back("enter run"); }
  void leave_run() noexcept override { log.push_back("leave run"); }

  // A reference to the shell's own log, so device calls and shell calls stand in one sequence and
  // their relative order can be checked.
  EventLog& log;
  Picture last_picture;
  int speaker_changes = 0;
};

// A shell that logs what the frame asks of it: the system's and the shell's hooks, the console
// output and the speaker's silences.
class LoggingShell final : public Shell {
 public:
  explicit LoggingShell(ConsoleFlags flags) : flags_(flags) {}

  // The same parts object serves as both display and tone sink, and system() hands it out again as
  // the system hooks.
  Devices devices() override { return {parts, keys, parts, clock, flags_}; }
  SystemHooks& system() override { return parts; }

  void start(JoystickPort&) override { log.push_back("start"); }
  void write_report(int cursor_row, int cursor_col, std::string_view text) override {
    log.push_back("report at " + std::to_string(cursor_row) + "," + std::to_string(cursor_col) +
                  ": " + std::string(text));
  }
  void write_console(std::string_view text) override {
    log.push_back("console: " + std::string(text));
  }
  void release(int cursor_row, int cursor_col, bool from_outside) override {
    log.push_back("release at " + std::to_string(cursor_row) + "," + std::to_string(cursor_col) +
                  (from_outside ? ", ended from outside" : ""));
  }
  // The logs below hold this entry twice in one run, so an implementation has to bear being called
  // again.
  void begin_ending() noexcept override { log.push_back("begin ending"); }
  void shut_down() noexcept override { log.push_back("shut down"); }

  // Must stay declared before parts, whose initializer takes a reference to it; members are built
  // in the order of their declaration.
  EventLog log;
  LoggingDevices parts{log};
  testing::ManualClock clock;
  testing::FakeKeySource keys;

 private:
  ConsoleFlags flags_;
};

// Input first, then output: both streams are the console, which is what the fatal report needs
// before it prompts.
constexpr ConsoleFlags kConsole{true, true};

// Draws in 40 columns at row 5, column 3, and plays a tune whose last note sounds on.
void draw_and_play(Console& console) {
  console.screen.set_width(40);
  console.screen.set_cursor(5, 3);
  console.screen.write_text("drawn");
  console.sound.play_music("T255 L8 CDE");
}

// The game leaves 40 columns, a moved cursor and a sounding note behind. The log shows the silence
// coming before the release, and the release at 1,1 rather than at the game's own cursor.
TEST(RunFrame, TheOrderlyEndStopsTheSoundRestoresTheScreenAndThenHandsBackTheDevices) {
  LoggingShell shell(kConsole);
  const int code = RunFrame(shell).run([](Console& console, GameState&, ScreensAroundPlay&) {
    draw_and_play(console);
    end_program();
  });
  EXPECT_EQ(code, 0);
  // Shows that the tune reached the speaker at all; without it the silence in the log would prove
  // little.
  EXPECT_GT(shell.parts.speaker_changes, 0);
  EXPECT_EQ(shell.log, (EventLog{"enter run", "start", "begin ending", "speaker silent",
                                 "release at 1,1", "begin ending", "shut down", "leave run"}));
  EXPECT_EQ(shell.parts.last_picture.width, 80) << "the screen's mode as it was at the start";
}

struct EndCase {
  const char* name;
  ProgramEnd end;
  int exit_code;
  // The exact log entry expected, including the suffix for an end that came from outside.
  const char* release;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name instead
// of dumping its bytes.
void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class RunFrameEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunFrameEnds, AnEndTheGameDidNotChooseLeavesTheCursorBelowThePicture) {
  LoggingShell shell(kConsole);
  // Kept in a variable because input_error() is asked after run() has returned.
  RunFrame frame(shell);
  const int code = frame.run([](Console& console, GameState&, ScreensAroundPlay&) {
    console.screen.set_cursor(5, 3);
    throw GetParam().end;
  });
  EXPECT_EQ(code, GetParam().exit_code);
  EXPECT_EQ(frame.input_error(), GetParam().end.input_error_number());
  // Entries 0 and 1 are "enter run" and "start", and one more comes before the release. With at(),
  // a log that is too short fails the test instead of being read past its end.
  EXPECT_EQ(shell.log.at(3), GetParam().release);
}

// Signal 15 gives 143, which is 128 + 15. An input error exits with 1 whatever its number, here 5,
// is reported as through input_error(). The cursor stays at 5,3 in all four cases, unlike the
// orderly end.
INSTANTIATE_TEST_SUITE_P(
    Ends, RunFrameEnds,
    ::testing::Values(
        EndCase{"Quit", ProgramEnd::exit_code(0), 0, "release at 5,3"},
        EndCase{"Signal", ProgramEnd::signal(15), 143, "release at 5,3, ended from outside"},
        EndCase{"EndOfInput", ProgramEnd::input_ended(), 0, "release at 5,3, ended from outside"},
        EndCase{"InputError", ProgramEnd::input_error(5), 1, "release at 5,3"}),
    testing::ByName());

// Draws and plays, then asks for row 26: "Illegal function call" at the text screen's
// cursor-row check, 0001:0010.
void failing_game(Console& console, GameState&, ScreensAroundPlay&) {
  draw_and_play(console);
  // The row is refused before the cursor moves, so the report still finds it where the drawing
  // left it: column 3 plus the five letters of "drawn" is column 8.
  console.screen.set_cursor(26, 1);
}

constexpr const char* kReport =
    "report at 5,8: \r\nIllegal function call in module ZORBELL2 at address 0001:0010\r\n";

// The report is written before the sound stops, and no release entry follows, so the failed
// picture is not restored. The wait has to happen once even though "x" is already in the queue.
TEST(RunFrame, TheFatalReportStopsTheSoundAndOnTheConsoleWaitsForAKeyTypedAfterItsPause) {
  LoggingShell shell(kConsole);
  shell.keys.type("x");  // typed before the prompt: no answer to it
  std::int64_t prompted_ns = -1;
  // Runs when the frame starts to wait for a key: it notes the time on the manual clock and then
  // supplies the answer, without which the wait would have nothing to end it.
  shell.keys.on_wait = [&](std::int64_t) {
    prompted_ns = shell.clock.now_ns();
    shell.keys.type("kl");
  };
  const std::int64_t before_ns = shell.clock.now_ns();
  const int code = RunFrame(shell).run(failing_game);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(shell.keys.waits, 1);
  EXPECT_GE(prompted_ns - before_ns, 200 * kNanosPerMilli) << "the pause before the key";
  EXPECT_EQ(shell.log, (EventLog{"enter run", "start", kReport, "speaker silent",
                                 "console: \r\nHit any key to return to system", "console: \r\n",
                                 "begin ending", "begin ending", "shut down", "leave run"}));
}

class RunFrameRedirected : public ::testing::TestWithParam<ConsoleFlags> {};

// One redirected stream is enough to drop both console entries and the wait, while the report
// itself and exit code 255 stay the same.
TEST_P(RunFrameRedirected, TheFatalReportNeitherPromptsNorWaitsWhenAStreamIsNotTheConsole) {
  LoggingShell shell(GetParam());
  EXPECT_EQ(RunFrame(shell).run(failing_game), 255);
  EXPECT_EQ(shell.keys.waits, 0);
  EXPECT_EQ(shell.log, (EventLog{"enter run", "start", kReport, "speaker silent", "begin ending",
                                 "begin ending", "shut down", "leave run"}));
}

INSTANTIATE_TEST_SUITE_P(Streams, RunFrameRedirected,
                         ::testing::Values(ConsoleFlags{true, false}, ConsoleFlags{false, true}),
                         [](const auto& instance) {
                           // Exactly one flag is false in each case, so the input flag alone tells
                           // the two names apart.
                           return instance.param.input_is_console ? "OutputRedirected"
                                                                  : "InputRedirected";
                         });

}  // namespace
}  // namespace zorb
