#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recording/frame_ring.h"
#include "recording/frame_sink.h"
#include "recording/publish_target.h"
#include "recording/publishing_options.h"
#include "recording/stream_sender.h"
#include "recording/video_encoder.h"

// Publishes one live window. The live loop offers each frame as it does to the window's
// recorder: the frame is copied into a slot of a bounded queue, or dropped and counted
// when the queue is full, and the loop goes on. The publisher's encoder thread encodes
// the queued frames and hands each packet to every output; each output (a server's
// StreamSender) sends on a thread of its own from a bounded queue of its own, so a slow
// server costs its own packets only. The owner's thread starts, offers, reads and stops.
class FramePublisher final : public FrameSink {
 public:
  // A third of a second of frames at the video rate: encoding keeps up with the loop.
  static constexpr size_t kQueueSlots = 8;

  // Frames are stamped with their grab time less `start`. `secrets` never show in what
  // the publisher says.
  FramePublisher(PublishTarget target, const PublishingOptions& options,
                 std::vector<std::string> secrets, Clock::time_point start,
                 StreamSender::Timing timing = {});
  ~FramePublisher() override;
  FramePublisher(const FramePublisher&) = delete;
  FramePublisher& operator=(const FramePublisher&) = delete;

  // Called on each output's thread as a packet has been written; set before Start.
  void Observe(const StreamSender::WrittenObserver& observer);
  // Sets up the encoder and starts the threads; the servers are connected in the
  // background. A publisher whose encoder cannot start says why through Read.
  void Start();
  // Queues a frame in the picture buffer's layout, grabbed at `grabbed`. Never waits and
  // never allocates.
  void Offer(const uint8_t* bits, Clock::time_point grabbed) override;
  // Asks every thread to end, without waiting: the network calls end within
  // StreamSender::Timing::Closing.
  void RequestStop();
  // Waits for the threads asked to end.
  void Join();
  void Stop() {
    RequestStop();
    Join();
  }

  const PublishTarget& Target() const { return target_; }
  PublishState Read() const;
  // Each output's state, for the tests' closer look.
  std::vector<StreamSender::State> Outputs() const;
  // Frames encoded so far.
  uint64_t Encoded() const { return encoded_.load(std::memory_order_relaxed); }

 private:
  void Work();
  void Fail(const std::string& reason);

  const PublishTarget target_;
  const VideoEncoder::Settings settings_;
  const std::vector<std::string> secrets_;
  const Clock::time_point start_;
  FrameRing ring_;
  VideoEncoder encoder_;
  std::vector<std::unique_ptr<StreamSender>> outputs_;
  StreamSender::Timing timing_;
  StreamSender::WrittenObserver observer_;
  mutable std::mutex failureMutex_;
  std::string failure_;
  std::atomic<uint64_t> encoded_{0};
  std::thread worker_;
};
