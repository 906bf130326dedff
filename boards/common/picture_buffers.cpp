#include "boards/common/picture_buffers.h"

uint8_t* PictureBuffers::For(size_t size) {
  if (buffers_.empty() || size > size_) {
    // calloc: the pages of a large buffer cost nothing until a picture is written.
    auto* memory = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!memory) return nullptr;
    buffers_.emplace_back(memory);
  }
  size_ = size;
  return buffers_.back().get();
}
