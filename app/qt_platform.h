#pragma once

#include <QMessageBox>
#include <QPointer>
#include <memory>
#include <vector>

#include "core/platform.h"

class QEventLoop;
class QTimer;

// The platform as the running program has it: Qt message boxes that leave the caller
// going, an event pump, waits that serve events until their deadline, and a monotonic
// clock. Ending the program waits until the messages still open have been read.
class QtPlatform final : public Platform {
 public:
  static constexpr const char* kApplicationTitle = "Grabber-Demo";

  void ShowMessage(const std::string& text, const std::string& title) override;
  void PumpEvents() override;
  void Sleep(int milliseconds) override;
  Clock::time_point Now() override;
  [[noreturn]] void EndProgram(int status) override;

  QtPlatform();
  ~QtPlatform() override;

  // Whether a message shown is still open.
  bool MessageOpen() const;
  // Serves events until every message still open has been closed.
  void WaitForMessages();

 private:
  // One event loop and its deadline for each wait under way: a wait can serve an event
  // that starts another (a nested live display), and each ends at its own deadline. They
  // are made once and kept, so a wait costs no allocation of its own.
  struct Wait;
  std::vector<std::unique_ptr<Wait>> waits_;
  size_t waiting_ = 0;
  std::vector<QPointer<QMessageBox>> messages_;
};
