#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/controls.h"

namespace zorb::testing {

// One call at the controls boundary and what it returned.
struct ControlCall {
  enum class Kind { kReadKey, kWaitKey, kAxis, kButton };

  Kind kind = Kind::kReadKey;
  int n = 0;        // the axis or button number
  std::string key;  // what a key poll returned
  int value = 0;    // what a joystick call returned

  bool same_call(const ControlCall& other) const { return kind == other.kind && n == other.n; }
  friend bool operator==(const ControlCall&, const ControlCall&) = default;
};

// What the controls returned in a run, frame by frame, as a demo file keeps a game's input. A key
// poll (read_key or wait_key) opens a frame: every loop of the program polls the keyboard once a
// turn (a frame of play, a pass of the title screen, a look of the game-over wait), and in play
// the poll comes before the frame's stick and button readings. Frame 0 holds any call made
// before the first poll.
//
// As text, a line a frame, keys quoted with any byte outside printable ASCII (and " \ ;) as \xNN:
//   frame 12: key "x"; axis 0 = 150; axis 0 = 150; button 0 = -1; button 4 = 0
class InputJournal {
 public:
  using Frame = std::vector<ControlCall>;

  InputJournal() : frames_(1) {}

  void open_frame() { frames_.emplace_back(); }
  void record(ControlCall call) { frames_.back().push_back(std::move(call)); }

  const std::vector<Frame>& frames() const { return frames_; }

  std::string text() const;
  // Throws std::runtime_error naming the line on anything text() would not have written.
  static InputJournal parse(std::string_view text);

 private:
  std::vector<Frame> frames_;
};

// Passes every call through to `controls` and writes down what it returned. on_frame, when set,
// runs as each frame opens, before its key poll reaches `controls`: the place to act on the
// devices for that frame or to look at the screen that the frame has drawn so far.
class JournalingControls final : public Controls {
 public:
  JournalingControls(Controls& controls, InputJournal& journal)
      : controls_(controls), journal_(journal) {}

  std::string read_key() override;
  std::string wait_key() override;
  int joystick_axis(int n) override;
  int joystick_button(int n) override;

  std::function<void(int frame)> on_frame;

 private:
  void open_frame();

  Controls& controls_;
  InputJournal& journal_;
};

// Plays a journal into the game without any device: each call returns what the same call
// returned when the journal was written. A call other than the one recorded next throws
// std::runtime_error naming the frame, since the game has then gone its own way. When the
// journal has no call left for a key poll the run ends, as at the end of redirected input
// (ProgramEnd with exit code 0). on_frame runs as each frame opens, as JournalingControls's does.
class ReplayControls final : public Controls {
 public:
  explicit ReplayControls(const InputJournal& journal) : journal_(journal) {}

  std::string read_key() override;
  std::string wait_key() override;
  int joystick_axis(int n) override;
  int joystick_button(int n) override;

  std::function<void(int frame)> on_frame;

 private:
  std::string key_poll(ControlCall::Kind kind);
  const ControlCall& take(ControlCall::Kind kind, int n);

  const InputJournal& journal_;
  std::size_t frame_ = 0;
  std::size_t call_ = 0;
};

}  // namespace zorb::testing
