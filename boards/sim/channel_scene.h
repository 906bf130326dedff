#pragma once

#include <cstdint>
#include <vector>

#include "boards/common/field_source.h"
#include "boards/sim/index_image.h"

// The moving picture of one input with signal: the board and channel in large letters,
// a bouncing ball, a scrolling band of colours, a frame counter and a clock. The still
// parts are drawn once into a background; each frame restores only the places the moving
// parts covered and draws them anew, so a frame costs little and allocates nothing.
// As a camera does, an interlaced frame takes its second field (the odd lines) one field
// time after its first, so what moves shows the two moments woven.
class ChannelScene final : public FieldSource {
 public:
  // What of the scene moves: all of it; only the ball, crossing a still scene; neither
  // ball nor band (the counter and clock go on).
  enum class Motion { Everything, Ball, Still };

  ChannelScene(int board, int channel);

  // Draws the whole frame at the moment `micros` after the boards started, with `clock`
  // as the time of day to show: a progressive picture. A change of the line count
  // (colour system) redraws the background.
  void Render(int lines, int64_t micros, int64_t frameNumber, const char* clock,
              Motion motion = Motion::Everything);
  // Draws the even lines at `micros` and the odd lines `fieldMicros` later.
  void RenderInterlaced(int lines, int64_t micros, int64_t fieldMicros, int64_t frameNumber,
                        const char* clock, Motion motion = Motion::Everything);

  int Lines() const override { return first_.Frame.Height(); }
  const PixelIndex* Line(int y) const override { return MomentOf(y).Frame.Row(y); }
  uint64_t Serial() const override { return serial_; }
  Span Changed(int y) const override;

 private:
  // The scene drawn at one moment, with the columns of each line it changed.
  struct Moment {
    IndexImage Frame;
    IndexImage::Rect LastBall;
    std::vector<Span> Changed;
  };

  void Begin(int lines, bool interlaced);
  void DrawBackground(int lines);
  IndexImage::Rect BallPlace(int64_t micros) const;
  void Draw(Moment& moment, int64_t micros, int64_t frameNumber, const char* clock, bool band,
            bool ball);
  const Moment& MomentOf(int y) const { return interlaced_ && y % 2 == 1 ? second_ : first_; }

  int board_;
  int channel_;
  int64_t phaseMicros_;
  IndexImage background_;
  Moment first_;
  Moment second_;
  IndexImage ball_;
  std::vector<Span> ballSpans_;
  uint64_t serial_ = 0;
  bool interlaced_ = false;
  // Every line counts as changed: the background was redrawn, or the odd lines changed
  // moment.
  bool allChanged_ = true;
};
