#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What tells whether a window system answers, asked before Qt opens one: Qt ends the
// program with an abort when its platform cannot open its display.
class DisplayProbe {
 public:
  virtual ~DisplayProbe() = default;
  // Whether the X server named `display` (as DISPLAY names it) takes a connection.
  virtual bool XServerAnswers(const std::string& display) const = 0;
  // Whether a Wayland compositor listens at `socket`: a name in XDG_RUNTIME_DIR, or a path.
  virtual bool WaylandAnswers(const std::string& socket) const = 0;
};

// An environment variable's value, if it is set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

inline constexpr const char* kNoDisplayMessage =
    "grabber-demo: cannot open a display: set DISPLAY or WAYLAND_DISPLAY, or run with "
    "-platform offscreen (or vnc to watch it over VNC)";

// Whether the platform Qt will choose for these arguments (the program's name first) and
// this environment can open its display: the platform is -platform's, else
// QT_QPA_PLATFORM's, else xcb (wayland, then xcb, in a Wayland session), each a list tried
// in turn as Qt tries it. xcb needs an X server that answers at -display or DISPLAY, wayland a
// compositor at WAYLAND_DISPLAY; the other platforms (offscreen, vnc, ...) need none.
bool DisplayOpens(const std::vector<std::string>& arguments, const EnvironmentLookup& environment,
                  const DisplayProbe& probe);
