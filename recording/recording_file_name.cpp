/*
 * Makes the names recordings are written under and reads them back: RecordingFileName writes
 * "GrabberG-ChannelC-YYYY-MM-DDTHH-MM-SS.mkv" from local time, NumberedFileName adds "-N" before
 * the extension, and ParseRecordingFileName accepts exactly those shapes, with a number of 2 or
 * more, and returns their fields.
 */
#include "recording/recording_file_name.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <string_view>

std::string RecordingFileName(int grabber, int channel,
                              std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  // Hyphens rather than colons separate hour, minute and second.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  return "Grabber" + std::to_string(grabber) + "-Channel" + std::to_string(channel) + "-" + stamp +
         ".mkv";
}

std::string NumberedFileName(const std::string& path, int number) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // A dot counts only within the last path element, e.g. ("/rec.d/a", 2) gives "/rec.d/a-2" and
  // ("/rec/a.mkv", 2) gives "/rec/a-2.mkv".
  if (dot == std::string::npos || dot <= name) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

std::string RecordingTitle(int grabber, int channel) {
  return "Grabber " + std::to_string(grabber) + ", channel " + std::to_string(channel);
}

namespace {

// A positive number as std::to_string writes it: digits without a leading zero.
bool TakeNumber(std::string_view& text, int& out) {
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  // Nine digits always fit an int; a leading '0' fails, so "0" and "07" are refused, as
  // std::to_string never writes them.
  if (digits == 0 || digits > 9 || text[0] == '0') return false;
  std::from_chars(text.data(), text.data() + digits, out);
  text.remove_prefix(digits);
  return true;
}

bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// "YYYY-MM-DDTHH-MM-SS" with every field in its range.
bool TakeTime(std::string_view& text, std::string& out) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd-dd-dd";
  if (text.size() < kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  const auto field = [&text](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const int month = field(5), day = field(8), hour = field(11), minute = field(14),
            second = field(17);
  // Each field is checked on its own, not as a calendar date, so a day of 31 passes in any month
  // and a second of 60 is let through.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return false;
  out = std::string(text.substr(0, kShape.size()));
  text.remove_prefix(kShape.size());
  return true;
}

}  // namespace

std::optional<RecordingFileNameParts> ParseRecordingFileName(const std::string& name) {
  std::string_view text = name;
  RecordingFileNameParts parts;
  if (!TakeWord(text, "Grabber") || !TakeNumber(text, parts.Grabber) ||
      !TakeWord(text, "-Channel") || !TakeNumber(text, parts.Channel) || !TakeWord(text, "-") ||
      !TakeTime(text, parts.Time))
    return std::nullopt;
  // A "-" here must start the number suffix, and a number below 2 is refused.
  if (TakeWord(text, "-") && (!TakeNumber(text, parts.Number) || parts.Number < 2))
    return std::nullopt;
  // Nothing but ".mkv" may follow.
  if (text != ".mkv") return std::nullopt;
  return parts;
}
