#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// Reading a driver library's settings from the environment when it loads: the pieces of a
// value, and the report of a value the library cannot use.
namespace environment_settings {

// `text` without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text);

// A whole number from `low` to `high`, nothing else in `text`.
std::optional<int> WholeNumber(std::string_view text, int low, int high);

// Calls `each` with every part of `text` between `separator`s, trimmed; stops and answers
// false as soon as `each` does.
template <typename Each>
bool ForEachPart(std::string_view text, char separator, Each each) {
  while (true) {
    const auto end = text.find(separator);
    if (!each(Trimmed(text.substr(0, end)))) return false;
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

// Reads settings through `lookup` (getenv, or a table in tests). A setting that is not
// set keeps its default; one that `parse` refuses is reported on `errors`, naming the
// library, and keeps its default too.
class SettingsReader {
 public:
  SettingsReader(const char* (*lookup)(const char* name), std::ostream& errors, std::string library)
      : lookup_(lookup), errors_(errors), library_(std::move(library)) {}

  template <typename Parse, typename Value>
  void Read(const char* name, Parse parse, Value& value, const char* expected) const {
    const char* text = lookup_(name);
    if (!text) return;
    if (auto parsed = parse(text)) {
      value = std::move(*parsed);
      return;
    }
    errors_ << library_ << ": " << name << "=\"" << text << "\" is malformed (expected " << expected
            << "); using the default.\n";
  }

 private:
  const char* (*lookup_)(const char* name);
  std::ostream& errors_;
  const std::string library_;
};

}  // namespace environment_settings
