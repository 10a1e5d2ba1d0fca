#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorb::host {

// The speaker's changes that the audio callback has been given but not yet played, in time order:
// the time line as it stands, with later changes replacing or taking back earlier ones as the
// sound engine's contract says (ports/tone_sink.h). Fixed in size: it never allocates.
class ToneSchedule {
 public:
  // More than the note queue can ever have ahead, with room for changes not yet played.
  static constexpr std::size_t kCapacity = 256;

  struct Change {
    std::int64_t at_ns;
    std::uint32_t period_clocks;
  };

  // A change after the others; one at the same time as the last replaces it. False when full.
  bool add(Change change) noexcept;
  // Silent from `at_ns` on: drops every change at `at_ns` or later. False when full.
  bool silence_from(std::int64_t at_ns) noexcept;

  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return size_; }
  const Change& front() const noexcept { return changes_[head_]; }
  // The change `index` places behind the front.
  const Change& at(std::size_t index) const noexcept {
    return changes_[(head_ + index) % kCapacity];
  }
  const Change& back() const noexcept { return at(size_ - 1); }
  void pop_front() noexcept;
  void clear() noexcept { size_ = 0; }

 private:
  Change& last() noexcept { return changes_[(head_ + size_ - 1) % kCapacity]; }

  std::array<Change, kCapacity> changes_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace zorb::host
