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

#include "recording/packet_queue.h"
#include "recording/packet_sink.h"
#include "recording/space_keeper.h"
#include "recording/time_stamp.h"
#include "recording/video_file.h"
#include "recording/window_encoder.h"

// Records one live window to a file, or to a file for each stretch between the clock's
// cuts. The live loop offers each frame it painted to the window's WindowEncoder, which
// queues it (or drops and counts it) and encodes it on its own thread: an H.264 window's
// encoder is shared with its published stream, an FFV1 recording has one of its own. The
// encoder thread hands each packet into a bounded queue of the recorder's, and asks for a
// keyframe at each cut of the clock; a worker thread of the recorder's own creates the
// files, writes the packets, makes each closed cluster durable and completes the files,
// so the encoder never waits on the disk. A file starts at the first keyframe at or after
// its cut. The owner's thread starts, offers, reads and stops.
class FrameRecorder : private PacketSink {
 public:
  using Clock = std::chrono::steady_clock;
  // About two seconds of packets: what the disk may take to make a cluster durable.
  static constexpr size_t kQueuePackets = 50;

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
  // `shared`: the window's encoder when its published stream has one (H.264 only); none
  // makes one of the recorder's own.
  FrameRecorder(VideoFile::Description description, Clock::time_point start, Cutting cutting,
                std::optional<std::string> timeStampCaption = std::nullopt,
                std::shared_ptr<WindowEncoder> shared = nullptr);
  FrameRecorder(VideoFile::Description description, Clock::time_point start);
  ~FrameRecorder() override;
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // Sets up the encoder (or joins the window's), starts the worker and waits until it has
  // created the file. Returns the message to show when it could not, else an empty string.
  std::string Start();
  // Queues a frame in the picture buffer's layout, grabbed at `grabbed`. Never waits and
  // never allocates.
  void Offer(const uint8_t* bits, Clock::time_point grabbed);
  // Leaves the encoder (the last to leave has it encode what is queued), writes what is
  // queued, completes the file and ends the worker. Returns the message to show when
  // completing the file failed.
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
  void Take(const AVPacket& packet) override { packets_.Push(packet); }
  bool TakeKeyframeRequest(int64_t milliseconds) override;
  void Work(std::atomic<int>& opened);
  // Writes the packets queued until the recorder stops.
  void WritePackets();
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
  // The main thread's; null before Start and after Stop.
  std::shared_ptr<WindowEncoder> encoder_;
  // The encoder's milliseconds at the recording's start.
  int64_t offset_ = 0;
  PacketQueue packets_{kQueuePackets};
  std::atomic<bool> ending_{false};
  // The encoder thread's: the first packet must be a keyframe, and so must the first at
  // each cut (in the encoder's milliseconds).
  bool keyframeWanted_ = true;
  int64_t keyframeCut_ = INT64_MAX;
  // The worker's alone, from the first file to the last.
  std::unique_ptr<VideoFile> file_;
  std::chrono::system_clock::time_point fileStart_;
  int64_t fileMilliseconds_ = 0;
  int64_t nextCut_ = INT64_MAX;
  int64_t finishedBytes_ = 0;
  mutable std::mutex pathMutex_;
  std::string path_;
  std::shared_ptr<TimeStamp> timeStamp_;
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
