/*
 * Keeps entries in a fixed ring: head_ marks the oldest and size_ counts them, so removing one
 * moves no others.
 */
#include "console/note_queue.h"

namespace zorb {

bool NoteQueue::push_back(const ToneEntry& entry) {
  if (full()) return false;
  entries_[(head_ + size_) % kCapacity] = entry;
  ++size_;
  return true;
}

bool NoteQueue::pop_front(ToneEntry& entry) {
  if (empty()) return false;
  entry = entries_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return true;
}

void NoteQueue::clear() {
  head_ = 0;
  size_ = 0;
}

}  // namespace zorb
