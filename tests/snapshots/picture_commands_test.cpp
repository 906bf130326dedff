/*
 * Tests PictureCommands' Snapshot, Save and SaveAs against RecordingDesk, a PictureDesk that logs
 * each request into a shared CallLog and answers the dialogs from queues the test fills, and
 * against FakePlatform, whose messages appear in the same log. The fixture wires ProgramState,
 * MenuRules, SnapshotBook and the remembered Save As name into one PictureCommands, and each test
 * compares the log's ordered entries with the calls expected. Save tests cover the GrabN.BMP
 * numbering, written with Keep and counted only on success; Save As tests cover the chosen name,
 * its format suffix, the replace question and cancelling; a last suite checks that no command acts
 * without an active picture.
 */
#include "snapshots/picture_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/fake_platform.h"

namespace {

// A desk that records what the commands ask of it. Snapshot windows exist only as
// numbered stand-ins; the widget suite covers the real ones.
class RecordingDesk : public PictureDesk {
 public:
  // The log is held by reference and must outlive the desk; the fixture declares log_ before
  // desk_.
  explicit RecordingDesk(CallLog& log) : log_(log) {}

  // What HasActivePicture returns; false lets a test check that a command stops before asking
  // anything.
  bool ActivePicture = true;
  // The Save dialog's answers, one for each opening in turn; with none left the operator
  // cancels. Every name comes with the filter's format ChosenFormat.
  std::deque<std::optional<std::string>> ChosenNames;
  PictureFileFormat ChosenFormat = PictureFileFormat::Bitmap;
  // The answers to the replace question in turn; with none left, "No".
  std::deque<bool> ReplaceAnswers;
  // File name -> why writing it fails.
  std::map<std::string, std::string> Failures;
  // Names already taken in the folder.
  std::set<std::string> Existing;

  bool HasActivePicture() override { return ActivePicture; }
  // The log entry records the number and caption, for example "CreateSnapshotWindow(1, #1)".
  SnapshotWindow* CreateSnapshotWindow(int number, const std::string& caption) override {
    log_.Add("CreateSnapshotWindow(" + std::to_string(number) + ", " + caption + ")");
    return StandIn(number);
  }
  void ShowSnapshotWindow(SnapshotWindow* window) override {
    log_.Add("ShowSnapshotWindow(" + std::to_string(window->Number()) + ")");
  }
  // Each opening takes one queued answer; an empty queue and a queued nullopt both answer as
  // Cancel, and the answer reaches the handler before this method returns.
  void ChooseFileName(const std::string& startName, ChoiceHandler chosen) override {
    log_.Add("ChooseFileName(" + startName + ")");
    std::optional<std::string> name;
    if (!ChosenNames.empty()) {
      name = ChosenNames.front();
      ChosenNames.pop_front();
    }
    if (name)
      chosen(SaveChoice{*name, ChosenFormat});
    else
      chosen(std::nullopt);
  }
  void AskToReplace(const std::string& fileName, AnswerHandler answer) override {
    log_.Add("AskToReplace(" + fileName + ")");
    // An empty queue answers "No"; otherwise the front answer is used and removed.
    const bool replace = !ReplaceAnswers.empty() && ReplaceAnswers.front();
    if (!ReplaceAnswers.empty()) ReplaceAnswers.pop_front();
    answer(replace);
  }
  // Only the names in Existing count as taken; no real file system is looked at.
  bool FileExists(const std::string& fileName) override { return Existing.contains(fileName); }
  std::optional<std::string> WriteActivePicture(const std::string& fileName,
                                                ExistingFile existing) override {
    // The entry records the name and the ExistingFile choice, for example
    // "WriteActivePicture(Grab1.BMP, keep)"; a name listed in Failures returns its reason, any
    // other succeeds.
    log_.Add("WriteActivePicture(" + fileName +
             (existing == ExistingFile::Keep ? ", keep" : ", replace") + ")");
    if (auto failure = Failures.find(fileName); failure != Failures.end()) return failure->second;
    return std::nullopt;
  }

  // Returns the same array element for a number every time, so a test can compare the pointers
  // kept in SnapshotWindows with StandIn(n); numbers from 16 up make at() throw std::out_of_range.
  SnapshotWindow* StandIn(int number) {
    StandInWindow& window = standIns_.at(static_cast<size_t>(number));
    window.Assigned = number;
    return &window;
  }

 private:
  // A SnapshotWindow whose Number is the one StandIn assigned.
  struct StandInWindow final : SnapshotWindow {
    int Number() const override { return Assigned; }
    int Assigned = 0;
  };

  CallLog& log_;
  std::array<StandInWindow, 16> standIns_;
};

// Members are built in declaration order, so log_, state_, rules_ and book_ exist before the
// objects that take references to them.
class PictureCommandsTest : public testing::Test {
 protected:
  CallLog log_;
  FakePlatform platform_{log_};
  ProgramState state_;
  // MenuRules gets a callback that does nothing.
  MenuRules rules_{state_, [] {}};
  SnapshotBook book_{state_, rules_};
  RecordingDesk desk_{log_};
  // Where PictureCommands keeps the last Save As name; tests preset and read it directly.
  std::string rememberedName_;
  PictureCommands commands_{book_, desk_, platform_, rememberedName_};
};

TEST_F(PictureCommandsTest, SnapshotsAreNumberedAndKeptAtTheirNumber) {
  commands_.Snapshot();
  commands_.Snapshot();
  EXPECT_EQ(log_.Entries(), (Calls{"CreateSnapshotWindow(1, #1)", "ShowSnapshotWindow(1)",
                                   "CreateSnapshotWindow(2, #2)", "ShowSnapshotWindow(2)"}));
  // SnapshotCount counts the snapshots taken so far.
  EXPECT_EQ(state_.SnapshotCount, 2);
  // Windows are kept at their number with slot 0 empty, so two snapshots give {nullptr, window 1,
  // window 2}.
  EXPECT_EQ(state_.SnapshotWindows,
            (std::vector<SnapshotWindow*>{nullptr, desk_.StandIn(1), desk_.StandIn(2)}));
}

TEST_F(PictureCommandsTest, ThreeSavesWriteGrabOneToThreeAndSaveAsLeavesTheCounter) {
  // The one queued name is used by SaveAs; Save never opens the dialog.
  desk_.ChosenNames = {"picture.bmp"};
  commands_.Save();
  commands_.SaveAs();
  commands_.Save();
  commands_.Save();
  EXPECT_EQ(log_.Entries(),
            (Calls{"WriteActivePicture(Grab1.BMP, keep)", "ChooseFileName()",
                   "WriteActivePicture(picture.bmp, keep)", "WriteActivePicture(Grab2.BMP, keep)",
                   "WriteActivePicture(Grab3.BMP, keep)"}));
  // Only the three Saves count; the SaveAs between them writes its own name and leaves the counter
  // at its value.
  EXPECT_EQ(commands_.SaveCount(), 3);
}

// The message names the working folder the file was to go to, and the number is still
// free for the next Save.
TEST_F(PictureCommandsTest, AFailedSaveIsReportedWithFolderFileAndReasonAndKeepsItsNumber) {
  // The first Save fails with this reason, and the second succeeds once the failure is cleared.
  desk_.Failures["Grab1.BMP"] = "Permission denied";
  commands_.Save();
  // A failed Save does not advance the counter, so the next Save tries Grab1.BMP again.
  EXPECT_EQ(commands_.SaveCount(), 0);
  desk_.Failures.clear();
  commands_.Save();
  // The message names the file joined to the working directory, since Save writes a bare name
  // there.
  const std::string full = (std::filesystem::current_path() / "Grab1.BMP").string();
  EXPECT_EQ(log_.Entries(),
            (Calls{"WriteActivePicture(Grab1.BMP, keep)",
                   "Message(The picture could not be saved as " + full + ": Permission denied)",
                   "WriteActivePicture(Grab1.BMP, keep)"}));
  EXPECT_EQ(commands_.SaveCount(), 1);
}

TEST_F(PictureCommandsTest, AFailedSaveAsIsReportedAndTheNameIsStillRemembered) {
  desk_.ChosenNames = {"/full/disk.bmp"};
  desk_.Failures["/full/disk.bmp"] = "No space left on device";
  commands_.SaveAs();
  EXPECT_EQ(log_.Entries(),
            (Calls{"ChooseFileName()", "WriteActivePicture(/full/disk.bmp, keep)",
                   "Message(The picture could not be saved as /full/disk.bmp: No space left "
                   "on device)"}));
  // The chosen name is remembered even though writing it failed.
  EXPECT_EQ(rememberedName_, "/full/disk.bmp");
  EXPECT_EQ(commands_.SaveCount(), 0);
}

TEST_F(PictureCommandsTest, SaveAsOpensTheDialogAtTheLastNameChosen) {
  desk_.ChosenNames = {"first.bmp", "second.bmp"};
  commands_.SaveAs();
  commands_.SaveAs();
  // The first dialog opens with an empty name, because rememberedName_ starts empty; the second
  // opens at "first.bmp".
  EXPECT_EQ(log_.Entries(),
            (Calls{"ChooseFileName()", "WriteActivePicture(first.bmp, keep)",
                   "ChooseFileName(first.bmp)", "WriteActivePicture(second.bmp, keep)"}));
  EXPECT_EQ(rememberedName_, "second.bmp");
}

struct SaveAsCase {
  const char* Name;
  // The dialog's answers in turn, each given with Format as the filter's format.
  std::deque<std::optional<std::string>> Chosen;
  PictureFileFormat Format;
  std::set<std::string> Existing;
  // The answers to the replace question in turn.
  std::deque<bool> Answers;
  // The whole call log expected from one SaveAs.
  Calls Expected;
  // The name remembered afterwards.
  std::string Remembered;
  friend void PrintTo(const SaveAsCase& c, std::ostream* os) { *os << c.Name; }
};

class SaveAsChoice : public PictureCommandsTest, public testing::WithParamInterface<SaveAsCase> {};

// The file is written under a name that says its format, and an existing file of that name
// is replaced only once the operator has said yes; "No" opens the dialog again at that name.
TEST_P(SaveAsChoice, WritesUnderTheNameOfItsFormatAndReplacesOnlyWhenTheOperatorAgrees) {
  const SaveAsCase& c = GetParam();
  desk_.ChosenNames = c.Chosen;
  desk_.ChosenFormat = c.Format;
  desk_.Existing = c.Existing;
  desk_.ReplaceAnswers = c.Answers;
  commands_.SaveAs();
  EXPECT_EQ(log_.Entries(), c.Expected);
  EXPECT_EQ(rememberedName_, c.Remembered);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SaveAsChoice,
    testing::Values(SaveAsCase{"ForeignSuffixTakesTheBitmaps",
                               {"/tmp/pic.jpg"},
                               PictureFileFormat::Bitmap,
                               {},
                               {},
                               {"ChooseFileName()", "WriteActivePicture(/tmp/pic.jpg.bmp, keep)"},
                               "/tmp/pic.jpg.bmp"},
                    SaveAsCase{"BareNameTakesThePngFiltersSuffix",
                               {"/tmp/pic"},
                               PictureFileFormat::Png,
                               {},
                               {},
                               {"ChooseFileName()", "WriteActivePicture(/tmp/pic.png, keep)"},
                               "/tmp/pic.png"},
                    SaveAsCase{"ExistingFileReplacedOnYes",
                               {"/tmp/pic.jpg"},
                               PictureFileFormat::Bitmap,
                               {"/tmp/pic.jpg.bmp"},
                               {true},
                               {"ChooseFileName()", "AskToReplace(/tmp/pic.jpg.bmp)",
                                "WriteActivePicture(/tmp/pic.jpg.bmp, replace)"},
                               "/tmp/pic.jpg.bmp"},
                    SaveAsCase{
                        "NoOpensTheDialogAgainAtThatName",
                        {"/tmp/old.png", "/tmp/new.png"},
                        PictureFileFormat::Bitmap,
                        {"/tmp/old.png"},
                        {false},
                        {"ChooseFileName()", "AskToReplace(/tmp/old.png)",
                         "ChooseFileName(/tmp/old.png)", "WriteActivePicture(/tmp/new.png, keep)"},
                        "/tmp/new.png"},
                    SaveAsCase{"NoThenCancelWritesNothing",
                               {"/tmp/old.png"},
                               PictureFileFormat::Png,
                               {"/tmp/old.png"},
                               {false},
                               {"ChooseFileName()", "AskToReplace(/tmp/old.png)",
                                "ChooseFileName(/tmp/old.png)"},
                               "/tmp/old.png"}),
    [](const testing::TestParamInfo<SaveAsCase>& info) { return info.param.Name; });

// Saves is how many times Save runs; SaveCount is the counter expected afterwards.
struct NumberingCase {
  const char* Name;
  std::set<std::string> Existing;
  int Saves;
  Calls Writes;
  int SaveCount;
  friend void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.Name; }
};

class SaveNumbering : public PictureCommandsTest,
                      public testing::WithParamInterface<NumberingCase> {};

// The counter ends at the last number written: with Grab1, Grab2 and Grab4 taken, three Saves
// write Grab3, Grab5 and Grab6 and leave it at 6.
TEST_P(SaveNumbering, PassesOverNamesAlreadyTakenAndNeverReplacesAFile) {
  desk_.Existing = GetParam().Existing;
  for (int i = 0; i < GetParam().Saves; ++i) commands_.Save();
  EXPECT_EQ(log_.Entries(), GetParam().Writes);
  EXPECT_EQ(commands_.SaveCount(), GetParam().SaveCount);
}

INSTANTIATE_TEST_SUITE_P(Folders, SaveNumbering,
                         testing::Values(NumberingCase{"Empty",
                                                       {},
                                                       2,
                                                       {"WriteActivePicture(Grab1.BMP, keep)",
                                                        "WriteActivePicture(Grab2.BMP, keep)"},
                                                       2},
                                         NumberingCase{"GrabOneLeftByAnEarlierRun",
                                                       {"Grab1.BMP"},
                                                       2,
                                                       {"WriteActivePicture(Grab2.BMP, keep)",
                                                        "WriteActivePicture(Grab3.BMP, keep)"},
                                                       3},
                                         NumberingCase{"TakenNamesWithAGap",
                                                       {"Grab1.BMP", "Grab2.BMP", "Grab4.BMP"},
                                                       3,
                                                       {"WriteActivePicture(Grab3.BMP, keep)",
                                                        "WriteActivePicture(Grab5.BMP, keep)",
                                                        "WriteActivePicture(Grab6.BMP, keep)"},
                                                       6}),
                         [](const testing::TestParamInfo<NumberingCase>& info) {
                           return info.param.Name;
                         });

// The parameter is the dialog's answer: std::nullopt for Cancel, an empty string for an empty
// name.
class CancelledSaveAs : public PictureCommandsTest,
                        public testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(CancelledSaveAs, WritesNothingSaysNothingAndKeepsTheLastName) {
  // Preset so the test can check that the dialog opens at it and that a cancel leaves it as it
  // was.
  rememberedName_ = "earlier.bmp";
  desk_.ChosenNames = {GetParam()};
  commands_.SaveAs();
  EXPECT_EQ(log_.Entries(), (Calls{"ChooseFileName(earlier.bmp)"}));
  EXPECT_EQ(rememberedName_, "earlier.bmp");
}

INSTANTIATE_TEST_SUITE_P(CancelOrEmptyName, CancelledSaveAs,
                         testing::Values(std::nullopt, std::string()));

struct NoWindowCase {
  const char* Name;
  // A pointer to a PictureCommands member taking no arguments, so one test body drives each
  // command.
  void (PictureCommands::*Command)();
  friend void PrintTo(const NoWindowCase& c, std::ostream* os) { *os << c.Name; }
};

class CommandWithNoPictureWindow : public PictureCommandsTest,
                                   public testing::WithParamInterface<NoWindowCase> {};

TEST_P(CommandWithNoPictureWindow, DoesNothing) {
  desk_.ActivePicture = false;
  // A queued name would let SaveAs write if it got past the active-picture check; the log must
  // stay empty.
  desk_.ChosenNames = {"picture.bmp"};
  (commands_.*GetParam().Command)();
  EXPECT_TRUE(log_.Entries().empty());
  EXPECT_EQ(state_.SnapshotCount, 0);
  EXPECT_TRUE(state_.SnapshotWindows.empty());
  EXPECT_EQ(commands_.SaveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandWithNoPictureWindow,
                         testing::Values(NoWindowCase{"Snapshot", &PictureCommands::Snapshot},
                                         NoWindowCase{"Save", &PictureCommands::Save},
                                         NoWindowCase{"SaveAs", &PictureCommands::SaveAs}),
                         [](const testing::TestParamInfo<NoWindowCase>& info) {
                           return info.param.Name;
                         });

}  // namespace
