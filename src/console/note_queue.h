#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorb {

// One queued tone or silence.
struct ToneEntry {
  bool counts_as_note = true;  // false only for the silent tail after a note
  std::uint16_t ticks = 1;     // engine ticks, 1 to 65,535
  int frequency = 0;           // Hz; 0 is silence

  friend bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

// The speaker's first-in first-out queue, fixed in size so that queueing never allocates.
class NoteQueue {
 public:
  static constexpr std::size_t kCapacity = 38;

  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == kCapacity; }
  std::size_t size() const { return size_; }
  // The i-th entry from the front, i below size().
  const ToneEntry& at(std::size_t i) const { return entries_[(head_ + i) % kCapacity]; }

  // False, and nothing queued, when the queue is full.
  bool push_back(const ToneEntry& entry);
  // False when the queue is empty.
  bool pop_front(ToneEntry& entry);
  void clear();

 private:
  std::array<ToneEntry, kCapacity> entries_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace zorb
