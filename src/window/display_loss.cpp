#include "window/display_loss.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace zorb::host {

namespace {

// Xlib's I/O error handler and its setter, as the library declares them.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

struct Target {
  DisplayLossWatch::Lost lost = nullptr;
  void* context = nullptr;
};
std::atomic<Target*> g_target{nullptr};
Target g_slot;

int on_io_error(void*) {
  if (const Target* target = g_target.load(); target != nullptr) target->lost(target->context);
  std::_Exit(kDisplayGoneExitCode);  // `lost` returned, which it must not
}

SetIoErrorHandler find_setter(void* library) {
  // POSIX guarantees that dlsym's result converts to a function pointer.
  return reinterpret_cast<SetIoErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(const SdlApi& sdl, Lost lost, void* context) {
  const char* driver = sdl.get_current_video_driver();
  if (driver == nullptr || std::string_view(driver) != "x11") return;
  // The library SDL loaded, and no other: RTLD_NOLOAD opens nothing new.
  library_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library_ == nullptr) return;
  const SetIoErrorHandler set_handler = find_setter(library_);
  if (set_handler == nullptr) return;
  g_slot = Target{lost, context};
  g_target.store(&g_slot);
  previous_ = set_handler(on_io_error);
}

DisplayLossWatch::~DisplayLossWatch() {
  if (library_ == nullptr) return;
  if (const SetIoErrorHandler set_handler = find_setter(library_); set_handler != nullptr) {
    set_handler(previous_);
  }
  g_target.store(nullptr);
  dlclose(library_);
}

}  // namespace zorb::host
