#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "recording/frame_publisher.h"
#include "recording/publish_target.h"
#include "recording/publishing_options.h"
#include "recording/stream_sender.h"
#include "recording/window_encoders.h"

// The streams of one publishing, one per live window, started and stopped together; a
// window opened by a later live start joins, a window closed leaves. Everything here runs
// on the main thread; each publisher's threads are its own.
class PublishingSession {
 public:
  using Clock = FramePublisher::Clock;

  // `timing` shortens the senders' pauses and deadlines in tests. `encoders`: the live
  // windows' encoders, shared with recording; none gives every publisher its own.
  explicit PublishingSession(StreamSender::Timing timing = {},
                             std::shared_ptr<WindowEncoders> encoders = nullptr)
      : timing_(timing), encoders_(std::move(encoders)) {}
  ~PublishingSession() { Stop(); }
  PublishingSession(const PublishingSession&) = delete;
  PublishingSession& operator=(const PublishingSession&) = delete;

  // Starts one publisher per target, all stamping their frames from `start`; they are at
  // the targets' indices in Publishers(). `password` (the addresses hold it already) is
  // hidden from every text, FFmpeg's messages included.
  void Start(const PublishingOptions& options, const std::string& password,
             const std::vector<PublishTarget>& targets, Clock::time_point start);
  // A window of a later live start, published with the session's options.
  std::shared_ptr<FramePublisher> Add(const PublishTarget& target);
  // A window closed: its stream ends.
  void Remove(const FramePublisher* publisher);
  // Every stream ended; never waits on the network for more than a second in all.
  void Stop();

  bool Publishing() const { return publishing_; }
  const std::vector<std::shared_ptr<FramePublisher>>& Publishers() const { return publishers_; }
  // One state per destination, in the order the windows were added.
  std::vector<PublishState> Read() const;

 private:
  const StreamSender::Timing timing_;
  const std::shared_ptr<WindowEncoders> encoders_;
  bool publishing_ = false;
  PublishingOptions options_;
  std::vector<std::string> secrets_;
  Clock::time_point start_{};
  std::vector<std::shared_ptr<FramePublisher>> publishers_;
};
