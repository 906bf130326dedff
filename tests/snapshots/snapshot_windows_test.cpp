/*
 * Drives the real main window through its menu actions, with PictureCommands, MdiPictureDesk and
 * SnapshotBook wired as the application wires them. The tests check snapshot numbering, the
 * snapshot windows' frames, which commands stay enabled as child windows close, and where saves
 * write their files. The Save dialog and the replace question answer at once from fixture fields,
 * and messages land in the CallLog through FakePlatform. Saving tests each run in a temporary
 * working directory. The failing-save cases first make that directory, or one inside it, a place
 * where writing fails, then check the message, the folder's entries and the save counter.
 */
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
  // The main window is shown before any test step, because the tests read the active child and
  // grab what a snapshot has painted.
  SnapshotWindowsTest() { main_.show(); }

  // Starts from NoCommands and replaces only the three picture commands. The lambdas capture
  // `this` and reach `commands_`, which is declared after `main_`. They must therefore run only
  // when a menu item is triggered, never while `main_` is being built.
  frmMain::Commands PictureCommandsWired() {
    frmMain::Commands wiring = NoCommands();
    wiring.Snapshot = [this] { commands_.Snapshot(); };
    wiring.Save = [this] { commands_.Save(); };
    wiring.SaveAs = [this] { commands_.SaveAs(); };
    return wiring;
  }

  // A live window stand-in, opened and closed with the live windows' rules.
  PictureWindowStandIn* OpenLiveWindow(KeptPicture picture) {
    auto* window =
        new PictureWindowStandIn(std::move(picture), [this] { rules_.LiveWindowClosed(); });
    rules_.LiveWindowOpened();
    main_.ShowChild(window);
    rules_.LiveStarted();
    return window;
  }

  frmSingle* ActiveSnapshot() { return qobject_cast<frmSingle*>(main_.ActiveChild()); }

  // Reads the enabled state of the four actions off the real menu, so the tests compare what
  // MenuRules actually pushed through ShowMenuFlags.
  MenuFlags MenuItems() const {
    MenuFlags shown;
    shown.FileCloseEnabled = MenuItem(main_, "mnuFileClose")->isEnabled();
    shown.FileSaveEnabled = MenuItem(main_, "mnuFileSave")->isEnabled();
    shown.FileSaveasEnabled = MenuItem(main_, "mnuFileSaveas")->isEnabled();
    shown.ImageSnapshotEnabled = MenuItem(main_, "mnuImageSnapshot")->isEnabled();
    return shown;
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  ProgramState state_;
  // The callback captures `this` and reaches `main_`, which is declared later. The rules may call
  // it only after construction.
  MenuRules rules_{state_, [this] { main_.ShowMenuFlags(); }};
  SnapshotBook book_{state_, rules_};
  frmMain main_{state_, rules_, PictureCommandsWired()};
  std::vector<std::string> dialogStarts_;
  std::optional<std::string> chosenName_;
  std::vector<std::string> replaceQuestions_;
  // Both dialogs are answered at once. The Save dialog records the name it starts with and answers
  // with `chosenName_`, or with a cancel when that is empty. The replace question records the file
  // name and always answers yes.
  MdiPictureDesk desk_{main_, book_,
                       [this](const std::string& start, PictureDesk::ChoiceHandler chosen) {
                         dialogStarts_.push_back(start);
                         if (chosenName_)
                           chosen(PictureDesk::SaveChoice{*chosenName_});
                         else
                           chosen(std::nullopt);
                       },
                       [this](const std::string& fileName, PictureDesk::AnswerHandler answer) {
                         replaceQuestions_.push_back(fileName);
                         answer(true);
                       }};
  // The commands get the main window's CommonDialog1FileName. This is how a name chosen with Save
  // As becomes the next dialog's starting name, as the SaveAs test shows with starts of "" and
  // then the chosen name.
  PictureCommands commands_{book_, desk_, platform_, main_.CommonDialog1FileName};
};

TEST_F(SnapshotWindowsTest, SnapshotFreezesTheActivePictureInANewActiveChildOfItsSize) {
  PictureWindowStandIn* live = OpenLiveWindow(ColourPicture(64, 48));
  MenuItem(main_, "mnuImageSnapshot")->trigger();

  frmSingle* snapshot = ActiveSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->windowTitle(), "#1");
  // The snapshot is number 1, holds the live picture and keeps its colour flag. Two windows are
  // open: the live one and the snapshot.
  EXPECT_EQ(snapshot->PersistentImage().Image, ColourPicture(64, 48).Image);
  EXPECT_FALSE(snapshot->PersistentImage().Grey);
  EXPECT_EQ(snapshot->size(), QSize(64, 48)) << "the client area is the picture";
  // The grab is converted to the format the test pictures are made in, so the comparison is
  // between like images.
  EXPECT_EQ(snapshot->grab().toImage().convertToFormat(QImage::Format_RGB32),
            ColourPicture(64, 48).Image);
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, snapshot}));
  EXPECT_EQ(state_.OpenWindowCount, 2);

  // Changing the live window's picture after the snapshot must not reach the snapshot's copy.
  live->SetPicture(GreyPicture(64, 48));
  EXPECT_EQ(snapshot->PersistentImage().Image, ColourPicture(64, 48).Image) << "frozen";
}

TEST_F(SnapshotWindowsTest, SnapshotWindowHasAFixedFrameWithoutMinimiseOrMaximiseAndTheIcon) {
  OpenLiveWindow(GreyPicture(40, 30));
  MenuItem(main_, "mnuImageSnapshot")->trigger();
  QMdiSubWindow* frame = main_.MdiArea()->activeSubWindow();
  ASSERT_NE(frame, nullptr);
  const Qt::WindowFlags flags = frame->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // A minimum size equal to the maximum size means the frame cannot be resized.
  EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
  EXPECT_EQ(frame->widget()->geometry().size(), QSize(40, 30)) << "the frame shows it whole";
  EXPECT_FALSE(frame->windowIcon().isNull());
}

TEST_F(SnapshotWindowsTest, NumbersGoOnAfterAClosedSnapshotAndClosedEntriesReadAsNull) {
  OpenLiveWindow(GreyPicture(8, 6));
  MenuItem(main_, "mnuImageSnapshot")->trigger();
  MenuItem(main_, "mnuFileClose")->trigger();
  // Delivers the deferred deletions, so the snapshot closed through the menu is actually destroyed
  // before its slot is read.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr}));

  // Only the live window is left, so the next snapshot is taken of it and gets number 2, not 1.
  MenuItem(main_, "mnuImageSnapshot")->trigger();
  frmSingle* second = ActiveSnapshot();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->windowTitle(), "#2");
  EXPECT_EQ(state_.SnapshotCount, 2);
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr, second}));
}

TEST_F(SnapshotWindowsTest, ADestroyedSnapshotWindowReadsAsNull) {
  OpenLiveWindow(GreyPicture(8, 6));
  MenuItem(main_, "mnuImageSnapshot")->trigger();
  // Deleting the frame directly, without going through Close, also clears the slot at once.
  delete main_.MdiArea()->activeSubWindow();
  EXPECT_EQ(state_.SnapshotWindows, (std::vector<SnapshotWindow*>{nullptr, nullptr}));
}

// Traced: snapshot #1 copies the grey live picture. The live picture then turns to colour, but #1
// is still the active child, so snapshot #2 copies #1 and is grey, with Grey true.
TEST_F(SnapshotWindowsTest, ASnapshotOfASnapshotWindowCopiesItsPicture) {
  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(16, 12));
  MenuItem(main_, "mnuImageSnapshot")->trigger();
  live->SetPicture(ColourPicture(16, 12));
  MenuItem(main_, "mnuImageSnapshot")->trigger();

  frmSingle* second = ActiveSnapshot();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->windowTitle(), "#2");
  EXPECT_EQ(second->PersistentImage().Image, GreyPicture(16, 12).Image);
  EXPECT_TRUE(second->PersistentImage().Grey);
}

// AfterFirst is the set of menu flags expected once the first of the two windows is closed.
// PrintTo makes gtest print only the case name.
struct ClosingCase {
  const char* Name;
  bool SnapshotFirst;
  MenuFlags AfterFirst;
  friend void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.Name; }
};

class ClosingChildWindows : public SnapshotWindowsTest,
                            public testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingChildWindows, TheLastOneToCloseDisablesAllFourCommands) {
  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(8, 6));
  MenuItem(main_, "mnuImageSnapshot")->trigger();
  frmSingle* snapshot = ActiveSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(MenuItems(), Flags(true, true));

  // The casts to QWidget give both arms of the conditional one type, since frmSingle and
  // PictureWindowStandIn are different classes.
  QWidget* first = GetParam().SnapshotFirst ? static_cast<QWidget*>(snapshot) : live;
  QWidget* last = GetParam().SnapshotFirst ? static_cast<QWidget*>(live) : snapshot;
  // Each child's parent widget is its QMdiSubWindow frame. Activating that frame picks the window
  // that Close acts on.
  main_.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  MenuItem(main_, "mnuFileClose")->trigger();
  EXPECT_EQ(MenuItems(), GetParam().AfterFirst);
  EXPECT_EQ(state_.OpenWindowCount, 1);

  main_.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(last->parentWidget()));
  MenuItem(main_, "mnuFileClose")->trigger();
  EXPECT_EQ(MenuItems(), Flags(false, false));
  EXPECT_EQ(state_.OpenWindowCount, 0);
}

// Closing the snapshot first leaves the flags at (true, true). Closing the live window first
// leaves (true, false). In both orders, closing the second window gives (false, false).
INSTANTIATE_TEST_SUITE_P(
    Orders, ClosingChildWindows,
    testing::Values(ClosingCase{"SnapshotThenLive", true, Flags(true, true)},
                    ClosingCase{"LiveThenSnapshot", false, Flags(true, false)}),
    [](const testing::TestParamInfo<ClosingCase>& info) { return info.param.Name; });

// Runs each test in a working directory of its own and returns to the earlier one.
class SavingTest : public SnapshotWindowsTest {
 protected:
  // Fails the test if the temporary directory could not be made. Saves with bare names land in the
  // working directory, so it is switched to the temporary one here and switched back in TearDown.
  void SetUp() override {
    ASSERT_TRUE(workDir_.isValid());
    earlier_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir_.path()));
  }
  void TearDown() override { QDir::setCurrent(earlier_); }

  QTemporaryDir workDir_;
  QString earlier_;
};

// Traced: Grab1.BMP exists and Grab3.BMP is a link to a missing target. The first save therefore
// writes Grab2 with the grey picture. The second save passes over Grab3, because a dangling link
// still counts as taken, and writes Grab4 in colour. The third save writes Grab5, which leaves the
// counter at 5.
TEST_F(SavingTest, SavesWriteGrabFilesIntoTheWorkingDirectoryPassingOverNamesTaken) {
  QFile old(workDir_.filePath("Grab1.BMP"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an earlier run's file");
  old.close();
  ASSERT_TRUE(QFile::link("nowhere", workDir_.filePath("Grab3.BMP")));

  PictureWindowStandIn* live = OpenLiveWindow(GreyPicture(9, 7));
  MenuItem(main_, "mnuFileSave")->trigger();
  live->SetPicture(ColourPicture(9, 7));
  MenuItem(main_, "mnuFileSave")->trigger();
  MenuItem(main_, "mnuFileSave")->trigger();

  EXPECT_EQ(commands_.SaveCount(), 5);
  EXPECT_TRUE(log_.Entries().empty()) << "no message";
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "an earlier run's file");
  // The link is left pointing where it did, and its target was never created, so the save did not
  // write through the link.
  EXPECT_EQ(QFile::symLinkTarget(workDir_.filePath("Grab3.BMP")), workDir_.filePath("nowhere"));
  EXPECT_FALSE(QFile::exists(workDir_.filePath("nowhere")));
  const ReadBack grey = ReadWithImageMagick(workDir_.filePath("Grab2.BMP"));
  // The grey picture reads back as a palette image (PseudoClass), while the colour pictures read
  // back as DirectClass.
  EXPECT_EQ(grey.Class, "PseudoClass");
  EXPECT_EQ(grey.Rgb, RgbBytes(GreyPicture(9, 7).Image));
  for (const char* name : {"Grab4.BMP", "Grab5.BMP"}) {
    const ReadBack colour = ReadWithImageMagick(workDir_.filePath(name));
    EXPECT_EQ(colour.Class, "DirectClass") << name;
    EXPECT_EQ(colour.Rgb, RgbBytes(ColourPicture(9, 7).Image)) << name;
  }
  // Hidden and system entries are listed too, so a leftover temporary file of any name would show
  // up here.
  EXPECT_EQ(QDir(workDir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList{"Grab1.BMP", "Grab2.BMP", "Grab3.BMP", "Grab4.BMP", "Grab5.BMP"}))
      << "no temporary file is left";
}

// A folder where a save cannot be completed. `enter` sets it up, makes it the working
// directory and returns it, or returns nothing where this user cannot set it up.
class SaveWhereItCannotWrite;
// Reason is the error text that must end the message for that folder.
struct UnwritableCase {
  const char* Name;
  std::function<QString(SaveWhereItCannotWrite&)> Enter;
  const char* Reason;
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.Name; }
};

struct PictureCase {
  const char* Name;
  KeptPicture Picture;
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.Name; }
};

// The fields are public so that the free Enter functions can record what they changed. The `using`
// declaration lets those functions reach workDir_ as well.
class SaveWhereItCannotWrite
    : public SavingTest,
      public testing::WithParamInterface<std::tuple<UnwritableCase, PictureCase>> {
 public:
  using SavingTest::workDir_;

  // Undoes what `enter` did, so the working directory takes files again.
  void Leave() {
    // Goes back to the work directory first, so the Save that follows Leave writes there.
    ASSERT_TRUE(QDir::setCurrent(workDir_.path()));
    if (!ReadOnlyFolder.isEmpty())
      QFile::setPermissions(ReadOnlyFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Restores the earlier file size limit and the default SIGXFSZ action. The reset, like that of
    // Tmpfs, makes the second call from TearDown, after the test's own call, do nothing here.
    if (SizeLimit) {
      setrlimit(RLIMIT_FSIZE, &*SizeLimit);
      signal(SIGXFSZ, SIG_DFL);
      SizeLimit.reset();
    }
    Tmpfs.reset();
  }

  // The folder's entries, hidden ones included: a save that fails leaves them as they were.
  static std::vector<std::string> Entries(const QString& folder) {
    // Hidden entries count, so the tmpfs filler file is part of the before and after lists.
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
      names.push_back(name.toStdString());
    return names;
  }

  // Undoes the folder's setup before the base class returns to the earlier directory.
  void TearDown() override {
    Leave();
    SavingTest::TearDown();
  }

  QString ReadOnlyFolder;
  std::optional<rlimit> SizeLimit;
  std::unique_ptr<PrivateTmpfs> Tmpfs;

 protected:
  const UnwritableCase& Folder() const { return std::get<0>(GetParam()); }
  const KeptPicture& Picture() const { return std::get<1>(GetParam()).Picture; }
};

// The message names the folder with the file, but for a folder removed under the program,
// which no longer has a name; the number is still free for the next Save.
TEST_P(SaveWhereItCannotWrite, SaveReportsFolderFileAndReasonLeavesNoFileAndKeepsItsNumber) {
  OpenLiveWindow(Picture());
  // An empty result means this user cannot set the folder up, so the case is skipped rather than
  // failed.
  const QString folder = Folder().Enter(*this);
  if (folder.isEmpty()) GTEST_SKIP() << "this user cannot set the folder up";
  const std::vector<std::string> before = Entries(folder);
  MenuItem(main_, "mnuFileSave")->trigger();

  // A removed folder has no canonical path, so the message names the bare file. For every other
  // folder the message names the canonical path, for example /proc/Grab1.BMP.
  const std::string named = std::string(Folder().Name) == "RemovedFolder"
                                ? "Grab1.BMP"
                                : QDir(folder).canonicalPath().toStdString() + "/Grab1.BMP";
  EXPECT_EQ(log_.Entries(), (Calls{"Message(The picture could not be saved as " + named + ": " +
                                   std::string(Folder().Reason) + ")"}));
  // The entries are unchanged even where writing stops part way, as under the size limit or on the
  // nearly full tmpfs.
  EXPECT_EQ(Entries(folder), before);
  // A failed save does not use up its number. After Leave, the next Save still writes Grab1.BMP
  // and the count goes to 1.
  EXPECT_EQ(commands_.SaveCount(), 0);
  Leave();
  MenuItem(main_, "mnuFileSave")->trigger();
  EXPECT_EQ(ReadWithImageMagick(workDir_.filePath("Grab1.BMP")).Rgb, RgbBytes(Picture().Image));
  EXPECT_EQ(commands_.SaveCount(), 1);
}

TEST_P(SaveWhereItCannotWrite, SaveAsReportsFileAndReasonAndLeavesNoFile) {
  OpenLiveWindow(Picture());
  const QString folder = Folder().Enter(*this);
  if (folder.isEmpty()) GTEST_SKIP() << "this user cannot set the folder up";
  const std::vector<std::string> before = Entries(folder);
  chosenName_ = (folder + "/chosen.bmp").toStdString();
  MenuItem(main_, "mnuFileSaveas")->trigger();

  // Save As reports the chosen name as given, and it never moves the Save counter.
  EXPECT_EQ(log_.Entries(), (Calls{"Message(The picture could not be saved as " + *chosenName_ +
                                   ": " + Folder().Reason + ")"}));
  EXPECT_EQ(Entries(folder), before);
  EXPECT_EQ(commands_.SaveCount(), 0);
}

// Folder permissions do not bind the superuser.
QString EnterReadOnlyFolder(SaveWhereItCannotWrite& test) {
  // Skipped for the superuser. The folder keeps read and execute for the owner, but not write. It
  // is recorded only after every step has succeeded, so Leave restores only a folder that was
  // changed.
  const QString folder = test.workDir_.filePath("read-only");
  if (geteuid() == 0 || !QDir(test.workDir_.path()).mkdir("read-only") ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner) ||
      !QDir::setCurrent(folder))
    return {};
  test.ReadOnlyFolder = folder;
  return folder;
}

// No one creates files in /proc, the superuser included.
QString EnterProc(SaveWhereItCannotWrite&) {
  return QDir::setCurrent("/proc") ? "/proc" : QString();
}

QString EnterTmpfs(SaveWhereItCannotWrite& test, PrivateTmpfs::Access access) {
  const QString folder = test.workDir_.filePath("tmpfs");
  if (!QDir(test.workDir_.path()).mkdir("tmpfs")) return {};
  // Tmpfs is kept even when mounting fails, so Leave's reset always undoes it. The size is 64 KiB.
  test.Tmpfs = std::make_unique<PrivateTmpfs>(folder.toStdString(), 64 * 1024, access);
  if (!test.Tmpfs->Mounted()) return {};
  return QDir::setCurrent(folder) ? folder : QString();
}

QString EnterReadOnlyFileSystem(SaveWhereItCannotWrite& test) {
  return EnterTmpfs(test, PrivateTmpfs::Access::ReadOnly);
}

// Nearly full: less room than the smallest picture needs.
QString EnterNearlyFullFileSystem(SaveWhereItCannotWrite& test) {
  const QString folder = EnterTmpfs(test, PrivateTmpfs::Access::ReadWrite);
  // Leaves 4096 bytes free, which both pictures exceed (their case names give 9 KiB and 1 MiB).
  if (folder.isEmpty() || !test.Tmpfs->FillLeaving(".filler", 4096)) return {};
  return folder;
}

// Writes that stop part way, as on a full disk, for any user: the process may not write
// files past 4 KiB.
QString EnterFileSizeLimit(SaveWhereItCannotWrite& test) {
  // Only the soft limit is lowered, and the earlier limits are kept so Leave can restore them.
  // SIGXFSZ is ignored before the limit takes effect, so a write past 4096 bytes fails with EFBIG
  // ("File too large") instead of the signal ending the process.
  rlimit earlier{};
  if (getrlimit(RLIMIT_FSIZE, &earlier) != 0) return {};
  rlimit limit = earlier;
  limit.rlim_cur = 4096;
  signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return {};
  test.SizeLimit = earlier;
  return test.workDir_.path();
}

// The folder is removed while it is the working directory. It is empty, so rmdir succeeds, and
// names relative to it then fail with "No such file or directory".
QString EnterRemovedFolder(SaveWhereItCannotWrite& test) {
  const QString folder = test.workDir_.filePath("removed");
  if (!QDir(test.workDir_.path()).mkdir("removed") || !QDir::setCurrent(folder) ||
      !QDir(test.workDir_.path()).rmdir("removed"))
    return {};
  return folder;
}

// Every folder case is run with both pictures, 6 × 2 = 12 runs, named like Proc_Large1MiB.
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
      return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
    });

TEST_F(SavingTest, SaveAsWritesTheChosenFileAndOffersItsNameNextTime) {
  OpenLiveWindow(ColourPicture(5, 3));
  chosenName_ = workDir_.filePath("chosen.bmp").toStdString();
  MenuItem(main_, "mnuFileSaveas")->trigger();
  MenuItem(main_, "mnuFileSaveas")->trigger();

  // The first Save As starts empty. The second starts at the name chosen the first time, and only
  // then is the replace question asked, because the file now exists.
  EXPECT_EQ(dialogStarts_, (std::vector<std::string>{"", *chosenName_}));
  EXPECT_EQ(replaceQuestions_, std::vector<std::string>{*chosenName_}) << "the second time";
  EXPECT_EQ(ReadWithImageMagick(workDir_.filePath("chosen.bmp")).Rgb,
            RgbBytes(ColourPicture(5, 3).Image));
  EXPECT_EQ(commands_.SaveCount(), 0);
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(SavingTest, SaveAsIntoAFolderThatIsNotThereIsReported) {
  OpenLiveWindow(ColourPicture(5, 3));
  chosenName_ = workDir_.filePath("missing/chosen.bmp").toStdString();
  MenuItem(main_, "mnuFileSaveas")->trigger();
  EXPECT_EQ(log_.Entries(), (Calls{"Message(The picture could not be saved as " + *chosenName_ +
                                   ": No such file or directory)"}));
}

// Live is started with no window open. The items are enabled by hand so that each command actually
// runs, and each must find no active child and do nothing: no file, window, dialog, message or
// snapshot number.
TEST_F(SavingTest, CommandsWithNoChildWindowOpenDoNothing) {
  rules_.LiveStarted();
  chosenName_ = workDir_.filePath("chosen.bmp").toStdString();
  for (QAction* item : {MenuItem(main_, "mnuFileSave"), MenuItem(main_, "mnuFileSaveas"),
                        MenuItem(main_, "mnuImageSnapshot")}) {
    item->setEnabled(true);
    item->trigger();
  }
  EXPECT_TRUE(QDir(workDir_.path()).isEmpty());
  EXPECT_TRUE(main_.MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(dialogStarts_.empty());
  EXPECT_TRUE(log_.Entries().empty());
  EXPECT_EQ(state_.SnapshotCount, 0);
}

}  // namespace
