#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct AVPacket;

// A bounded queue of encoded packets between an encoder's thread and one sender's. The
// encoder never waits: a packet that finds the queue full, or the sender not connected, is
// dropped, and so is every packet after it up to the next keyframe, since none of them
// decodes without it. Packet structures are allocated once; each queued packet holds a
// copy of the encoder's bytes.
class PacketQueue {
 public:
  explicit PacketQueue(size_t slotCount);
  ~PacketQueue();
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Encoder's side.
  void Push(const AVPacket& packet);

  // Sender's side: whether packets are taken at all. Opening drops what is queued (it is
  // late by the time the connection is up) and takes packets again from a keyframe on.
  void Open();
  void Shut();
  // Moves the oldest packet into `out`; waits at most `wait` for one. False when none came
  // or the queue was woken.
  bool Pop(AVPacket* out, std::chrono::milliseconds wait);
  // Ends any wait of Pop at once.
  void Wake();

  uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  void DropQueued();

  std::vector<AVPacket*> slots_;
  size_t first_ = 0;
  size_t count_ = 0;
  bool open_ = false;
  bool awaitingKeyframe_ = true;
  bool woken_ = false;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::atomic<uint64_t> dropped_{0};
};
