#pragma once

// A snapshot window as the program-wide list names it: the list only tells which window
// holds snapshot #n, so it knows no window class.
class SnapshotWindow {
 public:
  virtual ~SnapshotWindow() = default;
  virtual int Number() const = 0;
};
