#pragma once

#include <dlfcn.h>

namespace zorb::host {

// Finds a symbol of a library loaded with dlopen() as the type of the field that is to hold it;
// false when the library has none of that name.
template <typename Symbol>
bool find_symbol(void* library, const char* name, Symbol& symbol) {
  void* found = dlsym(library, name);
  symbol = reinterpret_cast<Symbol>(found);
  return found != nullptr;
}

}  // namespace zorb::host
