#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/qt_platform.h"
#include "driver/library_driver.h"

int main(int argc, char* argv[]) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QtPlatform::kApplicationTitle);

  std::string error;
  std::unique_ptr<LibraryDriver> driver = LibraryDriver::Load(&error);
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
