/*
 * Runs a test server as a child process. Start forks, execs the stored argument list with output
 * appended to the log file, then polls until the child accepts TCP on the given port, exits, or 10
 * s pass. Kill and WaitForExit reap the child and set pid_ back to -1, so Start can run the
 * program again. FreePort and Accepts are standalone loopback probes.
 */
#include "tests/recording/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

int ServerProcess::FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // sin_port is still zero, so the kernel picks an unused port, which getsockname reads back.
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool ServerProcess::Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

bool ServerProcess::Start(int tcpPort) {
  Kill();
  // execv needs non-const char pointers, so argv points into this local copy, which stays
  // unchanged until the exec.
  std::vector<std::string> words = arguments_;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The child gets SIGKILL when the test process dies, so the server never outlives the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // O_CLOEXEC closes this descriptor at exec; only the duplicated stdout and stderr stay open.
    const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    // If execv fails, the child exits here, and the parent's waitpid sees it, so Start returns
    // false.
    _exit(127);
  }
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < limit) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    // With port 0, Start returns right after the child is confirmed still running, without waiting
    // for a listener.
    if (tcpPort == 0 || Accepts(tcpPort)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Reaping after the kill leaves no zombie and makes the next Start begin fresh.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool ServerProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_)
      pid_ = -1;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pid_ <= 0;
}
