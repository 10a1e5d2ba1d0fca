/*
 * Decides whether the program waits for the player; a recent joystick read overrules key waits.
 */
#include "page/page_activity.h"

namespace zorb::web {

bool PageActivity::waits_for_player(std::int64_t now_ns, bool waits_for_key) const {
  if (recent(joystick_read_ns_, now_ns)) return false;
  return waits_for_key || recent(keys_read_ns_, now_ns);
}

}  // namespace zorb::web
