#pragma once

#include <mutex>
#include <sstream>
#include <string>

// What the library writes, from its reader threads and the test's own: each write whole,
// under a lock that a write taking more room takes again.
class LockedText : public std::stringbuf {
 public:
  std::string Text() {
    const std::lock_guard lock(mutex_);
    return str();
  }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::lock_guard lock(mutex_);
    return std::stringbuf::xsputn(text, count);
  }
  int_type overflow(int_type c) override {
    const std::lock_guard lock(mutex_);
    return std::stringbuf::overflow(c);
  }

 private:
  std::recursive_mutex mutex_;
};
