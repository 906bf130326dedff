#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "boards/common/video_palette.h"

// A picture of pixel indices with the few drawing operations the scenes need. Every
// operation clips to the picture.
class IndexImage {
 public:
  struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
  };

  // Allocates; the only operation that does.
  void Resize(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelIndex* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const PixelIndex* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }

  void Fill(Rect rect, PixelIndex index);
  // Copies `rect` from `other`, a picture of the same size.
  void CopyFrom(const IndexImage& other, Rect rect);
  // Draws `text` with its top-left corner at (x, y), each font pixel `scale` pixels
  // square, with a dark shadow so it stays readable on any background.
  void DrawText(int x, int y, int scale, std::string_view text, PixelIndex index);
  // The box `DrawText` covers, shadow included.
  static Rect TextBox(int x, int y, int scale, std::string_view text);
  // A shaded disc of `radius` at top-left (x, y), lit from the upper left.
  void DrawBall(int x, int y, int radius, Chroma chroma);
  // Copies from `sprite` (drawn at its own top-left) the columns [begin, end) of each
  // sprite row given in `spans`, to top-left (x, y).
  template <typename Spans>
  void DrawSprite(const IndexImage& sprite, const Spans& spans, int x, int y) {
    for (int row = 0; row < sprite.height_ && row < static_cast<int>(spans.size()); ++row) {
      const auto& span = spans[static_cast<size_t>(row)];
      const Rect r = Clipped({x + span.Begin, y + row, span.End - span.Begin, 1});
      if (r.Width > 0) std::copy_n(sprite.Row(row) + (r.X - x), r.Width, Row(r.Y) + r.X);
    }
  }

 private:
  Rect Clipped(Rect rect) const;
  void DrawGlyphs(int x, int y, int scale, std::string_view text, PixelIndex index);

  int width_ = 0;
  int height_ = 0;
  std::vector<PixelIndex> pixels_;
};
