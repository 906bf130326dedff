#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recording/frame_sink.h"
#include "recording/publishing_options.h"
#include "recording/recorded_picture.h"

// Publishing as the Publishing command drives it: one stream per live window, each to its
// own address, started and ended as windows come and go. Main thread only; the senders'
// threads are the publishing's own.
class PublishingPort {
 public:
  using Clock = std::chrono::steady_clock;

  // One live window to publish.
  struct Target {
    int Grabber = 0;
    int Channel = 0;
    RecordedPicture Picture;
    // The full address to open, password included.
    std::string Address;
    // The same with the password as ***.
    std::string ShownAddress;
    // The window's caption, for the status bar's tooltip.
    std::string Caption;
  };

  // How one stream stands.
  struct State {
    std::string Caption;
    std::string ShownAddress;
    bool Connected = false;
    // Why it is not connected ("connection refused", "not authorised", ...), with the
    // password masked; empty when connected.
    std::string Waiting;
    uint64_t Sent = 0;
    uint64_t Dropped = 0;
  };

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
