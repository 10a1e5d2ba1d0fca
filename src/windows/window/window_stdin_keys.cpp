#include "windows/window/window_stdin_keys.h"

#include <deque>
#include <mutex>
#include <string>

#include "console/program_end.h"
#include "frame/startup_failures.h"

namespace zorb::windows {

struct WindowStdinKeys::Shared {
  explicit Shared(HANDLE from) : input(from), ready(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Shared() {
    if (ready != nullptr) CloseHandle(ready);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  HANDLE input;
  HANDLE ready;  // set after every byte and at the end
  std::mutex mutex;
  std::deque<char> bytes;
  bool ended = false;
  DWORD error = 0;  // the read's error, when it ended with one
};

namespace {

DWORD WINAPI read_bytes(void* parameter) {
  // The thread holds its own share: the keys may be gone before its last read returns.
  std::unique_ptr<std::shared_ptr<WindowStdinKeys::Shared>> owned(
      static_cast<std::shared_ptr<WindowStdinKeys::Shared>*>(parameter));
  WindowStdinKeys::Shared& shared = **owned;
  for (;;) {
    char byte = 0;
    DWORD got = 0;
    const bool read = ReadFile(shared.input, &byte, 1, &got, nullptr) != 0;
    const DWORD error = read ? 0 : GetLastError();
    std::lock_guard lock(shared.mutex);
    if (read && got == 1) {
      shared.bytes.push_back(byte);
      SetEvent(shared.ready);
      continue;
    }
    // The writer of a pipe closed its end, or the file ended: the end of the input.
    shared.ended = true;
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) shared.error = error;
    SetEvent(shared.ready);
    return 0;
  }
}

}  // namespace

WindowStdinKeys::WindowStdinKeys(HANDLE input, WindowLoop& loop)
    : loop_(loop), shared_(std::make_shared<Shared>(input)) {
  auto* share = new std::shared_ptr<Shared>(shared_);
  thread_ = shared_->ready == nullptr ? nullptr
                                      : CreateThread(nullptr, 0, &read_bytes, share, 0, nullptr);
  if (thread_ == nullptr) {
    delete share;
    throw StartupFailure();
  }
  loop_.watch(shared_->ready);
  loop_.keep_keys(false);
}

WindowStdinKeys::~WindowStdinKeys() {
  loop_.watch(nullptr);
  CancelSynchronousIo(thread_);
  WaitForSingleObject(thread_, 100);
  CloseHandle(thread_);
}

void WindowStdinKeys::take_events(std::vector<KeyEvent>& out) {
  const auto take = [&] {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->bytes.empty()) {
      out.push_back(KeyEvent{std::string(1, shared_->bytes.front())});
      shared_->bytes.pop_front();
      return true;
    }
    if (!shared_->ended) return false;
    if (shared_->error != 0) throw ProgramEnd::input_error(static_cast<int>(shared_->error));
    throw ProgramEnd::input_ended();
  };
  loop_.wait_for(take);
}

}  // namespace zorb::windows
