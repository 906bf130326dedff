#include "app/qt_platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

void QtPlatform::ShowMessage(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon,
                  QString::fromStdString(title.empty() ? kApplicationTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void QtPlatform::PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// An event loop of its own, ended by a precise timer at the deadline: the thread sleeps
// in the event dispatcher until an event or the deadline comes, so waiting costs no CPU.
// The loop also ends early when the application is told to quit.
void QtPlatform::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(milliseconds);
  loop.exec();
}

Platform::Clock::time_point QtPlatform::Now() {
  return Clock::now();
}

void QtPlatform::EndProgram(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}
