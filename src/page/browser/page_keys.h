#pragma once

#include <vector>

#include "ports/key_source.h"

namespace zorb::web {

class PageServices;

// The page's keyboard: presses, repeats and releases as the browser reports them, as PC keys.
class PageKeys final : public KeySource {
 public:
  explicit PageKeys(PageServices& services) : services_(services) {}

  bool bytes_are_keys() const override { return false; }
  void take_events(std::vector<KeyEvent>& out) override;
  void wait_readable(std::int64_t deadline_ns) override;
  bool releases_reported() const override { return true; }

 private:
  PageServices& services_;
};

}  // namespace zorb::web
