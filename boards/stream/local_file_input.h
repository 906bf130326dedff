#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avio.h>
}

// A local source as FFmpeg reads it, opened by this library so that nothing waits
// without a deadline: FFmpeg's own file reading blocks in the kernel, where its interrupt
// cannot reach, on a FIFO without a writer or with a silent one and on a terminal. The
// path is opened without waiting (a FIFO opens at once, writer or not) and read through
// an I/O context of its own: a regular file as FFmpeg would read it, seekable; a FIFO or
// character device as a stream, waiting for data in short slices and giving up as soon as
// the interrupt says so. Anything else (a folder, a socket, a block device) is refused.
class LocalFileInput {
 public:
  // `interrupt` ends a wait for data when it answers non-zero.
  explicit LocalFileInput(AVIOInterruptCB interrupt) : interrupt_(interrupt) {}
  // Must outlive the format context reading from it.
  ~LocalFileInput();
  LocalFileInput(const LocalFileInput&) = delete;
  LocalFileInput& operator=(const LocalFileInput&) = delete;

  // Opens the file at `path`; on failure answers false and says why in `error`.
  bool Open(const std::string& path, std::string* error);
  // What FFmpeg reads the file through, once open.
  AVIOContext* Context() const { return context_; }
  // Whether it is read as a stream, a FIFO or a character device, which has no start to
  // go back to and whose writer sets the pace.
  bool Streamed() const { return streamed_; }

 private:
  static int Read(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  bool Interrupted() const;

  AVIOInterruptCB interrupt_;
  int descriptor_ = -1;
  bool streamed_ = false;
  AVIOContext* context_ = nullptr;
};
