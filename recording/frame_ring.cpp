/*
 * Implements the ring with free-running counters: pushed_ counts frames written and popped_ frames
 * freed, so their difference is the number queued and either counter modulo the slot count picks a
 * slot. The producer fills a slot and then publishes it by raising pushed_ with release; the
 * consumer reads it through Front and hands it back with Pop. Signal bumps a counter that
 * WaitForFrame sleeps on.
 */
#include "recording/frame_ring.h"

#include <cstring>
#include <utility>

FrameRing::FrameRing(size_t slotCount, size_t frameBytes)
    : slots_(slotCount), frameBytes_(frameBytes) {
  for (Slot& slot : slots_) slot.Bytes.resize(frameBytes);
}

bool FrameRing::Push(const uint8_t* bits, int64_t milliseconds) {
  const uint64_t pushed = pushed_.load(std::memory_order_relaxed);
  // Full when the counters differ by the slot count, e.g. 4 slots with 7 pushed and 3 popped.
  if (Closed() || pushed - popped_.load(std::memory_order_acquire) == slots_.size()) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  Slot& slot = slots_[pushed % slots_.size()];
  std::memcpy(slot.Bytes.data(), bits, frameBytes_);
  slot.Milliseconds = milliseconds;
  pushed_.store(pushed + 1, std::memory_order_release);
  Signal();
  return true;
}

void FrameRing::Close() {
  closed_.store(true, std::memory_order_release);
  Signal();
}

const FrameRing::Slot* FrameRing::Front() const {
  const uint64_t popped = popped_.load(std::memory_order_relaxed);
  if (pushed_.load(std::memory_order_acquire) == popped) return nullptr;
  return &slots_[popped % slots_.size()];
}

FrameRing::Slot* FrameRing::Front() {
  return const_cast<Slot*>(std::as_const(*this).Front());
}

void FrameRing::Pop() {
  popped_.store(popped_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void FrameRing::WaitForFrame() const {
  for (;;) {
    // The counter is read before the check, so a push landing between the check and the wait
    // changes it and the wait returns at once.
    const uint32_t seen = signal_.load(std::memory_order_acquire);
    if (Front() || Closed()) return;
    signal_.wait(seen, std::memory_order_acquire);
  }
}

void FrameRing::Signal() {
  signal_.fetch_add(1, std::memory_order_release);
  signal_.notify_one();
}
