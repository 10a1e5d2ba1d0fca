#pragma once

namespace zorb::host {

// Marks a terminal as held by this program, so that a second instance started on it refuses to
// run instead of taking the first one's raw modes for the terminal's own. The lock is on the
// terminal's own device node: /dev/tty is one inode for every terminal, so a lock on it would
// hold all of them. It ends with the process (or the object).
class TerminalLock {
 public:
  TerminalLock() = default;
  ~TerminalLock();
  TerminalLock(const TerminalLock&) = delete;
  TerminalLock& operator=(const TerminalLock&) = delete;

  // Locks the terminal that terminal_fd is open on (/dev/tty or the device itself). False when
  // another process holds it. True when the lock is ours, and also when the device node cannot be
  // found or opened: then nothing is locked and the program runs as it would.
  bool acquire(int terminal_fd);

 private:
  int fd_ = -1;
};

}  // namespace zorb::host
