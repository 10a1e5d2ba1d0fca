#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zorb::host {

// A fixed ring between exactly one producer thread and one consumer thread: no locks, no
// allocation. The producer only pushes; the consumer only looks at the front and pops it.
template <typename T, std::size_t Capacity>
class SpscRing {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "capacity: a power of two");

 public:
  // Producer. False, and nothing stored, when the ring is full.
  bool push(const T& value) noexcept {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
    slots_[head % Capacity] = value;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer. The oldest value, or null when the ring is empty; valid until pop().
  const T* front() const noexcept {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[tail % Capacity];
  }

  // Consumer, after front() gave a value.
  void pop() noexcept {
    tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }

  bool empty() const noexcept { return front() == nullptr; }

 private:
  // Apart, so that the two threads do not share a cache line.
  alignas(64) std::atomic<std::uint64_t> head_{0};
  alignas(64) std::atomic<std::uint64_t> tail_{0};
  std::array<T, Capacity> slots_{};
};

}  // namespace zorb::host
