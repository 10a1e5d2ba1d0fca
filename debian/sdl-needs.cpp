// The SDL functions that the game loads when it first needs SDL, as a program that links them:
// the game itself does not link SDL (its first picture would wait for SDL and the libraries SDL
// loads), so dpkg-shlibdeps reads this program to find which SDL library, and which version of
// it, the package depends on. Built and read by debian/rules; never installed.
#include "linux/sdl/sdl_api.h"

namespace {

using AnyFunction = void (*)();

#define ZORB_SDL_ADDRESS(field, function) reinterpret_cast<AnyFunction>(&function),
const AnyFunction kLoaded[] = {ZORB_SDL_FUNCTIONS(ZORB_SDL_ADDRESS)};
#undef ZORB_SDL_ADDRESS

}  // namespace

int main() {
  for (const AnyFunction function : kLoaded) {
    if (function == nullptr) return 1;
  }
  return 0;
}
