/*
 * Draws one channel's test scene into pixel-index frames and tells the reader which columns of
 * each line changed since the last frame. The constructor shades the ball once and records the
 * disc's run on each row. DrawBackground paints the still sky, ground and titles and resets both
 * moments to it. Begin decides each frame whether everything counts as changed. Draw then erases
 * the last ball and redraws the band, ball and caption, marking only those regions. Render or
 * RenderInterlaced must run before Line and Changed are read.
 */
#include "boards/sim/channel_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = FieldSource::kSourceWidth;
constexpr int kTitleScale = 10;
constexpr int kCaptionScale = 4;
constexpr int kBallRadius = 40;
constexpr int kBandHeight = 40;
constexpr int kStripeWidth = 60;
constexpr int kMargin = 36;

int BandTop(int lines) {
  return lines - 2 * kBandHeight - 30;
}
int CaptionTop(int lines) {
  return lines - kBandHeight - 10;
}
int BallAreaTop(int lines) {
  return lines * 2 / 5;
}

// Goes to and fro between 0 and `range`.
int Bounce(int64_t travelled, int range) {
  // Example: with range 100, travelled 50 gives 50 on the way out, and travelled 150 gives 200 -
  // 150 = 50 on the way back.
  const int64_t p = travelled % (2 * static_cast<int64_t>(range));
  return static_cast<int>(p < range ? p : 2 * range - p);
}

}  // namespace

// The phase offsets each board and channel in time, so their balls sit at different places at the
// same moment; board 1 channel 2 is 11 × 777 ms ahead.
ChannelScene::ChannelScene(int board, int channel)
    : board_(board), channel_(channel), phaseMicros_((board * 9 + channel) * int64_t{777'000}) {
  // The ball is shaded once; each frame copies the disc's run of pixels on every row.
  const int diameter = 2 * kBallRadius;
  ball_.Resize(diameter, diameter);
  ball_.DrawBall(0, 0, kBallRadius, static_cast<Chroma>(1 + (board + channel) % 6));
  auto inside = [](int x, int y) {
    return (x - kBallRadius) * (x - kBallRadius) + (y - kBallRadius) * (y - kBallRadius) <
           kBallRadius * kBallRadius;
  };
  for (int y = 0; y < diameter; ++y) {
    Span span;
    for (int x = 0; x < diameter; ++x)
      if (inside(x, y)) span = span.Empty() ? Span{x, x + 1} : Span{span.Begin, x + 1};
    ballSpans_.push_back(span);
  }
}

void ChannelScene::DrawBackground(int lines) {
  background_.Resize(kWidth, lines);
  const Chroma sky = SceneHue(board_ * 3 + channel_);
  const Chroma ground = SceneHue(board_ * 3 + channel_ + 4);
  const int horizon = BandTop(lines);
  for (int y = 0; y < horizon; ++y)
    background_.Fill({0, y, kWidth, 1}, IndexOf(sky, 70 + 110 * y / horizon));
  for (int y = horizon; y < lines; y += kStripeWidth / 2)
    for (int x = 0; x < kWidth; x += kStripeWidth / 2) {
      // The ground is a checkerboard of half-stripe squares, counted from the horizon so that the
      // first square is light.
      const bool light = ((x + y - horizon) / (kStripeWidth / 2)) % 2 == 0;
      background_.Fill({x, y, kStripeWidth / 2, kStripeWidth / 2},
                       IndexOf(ground, light ? 120 : 80));
    }

  char text[16];
  std::snprintf(text, sizeof text, "BOARD %d", board_);
  background_.DrawText(kMargin, 24, kTitleScale, text, IndexOf(Chroma::Neutral, 235));
  std::snprintf(text, sizeof text, "CHANNEL %d", channel_);
  background_.DrawText(kMargin, 24 + 9 * kTitleScale, kTitleScale, text,
                       IndexOf(Chroma::Neutral, 235));
  for (Moment* moment : {&first_, &second_}) {
    moment->Frame.Resize(kWidth, lines);
    moment->Frame.CopyFrom(background_, {0, 0, kWidth, lines});
    moment->Changed.assign(static_cast<size_t>(lines), Span{0, kWidth});
    moment->LastBall = {};
  }
}

namespace {

void MarkChanged(std::vector<FieldSource::Span>& changed, IndexImage::Rect rect) {
  // Clips the rectangle to the scene's lines and width, then widens each line's span to cover it.
  const int top = std::max(rect.Y, 0);
  const int bottom = std::min(rect.Y + rect.Height, static_cast<int>(changed.size()));
  const int left = std::max(rect.X, 0);
  const int right = std::min(rect.X + rect.Width, kWidth);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) {
    FieldSource::Span& span = changed[static_cast<size_t>(y)];
    span = span.Empty() ? FieldSource::Span{left, right}
                        : FieldSource::Span{std::min(span.Begin, left), std::max(span.End, right)};
  }
}

}  // namespace

IndexImage::Rect ChannelScene::BallPlace(int64_t micros) const {
  const int lines = background_.Height();
  const int top = BallAreaTop(lines);
  // The ball stays between its area's top and the band. When there is no room left, the range
  // falls back to 1 so that Bounce's modulus is not zero.
  const int height = BandTop(lines) - top - 2 * kBallRadius;
  const int64_t t = micros + phaseMicros_;
  // About 180 and 110 pixels a second: smooth at the frame rate.
  return {Bounce(t * 180 / 1'000'000, kWidth - 2 * kBallRadius),
          top + Bounce(t * 110 / 1'000'000, height > 0 ? height : 1), 2 * kBallRadius,
          2 * kBallRadius};
}

ChannelScene::Span ChannelScene::Changed(int y) const {
  // After a redraw or a switch of mode, readers must take whole lines rather than the per-moment
  // spans.
  if (allChanged_) return {0, kWidth};
  return MomentOf(y).Changed[static_cast<size_t>(y)];
}

void ChannelScene::Begin(int lines, bool interlaced) {
  ++serial_;
  // Switching between progressive and interlaced changes which moment the odd lines come from, so
  // every line counts as changed.
  allChanged_ = interlaced != interlaced_;
  interlaced_ = interlaced;
  if (lines != background_.Height()) {
    DrawBackground(lines);
    allChanged_ = true;
  }
}

void ChannelScene::Render(int lines, int64_t micros, int64_t frameNumber, const char* clock,
                          Motion motion) {
  Begin(lines, false);
  Draw(first_, micros, frameNumber, clock, motion == Motion::Everything, motion != Motion::Still);
}

void ChannelScene::RenderInterlaced(int lines, int64_t micros, int64_t fieldMicros,
                                    int64_t frameNumber, const char* clock, Motion motion) {
  Begin(lines, true);
  const bool band = motion == Motion::Everything;
  const bool ball = motion != Motion::Still;
  Draw(first_, micros, frameNumber, clock, band, ball);
  Draw(second_, micros + fieldMicros, frameNumber, clock, band, ball);
}

void ChannelScene::Draw(Moment& moment, int64_t micros, int64_t frameNumber, const char* clock,
                        bool band, bool ball) {
  const int lines = background_.Height();
  IndexImage& frame = moment.Frame;
  std::vector<Span>& changed = moment.Changed;
  // The spans are rebuilt from empty on each draw, and only what this draw touches is marked.
  std::fill(changed.begin(), changed.end(), Span{});

  // The previous ball is erased by restoring the background under it before anything new is drawn.
  frame.CopyFrom(background_, moment.LastBall);
  MarkChanged(changed, moment.LastBall);
  const int bandTop = BandTop(lines);
  if (band) {
    // The band scrolls 120 pixels a second and wraps after six stripes, the length of its colour
    // cycle.
    const int offset = static_cast<int>(micros * 120 / 1'000'000 % (6 * kStripeWidth));
    PixelIndex* band = frame.Row(bandTop);
    for (int x = 0; x < kWidth; ++x)
      band[x] = IndexOf(static_cast<Chroma>(1 + (x + offset) / kStripeWidth % 6), 150);
    // The band's first row is copied down to fill its other rows.
    for (int y = bandTop + 1; y < bandTop + kBandHeight; ++y)
      std::memcpy(frame.Row(y), band, kWidth * sizeof(PixelIndex));
  } else {
    frame.CopyFrom(background_, {0, bandTop, kWidth, kBandHeight});
  }
  MarkChanged(changed, {0, bandTop, kWidth, kBandHeight});

  if (ball) {
    moment.LastBall = BallPlace(micros);
    frame.DrawSprite(ball_, ballSpans_, moment.LastBall.X, moment.LastBall.Y);
    MarkChanged(changed, moment.LastBall);
  } else {
    moment.LastBall = {};
  }

  char counter[24];
  std::snprintf(counter, sizeof counter, "FRAME %06lld",
                static_cast<long long>(frameNumber % 1'000'000));
  const int captionTop = CaptionTop(lines);
  const IndexImage::Rect caption = IndexImage::TextBox(0, captionTop, kCaptionScale, "");
  // The caption line is reset to the background at the height of one text row, because the counter
  // and clock text change every frame.
  frame.CopyFrom(background_, {0, captionTop, kWidth, caption.Height});
  MarkChanged(changed, {0, captionTop, kWidth, caption.Height});
  frame.DrawText(kMargin / 2, captionTop, kCaptionScale, counter, IndexOf(Chroma::Neutral, 235));
  const IndexImage::Rect clockBox = IndexImage::TextBox(0, 0, kCaptionScale, clock);
  // The clock is right-aligned: its box width puts its end half a margin from the right edge.
  frame.DrawText(kWidth - kMargin / 2 - clockBox.Width, captionTop, kCaptionScale, clock,
                 IndexOf(Chroma::Neutral, 235));
}
