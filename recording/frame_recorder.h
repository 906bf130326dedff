#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "recording/frame_ring.h"
#include "recording/time_stamp.h"
#include "recording/video_file.h"

// Records one live window to one file. The live loop offers each frame it painted: the
// frame is copied into a slot of a bounded queue, or dropped and counted when the queue is
// full, and the loop goes on. A worker thread of the recorder's own creates the file,
// converts and encodes the queued frames and completes the file; it owns every FFmpeg
// object from start to end. The owner's thread starts, offers, reads and stops.
class FrameRecorder {
 public:
  using Clock = std::chrono::steady_clock;
  // About a second of frames at the video rate.
  static constexpr size_t kQueueSlots = 25;

  struct Figures {
    int64_t Bytes = 0;
    uint64_t Frames = 0;
    uint64_t Dropped = 0;
  };

  // Frames are stamped with their grab time less `start`, in milliseconds. With a
  // `timeStampCaption`, the worker draws each frame's grab time (the description's Created
  // plus those milliseconds) and the caption into the frame before writing it.
  FrameRecorder(VideoFile::Description description, Clock::time_point start,
                std::optional<std::string> timeStampCaption = std::nullopt);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // Starts the worker and waits until it has created the file and set up the encoder.
  // Returns the message to show when it could not, else an empty string.
  std::string Start();
  // Queues a frame in the picture buffer's layout, grabbed at `grabbed`. Never waits and
  // never allocates.
  void Offer(const uint8_t* bits, Clock::time_point grabbed);
  // Writes what is queued, completes the file and ends the worker. Returns the message to
  // show when completing the file failed.
  std::string Stop();

  // True once the worker ended the file because writing failed; Failure() then says why.
  bool Failed() const { return failed_.load(std::memory_order_acquire); }
  const std::string& Failure() const;
  Figures Read() const;
  // The file's name, which has a number when the name wanted was taken; known once Start
  // has returned.
  const std::string& Path() const { return file_.Path(); }
  // Why the frames go without the time stamp asked for, known once Start has returned;
  // empty when they carry it or none was asked for.
  const std::string& TimeStampFailure() const { return timeStampFailure_; }

 private:
  void Work(std::atomic<int>& opened);
  void Fail(const std::string& reason);

  const VideoFile::Description description_;
  const Clock::time_point start_;
  const std::optional<std::string> timeStampCaption_;
  FrameRing ring_;
  VideoFile file_;
  TimeStamp timeStamp_;
  std::string timeStampFailure_;
  std::string openFailure_;
  std::string failure_;
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> frames_{0};
  std::thread worker_;
};

// The messages a recorder's file shows.
std::string CannotRecordMessage(const std::string& path, const std::string& reason);
std::string RecordingEndedMessage(const std::string& path, const std::string& reason);
