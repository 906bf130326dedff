#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The system calls the library makes on video device nodes, behind one interface so that
// the library's logic runs against the kernel in the shipped library and against an
// in-process device in tests. Each call answers as the system call does: -1 (or
// MAP_FAILED) with errno set on failure.
class VideoDeviceSystem {
 public:
  virtual ~VideoDeviceSystem() = default;

  // The nodes /dev/video0, /dev/video1 ... that exist, in the order of their numbers.
  virtual std::vector<std::string> VideoNodes() = 0;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual void* Mmap(size_t length, int protection, int flags, int fd, off_t offset) = 0;
  virtual int Munmap(void* address, size_t length) = 0;
  // Microseconds on the monotonic clock, the clock drivers stamp their buffers with.
  virtual int64_t NowMicros() = 0;
  // The name the system keeps for `node`'s device across unplugging and numbering: its
  // /dev/v4l/by-path link, else its by-id link, else `node` itself.
  virtual std::string StableName(const std::string& node) = 0;
  // The node `stableName` names now; empty while there is none.
  virtual std::string NodeNamed(const std::string& stableName) = 0;
};
