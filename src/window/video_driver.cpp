/*
 * Looks a driver's name up in a fixed list of displayless ones, then in the caller's
 * comma-separated request, which overrides that verdict; both lookups ignore case.
 */
#include "window/video_driver.h"

#include <strings.h>

#include <array>
#include <string>

namespace zorb::host {

namespace {

constexpr std::array<std::string_view, 2> kDriversWithoutDisplay{"offscreen", "dummy"};

bool same_name(std::string_view a, std::string_view b) {
  // Views need no terminating null, so the equal size bounds the comparison and keeps "dum" from
  // matching "dummy".
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool named_in(std::string_view list, std::string_view driver) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // With no comma left, npos makes substr take the whole rest: "x11,dummy" yields "x11", then
    // "dummy".
    if (same_name(list.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool shows_nowhere(std::string_view driver, const char* requested_drivers) {
  bool without_display = false;
  for (std::string_view name : kDriversWithoutDisplay) without_display |= same_name(driver, name);
  return without_display && (requested_drivers == nullptr || !named_in(requested_drivers, driver));
}

}  // namespace zorb::host
