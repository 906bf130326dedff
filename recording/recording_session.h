#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recording/frame_recorder.h"
#include "recording/recorded_picture.h"
#include "recording/recording_options.h"
#include "recording/window_encoders.h"

// One live window to record: its board and input, its frames' layout, and its caption,
// which the time stamp shows. `Window` stands for the live window, so that its recording
// and its published stream share one encoder; none has an encoder of its own.
struct RecordingTarget {
  int Grabber = 0;
  int Channel = 0;
  RecordedPicture Picture;
  std::string Caption;
  const void* Window = nullptr;
};

// The files of one recording, one per live window, started and stopped together.
// Everything here runs on the main thread; each recorder's worker is its own.
class RecordingSession {
 public:
  using Clock = FrameRecorder::Clock;

  // `encoders`: the live windows' encoders, shared with publishing; none gives every
  // recorder an encoder of its own.
  explicit RecordingSession(std::shared_ptr<WindowEncoders> encoders = nullptr)
      : encoders_(std::move(encoders)) {}

  struct Figures {
    Clock::duration Elapsed{};
    int64_t Bytes = 0;
    uint64_t Dropped = 0;
  };

  // Creates the folder and starts a recorder for every target, all stamping their frames
  // from `start`, which is `now` on the wall clock, and all cutting their files at the same
  // cuts of the clock. A folder that cannot be created or an encoder that is missing starts
  // none. Returns the messages to show, one per file that could not be started, and one
  // when the time stamp cannot be drawn (the files are recorded without it); the
  // recorders of the others run, at the same index as their targets (null for those).
  std::vector<std::string> Start(const RecordingOptions& options,
                                 const std::vector<RecordingTarget>& targets,
                                 Clock::time_point start,
                                 std::chrono::system_clock::time_point now);
  // Completes every file. Returns the messages of those that failed.
  std::vector<std::string> Stop();

  bool Recording() const { return recording_; }
  // True once every file of the recording has ended because writing failed.
  bool AllFailed() const;
  const std::vector<std::shared_ptr<FrameRecorder>>& Recorders() const { return recorders_; }
  Figures Read(Clock::time_point now) const;
  // The message of each file whose writing failed since the last call, once.
  std::vector<std::string> TakeFailures();
  // What was deleted to keep the disk from filling since the last call, oldest first.
  std::vector<std::string> TakeDeletions();

 private:
  bool recording_ = false;
  Clock::time_point start_{};
  std::vector<std::shared_ptr<FrameRecorder>> recorders_;
  std::vector<bool> reported_;
  std::shared_ptr<SpaceKeeper> keeper_;
  std::shared_ptr<WindowEncoders> encoders_;
};

// Said once for a recording whose frames cannot carry the time stamp asked for.
std::string NoTimeStampMessage(const std::string& reason);

// "REC 00:01:23 · 41.7 MB · 0 dropped"
std::string RecordingStatusText(const RecordingSession::Figures& figures);
