#include "app/qt_platform.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <thread>

void QtPlatform::ShowMessage(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon,
                  QString::fromStdString(title.empty() ? kApplicationTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void QtPlatform::PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtPlatform::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Platform::Clock::time_point QtPlatform::Now() {
  return Clock::now();
}

void QtPlatform::EndProgram(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}
