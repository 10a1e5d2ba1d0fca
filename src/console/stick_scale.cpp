#include "console/stick_scale.h"

#include <algorithm>

namespace zorb {

namespace {
constexpr int kJustLow = 49;    // the first reading that moves the gunner left
constexpr int kJustHigh = 101;  // the first reading that moves it right
}  // namespace

int stick_to_port_scale(int raw) noexcept {
  raw = std::clamp(raw, kStickRawLow, kStickRawHigh);
  if (raw < -kStickDeadZone) {
    const int past = -raw - kStickDeadZone - 1;
    const int travel = -kStickRawLow - kStickDeadZone - 1;
    return kJustLow - past * (kJustLow - kStickFullLow) / travel;
  }
  if (raw > kStickDeadZone) {
    const int past = raw - kStickDeadZone - 1;
    const int travel = kStickRawHigh - kStickDeadZone - 1;
    return kJustHigh + past * (kStickFullHigh - kJustHigh) / travel;
  }
  return kStickRest;
}

}  // namespace zorb
