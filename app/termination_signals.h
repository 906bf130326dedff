#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a service manager stopping the program, a shutdown, Ctrl+C in
// its terminal) end the program the way File → Exit does, so every recording is closed
// whole and the settings are kept. The handler only writes a byte into a pipe (the usual
// self-pipe); the Qt event loop, or a live loop's wait that serves it, reads it and asks
// for the end. A second signal finds the system's own action again and ends the program at
// once, for a program that does not end by itself. A signal the program was started with
// ignored (nohup, a background job) stays ignored.
class TerminationSignals final : public QObject {
 public:
  // Catches the signals from now on; one that comes before a watcher exists waits for it.
  // Call once, as early as possible.
  static void Install();

  // `requested` runs on the main thread once for each signal caught.
  explicit TerminationSignals(std::function<void()> requested, QObject* parent = nullptr);

 private:
  void Drain();

  std::function<void()> requested_;
  QSocketNotifier* notifier_ = nullptr;
};
