#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A recorded file read back through libavformat and libavcodec: every frame decoded and
// converted to the pixels asked for, rows top first and unpadded, with its time stamp in
// milliseconds, and the file's metadata. A picture coded a line or column larger than
// itself is shown at the size its display aspect ratio gives.
struct RecordedFile {
  enum class Pixels {
    Grey,
    // Blue, green, red.
    Bgr,
    // Planes of luma, blue and red difference at full resolution, one after the other,
    // in the studio range of the ITU-R BT.601 matrix.
    Yuv444,
  };

  struct Frame {
    int64_t Milliseconds = 0;
    std::vector<uint8_t> Pixels;
  };

  // False when the file could not be opened or its stream not decoded; Why() says why.
  // Frames are read at the size the file says to show, or at their top left `width` x
  // `height` when given.
  bool Read(const std::string& path, Pixels pixels, int width = 0, int height = 0);
  bool Read(const std::string& path, bool grey) {
    return Read(path, grey ? Pixels::Grey : Pixels::Bgr);
  }

  std::string Why;
  std::string Title;
  std::string CreationTime;
  std::string CodecName;
  // As ffprobe names them: "High", "yuv420p".
  std::string Profile;
  std::string PixelFormat;
  // As ffprobe names it: "progressive", "tt" (top field first), "bb".
  std::string FieldOrder;
  // The size the decoder gives, and the size the file says to show within it.
  int CodedWidth = 0;
  int CodedHeight = 0;
  int Width = 0;
  int Height = 0;
  std::vector<Frame> Frames;
  // The file's first packet is a key frame: it decodes without any file before it.
  bool StartsWithKeyFrame = false;
};

// Converts a picture in the buffer's pixels, rows top first and unpadded, to
// RecordedFile::Pixels::Yuv444 through libswscale.
std::vector<uint8_t> Yuv444Planes(const std::vector<uint8_t>& bgr, int width, int height);
