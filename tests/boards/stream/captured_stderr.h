#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

// Standard error, kept while it lives rather than written: what FFmpeg's messages come to.
// Its text is written out after all, for the test's log.
class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    file_ = std::tmpfile();
    dup2(fileno(file_), 2);
  }
  ~CapturedStderr() {
    const std::string text = Text();
    dup2(saved_, 2);
    close(saved_);
    std::fclose(file_);
    std::fputs(text.c_str(), stderr);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  std::string Text() {
    std::fflush(stderr);
    // Read past the stream's buffer, which would keep what it read before.
    const int descriptor = fileno(file_);
    std::string text(static_cast<size_t>(lseek(descriptor, 0, SEEK_END)), '\0');
    const ssize_t count = pread(descriptor, text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return text;
  }

 private:
  int saved_ = -1;
  FILE* file_ = nullptr;
};
