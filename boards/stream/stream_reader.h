#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "boards/stream/latest_frame.h"
#include "boards/stream/stream_url.h"

struct AVFormatContext;
struct AVCodecContext;

// Reads one source on a thread of its own for as long as it exists: opens it, decodes
// its video with FFmpeg's low-delay settings and keeps the newest picture. A source that
// cannot be opened, fails, ends (but for a local file, which plays again from its start)
// or stays silent for the timeout is opened again after growing pauses, forever. Every
// open and read is bounded by the timeout, whatever kind of file a local source names
// (LocalFileInput), and stopping ends any of them at once. A FIFO or a device is read as
// its writer sends, as a camera is.
class StreamReader {
 public:
  struct Settings {
    std::chrono::milliseconds Timeout{5'000};
    bool Trace = false;
  };

  // `name` says which grabber and channel the source serves, for the trace.
  StreamReader(StreamUrl url, std::string name, Settings settings, std::ostream& trace);
  // Stops the thread and waits for it: within the time FFmpeg, or LocalFileInput's wait for
  // data, takes to give up a call the interrupt ends.
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // The reader fills it; the live loop takes from it.
  LatestFrame& Frames() const { return frames_; }
  const StreamUrl& Url() const { return url_; }

 private:
  void Run();
  // One connection, from the open until it is lost; answers whether it delivered pictures.
  bool Connect();
  // Waits for `pause`, or less when stopped; answers false when stopped.
  bool Pause(std::chrono::steady_clock::duration pause);
  void Arm();
  static int Interrupt(void* opaque);
  void Trace(const std::string& line) const;
  // Why a call failed: FFmpeg's reason, or the timeout when the call ran out of time.
  std::string Failure(int error) const;

  const StreamUrl url_;
  const std::string name_;
  const Settings settings_;
  std::ostream& trace_;
  mutable LatestFrame frames_;

  std::atomic<bool> stopping_{false};
  // When the call under way gives up, in steady-clock ticks.
  std::atomic<int64_t> deadline_{0};
  std::mutex pauseMutex_;
  std::condition_variable pauseWake_;
  std::thread thread_;
};
