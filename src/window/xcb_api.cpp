#include "window/xcb_api.h"

#include <dlfcn.h>

#include "linux/system/library_symbol.h"

namespace zorb::host {

namespace {

constexpr const char* kLibrary = "libxcb.so.1";
constexpr const char* kShmLibrary = "libxcb-shm.so.0";

}  // namespace

std::unique_ptr<const XcbApi> load_xcb_api() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  void* shm = library != nullptr ? dlopen(kShmLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (shm == nullptr) return nullptr;
  auto api = std::make_unique<XcbApi>();
  bool complete = find_symbol(shm, "xcb_shm_id", api->shm_id);
  // Each function from whichever of the two holds it.
#define ZORB_XCB_FIND(field, function)                                                            \
  complete =                                                                                      \
      (find_symbol(library, #function, api->field) || find_symbol(shm, #function, api->field)) && \
      complete;
  ZORB_XCB_FUNCTIONS(ZORB_XCB_FIND)
#undef ZORB_XCB_FIND
  if (!complete) return nullptr;
  return api;
}

}  // namespace zorb::host
