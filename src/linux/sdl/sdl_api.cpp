#include "linux/sdl/sdl_api.h"

#include <dlfcn.h>

#include "linux/system/library_symbol.h"

namespace zorb::host {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

}  // namespace

std::unique_ptr<const SdlApi> load_sdl_api() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto api = std::make_unique<SdlApi>();
  bool complete = true;
#define ZORB_SDL_FIND(field, function) \
  complete = find_symbol(library, #function, api->field) && complete;
  ZORB_SDL_FUNCTIONS(ZORB_SDL_FIND)
#undef ZORB_SDL_FIND
  complete = find_symbol(library, "SDL_GetWindowWMInfo", api->get_window_wm_info) && complete;
  if (!complete) return nullptr;  // an SDL too old for the program: as if there were none
  return api;
}

}  // namespace zorb::host
