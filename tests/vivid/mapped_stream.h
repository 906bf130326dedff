#pragma once

#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/vivid/video_node.h"

// Memory-mapped streaming on one node: the buffers are requested, mapped and queued on
// creation; the stream is stopped and the buffers unmapped and freed on destruction.
class MappedStream {
 public:
  MappedStream(const VideoNode& node, unsigned count);
  ~MappedStream();
  MappedStream(const MappedStream&) = delete;
  MappedStream& operator=(const MappedStream&) = delete;

  // The errno that kept the buffers from being set up, 0 when they are ready.
  int Error() const { return error_; }
  unsigned Count() const { return static_cast<unsigned>(maps_.size()); }

  int Start();
  int Stop();
  // The next filled buffer, waiting at most `timeoutMs` for one.
  std::optional<v4l2_buffer> Dequeue(int timeoutMs);
  int Requeue(const v4l2_buffer& buffer);
  const uint8_t* Data(const v4l2_buffer& buffer) const;

 private:
  struct Mapping {
    void* Address;
    size_t Length;
  };
  void Release();

  const VideoNode& node_;
  std::vector<Mapping> maps_;
  bool streaming_ = false;
  int error_ = 0;
};
