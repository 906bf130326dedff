/*
 * Picks a pixel format by filtering the converted sources from pixel_rows, in the order pixel_rows
 * lists them, down to those the device offers, then trying them against the rate limit.
 */
#include "boards/v4l2/format_choice.h"

#include <linux/videodev2.h>

#include <algorithm>

#include "boards/v4l2/pixel_rows.h"

namespace format_choice {

uint32_t Choose(const std::vector<uint32_t>& offered, bool grey, const FastestPeriod& fastest) {
  const auto isOffered = [&](uint32_t format) {
    return std::find(offered.begin(), offered.end(), format) != offered.end();
  };
  const auto reaches = [&](uint32_t format) {
    const auto period = fastest(format);
    // An unknown period counts as reaching the rate. The limit is 66666 µs, so 66666 passes and
    // 66667 fails.
    return !period || *period <= kSlowestPeriodMicros;
  };
  std::vector<uint32_t> converted;
  const auto add = [&](const auto& sources) {
    for (uint32_t format : sources)
      if (isOffered(format)) converted.push_back(format);
  };
  if (grey)
    add(pixel_rows::GreySources());
  else
    add(pixel_rows::ColourSources());

  for (uint32_t format : converted)
    if (reaches(format)) return format;
  // MJPEG is taken when no converted format is offered, whatever its rate, or when it reaches the
  // rate and no converted format did.
  if (isOffered(V4L2_PIX_FMT_MJPEG) && (converted.empty() || reaches(V4L2_PIX_FMT_MJPEG)))
    return V4L2_PIX_FMT_MJPEG;
  // No format reaches the rate, so the first converted one is used despite its rate.
  return converted.empty() ? 0 : converted.front();
}

}  // namespace format_choice
