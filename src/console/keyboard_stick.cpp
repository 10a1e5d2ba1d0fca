/*
 * Turns arrow key events into left, right or undeflected readings of one axis. Events set a
 * direction and up to three grounds for deflecting it: a count of readings, a reported hold, and a
 * deadline that repeats push forward. take_reading() uses up the count, so each call matters, and
 * set_releases_reported() decides which path an event takes.
 */
#include "console/keyboard_stick.h"

namespace zorb {

void KeyboardStick::on_arrow(Arrow arrow, KeyAction action, std::int64_t now_ns) {
  if (arrow == Arrow::kDown) {
    if (action != KeyAction::kRelease) centre();
    return;
  }
  if (arrow != Arrow::kLeft && arrow != Arrow::kRight) return;
  if (releases_reported_) {
    on_reported_arrow(arrow, action, now_ns);
  } else if (action != KeyAction::kRelease) {
    on_legacy_arrow(arrow, now_ns);
  }
}

void KeyboardStick::on_reported_arrow(Arrow arrow, KeyAction action, std::int64_t now_ns) {
  // With Left held and Right pressed after it, letting go of Left must not end Right's hold.
  if (action == KeyAction::kRelease) {
    // The press still counts for one frame, so a tap shorter than a frame is not lost.
    if (arrow == direction_) held_ = false;
    return;
  }
  if (action == KeyAction::kPress || arrow != direction_) deflect_one_frame(arrow);
  held_ = true;
  last_event_ns_ = now_ns;
}

void KeyboardStick::on_legacy_arrow(Arrow arrow, std::int64_t now_ns) {
  const std::int64_t gap = now_ns - last_event_ns_;
  // Before any measurement the limit is 60 ms * 3 / 2 = 90 ms. A repeat 30 ms after the last event
  // then shortens it to 45 ms.
  const bool repeat = arrow == direction_ && gap <= linger_ns();
  last_event_ns_ = now_ns;
  deflect_one_frame(arrow);
  if (!repeat) {
    deflected_until_ns_ = now_ns;
    return;
  }
  if (gap >= kShortestRepeatIntervalNs) repeat_interval_ns_ = gap;
  deflected_until_ns_ = now_ns + linger_ns();
}

void KeyboardStick::deflect_one_frame(Arrow arrow) {
  direction_ = arrow;
  readings_left_ = 2;
}

void KeyboardStick::centre() {
  direction_ = Arrow::kNone;
  readings_left_ = 0;
  held_ = false;
  deflected_until_ns_ = 0;
}

int KeyboardStick::take_reading(std::int64_t now_ns) {
  if (held_ && now_ns - last_event_ns_ > kSilentHoldLimitNs) held_ = false;
  bool deflected = held_ || (!releases_reported_ && now_ns < deflected_until_ns_);
  if (readings_left_ > 0) {
    --readings_left_;
    deflected = true;
  }
  if (!deflected || direction_ == Arrow::kNone) return kNotDeflected;
  return direction_ == Arrow::kLeft ? kFullLeft : kFullRight;
}

}  // namespace zorb
