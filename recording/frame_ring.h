#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A bounded single-producer, single-consumer queue of frames in slots allocated once. The
// producer (the live loop) never waits and never allocates: a frame that finds every slot
// taken is dropped and counted. The consumer (a recorder's worker) waits for frames.
class FrameRing {
 public:
  struct Slot {
    std::vector<uint8_t> Bytes;
    int64_t Milliseconds = 0;
  };

  FrameRing(size_t slotCount, size_t frameBytes);

  // Producer: copies a frame of frameBytes into the next free slot. False when the frame
  // was dropped because the queue is full or closed.
  bool Push(const uint8_t* bits, int64_t milliseconds);
  // Producer: no frame follows; wakes the consumer.
  void Close();

  // Consumer: the oldest frame, or null when none is queued. The consumer may change its
  // bytes until it frees the slot.
  const Slot* Front() const;
  Slot* Front();
  // Consumer: frees the oldest frame's slot.
  void Pop();
  // Consumer: waits until a frame is queued or the queue is closed.
  void WaitForFrame() const;
  bool Closed() const { return closed_.load(std::memory_order_acquire); }

  uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  void Signal();

  std::vector<Slot> slots_;
  const size_t frameBytes_;
  // Frames pushed and popped so far: written by one side each, read by both.
  std::atomic<uint64_t> pushed_{0};
  std::atomic<uint64_t> popped_{0};
  std::atomic<uint64_t> dropped_{0};
  std::atomic<bool> closed_{false};
  // Raised on every push and on the close, so a waiting consumer wakes.
  std::atomic<uint32_t> signal_{0};
};
