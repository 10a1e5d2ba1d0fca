#pragma once

#include "console/screen_refresh.h"

namespace zorb::testing {

// Counts how often the display would have been brought up to date.
class CountingRefresh final : public ScreenRefresh {
 public:
  void refresh() override { ++refreshes; }
  int refreshes = 0;
};

}  // namespace zorb::testing
