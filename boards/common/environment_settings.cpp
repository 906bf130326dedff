/*
 * Helpers for setting text: Trimmed strips spaces and tabs from both ends, and WholeNumber accepts
 * only text that is entirely one decimal int within [low, high].
 */
#include "boards/common/environment_settings.h"

#include <charconv>

namespace environment_settings {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts no leading blank or '+', so " 5", "+5" and "5x" all answer nothing.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
    return std::nullopt;
  return value;
}

}  // namespace environment_settings
