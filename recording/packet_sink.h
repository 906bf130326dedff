#pragma once

#include <cstdint>

struct AVPacket;

// Where a window's encoded packets go: a server's sender, the window's file. The
// encoder's thread calls both methods; neither may wait on the network or the disk.
class PacketSink {
 public:
  virtual ~PacketSink() = default;
  // Takes a copy of the packet, or drops it and counts it.
  virtual void Take(const AVPacket& packet) = 0;
  // True when the sink wants the frame at `milliseconds` (the encoder's time) to be a
  // keyframe: once after each ask of a sender, at each cut of the clock for a file.
  virtual bool TakeKeyframeRequest(int64_t milliseconds) = 0;
};
