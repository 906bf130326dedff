#pragma once

#include "app/display_check.h"

// Asks the machine's window systems themselves: an X server through libxcb, as Qt's xcb
// platform connects, and a Wayland compositor by its socket.
class SystemDisplayProbe final : public DisplayProbe {
 public:
  bool XServerAnswers(const std::string& display) const override;
  bool WaylandAnswers(const std::string& socket) const override;
};

// The process's environment, for DisplayOpens.
std::optional<std::string> ProcessEnvironment(const char* name);
