#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "recording/frame_ring.h"
#include "recording/space_keeper.h"
#include "recording/time_stamp.h"
#include "recording/video_file.h"

// Records one live window to a file, or to a file for each stretch between the clock's
// cuts. The live loop offers each frame it painted: the frame is copied into a slot of a
// bounded queue, or dropped and counted when the queue is full, and the loop goes on. A
// worker thread of the recorder's own creates the files, converts and encodes the queued
// frames and completes the files; it owns every FFmpeg object from start to end, and cuts
// between frames, so the queue takes up the frames that arrive meanwhile. The owner's
// thread starts, offers, reads and stops.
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

  // Where the recording is cut into files, and who keeps the disk from filling.
  struct Cutting {
    // 0: one file for the whole recording.
    int SplitMinutes = 0;
    // The file that starts at a cut, by the local time it starts.
    std::function<std::string(std::chrono::system_clock::time_point)> PathAt;
    // Frees space before each file and at least every SpaceKeeper::kCheckInterval; none
    // deletes nothing.
    std::shared_ptr<SpaceKeeper> Keeper;
  };

  // Frames are stamped with their grab time less `start`, in milliseconds; `start` is
  // `description.Created` on the wall clock. A later file starts at its cut, where its
  // time stamps start from 0. With a `timeStampCaption`, the worker draws each frame's grab
  // time (the description's Created plus those milliseconds) and the caption into the frame
  // before writing it.
  FrameRecorder(VideoFile::Description description, Clock::time_point start, Cutting cutting,
                std::optional<std::string> timeStampCaption = std::nullopt);
  FrameRecorder(VideoFile::Description description, Clock::time_point start);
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
  // The name of the file being written, which has a number when the name wanted was
  // taken; known once Start has returned.
  std::string Path() const;
  // Why the frames go without the time stamp asked for, known once Start has returned;
  // empty when they carry it or none was asked for.
  const std::string& TimeStampFailure() const { return timeStampFailure_; }

 private:
  void Work(std::atomic<int>& opened);
  std::string OpenFile(const VideoFile::Description& description);
  std::string FinishFile();
  void CloseFile();
  // Completes the file and starts the one of the cut at or before the frame at
  // `milliseconds`.
  std::string Cut(int64_t milliseconds);
  // The first frame's milliseconds at or after `when`.
  int64_t MillisecondsAt(std::chrono::system_clock::time_point when) const;
  void Fail(const std::string& reason);

  const VideoFile::Description description_;
  const Clock::time_point start_;
  const Cutting cutting_;
  const std::optional<std::string> timeStampCaption_;
  FrameRing ring_;
  // The worker's alone, from the first file to the last.
  std::unique_ptr<VideoFile> file_;
  std::chrono::system_clock::time_point fileStart_;
  int64_t fileMilliseconds_ = 0;
  int64_t nextCut_ = INT64_MAX;
  int64_t finishedBytes_ = 0;
  mutable std::mutex pathMutex_;
  std::string path_;
  TimeStamp timeStamp_;
  std::string timeStampFailure_;
  std::string openFailure_;
  std::string failure_;
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> frames_{0};
  std::atomic<int64_t> bytes_{0};
  std::thread worker_;
};

// The messages a recorder's file shows.
std::string CannotRecordMessage(const std::string& path, const std::string& reason);
std::string RecordingEndedMessage(const std::string& path, const std::string& reason);
