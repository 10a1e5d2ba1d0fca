/*
 * Bridges C++ and the page's script. Each EM_JS line defines a C function with a JavaScript body,
 * and the js:: functions wrap these, turning bool into int and nanoseconds into the script's
 * milliseconds. Pointers reach the script as plain offsets into the program's memory.
 */
#include "page/browser/js_page.h"

#include <emscripten.h>

#include "page/page_wire.h"
#include "pixels/rasteriser.h"

// The bodies live in the page's script (web/page.js, object ZorbPage).
// NOLINTBEGIN
EM_JS(void, zorb_wait, (double ms, int idle),
      { Asyncify.handleSleep(function(wakeUp) { ZorbPage.sleep(ms, idle != 0, wakeUp); }); });
EM_JS(double, zorb_now, (), { return ZorbHold.now(); });
EM_JS(int, zorb_start_requested, (), { return ZorbPage.startRequested() ? 1 : 0; });
EM_JS(void, zorb_run_ended, (int code), { ZorbPage.runEnded(code); });
EM_JS(int, zorb_take_key_event, (char* key, int capacity),
      { return ZorbPage.takeKeyEvent(key, capacity); });
EM_JS(int, zorb_key_event_waiting, (), { return ZorbPage.keyEventWaiting() ? 1 : 0; });
EM_JS(int, zorb_read_gamepads, (double* out, int max), { return ZorbPage.readGamepads(out, max); });
EM_JS(void, zorb_watch_gamepads, (int watch), { ZorbPage.watchGamepads(watch != 0); });
EM_JS(void, zorb_present, (const void* rgba, const void* cells, int width),
      { ZorbPage.present(rgba, cells, width); });
EM_JS(void, zorb_speaker_changes, (const double* pairs, int count),
      { ZorbPage.speakerChanges(pairs, count); });
// NOLINTEND

namespace zorb::web::js {

// present() passes no height, so a mismatch between the rasteriser's picture and the wire's has to
// stop the build.
static_assert(wire::kPictureWidth == host::Rasteriser::kWidth &&
              wire::kPictureHeight == host::Rasteriser::kHeight);

// The script counts in fractional milliseconds: 1.5 becomes 1,500,000 ns.
std::int64_t now_ns() {
  return wire::ns_of_ms(zorb_now());
}
void wait(std::int64_t duration_ns) {
  zorb_wait(wire::ms_of_ns(duration_ns), 0);
}
// Differs from wait() only in the flag, which the script receives as idle = true.
void wait_idle(std::int64_t duration_ns) {
  zorb_wait(wire::ms_of_ns(duration_ns), 1);
}
bool start_requested() {
  return zorb_start_requested() != 0;
}
void run_ended(int exit_code) {
  zorb_run_ended(exit_code);
}
int take_key_event(char* key, int capacity) {
  return zorb_take_key_event(key, capacity);
}
bool key_event_waiting() {
  return zorb_key_event_waiting() != 0;
}
// Only the number of pads is passed, so out needs room for max_pads times wire::kPadNumbers
// doubles.
int read_gamepads(double* out, int max_pads) {
  return zorb_read_gamepads(out, max_pads);
}
void watch_gamepads(bool watch) {
  zorb_watch_gamepads(watch ? 1 : 0);
}
void present(const std::uint8_t* rgba, const Cell* cells, int width) {
  zorb_present(rgba, cells, width);
}
// count is in pairs, not numbers: 3 means 6 doubles are read.
void speaker_changes(const double* pairs, int count) {
  zorb_speaker_changes(pairs, count);
}

}  // namespace zorb::web::js
