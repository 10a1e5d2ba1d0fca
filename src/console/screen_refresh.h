#pragma once

#include <cstdint>

namespace zorb {

// Brings the display up to date. Called before every wait a person could notice (music, a pause,
// a key, the frame pace, the fatal report), so nothing drawn stays unseen while time passes.
class ScreenRefresh {
 public:
  virtual ~ScreenRefresh() = default;
  virtual void refresh() = 0;
  // Before a wait that ends at `until_ns` on the program's clock. One too short for anyone to
  // see a picture in it may leave the display as it is, when it was brought up to date lately:
  // the next refresh shows what this one would have, less than a few milliseconds later.
  virtual void refresh_before(std::int64_t /*until_ns*/) { refresh(); }
};

}  // namespace zorb
