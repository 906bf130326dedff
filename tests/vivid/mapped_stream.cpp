/*
 * Holds memory-mapped capture buffers on a node: the constructor requests, maps and queues them,
 * Start and Stop switch streaming, Dequeue waits for a filled buffer whose bytes Data gives, and
 * Requeue hands it back. Release, also run by the destructor, stops streaming, unmaps and frees
 * the buffers.
 */
#include "tests/vivid/mapped_stream.h"

#include <poll.h>
#include <sys/mman.h>

#include <cerrno>

MappedStream::MappedStream(const VideoNode& node, unsigned count) : node_(node) {
  unsigned granted = 0;
  // The driver may grant fewer buffers than asked; only the granted count is mapped.
  error_ = node_.RequestBuffers(count, &granted);
  for (unsigned index = 0; error_ == 0 && index < granted; ++index) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    error_ = node_.Call(VIDIOC_QUERYBUF, buffer);
    if (error_ != 0) break;
    void* address = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, node_.Fd(),
                         buffer.m.offset);
    if (address == MAP_FAILED) {
      error_ = errno;
      break;
    }
    maps_.push_back({address, buffer.length});
    error_ = node_.Call(VIDIOC_QBUF, buffer);
  }
  // On any failure the buffers mapped so far are undone, leaving an empty stream with error_ set.
  if (error_ != 0) Release();
}

MappedStream::~MappedStream() {
  Release();
}

void MappedStream::Release() {
  Stop();
  for (const auto& map : maps_) munmap(map.Address, map.Length);
  maps_.clear();
  node_.RequestBuffers(0);
}

int MappedStream::Start() {
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  const int result = node_.Call(VIDIOC_STREAMON, type);
  streaming_ = result == 0;
  return result;
}

int MappedStream::Stop() {
  // A no-op unless Start succeeded, so Release can call it at any time.
  if (!streaming_) return 0;
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  streaming_ = false;
  return node_.Call(VIDIOC_STREAMOFF, type);
}

std::optional<v4l2_buffer> MappedStream::Dequeue(int timeoutMs) {
  pollfd ready{node_.Fd(), POLLIN, 0};
  // A timeout or poll error gives no buffer, as does a failed dequeue.
  if (poll(&ready, 1, timeoutMs) <= 0) return std::nullopt;
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  if (node_.Call(VIDIOC_DQBUF, buffer) != 0) return std::nullopt;
  return buffer;
}

int MappedStream::Requeue(const v4l2_buffer& buffer) {
  v4l2_buffer again = buffer;
  return node_.Call(VIDIOC_QBUF, again);
}

const uint8_t* MappedStream::Data(const v4l2_buffer& buffer) const {
  // at throws for an index outside the mapped buffers.
  return static_cast<const uint8_t*>(maps_.at(buffer.index).Address);
}
