/*
 * Writes each log line to the file at once, under a lock; the log owns the handle and closes it at
 * the end.
 */
#include "windows/system/run_log.h"

#include "windows/system/console_streams.h"

namespace zorb::windows {

RunLog::~RunLog() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

HANDLE RunLog::open_file(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

void RunLog::line(std::string_view text) {
  // file_ does not change after construction, so it can be tested before locking.
  if (file_ == INVALID_HANDLE_VALUE) return;
  const std::lock_guard lock(mutex_);
  write_all(file_, std::string(text) + "\r\n");
}

}  // namespace zorb::windows
