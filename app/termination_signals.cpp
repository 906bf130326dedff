#include "app/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

// The pipe's ends: written by the handler, read on the main thread. They stay open for the
// program's life, so a signal during teardown still has somewhere to go.
int pipeEnds[2] = {-1, -1};

void Caught(int /*signal*/) {
  const int saved = errno;
  const char byte = 1;
  // Nothing can be done here about a full pipe: a byte already waiting asks the same.
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

void TerminationSignals::Install() {
  if (pipeEnds[0] >= 0) return;
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = Caught;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal ignored by whoever started the program stays ignored: nohup's hang-up, a
    // shell's Ctrl+C for a job in the background.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

TerminationSignals::TerminationSignals(std::function<void()> requested, QObject* parent)
    : QObject(parent), requested_(std::move(requested)) {
  if (pipeEnds[0] < 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
}

void TerminationSignals::Drain() {
  char bytes[16];
  ssize_t count = 0;
  while ((count = read(pipeEnds[0], bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < count; ++i) requested_();
}
