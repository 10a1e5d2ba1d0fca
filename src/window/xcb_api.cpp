/*
 * Fills the table of X functions at run time from the main library and its shared-memory
 * extension, and gives it out only when complete.
 */
#include "window/xcb_api.h"

#include <dlfcn.h>

#include "linux/system/library_symbol.h"

namespace zorb::host {

std::unique_ptr<const XcbApi> load_xcb_api() {
  return load_function_table<XcbApi>("libxcb.so.1", [](void* library, XcbApi& api) {
    void* shm = dlopen("libxcb-shm.so.0", RTLD_NOW | RTLD_LOCAL);
    if (shm == nullptr) return false;
    bool complete = find_symbol(shm, "xcb_shm_id", api.shm_id);
    // Each function from whichever of the two holds it.
#define ZORB_XCB_FIND(field, function)                                                          \
  complete =                                                                                    \
      (find_symbol(library, #function, api.field) || find_symbol(shm, #function, api.field)) && \
      complete;
    // The lookup stands before "&& complete", so each function is still looked up after a miss,
    // and one miss keeps the result false.
    ZORB_XCB_FUNCTIONS(ZORB_XCB_FIND)
#undef ZORB_XCB_FIND
    return complete;
  });
}

}  // namespace zorb::host
