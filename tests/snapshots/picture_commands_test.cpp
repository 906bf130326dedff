#include "snapshots/picture_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "tests/support/fake_platform.h"

namespace {

// A desk that records what the commands ask of it. Snapshot windows exist only as
// numbered stand-ins; the widget suite covers the real ones.
class RecordingDesk : public PictureDesk {
 public:
  explicit RecordingDesk(CallLog& log) : log_(log) {}

  bool ActivePicture = true;
  std::optional<std::string> ChosenName;
  // File name -> why writing it fails.
  std::map<std::string, std::string> Failures;

  bool HasActivePicture() override { return ActivePicture; }
  SnapshotWindow* CreateSnapshotWindow(int number, const std::string& caption) override {
    log_.Add("CreateSnapshotWindow(" + std::to_string(number) + ", " + caption + ")");
    return StandIn(number);
  }
  void ShowSnapshotWindow(SnapshotWindow* window) override {
    log_.Add("ShowSnapshotWindow(" + std::to_string(window->Number()) + ")");
  }
  std::optional<std::string> ChooseFileName(const std::string& startName) override {
    log_.Add("ChooseFileName(" + startName + ")");
    return ChosenName;
  }
  std::optional<std::string> WriteActivePicture(const std::string& fileName) override {
    log_.Add("WriteActivePicture(" + fileName + ")");
    if (auto failure = Failures.find(fileName); failure != Failures.end()) return failure->second;
    return std::nullopt;
  }

  SnapshotWindow* StandIn(int number) {
    StandInWindow& window = standIns_.at(static_cast<size_t>(number));
    window.number = number;
    return &window;
  }

 private:
  struct StandInWindow final : SnapshotWindow {
    int Number() const override { return number; }
    int number = 0;
  };

  CallLog& log_;
  std::array<StandInWindow, 16> standIns_;
};

class PictureCommandsTest : public testing::Test {
 protected:
  CallLog log;
  FakePlatform platform{log};
  ProgramState state;
  MenuRules rules{state, [] {}};
  SnapshotBook book{state, rules};
  RecordingDesk desk{log};
  std::string rememberedName;
  PictureCommands commands{book, desk, platform, rememberedName};
};

TEST_F(PictureCommandsTest, SnapshotsAreNumberedAndKeptAtTheirNumber) {
  commands.Snapshot();
  commands.Snapshot();
  EXPECT_EQ(log.Entries(), (Calls{"CreateSnapshotWindow(1, #1)", "ShowSnapshotWindow(1)",
                                  "CreateSnapshotWindow(2, #2)", "ShowSnapshotWindow(2)"}));
  EXPECT_EQ(state.SnapshotCount, 2);
  EXPECT_EQ(state.SnapshotWindows,
            (std::vector<SnapshotWindow*>{nullptr, desk.StandIn(1), desk.StandIn(2)}));
}

TEST_F(PictureCommandsTest, ThreeSavesWriteGrabOneToThreeAndSaveAsLeavesTheCounter) {
  desk.ChosenName = "picture.bmp";
  commands.Save();
  commands.SaveAs();
  commands.Save();
  commands.Save();
  EXPECT_EQ(
      log.Entries(),
      (Calls{"WriteActivePicture(Grab1.BMP)", "ChooseFileName()", "WriteActivePicture(picture.bmp)",
             "WriteActivePicture(Grab2.BMP)", "WriteActivePicture(Grab3.BMP)"}));
  EXPECT_EQ(commands.SaveCount(), 3);
}

TEST_F(PictureCommandsTest, AFailedSaveIsReportedWithFileAndReasonAndUsesItsNumberUp) {
  desk.Failures["Grab1.BMP"] = "Permission denied";
  commands.Save();
  commands.Save();
  EXPECT_EQ(log.Entries(),
            (Calls{"WriteActivePicture(Grab1.BMP)",
                   "Message(The picture could not be saved as Grab1.BMP: Permission denied)",
                   "WriteActivePicture(Grab2.BMP)"}));
  EXPECT_EQ(commands.SaveCount(), 2);
}

TEST_F(PictureCommandsTest, AFailedSaveAsIsReportedAndTheNameIsStillRemembered) {
  desk.ChosenName = "/full/disk.bmp";
  desk.Failures["/full/disk.bmp"] = "No space left on device";
  commands.SaveAs();
  EXPECT_EQ(log.Entries(),
            (Calls{"ChooseFileName()", "WriteActivePicture(/full/disk.bmp)",
                   "Message(The picture could not be saved as /full/disk.bmp: No space left "
                   "on device)"}));
  EXPECT_EQ(rememberedName, "/full/disk.bmp");
  EXPECT_EQ(commands.SaveCount(), 0);
}

TEST_F(PictureCommandsTest, SaveAsOpensTheDialogAtTheLastNameChosen) {
  desk.ChosenName = "first.bmp";
  commands.SaveAs();
  desk.ChosenName = "second.bmp";
  commands.SaveAs();
  EXPECT_EQ(log.Entries(), (Calls{"ChooseFileName()", "WriteActivePicture(first.bmp)",
                                  "ChooseFileName(first.bmp)", "WriteActivePicture(second.bmp)"}));
  EXPECT_EQ(rememberedName, "second.bmp");
}

class CancelledSaveAs : public PictureCommandsTest,
                        public testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(CancelledSaveAs, WritesNothingSaysNothingAndKeepsTheLastName) {
  rememberedName = "earlier.bmp";
  desk.ChosenName = GetParam();
  commands.SaveAs();
  EXPECT_EQ(log.Entries(), (Calls{"ChooseFileName(earlier.bmp)"}));
  EXPECT_EQ(rememberedName, "earlier.bmp");
}

INSTANTIATE_TEST_SUITE_P(CancelOrEmptyName, CancelledSaveAs,
                         testing::Values(std::nullopt, std::string()));

struct NoWindowCase {
  const char* name;
  void (PictureCommands::*command)();
};

class CommandWithNoPictureWindow : public PictureCommandsTest,
                                   public testing::WithParamInterface<NoWindowCase> {};

TEST_P(CommandWithNoPictureWindow, DoesNothing) {
  desk.ActivePicture = false;
  desk.ChosenName = "picture.bmp";
  (commands.*GetParam().command)();
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(state.SnapshotCount, 0);
  EXPECT_TRUE(state.SnapshotWindows.empty());
  EXPECT_EQ(commands.SaveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandWithNoPictureWindow,
                         testing::Values(NoWindowCase{"Snapshot", &PictureCommands::Snapshot},
                                         NoWindowCase{"Save", &PictureCommands::Save},
                                         NoWindowCase{"SaveAs", &PictureCommands::SaveAs}),
                         [](const testing::TestParamInfo<NoWindowCase>& info) {
                           return info.param.name;
                         });

}  // namespace
