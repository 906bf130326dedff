#include "app/recording_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/frm_live.h"
#include "acquisition/mdi_live_window_factory.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "display/frame_display.h"
#include "tests/recording/recorded_file.h"
#include "tests/support/main_window.h"

namespace {

namespace fs = std::filesystem;

// The files deleted to keep space free are named in the status bar's tooltip, the
// program's own oldest first, and a file of another name stays. A folder of the test's
// own asks for more free space than any disk has, so every recording of the program's in
// it goes.
TEST(RecordingCommandTest, TheStatusBarsTooltipNamesTheFilesDeleted) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("recording-command-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string older = "Grabber1-Channel1-2026-05-31T10-00-00.mkv";
  const std::string newer = "Grabber3-Channel2-2026-05-31T11-00-00-2.mkv";
  for (const std::string& name : {newer, older, std::string("Grabber1-Channel1-notes.mkv")})
    std::ofstream(folder / name) << "old";

  ProgramState state;
  state.Settings.ImageWidth = 64;
  state.Settings.ImageHeight = 48;
  state.Settings.BitsPerPixel = 8;
  PrepareBitmapInfo(state);
  MenuRules rules{state, [] {}};
  frmMain main{state, rules, NoCommands()};
  MdiLiveWindowFactory factory{main, rules};
  const auto window = factory.OpenLiveWindow({1, 1}, "Grabber 1, channel 1", 64, 48);
  RecordingCommand command(main, state, main.RecordingAction());
  command.Options() = {folder.string(), RecordingCodec::FFV1, 60, 1e6};
  command.LiveStarted();
  command.Toggle();
  ASSERT_TRUE(command.Recording());
  QTest::qWait(2 * RecordingCommand::kRefreshMilliseconds);
  EXPECT_EQ(main.statusBar()->toolTip(),
            QString::fromStdString("deleted " + older + " to keep 1000000 GB free\ndeleted " +
                                   newer + " to keep 1000000 GB free"));
  command.Stop();
  EXPECT_TRUE(fs::exists(folder / "Grabber1-Channel1-notes.mkv"));
  EXPECT_FALSE(fs::exists(folder / older));
  EXPECT_FALSE(fs::exists(folder / newer));
  fs::remove_all(folder);
}

// A recording started during live display says the field order live start set each
// window up with, whatever Image Options changed since: the settings apply at the next
// start, as the picture size does.
class RecordingCommandFieldOrderTest : public testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  RecordingCommandFieldOrderTest() {
    state_.Settings.ImageWidth = kWidth;
    state_.Settings.ImageHeight = kHeight;
    state_.Settings.BitsPerPixel = 8;
    PrepareBitmapInfo(state_);
  }

  // Records a second of grey frames from a live window of `order`, and reads the file
  // back.
  RecordedFile Record(FieldOrder order, int16_t fullFrameNow) {
    auto* live = new frmLive(rules_);
    live->SetSource({1, 1});
    live->SetPictureSize(QSize(kWidth, kHeight));
    live->SetFieldOrder(order);
    main_.ShowChild(live);
    state_.Settings.FullFrame = fullFrameNow;

    RecordingCommand command(main_, state_, action_);
    command.Restore({folder_.path().toStdString(), RecordingCodec::H264});
    command.LiveStarted();
    command.Toggle();
    EXPECT_TRUE(live->Recording());
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth * kHeight), 128);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 25; ++i) {
      frame[static_cast<size_t>(i)] = 255;
      live->RecordFrame(frame.data(), start + std::chrono::milliseconds(40 * i));
    }
    command.Toggle();
    live->close();
    QApplication::processEvents();

    const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(", ").toStdString();
    RecordedFile file;
    if (!files.empty()) {
      const std::string path = QDir(folder_.path()).filePath(files.front()).toStdString();
      EXPECT_TRUE(file.Read(path, true)) << file.Why;
      QFile::remove(QString::fromStdString(path));
    }
    return file;
  }

  QTemporaryDir folder_;
  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  frmMain main_{state_, rules_, NoCommands()};
  QAction action_;
};

TEST_F(RecordingCommandFieldOrderTest,
       TheFileSaysTheFieldOrderOfTheWindowsLiveStartNotTheSettingsNow) {
  const struct {
    FieldOrder Window;
    int16_t FullFrameNow;
    const char* Read;
  } cases[] = {{FieldOrder::TopFirst, 0, "tt"},
               {FieldOrder::BottomFirst, 0, "bb"},
               {FieldOrder::Progressive, 1, "progressive"}};
  ASSERT_TRUE(folder_.isValid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Read);
    const RecordedFile file = Record(c.Window, c.FullFrameNow);
    EXPECT_EQ(file.FieldOrder, c.Read);
    EXPECT_FALSE(file.Frames.empty());
  }
}

}  // namespace
