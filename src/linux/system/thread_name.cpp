#include "linux/system/thread_name.h"

#include <pthread.h>

#include <cstring>

namespace zorb::host {

void name_this_thread(const char* name) noexcept {
  constexpr std::size_t kLongest = 15;  // the kernel's limit, without the final NUL
  char kept[kLongest + 1] = {};
  std::strncpy(kept, name, kLongest);
  pthread_setname_np(pthread_self(), kept);
}

}  // namespace zorb::host
