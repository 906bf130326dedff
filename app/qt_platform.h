#pragma once

#include "core/platform.h"

// The platform as the running program has it: Qt message boxes and event pump, waits that
// serve events until their deadline, and a monotonic clock.
class QtPlatform final : public Platform {
 public:
  static constexpr const char* kApplicationTitle = "Grabber-Demo";

  void ShowMessage(const std::string& text, const std::string& title) override;
  void PumpEvents() override;
  void Sleep(int milliseconds) override;
  Clock::time_point Now() override;
  [[noreturn]] void EndProgram(int status) override;
};
