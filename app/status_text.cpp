#include "app/status_text.h"

#include <cstdio>

std::string StatusText(const ActiveWindowFigures& figures) {
  char buffer[96];
  if (figures.Live) {
    const auto pass = std::chrono::round<std::chrono::milliseconds>(figures.LastPass);
    if (figures.LastPass > std::chrono::steady_clock::duration::zero())
      std::snprintf(buffer, sizeof buffer, " | %.1f frames/s | last pass %lld ms",
                    figures.FramesPerSecond, static_cast<long long>(pass.count()));
    else
      std::snprintf(buffer, sizeof buffer, " | %.1f frames/s", figures.FramesPerSecond);
  } else {
    std::snprintf(buffer, sizeof buffer, " | %d x %d | %s", figures.Width, figures.Height,
                  figures.Grey ? "grey" : "colour");
  }
  return figures.Caption + buffer;
}
