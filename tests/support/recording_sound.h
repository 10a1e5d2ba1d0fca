#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/sound.h"
#include "support/event_log.h"

namespace zorb::testing {

// A speaker that plays nothing and writes down what it was asked to play. on_play, when set,
// runs at each call, so a test can look at the screen while a tune would be sounding.
class RecordingSound final : public Sound {
 public:
  explicit RecordingSound(EventLog& log) : log_(log) {}

  void play_music(std::string_view text) override {
    log_.push_back("music " + std::string(text));
    if (on_play) on_play(log_.back());
  }
  void play_tone(int frequency, float duration) override {
    log_.push_back("tone " + std::to_string(frequency) + " " + format_duration(duration));
    if (on_play) on_play(log_.back());
  }
  void stop_all_sound() override { log_.push_back("stop"); }

  std::function<void(const std::string& call)> on_play;

 private:
  static std::string format_duration(float duration) {
    std::string text = std::to_string(duration);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
  EventLog& log_;
};

}  // namespace zorb::testing
