#pragma once

#include <string>

#include "core/menu_rules.h"
#include "core/program_state.h"

class SnapshotWindow;

// The numbered snapshot windows: SnapshotCount, the SnapshotWindows list and the rules a
// snapshot window follows when it loads and unloads. Numbers are never reused, and the list
// never shrinks, so #n always names the window that was taken n-th.
class SnapshotBook {
 public:
  SnapshotBook(ProgramState& state, MenuRules& rules) : state_(state), rules_(rules) {}

  // Raises SnapshotCount and grows SnapshotWindows so its last index is the new number n,
  // keeping every earlier entry; returns n.
  int TakeNumber();
  void Keep(int number, SnapshotWindow* window);
  static std::string Caption(int number);

  // A snapshot window's Load and Unload reactions.
  void Loaded();
  void Unloaded(int number, const SnapshotWindow* window);
  // A window that is gone must not be reachable through the list.
  void Forget(int number, const SnapshotWindow* window);

 private:
  ProgramState& state_;
  MenuRules& rules_;
};
