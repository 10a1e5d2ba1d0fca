#pragma once

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <memory>

namespace zorb::host {

// Every function of the sound server's client library that the program calls, each beside the
// field that holds it: the name picks both the symbol and its type.
#define ZORB_PULSE_FUNCTIONS(FUNCTION)                                \
  FUNCTION(mainloop_new, pa_mainloop_new)                             \
  FUNCTION(mainloop_get_api, pa_mainloop_get_api)                     \
  FUNCTION(mainloop_iterate, pa_mainloop_iterate)                     \
  FUNCTION(mainloop_run, pa_mainloop_run)                             \
  FUNCTION(mainloop_quit, pa_mainloop_quit)                           \
  FUNCTION(mainloop_free, pa_mainloop_free)                           \
  FUNCTION(context_new, pa_context_new)                               \
  FUNCTION(context_connect, pa_context_connect)                       \
  FUNCTION(context_get_state, pa_context_get_state)                   \
  FUNCTION(context_set_state_callback, pa_context_set_state_callback) \
  FUNCTION(context_errno, pa_context_errno)                           \
  FUNCTION(context_disconnect, pa_context_disconnect)                 \
  FUNCTION(context_unref, pa_context_unref)                           \
  FUNCTION(context_rttime_new, pa_context_rttime_new)                 \
  FUNCTION(context_rttime_restart, pa_context_rttime_restart)         \
  FUNCTION(rtclock_now, pa_rtclock_now)                               \
  FUNCTION(strerror, pa_strerror)                                     \
  FUNCTION(stream_new, pa_stream_new)                                 \
  FUNCTION(stream_connect_playback, pa_stream_connect_playback)       \
  FUNCTION(stream_get_state, pa_stream_get_state)                     \
  FUNCTION(stream_set_state_callback, pa_stream_set_state_callback)   \
  FUNCTION(stream_write, pa_stream_write)                             \
  FUNCTION(stream_cork, pa_stream_cork)                               \
  FUNCTION(operation_unref, pa_operation_unref)                       \
  FUNCTION(stream_disconnect, pa_stream_disconnect)                   \
  FUNCTION(stream_unref, pa_stream_unref)

struct PulseApi {
// The arguments are names, which parentheses would break.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ZORB_PULSE_FIELD(field, function) decltype(&::function) field = nullptr;
  ZORB_PULSE_FUNCTIONS(ZORB_PULSE_FIELD)
#undef ZORB_PULSE_FIELD
};

// Loads the sound server's client library, which stays loaded for the rest of the run, and finds
// every function of the table: nullptr when the library or any of them is missing.
std::unique_ptr<const PulseApi> load_pulse_api();

}  // namespace zorb::host
