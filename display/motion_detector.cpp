#include "display/motion_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The lines of a cell that are measured: 2 of its 8, every fourth (both of the first field).
constexpr int kSampledRows = 2;
constexpr int kLineStep = 4;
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
// (As shifts: a step rounds down, so a value above settles within a sixteenth of a grey
// level and one below exactly.)
constexpr int kNoiseRise = 2;
constexpr int kNoiseFall = 4;
constexpr int kStillFollow = 3;
constexpr int kCountedFollow = 6;
// The share of cells that must move: 2 % at the least sensitivity, down to a hundredth of
// it at the most.
constexpr double kLeastSensitiveShare = 0.02;
constexpr double kShareRange = 0.01;
constexpr int kFewestCells = 4;
// Frames after the first in which the cells' noise is learnt and nothing is reported.
constexpr int kLearningFrames = 12;

// The sums of each run of 8 bytes over the measured lines of a row of cells starting at
// `band`: `groups` runs, summed down the lines.
void SumGroups(const uint8_t* band, size_t rowBytes, int groups, uint32_t* sums) {
  int group = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto at = [&](int line) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(
        band + static_cast<size_t>(kLineStep * line) * rowBytes + static_cast<size_t>(group) * 8));
  };
  for (; group + 2 <= groups; group += 2) {
    const __m128i pair = _mm_add_epi64(_mm_sad_epu8(at(0), zero), _mm_sad_epu8(at(1), zero));
    sums[group] = static_cast<uint32_t>(_mm_cvtsi128_si32(pair));
    sums[group + 1] = static_cast<uint32_t>(_mm_extract_epi16(pair, 4));
  }
#endif
  for (; group < groups; ++group) {
    uint32_t sum = 0;
    for (int line = 0; line < kSampledRows; ++line) {
      const uint8_t* run =
          band + static_cast<size_t>(kLineStep * line) * rowBytes + static_cast<size_t>(group) * 8;
      for (int i = 0; i < 8; ++i) sum += run[i];
    }
    sums[group] = sum;
  }
}

// One frame's cells, as CountCells walks them.
struct Cells {
  const int16_t* Value;
  int16_t* Previous;
  int16_t* Background;
  int16_t* Noise;
  uint8_t* Counted;
  size_t Count;
};

// Compiled twice: for the baseline and, where the processor has it, for AVX2, sixteen
// cells to a vector.
__attribute__((always_inline)) inline int CountCellsIn(const Cells& c) {
  const int16_t* value = c.Value;
  int16_t* previous = c.Previous;
  int16_t* background = c.Background;
  int16_t* noise = c.Noise;
  uint8_t* counted = c.Counted;
  const size_t cells = c.Count;
  int total = 0;
  for (size_t i = 0; i < cells; ++i) {
    const int16_t v = value[i];
    const auto step = static_cast<int16_t>(std::abs(v - previous[i]));
    const auto threshold =
        static_cast<int16_t>(std::max<int>(kLeastChange, kNoiseFactor * noise[i]));
    const bool count = step > threshold && std::abs(v - background[i]) > threshold;
    counted[i] = count ? 1 : 0;
    total += count ? 1 : 0;
    const auto rise = static_cast<int16_t>(step - noise[i]);
    noise[i] =
        static_cast<int16_t>(noise[i] + (rise > 0 ? rise >> kNoiseRise : rise >> kNoiseFall));
    const auto drift = static_cast<int16_t>(v - background[i]);
    background[i] = static_cast<int16_t>(background[i] +
                                         (count ? drift >> kCountedFollow : drift >> kStillFollow));
    previous[i] = v;
  }
  return total;
}

__attribute__((target("avx2"))) int CountCellsAvx2(const Cells& cells) {
  return CountCellsIn(cells);
}

}  // namespace

MotionDetector::MotionDetector(int width, int height, int bitCount, int sensitivity)
    : columns_(std::max(width, 0) / kCellSize),
      rows_(std::max(height, 0) / kCellSize),
      rowBytes_((static_cast<size_t>(std::max(width, 0)) * (bitCount == 8 ? 1 : 3) + 3) &
                ~size_t{3}),
      bytesPerPixel_(bitCount == 8 ? 1 : 3),
      current_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)),
      previous_(current_.size()),
      background_(current_.size()),
      noise_(current_.size()),
      countedNow_(current_.size()),
      countedBefore_(current_.size()),
      groupSums_(static_cast<size_t>(columns_) * static_cast<size_t>(bytesPerPixel_)) {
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
  if (current_.empty()) return false;
  MeasureCells(bits);
  if (!started_) {
    previous_ = current_;
    background_ = current_;
    std::fill(noise_.begin(), noise_.end(), 0);
    started_ = true;
    learning_ = kLearningFrames;
    return false;
  }
  countedNow_.swap(countedBefore_);
  counted_ = CountCells();
  const bool everywhere = counted_ * 2 > CellCount();
  if (everywhere) {
    TakeAsBackground();
  } else if (counted_ > 0) {
    moving_ = CountMoving();
  }
  if (learning_ > 0) {
    --learning_;
    return false;
  }
  return moving_ >= required_;
}

void MotionDetector::MeasureCells(const uint8_t* bits) {
  const int groups = static_cast<int>(groupSums_.size());
  for (int row = 0; row < rows_; ++row) {
    SumGroups(bits + static_cast<size_t>(row) * kCellSize * rowBytes_, rowBytes_, groups,
              groupSums_.data());
    int16_t* values = current_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    const uint32_t* sums = groupSums_.data();
    // 16 grey pixels, or 16 pixels' 48 bytes, to grey levels times 16.
    if (bytesPerPixel_ == 1) {
      for (int column = 0; column < columns_; ++column)
        values[column] = static_cast<int16_t>(sums[column]);
    } else {
      for (int column = 0; column < columns_; ++column, sums += 3)
        values[column] = static_cast<int16_t>((sums[0] + sums[1] + sums[2]) / 3);
    }
  }
}

// In 16 bits: values up to 4080, thresholds up to three times that.
int MotionDetector::CountCells() {
  const Cells cells{current_.data(), previous_.data(),   background_.data(),
                    noise_.data(),   countedNow_.data(), current_.size()};
  static const bool kHasAvx2 = __builtin_cpu_supports("avx2");
  return kHasAvx2 ? CountCellsAvx2(cells) : CountCellsIn(cells);
}

int MotionDetector::CountMoving() const {
  int moving = 0;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      if (!countedNow_[static_cast<size_t>(row * columns_ + column)]) continue;
      bool before = false;
      for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows_ - 1) && !before; ++r)
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns_ - 1); ++c)
          if (countedBefore_[static_cast<size_t>(r * columns_ + c)]) {
            before = true;
            break;
          }
      moving += before ? 1 : 0;
    }
  return moving;
}

// The frame changed everywhere: it is the background from now on, and none of its cells
// makes a neighbour in the next frame move.
void MotionDetector::TakeAsBackground() {
  std::copy(current_.begin(), current_.end(), background_.begin());
  std::fill(countedNow_.begin(), countedNow_.end(), 0);
}
