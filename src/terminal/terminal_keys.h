#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "linux/gamepad/pad_key_inbox.h"
#include "linux/system/run_log.h"
#include "ports/clock.h"
#include "ports/key_source.h"
#include "terminal/terminal.h"
#include "vt/key_decoder.h"

namespace zorb::host {

// Keys from the controlling terminal, read without waiting and decoded into PC keys. At
// construction it asks whether the terminal has the kitty keyboard protocol (CSI ? u, then DA1
// so that every terminal answers something) and goes on without waiting; the answers are found
// in the key stream whenever they come. A protocol answer pushes flags 1|2 (disambiguate, report
// event types), which the terminal's restore pops, and from then on releases are reported: a
// character key's press and repeats still arrive as its text, so one that arrives while its key
// is held is a repeat. Build it after Terminal::take_over(), so that the answers are not echoed.
//
// Bytes are decoded with the moment they arrived: take_in_arrived() reads them as they come
// while the game waits (see TerminalSleep), so keys typed apart stay apart however late the game
// reads them.
class TerminalKeys final : public KeySource {
 public:
  // Decoded keys kept for the game beyond this many are dropped; the PC's buffer holds 15.
  static constexpr std::size_t kMostKeptEvents = 1024;
  // How long after the last question the end waits at most for answers still owed.
  static constexpr std::int64_t kAnswerWaitNs = kNanosPerSecond;

  // The log is told whether the terminal has the keyboard protocol once it has answered. The
  // terminal's answers to where its cursor stands go to `on_cursor_position` (row, column).
  TerminalKeys(Terminal& terminal, Clock& clock, RunLog* log = nullptr,
               std::function<void(int, int)> on_cursor_position = {});

  bool bytes_are_keys() const override { return false; }
  // Throws ProgramEnd::exit_code(129) when the terminal has gone away.
  void take_events(std::vector<KeyEvent>& out) override;
  // Returns early enough that a lone Esc becomes the Esc key on time.
  void wait_readable(std::int64_t deadline_ns) override;
  bool releases_reported() const override { return pushed_; }
  // The run is ending: waits for the answers still owed (the start-up query's, the cursor
  // position's) until deadline_ns or kAnswerWaitNs after the last question, whichever is later,
  // so that none of them reaches the command shell as typed text; keys read meanwhile are
  // dropped.
  void finish(std::int64_t deadline_ns);

  // Reads and decodes what has arrived, without waiting, and keeps its keys for take_events().
  void take_in_arrived();
  // The same while the display holds the run because the terminal is too small: Ctrl+C, Esc and
  // E (or e) among the keys end the run, ProgramEnd(0); every other key waits for the game as
  // typed.
  void take_in_while_held();
  // Whether take_in_arrived() has room for more keys.
  bool has_room() const { return arrived_keys_.size() < kMostKeptEvents; }
  int fd() const { return terminal_.fd(); }
  // From now on the presses of the inbox are keys too (Enter), and a wait for a key ends at one.
  void take_pad_keys_from(PadKeyInbox* inbox) { pad_keys_ = inbox; }
  // Someone asked the terminal where its cursor stands: an answer is owed. Any thread.
  void note_cursor_question();

 private:
  void read_arrived(std::vector<KeyEvent>* keys);
  // The bytes that have arrived, without waiting; 0 when none.
  std::size_t read_now(std::span<char> buffer);
  void take(const TerminalEvent& event, std::vector<KeyEvent>* keys);
  void take_key(KeyEvent key, std::vector<KeyEvent>* keys);
  void push_keyboard_flags();
  void note_answered();
  bool answers_owed() const { return !answered_ || cursor_answers_owed_.load() > 0; }

  Terminal& terminal_;
  Clock& clock_;
  RunLog* log_;
  PadKeyInbox* pad_keys_ = nullptr;
  std::function<void(int, int)> on_cursor_position_;
  KeyDecoder decoder_;
  std::vector<TerminalEvent> decoded_;
  std::vector<KeyEvent> arrived_keys_;
  std::vector<std::string> held_texts_;  // with the protocol: character keys pressed, not let go
  bool pushed_ = false;
  bool answered_ = false;
  bool ending_ = false;
  std::atomic<int> cursor_answers_owed_{0};
  std::atomic<std::int64_t> last_question_ns_{0};
};

}  // namespace zorb::host
