#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "snapshots/frm_single.h"
#include "snapshots/mdi_picture_desk.h"
#include "snapshots/picture_commands.h"
#include "tests/snapshots/image_magick.h"
#include "tests/snapshots/private_tmpfs.h"
#include "tests/snapshots/test_pictures.h"
#include "tests/support/fake_platform.h"
#include "tests/support/main_window.h"
#include "tests/support/menu_flags.h"
#include "tests/support/recording_driver.h"

namespace {

// The main window with the picture commands wired to its menu, as the application has it,
// but with a Save dialog that answers from the test and messages that go to the log.
class SnapshotWindowsTest : public testing::Test {
 protected:
  SnapshotWindowsTest() { main.show(); }

  frmMain::Commands PictureCommandsWired() {
    frmMain::Commands wiring = NoCommands();
    wiring.Snapshot = [this] { commands.Snapshot(); };
    wiring.Save = [this] { commands.Save(); };
    wiring.SaveAs = [this] { commands.SaveAs(); };
    return wiring;
  }

  // A live window stand-in, opened and closed with the live windows' rules.
  PictureWindowStandIn* OpenLiveWindow(KeptPicture picture) {
    auto* window =
        new PictureWindowStandIn(std::move(picture), [this] { rules.LiveWindowClosed(); });
    rules.LiveWindowOpened();
    main.ShowChild(window);
    rules.LiveStarted();
    return window;
  }

  frmSingle* ActiveSnapshot() { return qobject_cast<frmSingle*>(main.ActiveChild()); }

  MenuFlags MenuItems() const {
    MenuFlags shown;
    shown.FileCloseEnabled = MenuItem(main, "mnuFileClose")->isEnabled();
    shown.FileSaveEnabled = MenuItem(main, "mnuFileSave")->isEnabled();
    shown.FileSaveasEnabled = MenuItem(main, "mnuFileSaveas")->isEnabled();
    shown.ImageSnapshotEnabled = MenuItem(main, "mnuImageSnapshot")->isEnabled();
    return shown;
  }

  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  ProgramState state;
  MenuRules rules{state, [this] { main.ShowMenuFlags(); }};
  SnapshotBook book{state, rules};
  frmMain main{state, rules, PictureCommandsWired()};
  std::vector<std::string> dialogStarts;
  std::optional<std::string> chosenName;
  MdiPictureDesk desk{main, book, [this](const std::string& start) {
                        dialogStarts.push_back(start);
                        return chosenName;
                      }};
  PictureCommands commands{book, desk, platform, main.CommonDialog1FileName};
};

TEST_F(SnapshotWindowsTest, SnapshotFreezesTheActivePictureInANewActiveChildOfItsSize) {
  PictureWindowStandIn* live = OpenLiveWindow(ColourPicture(64, 48));
  MenuItem(main, "mnuImageSnapshot")->trigger();

  frmSingle* snapshot = ActiveSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->windowTitle(), "#1");
  EXPECT_EQ(snapshot->PersistentImage().Image, ColourPicture(64, 48).Image);
  EXPECT_FALSE(snapshot->PersistentImage().Grey);
  EXPECT_EQ(snapshot->size(), QSize(64, 48)) << "the client area is the picture";
  EXPECT_EQ(snapshot->grab().toImage().convertToFormat(QImage::Format_RGB32),
            ColourPicture(64, 48).Image);
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, snapshot}));
  EXPECT_EQ(state.OpenWindowCount, 2);

  live->SetPicture(GreyPicture(64, 48));
  EXPECT_EQ(snapshot->PersistentImage().Image, ColourPicture(64, 48).Image) << "frozen";
}

TEST_F(SnapshotWindowsTest, SnapshotWindowHasAFixedFrameWithoutMinimiseOrMaximiseAndTheIcon) {
  OpenLiveWindow(GreyPicture(40, 30));
  MenuItem(main, "mnuImageSnapshot")->trigger();
  QMdiSubWindow* frame = main.MdiArea()->activeSubWindow();
  ASSERT_NE(frame, nullptr);
  const Qt::WindowFlags flags = frame->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
  EXPECT_EQ(frame->widget()->geometry().size(), QSize(40, 30)) << "the frame shows it whole";
  EXPECT_FALSE(frame->windowIcon().isNull());
}

TEST_F(SnapshotWindowsTest, NumbersGoOnAfterAClosedSnapshotAndClosedEntriesReadAsNull) {
  OpenLiveWindow(GreyPicture(8, 6));
  MenuItem(main, "mnuImageSnapshot")->trigger();
  MenuItem(main, "mnuFileClose")->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr}));

  MenuItem(main, "mnuImageSnapshot")->trigger();
  frmSingle* second = ActiveSnapshot();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->windowTitle(), "#2");
  EXPECT_EQ(state.SnapshotCount, 2);
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr, second}));
}

TEST_F(SnapshotWindowsTest, ADestroyedSnapshotWindowReadsAsNull) {
  OpenLiveWindow(GreyPicture(8, 6));
  MenuItem(main, "mnuImageSnapshot")->trigger();
  delete main.MdiArea()->activeSubWindow();
  EXPECT_EQ(state.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr}));
}

TEST_F(SnapshotWindowsTest, ASnapshotOfASnapshotWindowCopiesItsPicture) {
  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(16, 12));
  MenuItem(main, "mnuImageSnapshot")->trigger();
  live->SetPicture(ColourPicture(16, 12));
  MenuItem(main, "mnuImageSnapshot")->trigger();

  frmSingle* second = ActiveSnapshot();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->windowTitle(), "#2");
  EXPECT_EQ(second->PersistentImage().Image, GreyPicture(16, 12).Image);
  EXPECT_TRUE(second->PersistentImage().Grey);
}

struct ClosingCase {
  const char* name;
  bool snapshotFirst;
  MenuFlags afterFirst;
  friend void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }
};

class ClosingChildWindows : public SnapshotWindowsTest,
                            public testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingChildWindows, TheLastOneToCloseDisablesAllFourCommands) {
  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(8, 6));
  MenuItem(main, "mnuImageSnapshot")->trigger();
  frmSingle* snapshot = ActiveSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(MenuItems(), Flags(true, true));

  QWidget* first = GetParam().snapshotFirst ? static_cast<QWidget*>(snapshot) : live;
  QWidget* last = GetParam().snapshotFirst ? static_cast<QWidget*>(live) : snapshot;
  main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  MenuItem(main, "mnuFileClose")->trigger();
  EXPECT_EQ(MenuItems(), GetParam().afterFirst);
  EXPECT_EQ(state.OpenWindowCount, 1);

  main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(last->parentWidget()));
  MenuItem(main, "mnuFileClose")->trigger();
  EXPECT_EQ(MenuItems(), Flags(false, false));
  EXPECT_EQ(state.OpenWindowCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ClosingChildWindows,
    testing::Values(ClosingCase{"SnapshotThenLive", true, Flags(true, true)},
                    ClosingCase{"LiveThenSnapshot", false, Flags(true, false)}),
    [](const testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

// Runs each test in a working directory of its own and returns to the earlier one.
class SavingTest : public SnapshotWindowsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(workDir.isValid());
    earlier = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
  }
  void TearDown() override { QDir::setCurrent(earlier); }

  QTemporaryDir workDir;
  QString earlier;
};

TEST_F(SavingTest, SavesWriteGrabFilesIntoTheWorkingDirectoryPassingOverNamesTaken) {
  QFile old(workDir.filePath("Grab1.BMP"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an earlier run's file");
  old.close();
  ASSERT_TRUE(QFile::link("nowhere", workDir.filePath("Grab3.BMP")));

  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(9, 7));
  MenuItem(main, "mnuFileSave")->trigger();
  live->SetPicture(ColourPicture(9, 7));
  MenuItem(main, "mnuFileSave")->trigger();
  MenuItem(main, "mnuFileSave")->trigger();

  EXPECT_EQ(commands.SaveCount(), 5);
  EXPECT_TRUE(log.Entries().empty()) << "no message";
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "an earlier run's file");
  EXPECT_EQ(QFile::symLinkTarget(workDir.filePath("Grab3.BMP")), workDir.filePath("nowhere"));
  EXPECT_FALSE(QFile::exists(workDir.filePath("nowhere")));
  const ReadBack grey = ReadWithImageMagick(workDir.filePath("Grab2.BMP"));
  EXPECT_EQ(grey.Class, "PseudoClass");
  EXPECT_EQ(grey.Rgb, RgbBytes(GreyPicture(9, 7).Image));
  for (const char* name : {"Grab4.BMP", "Grab5.BMP"}) {
    const ReadBack colour = ReadWithImageMagick(workDir.filePath(name));
    EXPECT_EQ(colour.Class, "DirectClass") << name;
    EXPECT_EQ(colour.Rgb, RgbBytes(ColourPicture(9, 7).Image)) << name;
  }
  EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList{"Grab1.BMP", "Grab2.BMP", "Grab3.BMP", "Grab4.BMP", "Grab5.BMP"}))
      << "no temporary file is left";
}

// A folder where a save cannot be completed. `enter` sets it up, makes it the working
// directory and returns it, or returns nothing where this user cannot set it up.
class SaveWhereItCannotWrite;
struct UnwritableCase {
  const char* name;
  std::function<QString(SaveWhereItCannotWrite&)> enter;
  const char* reason;
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

struct PictureCase {
  const char* name;
  KeptPicture picture;
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class SaveWhereItCannotWrite
    : public SavingTest,
      public testing::WithParamInterface<std::tuple<UnwritableCase, PictureCase>> {
 public:
  using SavingTest::workDir;

  // Undoes what `enter` did, so the working directory takes files again.
  void Leave() {
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    if (!readOnlyFolder.isEmpty())
      QFile::setPermissions(readOnlyFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (sizeLimit) {
      setrlimit(RLIMIT_FSIZE, &*sizeLimit);
      signal(SIGXFSZ, SIG_DFL);
      sizeLimit.reset();
    }
    tmpfs.reset();
  }

  // The folder's entries, hidden ones included: a save that fails leaves them as they were.
  static std::vector<std::string> Entries(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
      names.push_back(name.toStdString());
    return names;
  }

  void TearDown() override {
    Leave();
    SavingTest::TearDown();
  }

  QString readOnlyFolder;
  std::optional<rlimit> sizeLimit;
  std::unique_ptr<PrivateTmpfs> tmpfs;

 protected:
  const UnwritableCase& Folder() const { return std::get<0>(GetParam()); }
  const KeptPicture& Picture() const { return std::get<1>(GetParam()).picture; }
};

TEST_P(SaveWhereItCannotWrite, SaveReportsFileAndReasonLeavesNoFileAndUsesItsNumberUp) {
  OpenLiveWindow(Picture());
  const QString folder = Folder().enter(*this);
  if (folder.isEmpty()) GTEST_SKIP() << "this user cannot set the folder up";
  const std::vector<std::string> before = Entries(folder);
  MenuItem(main, "mnuFileSave")->trigger();

  EXPECT_EQ(log.Entries(), (Calls{"Message(The picture could not be saved as Grab1.BMP: " +
                                  std::string(Folder().reason) + ")"}));
  EXPECT_EQ(Entries(folder), before);
  Leave();
  MenuItem(main, "mnuFileSave")->trigger();
  EXPECT_EQ(ReadWithImageMagick(workDir.filePath("Grab2.BMP")).Rgb, RgbBytes(Picture().Image));
  EXPECT_EQ(commands.SaveCount(), 2);
}

TEST_P(SaveWhereItCannotWrite, SaveAsReportsFileAndReasonAndLeavesNoFile) {
  OpenLiveWindow(Picture());
  const QString folder = Folder().enter(*this);
  if (folder.isEmpty()) GTEST_SKIP() << "this user cannot set the folder up";
  const std::vector<std::string> before = Entries(folder);
  chosenName = (folder + "/chosen.bmp").toStdString();
  MenuItem(main, "mnuFileSaveas")->trigger();

  EXPECT_EQ(log.Entries(), (Calls{"Message(The picture could not be saved as " + *chosenName +
                                  ": " + Folder().reason + ")"}));
  EXPECT_EQ(Entries(folder), before);
  EXPECT_EQ(commands.SaveCount(), 0);
}

// Folder permissions do not bind the superuser.
QString EnterReadOnlyFolder(SaveWhereItCannotWrite& test) {
  const QString folder = test.workDir.filePath("read-only");
  if (geteuid() == 0 || !QDir(test.workDir.path()).mkdir("read-only") ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner) ||
      !QDir::setCurrent(folder))
    return {};
  test.readOnlyFolder = folder;
  return folder;
}

// No one creates files in /proc, the superuser included.
QString EnterProc(SaveWhereItCannotWrite&) {
  return QDir::setCurrent("/proc") ? "/proc" : QString();
}

QString EnterTmpfs(SaveWhereItCannotWrite& test, PrivateTmpfs::Access access) {
  const QString folder = test.workDir.filePath("tmpfs");
  if (!QDir(test.workDir.path()).mkdir("tmpfs")) return {};
  test.tmpfs = std::make_unique<PrivateTmpfs>(folder.toStdString(), 64 * 1024, access);
  if (!test.tmpfs->Mounted()) return {};
  return QDir::setCurrent(folder) ? folder : QString();
}

QString EnterReadOnlyFileSystem(SaveWhereItCannotWrite& test) {
  return EnterTmpfs(test, PrivateTmpfs::Access::ReadOnly);
}

// Nearly full: less room than the smallest picture needs.
QString EnterNearlyFullFileSystem(SaveWhereItCannotWrite& test) {
  const QString folder = EnterTmpfs(test, PrivateTmpfs::Access::ReadWrite);
  if (folder.isEmpty() || !test.tmpfs->FillLeaving(".filler", 4096)) return {};
  return folder;
}

// Writes that stop part way, as on a full disk, for any user: the process may not write
// files past 4 KiB.
QString EnterFileSizeLimit(SaveWhereItCannotWrite& test) {
  rlimit earlier{};
  if (getrlimit(RLIMIT_FSIZE, &earlier) != 0) return {};
  rlimit limit = earlier;
  limit.rlim_cur = 4096;
  signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return {};
  test.sizeLimit = earlier;
  return test.workDir.path();
}

QString EnterRemovedFolder(SaveWhereItCannotWrite& test) {
  const QString folder = test.workDir.filePath("removed");
  if (!QDir(test.workDir.path()).mkdir("removed") || !QDir::setCurrent(folder) ||
      !QDir(test.workDir.path()).rmdir("removed"))
    return {};
  return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SaveWhereItCannotWrite,
    testing::Combine(
        testing::Values(
            UnwritableCase{"ReadOnlyFolder", EnterReadOnlyFolder, "Permission denied"},
            UnwritableCase{"Proc", EnterProc, "No such file or directory"},
            UnwritableCase{"ReadOnlyFileSystem", EnterReadOnlyFileSystem, "Read-only file system"},
            UnwritableCase{"NearlyFullFileSystem", EnterNearlyFullFileSystem,
                           "No space left on device"},
            UnwritableCase{"FileSizeLimit", EnterFileSizeLimit, "File too large"},
            UnwritableCase{"RemovedFolder", EnterRemovedFolder, "No such file or directory"}),
        testing::Values(PictureCase{"Small9KiB", GreyPicture(90, 90)},
                        PictureCase{"Large1MiB", ColourPicture(768, 576)})),
    [](const testing::TestParamInfo<std::tuple<UnwritableCase, PictureCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(SavingTest, SaveAsWritesTheChosenFileAndOffersItsNameNextTime) {
  OpenLiveWindow(ColourPicture(5, 3));
  chosenName = workDir.filePath("chosen.bmp").toStdString();
  MenuItem(main, "mnuFileSaveas")->trigger();
  MenuItem(main, "mnuFileSaveas")->trigger();

  EXPECT_EQ(dialogStarts, (std::vector<std::string>{"", *chosenName}));
  EXPECT_EQ(ReadWithImageMagick(workDir.filePath("chosen.bmp")).Rgb,
            RgbBytes(ColourPicture(5, 3).Image));
  EXPECT_EQ(commands.SaveCount(), 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SavingTest, SaveAsIntoAFolderThatIsNotThereIsReported) {
  OpenLiveWindow(ColourPicture(5, 3));
  chosenName = workDir.filePath("missing/chosen.bmp").toStdString();
  MenuItem(main, "mnuFileSaveas")->trigger();
  EXPECT_EQ(log.Entries(), (Calls{"Message(The picture could not be saved as " + *chosenName +
                                  ": No such file or directory)"}));
}

TEST_F(SavingTest, CommandsWithNoChildWindowOpenDoNothing) {
  rules.LiveStarted();
  chosenName = workDir.filePath("chosen.bmp").toStdString();
  for (QAction* item : {MenuItem(main, "mnuFileSave"), MenuItem(main, "mnuFileSaveas"),
                        MenuItem(main, "mnuImageSnapshot")}) {
    item->setEnabled(true);
    item->trigger();
  }
  EXPECT_TRUE(QDir(workDir.path()).isEmpty());
  EXPECT_TRUE(main.MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(dialogStarts.empty());
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(state.SnapshotCount, 0);
}

}  // namespace
