#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// The picture buffers a driver library hands out for one board. Every buffer handed out
// stays valid until the library is unloaded; a request for more than the size asked last
// gets a new buffer, any other reuses the last one, and pictures keep within the size
// asked last.
class PictureBuffers {
 public:
  // The buffer for `size` bytes, zero-filled when new, or null when memory runs out.
  uint8_t* For(size_t size);
  // The last buffer handed out, or null before the first.
  uint8_t* Current() const { return buffers_.empty() ? nullptr : buffers_.back().get(); }
  size_t Size() const { return size_; }

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  std::vector<std::unique_ptr<uint8_t, FreeDeleter>> buffers_;
  size_t size_ = 0;
};
