#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "boards/common/image_geometry.h"
#include "boards/common/video_palette.h"

struct AVFrame;
struct SwsContext;

// Turns a decoded picture into the picture buffer as the geometry asks, with libswscale:
// the whole picture scaled to the field's resolution (twice its lines for a full frame,
// whose fields are the even and odd lines), the window cut from it, grey or
// blue-green-red, rows bottom-up and padded to 4 bytes, black beyond the scaled picture.
// Never writes past the buffer's size; when the buffer holds fewer rows than the picture,
// the bottom rows are the ones left out.
class FrameScaler {
 public:
  FrameScaler() = default;
  ~FrameScaler();
  FrameScaler(const FrameScaler&) = delete;
  FrameScaler& operator=(const FrameScaler&) = delete;

  void SetGeometry(const ImageGeometry& geometry);
  // Brightness, contrast, saturation and hue act on the conversion of colour pictures.
  void SetAdjustments(const VideoAdjustments& adjustments);
  // Answers false, writing nothing, when libswscale cannot convert the picture.
  bool Write(const AVFrame& frame, uint8_t* buffer, size_t size);

 private:
  bool TurnsHue() const;
  bool Prepare(const AVFrame& frame);
  // Scales and converts the picture into `scaled_`.
  bool Scale(const AVFrame& frame);

  // What the contexts convert from and to, as they were last set up.
  struct Conversion {
    int Width = 0;
    int Height = 0;
    int Source = -1;
    bool FullRange = false;
    int Target = -1;
    int ScaledWidth = 0;
    int ScaledLines = 0;
    bool operator==(const Conversion&) const = default;
  };

  ImageGeometry geometry_;
  VideoAdjustments adjustments_;
  bool adjusted_ = false;
  std::optional<Conversion> conversion_;
  SwsContext* context_ = nullptr;
  // From the scaled YUV picture to colour, while the hue is turned.
  SwsContext* hueContext_ = nullptr;
  // The scaled picture as full-range YUV 4:4:4 planes, while the hue is turned.
  std::vector<uint8_t> yuv_;
  // The picture scaled, before the window is cut from it.
  std::vector<uint8_t> scaled_;
  int scaledWidth_ = 0;
  int scaledLines_ = 0;
  int scaledStride_ = 0;
};
