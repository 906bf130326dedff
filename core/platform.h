#pragma once

#include <chrono>
#include <string>

// What the logic needs of the operating system and the window system, behind one
// interface so tests can run it without waiting or showing anything.
class Platform {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Platform() = default;

  // A modal message box with an OK button only and no icon. An empty title shows the
  // application's title.
  virtual void ShowMessage(const std::string& text, const std::string& title = {}) = 0;
  // Handles every pending user-interface event, then returns.
  virtual void PumpEvents() = 0;
  // Waits the given time, handling the window system's events meanwhile, so the program
  // answers during a wait; whatever an event starts may run before Sleep returns.
  virtual void Sleep(int milliseconds) = 0;
  // Monotonic, so a time limit holds across midnight.
  virtual Clock::time_point Now() = 0;
  // Ends the program at once: no window's closing reaction runs.
  [[noreturn]] virtual void EndProgram(int status) = 0;
};
