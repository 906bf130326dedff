#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <functional>

#include "snapshots/frm_single.h"
#include "snapshots/mdi_picture_desk.h"
#include "snapshots/picture_commands.h"
#include "tests/snapshots/image_magick.h"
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

TEST_F(SavingTest, ThreeSavesWriteGrabOneToThreeIntoTheWorkingDirectoryReplacingOldFiles) {
  QFile old(workDir.filePath("Grab1.BMP"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an earlier run's file");
  old.close();

  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(9, 7));
  MenuItem(main, "mnuFileSave")->trigger();
  live->SetPicture(ColourPicture(9, 7));
  MenuItem(main, "mnuFileSave")->trigger();
  MenuItem(main, "mnuFileSave")->trigger();

  EXPECT_EQ(commands.SaveCount(), 3);
  EXPECT_TRUE(log.Entries().empty()) << "no message";
  const ReadBack grey = ReadWithImageMagick(workDir.filePath("Grab1.BMP"));
  EXPECT_EQ(grey.Class, "PseudoClass");
  EXPECT_EQ(grey.Rgb, RgbBytes(GreyPicture(9, 7).Image));
  for (const char* name : {"Grab2.BMP", "Grab3.BMP"}) {
    const ReadBack colour = ReadWithImageMagick(workDir.filePath(name));
    EXPECT_EQ(colour.Class, "DirectClass") << name;
    EXPECT_EQ(colour.Rgb, RgbBytes(ColourPicture(9, 7).Image)) << name;
  }
}

// Where Save cannot write. `enter` makes it the working directory and returns it, or
// returns nothing where this user cannot set it up.
struct UnwritableCase {
  const char* name;
  std::function<QString(const QTemporaryDir&)> enter;
};

class SaveWhereItCannotWrite : public SavingTest,
                               public testing::WithParamInterface<UnwritableCase> {};

TEST_P(SaveWhereItCannotWrite, IsReportedWithFileAndReasonAndUsesItsNumberUp) {
  OpenLiveWindow(ColourPicture(4, 4));
  const QString folder = GetParam().enter(workDir);
  if (folder.isEmpty()) GTEST_SKIP() << "this user cannot set the folder up";
  MenuItem(main, "mnuFileSave")->trigger();
  ASSERT_TRUE(QDir::setCurrent(workDir.path()));
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Count("Message(The picture could not be saved as Grab1.BMP: "), 1)
      << testing::PrintToString(log.Entries());
  EXPECT_FALSE(QFile::exists(folder + "/Grab1.BMP"));
  MenuItem(main, "mnuFileSave")->trigger();
  EXPECT_TRUE(QFile::exists(workDir.filePath("Grab2.BMP")));
  EXPECT_EQ(commands.SaveCount(), 2);
}

// Folder permissions do not bind the superuser.
QString EnterReadOnlyFolder(const QTemporaryDir& dir) {
  const QString folder = dir.filePath("read-only");
  if (geteuid() == 0 || !QDir(dir.path()).mkdir("read-only") ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner) ||
      !QDir::setCurrent(folder))
    return {};
  return folder;
}

// No one creates files in /proc, the superuser included.
QString EnterReadOnlyFileSystem(const QTemporaryDir&) {
  return QDir::setCurrent("/proc") ? "/proc" : QString();
}

QString EnterRemovedFolder(const QTemporaryDir& dir) {
  const QString folder = dir.filePath("removed");
  if (!QDir(dir.path()).mkdir("removed") || !QDir::setCurrent(folder) ||
      !QDir(dir.path()).rmdir("removed"))
    return {};
  return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SaveWhereItCannotWrite,
    testing::Values(UnwritableCase{"ReadOnlyFolder", EnterReadOnlyFolder},
                    UnwritableCase{"ReadOnlyFileSystem", EnterReadOnlyFileSystem},
                    UnwritableCase{"RemovedFolder", EnterRemovedFolder}),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return info.param.name; });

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
