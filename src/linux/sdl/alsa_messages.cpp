#include "linux/sdl/alsa_messages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "linux/system/run_log.h"

namespace zorb::host {

namespace {

// ALSA's error handler and its setter, as the library declares them.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

// ALSA's handler takes no context pointer, so the log it writes to is reached from here: the one
// instance of the run, set while an AlsaMessages lives.
std::atomic<RunLog*> g_alsa_log{nullptr};

// The handler is called from whichever thread ALSA runs on; it formats as ALSA itself would.
void to_run_log(const char* file, int line, const char* function, int err, const char* format,
                ...) {
  RunLog* log = g_alsa_log.load();
  if (log == nullptr || !log->enabled()) return;
  char message[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  std::string text = std::string("ALSA lib ") + file + ":" + std::to_string(line) + ":(" +
                     function + ") " + message;
  if (err != 0) text += std::string(": ") + std::strerror(err < 0 ? -err : err);
  log->line(text);
}

SetErrorHandler find_setter(void* library) {
  // POSIX guarantees that dlsym's result converts to a function pointer.
  return reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

}  // namespace

AlsaMessages::AlsaMessages(RunLog& log) {
  library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) return;
  const SetErrorHandler set_handler = find_setter(library_);
  if (set_handler == nullptr) return;
  g_alsa_log.store(&log);
  set_handler(to_run_log);
}

AlsaMessages::~AlsaMessages() {
  if (library_ == nullptr) return;
  if (const SetErrorHandler set_handler = find_setter(library_)) set_handler(nullptr);
  g_alsa_log.store(nullptr);
  dlclose(library_);
}

}  // namespace zorb::host
