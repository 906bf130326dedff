#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A test server on 127.0.0.1, run as a program of its own: started, killed and started
// again on the same port as a test needs.
class LocalServer {
 public:
  // `program` and its arguments; the port is passed as the first argument.
  LocalServer(std::string program, std::vector<std::string> arguments);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // A port nobody listens on now.
  static int FreePort();

  int Port() const { return port_; }
  // Starts the server and waits until it accepts connections (20 s at most); answers
  // whether it does.
  bool Start();
  // Kills the server at once, as a crash or a pulled cable would.
  void Kill();

 private:
  std::string program_;
  std::vector<std::string> arguments_;
  int port_;
  pid_t pid_ = -1;
};
