#pragma once

#include <functional>
#include <string>

#include "core/platform.h"
#include "tests/support/call_log.h"

// Thrown by FakePlatform::EndProgram so a test can see the program end.
struct ProgramEnded {
  int Status;
};

// A platform that waits for nothing and shows nothing. Messages, sleeps and event pumps
// go into the shared CallLog ("Message(can't find grabber)", "Sleep(200)",
// "PumpEvents()"); the clock is simulated and advanced only by Sleep and AdvanceClock.
class FakePlatform : public Platform {
 public:
  explicit FakePlatform(CallLog& log) : log_(log) {}

  void ShowMessage(const std::string& text, const std::string& title) override;
  void PumpEvents() override;
  void Sleep(int milliseconds) override;
  Clock::time_point Now() override;
  [[noreturn]] void EndProgram(int status) override;

  void AdvanceClock(std::chrono::milliseconds step) { now_ += step; }
  // Runs inside PumpEvents, standing in for the events the window system would handle.
  std::function<void()> OnPumpEvents;
  // Runs inside Sleep after it is recorded, standing in for the events served while the
  // program waits.
  std::function<void()> OnSleep;
  // Runs inside ShowMessage after it is recorded, as if events were handled while the
  // message box is open.
  std::function<void()> OnMessage;
  // Whether Now() calls are recorded as "Now()".
  bool RecordClockReads = true;

 private:
  CallLog& log_;
  Clock::time_point now_{};
};
