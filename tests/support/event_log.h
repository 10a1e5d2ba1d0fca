#pragma once

#include <string>
#include <vector>

namespace zorb::testing {

// The calls a scenario made of the fakes, in order, as short readable lines such as
// "music t255 l62 o4 feg", "tone 500 1", "key", "axis 0", "button 4".
using EventLog = std::vector<std::string>;

}  // namespace zorb::testing
