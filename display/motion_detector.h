#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Tells whether something moves in a live window's pictures, one frame at a time, on the
// frame just grabbed. Works on the picture buffer's layout (bottom-up rows padded to 4
// bytes, 8-bit grey or 24-bit blue-green-red); its memory is allocated once, at the
// window's picture size, and a frame allocates nothing.
//
// The picture is reduced to a small grey copy: one value per cell of 8 x 8 pixels, the
// average of its first and fifth lines (for a full frame, both of one field: the other
// field's moment would show every moving edge twice; two lines of eight read a quarter of
// the frame, and the noise each cell learns makes up for the fewer pixels). Each cell keeps
// - a background that follows slow changes (light, clouds),
// - its noise: the running average of its change from one frame to the next, so a cell
//   that flickers, or a counter digit that turns every frame, needs a larger change to
//   count.
// A cell counts when it differs from both the background and the previous frame by more
// than its noise allows; it moves when it counts and it, or a cell beside it, counted in
// the previous frame too, so a digit of a clock that turns once (one frame's change, then
// still) never moves. The frame shows motion when at least RequiredCells cells move, but
// not when most cells count: snow, a picture changing everywhere, a light switched on are
// no motion (the background then takes the frame as it is).
class MotionDetector {
 public:
  static constexpr int kCellSize = 8;
  static constexpr int kLeastSensitivity = 1;
  static constexpr int kMostSensitivity = 100;
  static constexpr int kDefaultSensitivity = 50;

  MotionDetector(int width, int height, int bitCount, int sensitivity = kDefaultSensitivity);

  // "Motion sensitivity", 1 to 100 (kept within): how many of the picture's cells must
  // move. 1 asks for 2 % of the cells, 100 for 0.02 %, each step the same factor, about
  // 0.95, between (50: 0.2 %, 13 of the 6480 cells of a 720 x 576 picture); never fewer
  // than 4 cells.
  void SetSensitivity(int sensitivity);
  int Sensitivity() const { return sensitivity_; }
  static int RequiredCells(int cellCount, int sensitivity);

  // Takes the next frame; true when it shows motion. The first frame only starts the
  // background, and the 12 after it only teach the cells their noise.
  bool Detect(const uint8_t* bits);

  int CellCount() const { return static_cast<int>(current_.size()); }
  // Of the last frame: the cells that moved, and those that counted.
  int MovingCells() const { return moving_; }
  int CountedCells() const { return counted_; }

 private:
  void MeasureCells(const uint8_t* bits);
  // Counts the cells and moves each one's noise and background on; `everywhere` is known
  // only once they are counted, so a frame that changed everywhere sets the background
  // afterwards.
  int CountCells();
  int CountMoving() const;
  void TakeAsBackground();

  int columns_;
  int rows_;
  size_t rowBytes_;
  int bytesPerPixel_;
  int sensitivity_ = kDefaultSensitivity;
  int required_ = 0;
  bool started_ = false;
  int learning_ = 0;
  int moving_ = 0;
  int counted_ = 0;
  // Per cell, in grey levels times 16: this frame's value, the previous one, the
  // background and the noise; whether it counted in this frame and in the one before.
  std::vector<int16_t> current_;
  std::vector<int16_t> previous_;
  std::vector<int16_t> background_;
  std::vector<int16_t> noise_;
  std::vector<uint8_t> countedNow_;
  std::vector<uint8_t> countedBefore_;
  // The sums of each run of 8 bytes of one row of cells.
  std::vector<uint32_t> groupSums_;
};
