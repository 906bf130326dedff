#pragma once

#include <string>
#include <vector>

// One ordered record of what the code under test asked of the driver and the platform,
// so a test can state the exact sequence it expects:
//   EXPECT_EQ(log.Entries(), (Calls{"Set_Channel(1, 3)", "Sleep(200)", ...}));
using Calls = std::vector<std::string>;

// `calls`, each followed by the driver error check's "Get_Error()".
Calls EachChecked(const Calls& calls);

class CallLog {
 public:
  void Add(std::string entry) { entries_.push_back(std::move(entry)); }
  const Calls& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  // The entries that start with one of the given prefixes, in order.
  Calls Only(std::initializer_list<std::string> prefixes) const;
  // How many entries start with `prefix`.
  int Count(const std::string& prefix) const;

 private:
  Calls entries_;
};
