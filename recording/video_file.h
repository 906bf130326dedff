#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "recording/recorded_picture.h"

struct AVCodecParameters;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

// One Matroska file being written through libavformat: an encoder's packets (its codec
// parameters say what they hold) muxed with their time in milliseconds. Clusters last at
// most half a second and reach the disk as each one closes, so a crash loses at most the
// last of them and the file still plays. Used by one thread from Open to Finish: the
// recorder's worker, never the encoder's thread, so the encoder never waits on the disk.
class VideoFile {
 public:
  struct Description {
    // The name wanted; when a file of that name exists, the first free of "-2", "-3" …
    // before its extension.
    std::string Path;
    // What the recorder encodes for the file (the file itself takes the encoder's codec
    // parameters).
    RecordedPicture Picture;
    std::string Encoder;  // a libavcodec encoder name: "libx264", "ffv1"
    std::string Title;
    std::chrono::system_clock::time_point Created;
  };

  VideoFile() = default;
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Creates the file, never replacing one, for packets of `parameters`, and writes its
  // head. Returns the reason when that fails, else an empty string; a failed start frees
  // what it set up and removes the file it created.
  std::string Open(const Description& description, const AVCodecParameters& parameters);
  // The file created, or the name last tried when none could be.
  const std::string& Path() const { return path_; }
  // Writes one packet at `milliseconds` from the file's start, which must exceed the
  // previous packet's; the packet itself is left as it is. Returns the reason when
  // writing fails.
  std::string Write(const AVPacket& packet, int64_t milliseconds);
  // Completes the file. Returns the reason when that fails.
  std::string Finish();

  // Closes the file as far as it was written, which plays up to its last complete
  // cluster.
  void Close();

  // Bytes in the file so far; read from any thread.
  int64_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }

 private:
  std::string Create(const Description& description, const AVCodecParameters& parameters);
  // Opens a new file under the name wanted or, while that is taken, a numbered one.
  int CreateNumbered(const std::string& wanted);
  static int WriteBytes(void* opaque, uint8_t* data, int size);
  static int64_t SeekTo(void* opaque, int64_t offset, int whence);
  std::string Reason(int error) const;
  // Makes what the muxer has added durable, and notices a file removed under us.
  std::string Sync();

  std::string path_;
  int descriptor_ = -1;
  int64_t position_ = 0;
  // The file's size when it last reached the disk.
  int64_t synced_ = 0;
  // The system's reason for the last failed write, which libavformat reduces to a code.
  int writeErrno_ = 0;
  std::atomic<int64_t> bytes_{0};
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVPacket* packet_ = nullptr;
};
