/*
 * Filters and counts log entries by prefix, and builds expected sequences in which each call is
 * followed by the driver's "Get_Error()" check.
 */
#include "tests/support/call_log.h"

namespace {
// An empty prefix matches any entry. A text shorter than the prefix never matches.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

Calls EachChecked(const Calls& calls) {
  Calls checked;
  for (const std::string& call : calls) {
    checked.push_back(call);
    checked.push_back("Get_Error()");
  }
  return checked;
}

Calls CallLog::Only(std::initializer_list<std::string> prefixes) const {
  Calls kept;
  for (const std::string& entry : entries_)
    for (const std::string& prefix : prefixes)
      if (StartsWith(entry, prefix)) {
        kept.push_back(entry);
        // Stops at the first matching prefix, so an entry that several prefixes match is kept
        // once, in log order.
        break;
      }
  return kept;
}

int CallLog::Count(const std::string& prefix) const {
  int count = 0;
  for (const std::string& entry : entries_) count += StartsWith(entry, prefix) ? 1 : 0;
  return count;
}
