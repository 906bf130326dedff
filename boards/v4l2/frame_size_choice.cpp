#include "boards/v4l2/frame_size_choice.h"

#include <cstdint>
#include <optional>

namespace frame_size_choice {

namespace {

int64_t Area(const FrameSize& size) {
  return int64_t{size.Width} * size.Height;
}

bool Covers(const FrameSize& size, const FrameSize& asked) {
  return size.Width >= asked.Width && size.Height >= asked.Height;
}

// The values of one side of a range: `smallest` onwards by `step` up to `largest`. A
// driver answering a step of 0 lists a single value.
struct Steps {
  int64_t Smallest;
  int64_t Largest;
  int64_t Step;

  int Last() const {
    return static_cast<int>(Step > 0 ? Smallest + (Largest - Smallest) / Step * Step : Smallest);
  }
  // The first value at least `wanted`, which the caller knows is at most Last().
  int AtLeast(int64_t wanted) const {
    if (wanted <= Smallest || Step <= 0) return static_cast<int>(Smallest);
    return static_cast<int>(Smallest + (wanted - Smallest + Step - 1) / Step * Step);
  }
};

}  // namespace

FrameSize Choose(const FrameSizes& offered, FrameSize asked) {
  std::optional<FrameSize> covering;
  std::optional<FrameSize> largest;
  const auto consider = [&](const FrameSize& size) {
    if (Covers(size, asked) && (!covering || Area(size) < Area(*covering))) covering = size;
    if (!largest || Area(size) > Area(*largest)) largest = size;
  };
  for (const FrameSize& size : offered.Discrete) consider(size);
  if (const auto& range = offered.Range; range && range->Smallest.Width <= range->Largest.Width &&
                                         range->Smallest.Height <= range->Largest.Height) {
    const Steps widths{range->Smallest.Width, range->Largest.Width, range->WidthStep};
    const Steps heights{range->Smallest.Height, range->Largest.Height, range->HeightStep};
    // Widths and heights step independently: the smallest covering width with the
    // smallest covering height is the range's smallest covering area, and its last
    // width with its last height its largest.
    const FrameSize last{widths.Last(), heights.Last()};
    if (Covers(last, asked)) consider({widths.AtLeast(asked.Width), heights.AtLeast(asked.Height)});
    consider(last);
  }
  if (covering) return *covering;
  return largest ? *largest : asked;
}

}  // namespace frame_size_choice
