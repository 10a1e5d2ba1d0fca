/*
 * Turns successive looks at the connected pads into plug, unplug and movement events by comparing
 * each look with what was last sent. An update first drops the pads that are gone, then seats new
 * ones, and posts only the controls that differ. Pads are matched by the host's index, and -1
 * marks a free place.
 */
#include "console/polled_pads.h"

#include <algorithm>

namespace zorb {

namespace {

JoystickSource source_of(std::int32_t index) {
  return {JoystickSource::Kind::kPad, index};
}

bool shows(std::span<const PadReading> pads, std::int32_t index) {
  return std::any_of(pads.begin(), pads.end(),
                     [index](const PadReading& pad) { return pad.index == index; });
}

}  // namespace

std::size_t PolledPads::plugged() const {
  return static_cast<std::size_t>(
      std::count_if(pads_.begin(), pads_.end(), [](const Pad& pad) { return pad.index >= 0; }));
}

void PolledPads::update(std::span<const PadReading> pads) {
  if (port_ == nullptr) return;
  // Runs first, so a pad gone in this look frees its place for a new one in the same look.
  unplug_missing(pads);
  for (const PadReading& reading : pads) {
    // A negative index could match a free place in place_of.
    if (reading.index < 0) continue;
    Pad* pad = place_of(reading.index);
    if (pad == nullptr) {
      pad = place_of(-1);
      if (pad == nullptr) continue;
      // The port holds a new pad at rest with its buttons up, as `sent` starts.
      *pad = Pad{reading.index};
      port_->post(JoystickEvent::plugged(source_of(reading.index)));
    }
    // For a new pad only nonzero controls go out, after its plugged event.
    send(*pad, reading);
  }
}

void PolledPads::unplug_missing(std::span<const PadReading> pads) {
  for (Pad& pad : pads_) {
    if (pad.index < 0 || shows(pads, pad.index)) continue;
    port_->post(JoystickEvent::unplugged(source_of(pad.index)));
    pad = Pad{};
  }
}

PolledPads::Pad* PolledPads::place_of(std::int32_t index) {
  const auto found = std::find_if(pads_.begin(), pads_.end(),
                                  [index](const Pad& pad) { return pad.index == index; });
  return found == pads_.end() ? nullptr : &*found;
}

void PolledPads::send(Pad& pad, const PadReading& reading) {
  for (std::size_t n = 0; n < kJoystickControls; ++n) {
    if (pad.sent[n] == reading.controls[n]) continue;
    pad.sent[n] = reading.controls[n];
    port_->post(
        JoystickEvent::moved(source_of(pad.index), static_cast<JoystickControl>(n), pad.sent[n]));
  }
}

}  // namespace zorb
