#pragma once

#include <windows.h>

#include <bitset>
#include <optional>

#include "ports/key_event.h"

namespace zorb::windows {

// The console's key records as the PC's keys. A record says whether its key went down or up, so
// holds are exact in every Windows console; the console repeats a held key as more records that
// go down, which the reader tells from presses by the keys it knows to be down.
class KeyRecordReader {
 public:
  std::optional<KeyEvent> event_of(const KEY_EVENT_RECORD& record);

 private:
  std::bitset<256> down_;
};

}  // namespace zorb::windows
