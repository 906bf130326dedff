#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Which of the pixel formats a device offers it captures in for a picture.
namespace format_choice {

// The slowest rate at which a frame size counts as reached: 15 frames a second.
constexpr int64_t kSlowestPeriodMicros = 1'000'000 / 15;

// Microseconds per frame at the fastest rate a format reaches at the frame size the
// picture takes; nothing when the device does not say.
using FastestPeriod = std::function<std::optional<int64_t>(uint32_t pixelFormat)>;

// The format for a grey or colour picture: the one the library converts cheapest among
// those `offered` that reach the frame size at 15 frames a second or more (or do not say
// their rate), then MJPEG, which costs a decode; MJPEG also where it is the only format
// offered; the cheapest converted format where none reaches the rate. 0 when the device
// offers nothing the library takes.
uint32_t Choose(const std::vector<uint32_t>& offered, bool grey, const FastestPeriod& fastest);

}  // namespace format_choice
