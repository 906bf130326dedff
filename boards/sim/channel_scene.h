#pragma once

#include <cstdint>
#include <vector>

#include "boards/common/field_source.h"
#include "boards/sim/index_image.h"

// The moving picture of one input with signal: the board and channel in large letters,
// a bouncing ball, a scrolling band of colours, a frame counter and a clock. The still
// parts are drawn once into a background; each frame restores only the places the moving
// parts covered and draws them anew, so a frame costs little and allocates nothing.
class ChannelScene final : public FieldSource {
 public:
  ChannelScene(int board, int channel);

  // Draws the frame of the moment `micros` after the boards started, with `clock` as the
  // time of day to show. A change of the line count (colour system) redraws the
  // background.
  void Render(int lines, int64_t micros, int64_t frameNumber, const char* clock);

  int Lines() const override { return frame_.Height(); }
  const PixelIndex* Line(int y) const override { return frame_.Row(y); }
  uint64_t Serial() const override { return serial_; }
  Span Changed(int y) const override { return changed_[static_cast<size_t>(y)]; }

 private:
  void DrawBackground(int lines);
  IndexImage::Rect BallPlace(int64_t micros) const;
  void MarkChanged(IndexImage::Rect rect);

  int board_;
  int channel_;
  int64_t phaseMicros_;
  IndexImage background_;
  IndexImage frame_;
  IndexImage ball_;
  std::vector<Span> ballSpans_;
  IndexImage::Rect lastBall_;
  uint64_t serial_ = 0;
  std::vector<Span> changed_;
};
