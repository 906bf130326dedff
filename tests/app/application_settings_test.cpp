#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
#include "app/frm_publishing_options.h"
#include "app/frm_recording_options.h"
#include "tests/support/fake_publishing.h"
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
// does, so a crash before Exit keeps the new folder, codec and time stamp.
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
  dialog->chkTimeStamp->click();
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
  EXPECT_EQ(file.value("Recording/TimeStamp").toString(), "0");
}

// The time stamp turned off in an earlier run opens turned off: the remembered options
// reach the dialog, and the recordings.
TEST(ApplicationSettingsTest, ATimeStampTurnedOffStaysOff) {
  PrivateHome home;
  {
    QSettings file(home.SettingsFile(), QSettings::IniFormat);
    file.setValue("Recording/TimeStamp", "0");
  }
  CallLog log;
  Application application(std::make_unique<RecordingDriver>(log));
  frmRecordingOptions* dialog = OpenRecordingOptions(application.MainWindow());
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->chkTimeStamp->isChecked());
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

// OK in Options → Publishing... writes the options at once, as every dialog's OK does; the
// password goes to the keyring alone, never into the settings file, which only its owner
// can read. A template given on the command line is used but not remembered.
TEST(ApplicationSettingsTest, OkInPublishingOptionsWritesTheOptionsButNeverThePassword) {
  PrivateHome home;
  CallLog log;
  auto keeper = std::make_unique<FakePasswordKeeper>();
  FakePasswordKeeper& passwords = *keeper;
  Application application(std::make_unique<RecordingDriver>(log),
                          {.Publish = "srt://127.0.0.1:9000?streamid={grabber}"},
                          {std::make_unique<FakePublishingPort>(), std::move(keeper)});

  MenuItem(application.MainWindow(), "mnuOptionsPublishing")->trigger();
  auto* dialog = application.MainWindow().findChild<frmPublishingOptions*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->txtAddress->text(), "rtsp://localhost:8554/grabber{grabber}/channel{channel}");
  dialog->txtAddress->selectAll();
  dialog->txtAddress->insert("rtmp://127.0.0.1/live/{key}/g{grabber}c{channel}");
  dialog->txtPassword->selectAll();
  dialog->txtPassword->insert("Sup3r Secret/Key");
  dialog->txtBitRate->selectAll();
  dialog->txtBitRate->insert("900");
  dialog->cmdOK->click();

  EXPECT_EQ(passwords.Writes, std::vector<std::string>{"Sup3r Secret/Key"});
  QFile file(home.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  for (const char* secret : {"Sup3r", "Secret", "Sup3r%20Secret"})
    EXPECT_FALSE(bytes.contains(secret)) << bytes.toStdString();
  QSettings settings(home.SettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value("Publishing/Address").toString(),
            "rtmp://127.0.0.1/live/{key}/g{grabber}c{channel}");
  EXPECT_EQ(settings.value("Publishing/BitRate").toString(), "900");
  EXPECT_EQ(settings.value("Publishing/KeyframeSeconds").toString(), "1");
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(home.SettingsFile()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
