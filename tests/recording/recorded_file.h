#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A recorded file read back through libavformat and libavcodec: every frame decoded and
// converted to the picture buffer's pixels (grey, or blue-green-red), rows top first and
// unpadded, with its time stamp in milliseconds, and the file's metadata.
struct RecordedFile {
  struct Frame {
    int64_t Milliseconds = 0;
    std::vector<uint8_t> Pixels;
  };

  // False when the file could not be opened or its stream not decoded; Why() says why.
  bool Read(const std::string& path, bool grey);

  std::string Why;
  std::string Title;
  std::string CreationTime;
  std::string CodecName;
  int Width = 0;
  int Height = 0;
  std::vector<Frame> Frames;
};
