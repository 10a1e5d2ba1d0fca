/*
 * Expands the header's function list into one symbol lookup per field, so a function added there
 * is looked up here too.
 */
#include "linux/pulse/pulse_api.h"

#include "linux/system/library_symbol.h"

namespace zorb::host {

std::unique_ptr<const PulseApi> load_pulse_api() {
  return load_function_table<PulseApi>("libpulse.so.0", [](void* library, PulseApi& api) {
    bool complete = true;
// The lookup stands left of &&, so it still runs for the remaining fields after one has failed.
#define ZORB_PULSE_FIND(field, function) \
  complete = find_symbol(library, #function, api.field) && complete;
    ZORB_PULSE_FUNCTIONS(ZORB_PULSE_FIND)
#undef ZORB_PULSE_FIND
    return complete;
  });
}

}  // namespace zorb::host
