/*
 * Builds the status bar's text from ActiveWindowFigures. The caption comes first, followed by " |
 * "-separated figures for a live or snapshot window, and there is a separate count of windows
 * showing motion.
 */
#include "app/status_text.h"

#include <charconv>

namespace {

// One decimal after a point, whatever the locale: the text boxes read numbers that way.
std::string OneDecimal(double value) {
  char digits[32];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  return std::string(digits, end.ptr);
}

std::string LiveFigures(const ActiveWindowFigures& figures) {
  if (figures.Stopped) return " | live display stopped";
  std::string text = " | " + OneDecimal(figures.FramesPerSecond) + " frames/s";
  // A zero pass means none has been timed yet, so that part is left out.
  if (figures.LastPass > std::chrono::steady_clock::duration::zero()) {
    // Rounded to the nearest millisecond: 39.6 ms is shown as "40 ms".
    const auto pass = std::chrono::round<std::chrono::milliseconds>(figures.LastPass);
    text += " | last pass " + std::to_string(pass.count()) + " ms";
  }
  return text;
}

}  // namespace

std::string MotionStatusText(int windows) {
  // A count of zero or less gives an empty text, which leaves the label blank.
  return windows > 0 ? "motion in " + std::to_string(windows) : std::string();
}

std::string StatusText(const ActiveWindowFigures& figures) {
  if (figures.Live) return figures.Caption + LiveFigures(figures);
  return figures.Caption + " | " + std::to_string(figures.Width) + " x " +
         std::to_string(figures.Height) + " | " + (figures.Grey ? "grey" : "colour");
}
