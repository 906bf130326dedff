#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A test server run as a program of its own on 127.0.0.1, in the test's temporary folder,
// never as a service: started, killed and started again as a test needs. It ends with the
// test, however the test ends.
class ServerProcess {
 public:
  // The program's output goes to `log`, out of the test's own.
  ServerProcess(std::vector<std::string> arguments, std::string log)
      : arguments_(std::move(arguments)), log_(std::move(log)) {}
  ~ServerProcess() { Kill(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // A TCP port nobody listens on now.
  static int FreePort();
  // Whether something accepts TCP connections on the port.
  static bool Accepts(int port);

  // Starts the program; with a port, waits until it accepts connections there (10 s at
  // most). Answers whether it runs.
  bool Start(int tcpPort = 0);
  // Kills the program at once, as a crash or a pulled cable would.
  void Kill();
  // Waits for the program to end by itself; answers whether it did within `limit`.
  bool WaitForExit(std::chrono::milliseconds limit);

 private:
  std::vector<std::string> arguments_;
  std::string log_;
  pid_t pid_ = -1;
};
