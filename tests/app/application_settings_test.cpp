#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_recording_options.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

// A home folder of the test's own, with the program's settings file in its config folder,
// for the time of one test.
class PrivateHome {
 public:
  PrivateHome() {
    Set("HOME", Path().toStdString());
    Set("XDG_CONFIG_HOME", (Path() + "/.config").toStdString());
  }
  ~PrivateHome() {
    for (const auto& [name, value] : before_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }
  QString Path() const { return folder_.path(); }
  QString SettingsFile() const { return Path() + "/.config/grabber-demo/grabber-demo.conf"; }

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* before = std::getenv(name.c_str());
    before_[name] = before ? std::optional<std::string>(before) : std::nullopt;
    setenv(name.c_str(), value.c_str(), 1);
  }

  QTemporaryDir folder_;
  std::map<std::string, std::optional<std::string>> before_;
};

frmRecordingOptions* OpenRecordingOptions(frmMain& main) {
  MenuItem(main, "mnuOptionsRecording")->trigger();
  return main.findChild<frmRecordingOptions*>();
}

// OK in Options → Recording... writes the settings file at once, as every dialog's OK
// does, so a crash before Exit keeps the new folder and codec.
TEST(ApplicationSettingsTest, OkInRecordingOptionsWritesTheSettingsFile) {
  PrivateHome home;
  CallLog log;
  Application application(std::make_unique<RecordingDriver>(log));
  ASSERT_FALSE(QFile::exists(home.SettingsFile()));

  frmRecordingOptions* dialog = OpenRecordingOptions(application.MainWindow());
  ASSERT_NE(dialog, nullptr);
  dialog->txtFolder->selectAll();
  dialog->txtFolder->insert("/srv/clips");
  dialog->optFFV1->click();
  dialog->txtSplitMinutes->selectAll();
  dialog->txtSplitMinutes->insert("15");
  dialog->txtKeepFreeGB->selectAll();
  dialog->txtKeepFreeGB->insert("2.5");
  dialog->cmdOK->click();

  ASSERT_TRUE(QFile::exists(home.SettingsFile()));
  QSettings file(home.SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(file.value("Recording/Folder").toString(), "/srv/clips");
  EXPECT_EQ(file.value("Recording/Codec").toString(), "FFV1");
  EXPECT_EQ(file.value("Recording/SplitMinutes").toString(), "15");
  EXPECT_EQ(file.value("Recording/KeepFreeGB").toString(), "2.5");
}

// A folder remembered from the file is read as the dialog reads a typed one: a leading
// "~" is the home folder, and a relative folder (which earlier versions kept as typed)
// gives way to the default one rather than a folder under wherever the program started.
TEST(ApplicationSettingsTest, ARememberedFolderIsReadAsTheDialogReadsIt) {
  const struct {
    const char* Remembered;
    QString Read;
  } cases[] = {{"~/clips", "/clips"}, {" clips", "/Videos/Grabber-Demo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Remembered);
    PrivateHome home;
    {
      QSettings file(home.SettingsFile(), QSettings::IniFormat);
      file.setValue("Recording/Folder", c.Remembered);
    }
    CallLog log;
    Application application(std::make_unique<RecordingDriver>(log));
    frmRecordingOptions* dialog = OpenRecordingOptions(application.MainWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtFolder->text(), home.Path() + c.Read);
  }
}

}  // namespace
