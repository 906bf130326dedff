#include "app/recording_command.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "acquisition/frm_live.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "display/frame_display.h"
#include "tests/recording/recorded_file.h"
#include "tests/support/main_window.h"

namespace {

// A recording started during live display says the field order live start set each
// window up with, whatever Image Options changed since: the settings apply at the next
// start, as the picture size does.
class RecordingCommandTest : public testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  RecordingCommandTest() {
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

TEST_F(RecordingCommandTest, TheFileSaysTheFieldOrderOfTheWindowsLiveStartNotTheSettingsNow) {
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
