#include "display/motion_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Even lines of a cell: 4 of its 8.
constexpr int kSampledRows = MotionDetector::kCellSize / 2;
// Cell values and thresholds are grey levels times this.
constexpr int32_t kScale = 16;
// A cell's change below this many grey levels is a board's noise, however still the
// picture has been.
constexpr int32_t kLeastChange = 6 * kScale;
// How many times its usual change from frame to frame a cell must change to count.
constexpr int32_t kNoiseFactor = 3;
// Per frame, the noise rises a quarter of the way to a larger change (snow is learnt within
// a few frames) and falls a sixteenth of the way to a smaller one (a digit that turns every
// few frames stays learnt); the background moves an eighth of the way to a still cell, a
// sixty-fourth to one that counted, so something that stops becomes background within
// seconds.
constexpr int32_t kNoiseRise = 4;
constexpr int32_t kNoiseFall = 16;
constexpr int32_t kStillFollow = 8;
constexpr int32_t kCountedFollow = 64;
// The share of cells that must move: 2 % at the least sensitivity, down to a hundredth of
// it at the most.
constexpr double kLeastSensitiveShare = 0.02;
constexpr double kShareRange = 0.01;
constexpr int kFewestCells = 4;
// Frames after the first in which the cells' noise is learnt and nothing is reported.
constexpr int kLearningFrames = 12;

// The sum of each run of 8 bytes in `bytes`, added to `sums`, for `groups` runs.
void AddGroupSums(const uint8_t* bytes, int groups, uint32_t* sums) {
  int group = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; group + 2 <= groups; group += 2) {
    const __m128i sixteen = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(bytes + static_cast<ptrdiff_t>(group) * 8));
    const __m128i pair = _mm_sad_epu8(sixteen, zero);
    sums[group] += static_cast<uint32_t>(_mm_cvtsi128_si32(pair));
    sums[group + 1] += static_cast<uint32_t>(_mm_extract_epi16(pair, 4));
  }
#endif
  for (; group < groups; ++group) {
    const uint8_t* run = bytes + static_cast<ptrdiff_t>(group) * 8;
    uint32_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += run[i];
    sums[group] += sum;
  }
}

}  // namespace

MotionDetector::MotionDetector(int width, int height, int bitCount, int sensitivity)
    : columns_(std::max(width, 0) / kCellSize),
      rows_(std::max(height, 0) / kCellSize),
      rowBytes_((static_cast<size_t>(std::max(width, 0)) * (bitCount == 8 ? 1 : 3) + 3) &
                ~size_t{3}),
      bytesPerPixel_(bitCount == 8 ? 1 : 3),
      current_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)),
      groupSums_(static_cast<size_t>(columns_) * static_cast<size_t>(bytesPerPixel_)),
      cells_(current_.size()) {
  SetSensitivity(sensitivity);
}

int MotionDetector::RequiredCells(int cellCount, int sensitivity) {
  const int s = std::clamp(sensitivity, kLeastSensitivity, kMostSensitivity);
  const double share =
      kLeastSensitiveShare * std::pow(kShareRange, static_cast<double>(s - kLeastSensitivity) /
                                                       (kMostSensitivity - kLeastSensitivity));
  return std::max(kFewestCells, static_cast<int>(std::lround(share * cellCount)));
}

void MotionDetector::SetSensitivity(int sensitivity) {
  sensitivity_ = std::clamp(sensitivity, kLeastSensitivity, kMostSensitivity);
  required_ = RequiredCells(CellCount(), sensitivity_);
}

bool MotionDetector::Detect(const uint8_t* bits) {
  moving_ = 0;
  counted_ = 0;
  if (cells_.empty()) return false;
  MeasureCells(bits);
  if (!started_) {
    for (size_t i = 0; i < cells_.size(); ++i)
      cells_[i] = {current_[i], current_[i], 0, false, false};
    started_ = true;
    learning_ = kLearningFrames;
    return false;
  }
  counted_ = CountCells();
  const bool everywhere = counted_ * 2 > CellCount();
  if (!everywhere) moving_ = CountMoving();
  FollowBackground(everywhere);
  if (learning_ > 0) {
    --learning_;
    return false;
  }
  return moving_ >= required_;
}

void MotionDetector::MeasureCells(const uint8_t* bits) {
  const int groups = static_cast<int>(groupSums_.size());
  // Sums of 32 grey pixels, or of 32 pixels' 96 bytes, to grey levels times 16.
  const uint32_t divisor = 2u * static_cast<uint32_t>(bytesPerPixel_);
  for (int row = 0; row < rows_; ++row) {
    std::fill(groupSums_.begin(), groupSums_.end(), 0u);
    const uint8_t* band = bits + static_cast<size_t>(row) * kCellSize * rowBytes_;
    for (int line = 0; line < kSampledRows; ++line)
      AddGroupSums(band + static_cast<size_t>(2 * line) * rowBytes_, groups, groupSums_.data());
    int32_t* values = current_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    const uint32_t* sums = groupSums_.data();
    for (int column = 0; column < columns_; ++column) {
      uint32_t sum = 0;
      for (int part = 0; part < bytesPerPixel_; ++part) sum += *sums++;
      values[column] = static_cast<int32_t>(sum / divisor);
    }
  }
}

int MotionDetector::CountCells() {
  int counted = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    Cell& cell = cells_[i];
    const int32_t value = current_[i];
    const int32_t step = std::abs(value - cell.Previous);
    const int32_t threshold = std::max(kLeastChange, kNoiseFactor * cell.Noise);
    cell.CountedBefore = cell.Counted;
    cell.Counted = step > threshold && std::abs(value - cell.Background) > threshold;
    counted += cell.Counted ? 1 : 0;
    cell.Noise += (step - cell.Noise) / (step > cell.Noise ? kNoiseRise : kNoiseFall);
  }
  return counted;
}

int MotionDetector::CountMoving() const {
  int moving = 0;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      if (!cells_[static_cast<size_t>(row * columns_ + column)].Counted) continue;
      bool before = false;
      for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows_ - 1) && !before; ++r)
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns_ - 1); ++c)
          if (cells_[static_cast<size_t>(r * columns_ + c)].CountedBefore) {
            before = true;
            break;
          }
      moving += before ? 1 : 0;
    }
  return moving;
}

void MotionDetector::FollowBackground(bool everywhere) {
  for (size_t i = 0; i < cells_.size(); ++i) {
    Cell& cell = cells_[i];
    const int32_t value = current_[i];
    if (everywhere) {
      cell.Background = value;
      cell.Counted = false;
    } else {
      cell.Background += (value - cell.Background) / (cell.Counted ? kCountedFollow : kStillFollow);
    }
    cell.Previous = value;
  }
}
