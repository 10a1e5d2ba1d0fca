#pragma once

namespace zorb {

// Brings the display up to date. Called before every wait a person could notice (music, a pause,
// a key, the frame pace, the fatal report), so nothing drawn stays unseen while time passes.
class ScreenRefresh {
 public:
  virtual ~ScreenRefresh() = default;
  virtual void refresh() = 0;
};

}  // namespace zorb
