/*
 * Resolves SDL's functions by name at run time into one table.
 */
#include "linux/sdl/sdl_api.h"

#include "linux/system/library_symbol.h"

namespace zorb::host {

std::unique_ptr<const SdlApi> load_sdl_api() {
  return load_function_table<SdlApi>("libSDL2-2.0.so.0", [](void* library, SdlApi& api) {
    bool complete = true;
// The lookup stands before &&, so it still runs after an earlier miss.
#define ZORB_SDL_FIND(field, function) \
  complete = find_symbol(library, #function, api.field) && complete;
    ZORB_SDL_FUNCTIONS(ZORB_SDL_FIND)
#undef ZORB_SDL_FIND
    return find_symbol(library, "SDL_GetWindowWMInfo", api.get_window_wm_info) && complete;
  });
}

}  // namespace zorb::host
