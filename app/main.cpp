#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/frm_main.h"
#include "app/qt_platform.h"
#include "app/system_display_probe.h"
#include "app/termination_signals.h"
#include "driver/driver_choice.h"
#include "driver/library_driver.h"

int main(int argc, char* argv[]) {
  // First of all, so that a service manager's stop is never lost to the default action.
  TerminationSignals::Install();
  // The command line is read before the window system is opened: --help, --version and a
  // wrong command line are answered without a display.
  std::error_code noFolder;
  const std::filesystem::path folder = std::filesystem::current_path(noFolder);
  const CommandLine line =
      ParseCommandLine(std::vector<std::string>(argv, argv + argc), folder.string());
  switch (line.Request) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
      std::fputs(line.Text.c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      std::fputs(line.Text.c_str(), stderr);
      return 2;
    case CommandLine::Action::Run:
      break;
  }

  // Qt aborts when its platform cannot open its display: that is said in one line instead.
  if (!DisplayOpens(std::vector<std::string>(argv, argv + argc), ProcessEnvironment,
                    SystemDisplayProbe())) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return 1;
  }

  QApplication qt(argc, argv);
  QApplication::setApplicationName(QtPlatform::kApplicationTitle);
  QApplication::setDesktopFileName("grabber-demo");

  std::string error;
  std::unique_ptr<LibraryDriver> driver = LoadChosenDriver(line.Driver, line.DriverFile, &error);
  if (!driver) {
    std::fprintf(stderr, "grabber-demo: %s\n", error.c_str());
    QMessageBox box(QMessageBox::NoIcon, QtPlatform::kApplicationTitle,
                    QString::fromLocal8Bit(error), QMessageBox::Ok);
    box.exec();
    return 2;
  }

  Application application(std::move(driver), {.ResetSettings = line.ResetSettings,
                                              .Live = line.Live,
                                              .Record = line.Record,
                                              .Publish = line.Publish});
  application.MainWindow().show();
  // Asked by a signal, the program ends as File → Exit ends it: by closing the main window.
  TerminationSignals signalled([&application] { application.MainWindow().close(); });
  application.Started();
  return qt.exec();
}
