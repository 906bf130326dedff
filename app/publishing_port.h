#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "recording/frame_sink.h"
#include "recording/publish_target.h"
#include "recording/publishing_options.h"

// Publishing as the Publishing command drives it: one stream per live window, each to its
// own address, started and ended as windows come and go. Main thread only; the senders'
// threads are the publishing's own.
class PublishingPort {
 public:
  using Clock = std::chrono::steady_clock;

  // One live window to publish, and how its stream stands.
  using Target = PublishTarget;
  using State = PublishState;

  virtual ~PublishingPort() = default;

  // Starts publishing with no stream yet; every stream stamps its frames from `start`.
  virtual void Start(const PublishingOptions& options, const std::string& password,
                     Clock::time_point start) = 0;
  // Starts a window's stream and answers what the window hands its frames to.
  virtual std::shared_ptr<FrameSink> Add(const Target& target) = 0;
  // Ends the stream of a window that closed or whose live display stopped.
  virtual void Remove(const FrameSink* publisher) = 0;
  // Ends every stream, waiting on the network for no more than a second.
  virtual void Stop() = 0;
  virtual bool Publishing() const = 0;
  virtual std::vector<State> Read() const = 0;
};
