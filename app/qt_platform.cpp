#include "app/qt_platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Modal to the window that was active, and shown without an event loop of its own: the
// caller goes on, and a live display goes on behind the box.
void QtPlatform::ShowMessage(const std::string& text, const std::string& title) {
  auto* box = new QMessageBox(
      QMessageBox::NoIcon, QString::fromStdString(title.empty() ? kApplicationTitle : title),
      QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  std::erase_if(messages_, [](const QPointer<QMessageBox>& shown) { return shown.isNull(); });
  messages_.emplace_back(box);
  box->open();
}

bool QtPlatform::MessageOpen() const {
  return std::any_of(messages_.begin(), messages_.end(), [](const QPointer<QMessageBox>& shown) {
    return shown && shown->isVisible();
  });
}

// The program ends once every message still open has been read: the last one usually
// says why it ends.
void QtPlatform::WaitForMessages() {
  for (const QPointer<QMessageBox>& shown : messages_) {
    if (!shown || !shown->isVisible()) continue;
    QEventLoop read;
    QObject::connect(shown.data(), &QDialog::finished, &read, &QEventLoop::quit);
    read.exec();
  }
}

void QtPlatform::PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct QtPlatform::Wait {
  Wait() {
    Deadline.setSingleShot(true);
    Deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Deadline, &QTimer::timeout, &Loop, &QEventLoop::quit);
  }
  QEventLoop Loop;
  QTimer Deadline;
};

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

// An event loop of its own, ended by a precise timer at the deadline: the thread sleeps
// in the event dispatcher until an event or the deadline comes, so waiting costs no CPU.
// The loop also ends early when the application is told to quit.
void QtPlatform::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  if (waiting_ == waits_.size()) waits_.push_back(std::make_unique<Wait>());
  Wait& wait = *waits_[waiting_++];
  wait.Deadline.start(milliseconds);
  wait.Loop.exec();
  wait.Deadline.stop();
  --waiting_;
}

Platform::Clock::time_point QtPlatform::Now() {
  return Clock::now();
}

void QtPlatform::EndProgram(int status) {
  WaitForMessages();
  std::fflush(nullptr);
  std::_Exit(status);
}
