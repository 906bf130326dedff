#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/qt_platform.h"
#include "driver/driver_choice.h"
#include "driver/library_driver.h"

namespace {

QStringList RawArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version are answered before the window system is opened, so they work
  // without a display. Qt's own options (-platform ...) are only known once it is open.
  const CommandLine early = ParseCommandLine(RawArguments(argc, argv), QDir::currentPath());
  if (early.Request == CommandLine::Action::Help || early.Request == CommandLine::Action::Version) {
    std::fputs(early.Text.toLocal8Bit().constData(), stdout);
    return 0;
  }

  QApplication qt(argc, argv);
  QApplication::setApplicationName(QtPlatform::kApplicationTitle);
  QApplication::setDesktopFileName("grabber-demo");
  const CommandLine line = ParseCommandLine(QApplication::arguments(), QDir::currentPath());
  if (line.Request == CommandLine::Action::Error) {
    std::fputs(line.Text.toLocal8Bit().constData(), stderr);
    return 2;
  }

  std::string error;
  std::unique_ptr<LibraryDriver> driver =
      LoadChosenDriver(line.Driver, line.DriverFile.toStdString(), &error);
  if (!driver) {
    std::fprintf(stderr, "grabber-demo: %s\n", error.c_str());
    QMessageBox box(QMessageBox::NoIcon, QtPlatform::kApplicationTitle,
                    QString::fromStdString(error), QMessageBox::Ok);
    box.exec();
    return 2;
  }

  Application application(std::move(driver));
  application.MainWindow().show();
  return qt.exec();
}
