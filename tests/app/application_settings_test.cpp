#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_recording_options.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

// The program's settings file in a folder of the test's own, for the time of one test.
class PrivateConfigFolder {
 public:
  PrivateConfigFolder() {
    if (const char* before = std::getenv("XDG_CONFIG_HOME")) before_ = before;
    setenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit().constData(), 1);
  }
  ~PrivateConfigFolder() {
    if (before_)
      setenv("XDG_CONFIG_HOME", before_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  QString SettingsFile() const { return folder_.path() + "/grabber-demo/grabber-demo.conf"; }

 private:
  QTemporaryDir folder_;
  std::optional<std::string> before_;
};

// OK in Options → Recording... writes the settings file at once, as every dialog's OK
// does, so a crash before Exit keeps the new folder and codec.
TEST(ApplicationSettingsTest, OkInRecordingOptionsWritesTheSettingsFile) {
  PrivateConfigFolder config;
  CallLog log;
  Application application(std::make_unique<RecordingDriver>(log));
  frmMain& main = application.MainWindow();
  ASSERT_FALSE(QFile::exists(config.SettingsFile()));

  MenuItem(main, "mnuOptionsRecording")->trigger();
  auto* dialog = main.findChild<frmRecordingOptions*>();
  ASSERT_NE(dialog, nullptr);
  dialog->txtFolder->selectAll();
  dialog->txtFolder->insert("/srv/clips");
  dialog->optFFV1->click();
  dialog->cmdOK->click();

  ASSERT_TRUE(QFile::exists(config.SettingsFile()));
  QSettings file(config.SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(file.value("Recording/Folder").toString(), "/srv/clips");
  EXPECT_EQ(file.value("Recording/Codec").toString(), "FFV1");
}

}  // namespace
