/*
 * Records each platform call in the CallLog and then runs the test's hook. The clock only ever
 * moves forward.
 */
#include "tests/support/fake_platform.h"

void FakePlatform::ShowMessage(const std::string& text, const std::string& title) {
  // The title is added after " | " only when it is non-empty.
  log_.Add(title.empty() ? "Message(" + text + ")" : "Message(" + text + " | " + title + ")");
  if (OnMessage) OnMessage();
}

void FakePlatform::PumpEvents() {
  log_.Add("PumpEvents()");
  if (OnPumpEvents) OnPumpEvents();
}

void FakePlatform::Sleep(int milliseconds) {
  log_.Add("Sleep(" + std::to_string(milliseconds) + ")");
  // A sleep of zero or less is still logged, but the clock does not move.
  if (milliseconds > 0) now_ += std::chrono::milliseconds(milliseconds);
  if (OnSleep) OnSleep();
}

Platform::Clock::time_point FakePlatform::Now() {
  if (RecordClockReads) log_.Add("Now()");
  return now_;
}

void FakePlatform::EndProgram(int status) {
  log_.Add("EndProgram(" + std::to_string(status) + ")");
  // Throws instead of returning, so a test catches ProgramEnded to see the status.
  throw ProgramEnded{status};
}
