/*
 * Carries out the program's services on a console: messages are written to the given stream,
 * sleeps and the clock are real, and ending prints the status and exits.
 */
#include "tests/vivid/console_platform.h"

#include <cstdlib>
#include <thread>

void ConsolePlatform::ShowMessage(const std::string& text, const std::string& title) {
  // An empty title is shown with the program's default caption.
  out_ << "message [" << (title.empty() ? "Grabber-Demo" : title) << "]: " << text << std::endl;
}

void ConsolePlatform::PumpEvents() {
  if (OnPump) OnPump();
}

void ConsolePlatform::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Platform::Clock::time_point ConsolePlatform::Now() {
  return Clock::now();
}

void ConsolePlatform::EndProgram(int status) {
  out_ << "the program ends with status " << status << std::endl;
  std::exit(status);
}
