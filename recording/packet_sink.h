#pragma once

struct AVPacket;

// Where a window's encoded packets go: a server's sender today, the window's file later.
// The encoder's thread calls both methods; neither may wait.
class PacketSink {
 public:
  virtual ~PacketSink() = default;
  // Takes a reference to the packet, or drops it and counts it.
  virtual void Take(const AVPacket& packet) = 0;
  // True, once, when the sink wants the next picture to be a keyframe.
  virtual bool TakeKeyframeRequest() = 0;
};
