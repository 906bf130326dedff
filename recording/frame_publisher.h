#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recording/frame_sink.h"
#include "recording/publish_target.h"
#include "recording/publishing_options.h"
#include "recording/stream_sender.h"
#include "recording/video_encoder.h"
#include "recording/window_encoder.h"

// Publishes one live window. The live loop offers each frame to the window's
// WindowEncoder, as the window's recorder does (a frame offered by both is queued once):
// the frame is copied into a slot of a bounded queue, or dropped and counted when the
// queue is full, and the loop goes on. The encoder thread encodes the queued frames and
// hands each packet to every output, the window's file among them while it is recorded;
// each server's StreamSender sends on a thread of its own from a bounded queue of its
// own, so a slow server costs its own packets only. The owner's thread starts, offers,
// reads and stops.
class FramePublisher final : public FrameSink {
 public:
  // Frames are stamped with their grab time less `start`. `secrets` never show in what
  // the publisher says. `shared`: the window's encoder when its recording has one; none
  // makes one of the publisher's own.
  FramePublisher(PublishTarget target, const PublishingOptions& options,
                 std::vector<std::string> secrets, Clock::time_point start,
                 StreamSender::Timing timing = {}, std::shared_ptr<WindowEncoder> shared = nullptr);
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
  // Asks every sender to end, without waiting: the network calls end within
  // StreamSender::Timing::Closing.
  void RequestStop();
  // Leaves the encoder (the last to leave ends its thread without encoding what is
  // queued) and waits for the senders asked to end.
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
  uint64_t Encoded() const { return encoder_ ? encoder_->Encoded() : 0; }

 private:
  void Fail(const std::string& reason);

  const PublishTarget target_;
  const VideoEncoder::Rate limits_;
  const std::vector<std::string> secrets_;
  const Clock::time_point start_;
  // The main thread's; null once the publisher has stopped.
  std::shared_ptr<WindowEncoder> encoder_;
  std::vector<std::unique_ptr<StreamSender>> outputs_;
  StreamSender::Timing timing_;
  StreamSender::WrittenObserver observer_;
  mutable std::mutex failureMutex_;
  std::string failure_;
  uint64_t dropped_ = 0;
};
