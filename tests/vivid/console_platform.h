#pragma once

#include <functional>
#include <iostream>

#include "core/platform.h"

// The program's services on a console: messages go to the output, sleeps and the clock
// are real, and ending the program exits the process. Every event pump runs `OnPump`,
// the only event a console run has: it decides when the live display stops.
class ConsolePlatform : public Platform {
 public:
  explicit ConsolePlatform(std::ostream& out = std::cout) : out_(out) {}

  std::function<void()> OnPump;

  void ShowMessage(const std::string& text, const std::string& title) override;
  void PumpEvents() override;
  void Sleep(int milliseconds) override;
  Clock::time_point Now() override;
  [[noreturn]] void EndProgram(int status) override;

 private:
  std::ostream& out_;
};
