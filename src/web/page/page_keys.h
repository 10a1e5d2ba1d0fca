#pragma once

#include <string>

#include "console/key_source.h"

namespace zorb::web {

class PageServices;

// The page's keyboard as a terminal with the kitty keyboard protocol would send it: presses,
// repeats and releases, announced first by that terminal's reply to the protocol query.
class PageKeys final : public KeySource {
 public:
  explicit PageKeys(PageServices& services);

  bool bytes_are_keys() const override { return false; }
  std::size_t read(std::span<char> buffer) override;
  void wait_readable(std::int64_t deadline_ns) override;

 private:
  void take_events();

  PageServices& services_;
  std::string pending_;
};

}  // namespace zorb::web
