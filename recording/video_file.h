#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "recording/recorded_picture.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwsContext;

// One Matroska file being written through libavformat and libavcodec: frames in the
// picture buffer's layout are converted by libswscale, encoded and muxed with their time
// in milliseconds. Clusters last at most half a second and reach the disk as each one
// closes, so a crash loses at most the last of them and the file still plays. Used by
// one thread from Open to Finish.
class VideoFile {
 public:
  struct Description {
    // The name wanted; when a file of that name exists, the first free of "-2", "-3" …
    // before its extension.
    std::string Path;
    RecordedPicture Picture;
    std::string Encoder;  // a libavcodec encoder name: "libx264", "ffv1"
    std::string Title;
    std::chrono::system_clock::time_point Created;
  };

  VideoFile() = default;
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Creates the file, never replacing one, and sets up the encoder. Returns the reason
  // when that fails, else an empty string; a failed start frees what it set up and
  // removes the file it created.
  std::string Open(const Description& description);
  // The file created, or the name last tried when none could be.
  const std::string& Path() const { return path_; }
  // Encodes and writes one frame; its milliseconds must exceed the previous frame's.
  // Returns the reason when writing fails.
  std::string Write(const uint8_t* bits, int64_t milliseconds);
  // Drains the encoder and completes the file. Returns the reason when that fails.
  std::string Finish();

  // Frees the encoder and closes the file as far as it was written, which plays up to
  // its last complete cluster.
  void Close();

  // Bytes in the file so far; read from any thread.
  int64_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }

 private:
  std::string Create(const Description& description);
  // Opens a new file under the name wanted or, while that is taken, a numbered one.
  int CreateNumbered(const std::string& wanted);
  static int WriteBytes(void* opaque, uint8_t* data, int size);
  static int64_t SeekTo(void* opaque, int64_t offset, int whence);
  std::string Reason(int error) const;
  std::string SendToEncoder(const AVFrame* frame);
  // Makes what the muxer has added durable, and notices a file removed under us.
  std::string Sync();

  RecordedPicture picture_;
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
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
};
