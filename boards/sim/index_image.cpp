/*
 * Implements the drawing operations of the pixel-index picture. Every operation goes through
 * Clipped, so a rectangle partly or wholly outside the picture draws only its inside part, or
 * nothing. Text is drawn as one filled square per font pixel: first a dark shadow offset down and
 * right, then the requested index on top. The ball is shaded per pixel by its distance from a
 * light spot.
 */
#include "boards/sim/index_image.h"

#include <algorithm>
#include <cstring>

#include "boards/sim/bitmap_font.h"

namespace {
constexpr int Advance(int scale) {
  // Each character takes its five columns plus one blank column: at scale 4 that is 24 pixels.
  return (BitmapFont::kWidth + 1) * scale;
}
int ShadowOffset(int scale) {
  // The shadow offset is a third of the scale and at least one pixel: scale 10 gives 3.
  return std::max(1, scale / 3);
}
}  // namespace

void IndexImage::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

IndexImage::Rect IndexImage::Clipped(Rect rect) const {
  const int left = std::max(rect.X, 0);
  const int top = std::max(rect.Y, 0);
  const int right = std::min(rect.X + rect.Width, width_);
  const int bottom = std::min(rect.Y + rect.Height, height_);
  // An empty rectangle, or one fully outside the picture, becomes the zero rect, so loops over it
  // run no rows.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

void IndexImage::Fill(Rect rect, PixelIndex index) {
  const Rect r = Clipped(rect);
  for (int y = r.Y; y < r.Y + r.Height; ++y) std::fill_n(Row(y) + r.X, r.Width, index);
}

void IndexImage::CopyFrom(const IndexImage& other, Rect rect) {
  const Rect r = Clipped(rect);
  for (int y = r.Y; y < r.Y + r.Height; ++y)
    std::memcpy(Row(y) + r.X, other.Row(y) + r.X,
                static_cast<size_t>(r.Width) * sizeof(PixelIndex));
}

IndexImage::Rect IndexImage::TextBox(int x, int y, int scale, std::string_view text) {
  const int count = static_cast<int>(text.size());
  // An empty string still gives a box one text row high, which is how a caption line is cleared.
  return {x, y, count * Advance(scale) + ShadowOffset(scale),
          BitmapFont::kHeight * scale + ShadowOffset(scale)};
}

void IndexImage::DrawText(int x, int y, int scale, std::string_view text, PixelIndex index) {
  const int shadow = ShadowOffset(scale);
  DrawGlyphs(x + shadow, y + shadow, scale, text, IndexOf(Chroma::Neutral, 16));
  DrawGlyphs(x, y, scale, text, index);
}

void IndexImage::DrawGlyphs(int x, int y, int scale, std::string_view text, PixelIndex index) {
  for (char c : text) {
    const BitmapFont::Glyph& glyph = BitmapFont::Of(c);
    for (int row = 0; row < BitmapFont::kHeight; ++row)
      for (int column = 0; column < BitmapFont::kWidth; ++column)
        if (glyph[static_cast<size_t>(row)] >> (BitmapFont::kWidth - 1 - column) & 1)
          Fill({x + column * scale, y + row * scale, scale, scale}, index);
    x += Advance(scale);
  }
}

void IndexImage::DrawBall(int x, int y, int radius, Chroma chroma) {
  const int diameter = 2 * radius;
  const Rect r = Clipped({x, y, diameter, diameter});
  const int lightX = radius / 2;
  const int lightY = radius / 2;
  const int squaredRadius = radius * radius;
  for (int py = r.Y; py < r.Y + r.Height; ++py) {
    PixelIndex* row = Row(py);
    const int dy = py - y - radius;
    const int ly = py - y - lightY;
    for (int px = r.X; px < r.X + r.Width; ++px) {
      const int dx = px - x - radius;
      if (dx * dx + dy * dy >= squaredRadius) continue;
      const int lx = px - x - lightX;
      // Brightest at the light spot, darker towards the far edge.
      const int shade = 235 - (lx * lx + ly * ly) * 170 / (4 * squaredRadius);
      // At the light spot the shade is 235; two radii away it has dropped by 170 to 65, and it
      // never falls below 40.
      row[px] = IndexOf(chroma, std::max(shade, 40));
    }
  }
}
