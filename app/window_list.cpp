#include "app/window_list.h"

namespace {
// An ampersand in a caption is shown, not taken as an access key.
std::string Shown(const std::string& caption) {
  std::string shown;
  shown.reserve(caption.size());
  for (const char c : caption) {
    if (c == '&') shown += '&';
    shown += c;
  }
  return shown;
}
}  // namespace

std::vector<WindowList::Entry> WindowList::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(captions_.size());
  for (size_t i = 0; i < captions_.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    const std::string prefix = i < 9 ? "&" + number : number;
    entries.push_back({prefix + " " + Shown(captions_[i]), static_cast<int>(i) == active_});
  }
  return entries;
}
