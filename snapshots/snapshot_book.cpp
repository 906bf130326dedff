/*
 * Keeps the numbered snapshot windows in the program state and reports their loading and unloading
 * to the menu rules.
 */
#include "snapshots/snapshot_book.h"

int SnapshotBook::TakeNumber() {
  const int number = ++state_.SnapshotCount;
  // Example: the third snapshot raises the count to 3 and sizes the list to 4, leaving index 0
  // unused.
  state_.SnapshotWindows.resize(static_cast<size_t>(number) + 1, nullptr);
  return number;
}

void SnapshotBook::Keep(int number, SnapshotWindow* window) {
  state_.SnapshotWindows.at(static_cast<size_t>(number)) = window;
}

std::string SnapshotBook::Caption(int number) {
  return "#" + std::to_string(number);
}

void SnapshotBook::Loaded() {
  rules_.SnapshotWindowOpened();
}

void SnapshotBook::Unloaded(int number, const SnapshotWindow* window) {
  rules_.SnapshotWindowClosed();
  Forget(number, window);
}

void SnapshotBook::Forget(int number, const SnapshotWindow* window) {
  const auto index = static_cast<size_t>(number);
  if (index < state_.SnapshotWindows.size() && state_.SnapshotWindows[index] == window)
    state_.SnapshotWindows[index] = nullptr;
}
