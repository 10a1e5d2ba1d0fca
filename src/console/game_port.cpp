/*
 * Keeps one record per plugged-in source and merges the records into joystick readings when the
 * game asks. post() changes the records under the mutex, while axes(), held() and sample() lock it
 * and work their answers out afresh from those records. The private helpers take no lock
 * themselves, so they may run only while a caller holds the mutex. A button press also goes
 * straight from move() to the latches, which sample() feeds again with the buttons then held.
 */
#include "console/game_port.h"

#include <algorithm>

#include "console/stick_scale.h"

namespace zorb {

namespace {

using Control = JoystickControl;

constexpr unsigned bit(Control control) {
  return 1u << static_cast<unsigned>(control);
}

constexpr unsigned kBothAxes = 0b11;

// The axis (0 X, 1 Y) that a stick or direction control moves, or -1 for a button.
constexpr int axis_of(Control control) {
  switch (control) {
    case Control::kStickX:
    case Control::kLeft:
    case Control::kRight:
      return 0;
    case Control::kStickY:
    case Control::kUp:
    case Control::kDown:
      return 1;
    default:
      return -1;
  }
}

// Button 0 (button 1) or 1 (button 2), or -1 for a stick or direction control.
constexpr int button_of(Control control) {
  const auto found = std::find(kJoystickButtons.begin(), kJoystickButtons.end(), control);
  return found == kJoystickButtons.end() ? -1 : static_cast<int>(found - kJoystickButtons.begin());
}

// Both tables are indexed by axis, 0 for X and 1 for Y, to match the order of stick and reading in
// a source.
constexpr std::array<Control, 2> kLowDirection{Control::kLeft, Control::kUp};
constexpr std::array<Control, 2> kHighDirection{Control::kRight, Control::kDown};

}  // namespace

void GamePort::post(const JoystickEvent& event) {
  std::lock_guard lock(mutex_);
  // Counted before the event is handled, so that a deflection it causes is stamped later than all
  // earlier ones. Ignored events count too, which does no harm as only the order matters.
  ++events_;
  switch (event.type) {
    case JoystickEvent::Type::kPlugged:
      plug(event.source);
      break;
    case JoystickEvent::Type::kUnplugged:
      unplug(event.source);
      break;
    case JoystickEvent::Type::kControl:
      // A control the port does not know, from a translator's cast, moves nothing.
      if (static_cast<std::size_t>(event.control) >= kJoystickControls) break;
      // Events from a source that is not plugged in, or was turned away by plug(), find no record
      // and are dropped.
      if (Source* source = find(event.source)) move(*source, event.control, event.value);
      break;
  }
}

void GamePort::plug(JoystickSource id) {
  // Plugging in a known source again keeps its record, with its joystick and held buttons, as it
  // was.
  if (find(id) != nullptr || sources_.size() >= kMostSources) return;
  Source& source = sources_.emplace_back(Source{id});
  // The default reading of 0 is not kStickRest, so axis_value() would take an untouched source for
  // a deflected one.
  source.reading = {kStickRest, kStickRest};
  if (id.kind == JoystickSource::Kind::kStandIn) {
    source.joystick = 0;
    return;
  }
  // A pad gives both axes, centred until it says otherwise.
  source.joystick = first_free_joystick();
  source.reported = kBothAxes;
  note_reported(source);
}

// The joystick the pad leaves goes to the first pad still waiting.
void GamePort::unplug(JoystickSource id) {
  const auto gone = std::find_if(sources_.begin(), sources_.end(),
                                 [&](const Source& source) { return source.id == id; });
  if (gone == sources_.end()) return;
  const int freed = gone->id.kind == JoystickSource::Kind::kPad ? gone->joystick : kNoJoystick;
  sources_.erase(gone);
  if (freed == kNoJoystick) return;
  for (Source& source : sources_) {
    if (source.id.kind == JoystickSource::Kind::kPad && source.joystick == kNoJoystick) {
      source.joystick = freed;
      // While the pad waited, note_reported() skipped it, so its axes are entered now that it has
      // a joystick.
      note_reported(source);
      return;
    }
  }
}

void GamePort::move(Source& source, JoystickControl control, std::int32_t value) {
  const int axis = axis_of(control);
  if (control == Control::kStickX || control == Control::kStickY) {
    source.stick[static_cast<std::size_t>(axis)] = value;
  } else {
    // Must be worked out before down changes: only the step from up to down is a press, and a
    // repeated nonzero value latches nothing more.
    const bool pressed = value != 0 && (source.down & bit(control)) == 0;
    source.down = value != 0 ? source.down | bit(control) : source.down & ~bit(control);
    const int button = button_of(control);
    // A waiting pad's buttons are still recorded in down, but press no latch.
    if (pressed && button >= 0 && source.joystick != kNoJoystick) {
      latches_.press(ButtonLatches::number_of(source.joystick, button));
    }
  }
  if (axis < 0) return;
  source.reported |= 1u << static_cast<unsigned>(axis);
  note_reported(source);
  read_axes(source);
}

// The d-pad over the stick; a change that leaves the centre counts as the latest deflection.
void GamePort::read_axes(Source& source) {
  for (std::size_t axis = 0; axis < 2; ++axis) {
    int reading = stick_to_port_scale(source.stick[axis]);
    // Low is tested after high, so with both directions of an axis held, left wins over right and
    // up over down.
    if ((source.down & bit(kHighDirection[axis])) != 0) reading = kStickFullHigh;
    if ((source.down & bit(kLowDirection[axis])) != 0) reading = kStickFullLow;
    if (reading != source.reading[axis] && reading != kStickRest)
      source.deflected_at[axis] = events_;
    source.reading[axis] = reading;
  }
}

void GamePort::note_reported(const Source& source) {
  if (source.joystick == kNoJoystick) return;
  // Joystick B's axes sit two bits higher: its Y, 0b10, becomes 0b1000, the bit of axis 3. Bits
  // are never cleared, so an axis stays reported after its source has gone.
  ever_reported_ |= source.reported << static_cast<unsigned>(2 * source.joystick);
}

GamePort::Source* GamePort::find(JoystickSource id) {
  for (Source& source : sources_) {
    if (source.id == id) return &source;
  }
  return nullptr;
}

int GamePort::first_free_joystick() const {
  for (int joystick = 0; joystick < kJoysticks; ++joystick) {
    const bool taken = std::any_of(sources_.begin(), sources_.end(), [&](const Source& source) {
      return source.id.kind == JoystickSource::Kind::kPad && source.joystick == joystick;
    });
    if (!taken) return joystick;
  }
  return kNoJoystick;
}

std::array<int, GamePort::kAxes> GamePort::axes() const {
  reads_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  std::array<int, kAxes> values{};
  for (int axis = 0; axis < kAxes; ++axis)
    values[static_cast<std::size_t>(axis)] = axis_value(axis);
  return values;
}

int GamePort::axis_value(int axis) const {
  // Axis 3, for example, is joystick 1 (B) and its own axis 1 (Y).
  const int joystick = axis / 2;
  const auto own = static_cast<std::size_t>(axis % 2);
  const Source* latest = nullptr;
  for (const Source& source : sources_) {
    if (source.joystick != joystick || source.reading[own] == kStickRest) continue;
    if (latest == nullptr || source.deflected_at[own] > latest->deflected_at[own]) latest = &source;
  }
  if (latest != nullptr) return latest->reading[own];
  return (ever_reported_ & (1u << static_cast<unsigned>(axis))) != 0 ? kStickRest : kNotReported;
}

bool GamePort::held(int button) const {
  if (button < 0 || button >= ButtonLatches::kButtons) return false;
  std::lock_guard lock(mutex_);
  return (held_bits() & (1u << static_cast<unsigned>(button))) != 0;
}

void GamePort::sample(std::int64_t now_ns) {
  reads_.fetch_add(1, std::memory_order_relaxed);
  unsigned held = 0;
  {
    std::lock_guard lock(mutex_);
    held = held_bits();
  }
  latches_.sample(now_ns, held);
}

unsigned GamePort::held_bits() const {
  unsigned bits = 0;
  for (const Source& source : sources_) {
    // A waiting pad has no button numbers, so what it holds must stay out of the bits.
    if (source.joystick == kNoJoystick) continue;
    for (std::size_t button = 0; button < kJoystickButtons.size(); ++button) {
      if ((source.down & bit(kJoystickButtons[button])) == 0) continue;
      bits |= 1u << ButtonLatches::number_of(source.joystick, static_cast<int>(button));
    }
  }
  return bits;
}

}  // namespace zorb
