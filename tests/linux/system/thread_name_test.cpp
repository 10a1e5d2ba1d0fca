/*
 * Checks that a thread's name reaches the kernel, cut to fifteen characters when longer.
 */
#include "linux/system/thread_name.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace zorb::host {
namespace {

std::string own_name() {
  // The kernel's thread id picks the calling thread's own entry, so this must run on the thread
  // that was named.
  std::ifstream comm("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

TEST(ThreadName, TheThreadIsListedByItsNameCutToFifteenCharacters) {
  std::string short_name;
  std::string long_name;
  // A thread of its own leaves the test runner's name alone.
  std::thread([&] {
    name_this_thread("zorb-display");
    short_name = own_name();
    name_this_thread("a-name-longer-than-fifteen");
    long_name = own_name();
  }).join();
  EXPECT_EQ(short_name, "zorb-display");
  EXPECT_EQ(long_name, "a-name-longer-t");
}

}  // namespace
}  // namespace zorb::host
