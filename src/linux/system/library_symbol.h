#pragma once

#include <dlfcn.h>

#include <memory>

namespace zorb::host {

// Sets `function` to the symbol `name` of a library loaded with dlopen(); false when it has none.
template <typename Function>
bool find_symbol(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  function = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

// Loads a library, which stays loaded for the rest of the run, and fills a table of its
// functions with `find_all(library, table)`: nullptr when the library is missing or find_all()
// finds not all of them (a library too old for the program counts as none).
template <typename Table, typename FindAll>
std::unique_ptr<const Table> load_function_table(const char* library_name, FindAll find_all) {
  void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto table = std::make_unique<Table>();
  if (!find_all(library, *table)) return nullptr;
  return table;
}

}  // namespace zorb::host
