/*
 * Answers DisplayProbe by really connecting: through libxcb to an X display name, and with a UNIX
 * stream socket to a Wayland socket. Each connection is closed right after the attempt.
 * ProcessEnvironment reads one variable and keeps an unset variable apart from an empty one.
 */
#include "app/system_display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

bool SystemDisplayProbe::XServerAnswers(const std::string& display) const {
  // The whole handshake, authorisation included: a server that refuses this program
  // cannot show it either.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  // xcb_connect returns a connection object even when it fails, so it is freed in both cases.
  xcb_disconnect(connection);
  return answers;
}

bool SystemDisplayProbe::WaylandAnswers(const std::string& socket) const {
  std::string path = socket;
  // A relative socket name is looked up in $XDG_RUNTIME_DIR, and with no such folder there is
  // nothing to connect to.
  if (path.empty() || path[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') return false;
    path = std::string(runtime) + "/" + socket;
  }
  sockaddr_un address{};
  // The path must leave room for the terminating NUL, which the zeroed address already holds.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int endpoint = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (endpoint < 0) return false;
  const bool answers =
      connect(endpoint, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(endpoint);
  return answers;
}

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Unset gives nullopt, while set but empty gives an empty string.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}
