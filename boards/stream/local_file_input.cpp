#include "boards/stream/local_file_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

// FFmpeg's own file reading takes this much at a time.
constexpr int kBufferSize = 32 * 1024;
// How long one wait for a stream's data lasts before the interrupt is asked again: as
// FFmpeg's network protocols wait.
constexpr int kSliceMillis = 50;

}  // namespace

LocalFileInput::~LocalFileInput() {
  if (context_) av_freep(&context_->buffer);
  avio_context_free(&context_);
  if (descriptor_ >= 0) close(descriptor_);
}

bool LocalFileInput::Open(const std::string& path, std::string* error) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer and a terminal for its line.
  descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor_ < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    streamed_ = true;
  } else if (!S_ISREG(status.st_mode)) {
    *error = S_ISDIR(status.st_mode) ? "it is a folder"
                                     : "it is neither a file, a FIFO nor a character device";
    return false;
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer)
    context_ = avio_alloc_context(buffer, kBufferSize, 0, this, &LocalFileInput::Read, nullptr,
                                  streamed_ ? nullptr : &LocalFileInput::Seek);
  if (!context_) {
    av_free(buffer);
    *error = "out of memory";
    return false;
  }
  return true;
}

bool LocalFileInput::Interrupted() const {
  return interrupt_.callback && interrupt_.callback(interrupt_.opaque) != 0;
}

int LocalFileInput::Read(void* opaque, uint8_t* buffer, int size) {
  auto& input = *static_cast<LocalFileInput*>(opaque);
  for (;;) {
    if (input.Interrupted()) return AVERROR_EXIT;
    if (input.streamed_) {
      // A FIFO that has had no writer yet reports nothing here, so it is waited for like
      // a silent one; one whose writer has gone reports the end.
      pollfd ready{input.descriptor_, POLLIN, 0};
      const int events = poll(&ready, 1, kSliceMillis);
      if (events < 0 && errno != EINTR) return AVERROR(errno);
      if (events <= 0) continue;
    }
    const ssize_t count = read(input.descriptor_, buffer, static_cast<size_t>(size));
    if (count > 0) return static_cast<int>(count);
    if (count == 0) return AVERROR_EOF;
    if (errno != EINTR && errno != EAGAIN) return AVERROR(errno);
  }
}

int64_t LocalFileInput::Seek(void* opaque, int64_t offset, int whence) {
  const auto& input = *static_cast<const LocalFileInput*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat status {};
    return fstat(input.descriptor_, &status) == 0 ? status.st_size : AVERROR(errno);
  }
  const off_t position = lseek(input.descriptor_, offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : position;
}
