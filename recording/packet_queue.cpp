/*
 * Keeps queued packets in a circular run of preallocated AVPacket slots, with first_ the oldest
 * and count_ how many follow it, all guarded by mutex_. Push copies a packet in on the encoder's
 * thread and notifies; Pop moves one out on the sender's thread, waiting on ready_; Open, Shut and
 * Wake change the state the sender sees.
 */
#include "recording/packet_queue.h"

#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
}

namespace {

// The sender gets bytes of its own rather than a reference to the encoder's: the two
// threads then share nothing but the queue, under its lock.
bool CopyInto(AVPacket& slot, const AVPacket& packet) {
  if (av_new_packet(&slot, packet.size) < 0) return false;
  std::memcpy(slot.data, packet.data, static_cast<size_t>(packet.size));
  if (av_packet_copy_props(&slot, &packet) < 0) {
    av_packet_unref(&slot);
    return false;
  }
  return true;
}

}  // namespace

PacketQueue::PacketQueue(size_t slotCount) : slots_(slotCount) {
  for (AVPacket*& slot : slots_) slot = av_packet_alloc();
}

PacketQueue::~PacketQueue() {
  for (AVPacket*& slot : slots_) av_packet_free(&slot);
}

void PacketQueue::Push(const AVPacket& packet) {
  {
    const std::lock_guard lock(mutex_);
    const bool keyframe = (packet.flags & AV_PKT_FLAG_KEY) != 0;
    // A keyframe clears the wait before the checks, so it can itself be queued; any drop sets the
    // wait again, so packets resume only at the next keyframe.
    if (keyframe) awaitingKeyframe_ = false;
    if (!open_ || awaitingKeyframe_ || count_ == slots_.size() ||
        !CopyInto(*slots_[(first_ + count_) % slots_.size()], packet)) {
      awaitingKeyframe_ = true;
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    ++count_;
  }
  ready_.notify_one();
}

void PacketQueue::DropQueued() {
  // Called with mutex_ held; unrefs each queued packet oldest first and counts them all as
  // dropped.
  dropped_.fetch_add(count_, std::memory_order_relaxed);
  for (; count_ > 0; --count_, first_ = (first_ + 1) % slots_.size())
    av_packet_unref(slots_[first_]);
}

void PacketQueue::Open() {
  const std::lock_guard lock(mutex_);
  DropQueued();
  open_ = true;
  awaitingKeyframe_ = true;
}

void PacketQueue::Shut() {
  const std::lock_guard lock(mutex_);
  DropQueued();
  open_ = false;
}

bool PacketQueue::Pop(AVPacket* out, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, wait, [this] { return count_ > 0 || woken_; });
  // One Pop uses up the wake; a woken wait that finds packets queued still returns one.
  woken_ = false;
  if (count_ == 0) return false;
  av_packet_move_ref(out, slots_[first_]);
  first_ = (first_ + 1) % slots_.size();
  --count_;
  return true;
}

void PacketQueue::Wake() {
  {
    const std::lock_guard lock(mutex_);
    woken_ = true;
  }
  ready_.notify_all();
}
