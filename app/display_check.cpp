#include "app/display_check.h"

#include <sstream>
#include <string_view>

namespace {

// Qt's own options take one dash or two.
bool IsOption(std::string_view argument, std::string_view name) {
  if (argument.starts_with("--")) argument.remove_prefix(1);
  return argument.size() == name.size() + 1 && argument[0] == '-' && argument.substr(1) == name;
}

// The value of the last `name` option, as Qt reads it: the argument after it.
std::optional<std::string> LastOption(const std::vector<std::string>& arguments,
                                      std::string_view name) {
  std::optional<std::string> value;
  for (size_t i = 1; i + 1 < arguments.size(); ++i)
    if (IsOption(arguments[i], name)) value = arguments[++i];
  return value;
}

bool Contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

// The platforms Qt tries, in its order of precedence.
std::string ChosenPlatforms(const std::vector<std::string>& arguments,
                            const EnvironmentLookup& environment) {
  if (const auto platform = LastOption(arguments, "platform")) return *platform;
  if (const auto platform = environment("QT_QPA_PLATFORM"); platform && !platform->empty())
    return *platform;
  // Qt's default here is xcb; in a Wayland session it tries wayland first, but not on
  // GNOME, whose Wayland session Qt leaves to XWayland.
  const auto session = environment("XDG_SESSION_TYPE");
  if (session && *session == "wayland") {
    const bool gnome = Contains(environment("XDG_CURRENT_DESKTOP"), "GNOME") ||
                       Contains(environment("XDG_SESSION_DESKTOP"), "gnome");
    if (!gnome) return "wayland;xcb";
  }
  return "xcb";
}

}  // namespace

bool DisplayOpens(const std::vector<std::string>& arguments, const EnvironmentLookup& environment,
                  const DisplayProbe& probe) {
  std::istringstream platforms(ChosenPlatforms(arguments, environment));
  for (std::string entry; std::getline(platforms, entry, ';');) {
    // A platform's own options follow its name after a colon (vnc:size=800x600).
    const std::string name = entry.substr(0, entry.find(':'));
    if (name == "xcb") {
      const auto display =
          LastOption(arguments, "display").value_or(environment("DISPLAY").value_or(std::string()));
      if (!display.empty() && probe.XServerAnswers(display)) return true;
    } else if (name.starts_with("wayland")) {
      const auto socket = environment("WAYLAND_DISPLAY");
      if (probe.WaylandAnswers(socket && !socket->empty() ? *socket : "wayland-0")) return true;
    } else if (!name.empty()) {
      return true;
    }
  }
  return false;
}
