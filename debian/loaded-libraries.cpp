// The functions that the game loads from SDL and from the sound server's client library when it
// first needs them, as a program that links both: the game itself links neither (its first
// picture would wait for them and the libraries they load), so dpkg-shlibdeps reads this program
// to find which libraries, and which versions of them, the package depends on. Built and read by
// debian/rules; never installed.
#include "linux/pulse/pulse_api.h"
#include "linux/sdl/sdl_api.h"

namespace {

using AnyFunction = void (*)();

#define ZORB_ADDRESS(field, function) reinterpret_cast<AnyFunction>(&function),
const AnyFunction kLoaded[] = {ZORB_SDL_FUNCTIONS(ZORB_ADDRESS) ZORB_PULSE_FUNCTIONS(ZORB_ADDRESS)};
#undef ZORB_ADDRESS

}  // namespace

int main() {
  for (const AnyFunction function : kLoaded) {
    if (function == nullptr) return 1;
  }
  return 0;
}
