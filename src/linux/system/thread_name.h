#pragma once

namespace zorb::host {

// Names the calling thread as tools list it (top -H, /proc/<pid>/task/<tid>/comm): at most 15
// characters are kept. Every thread the program starts names itself, so that what each one
// costs can be told apart.
void name_this_thread(const char* name) noexcept;

}  // namespace zorb::host
