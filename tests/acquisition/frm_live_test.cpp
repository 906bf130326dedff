#include "acquisition/frm_live.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <vector>

#include "acquisition/live_window_handle.h"
#include "core/menu_rules.h"
#include "display/frame_display.h"
#include "tests/support/fake_platform.h"

namespace {

// Frames of 5 x 3 pixels: an odd width, so every row carries padding.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

class FrmLiveTest : public testing::Test {
 protected:
  FrmLiveTest() {
    window_.SetPictureSize(QSize(kWidth, kHeight));
    state_.Settings.ImageWidth = kWidth;
    state_.Settings.ImageHeight = kHeight;
  }

  void Prepare(int16_t bitsPerPixel, std::vector<uint8_t> bits) {
    state_.Settings.BitsPerPixel = bitsPerPixel;
    PrepareBitmapInfo(state_);
    frame_ = std::move(bits);
    state_.CurrentPictureBuffer = frame_.data();
  }

  // Both paints of a grab cycle.
  void Paint() {
    PaintOnScreen();
    const BitmapInfoHeader& header = state_.DisplayBitmap.bmiHeader;
    handle_.KeepFrame(state_.DisplayBitmap, state_.CurrentPictureBuffer, header.biWidth,
                      header.biHeight);
  }
  void PaintOnScreen() {
    const BitmapInfoHeader& header = state_.DisplayBitmap.bmiHeader;
    handle_.PaintFrame(state_.DisplayBitmap, state_.CurrentPictureBuffer, header.biWidth,
                       header.biHeight);
  }

  // A grey frame whose rows are 10, 20, 30 from the bottom up, with the first pixel of
  // each row one more; the padding bytes (5 to 7) are 0xEE and must never show.
  static std::vector<uint8_t> GreyFrame() {
    std::vector<uint8_t> bits;
    for (uint8_t level : {10, 20, 30}) {
      bits.push_back(static_cast<uint8_t>(level + 1));
      bits.insert(bits.end(), kWidth - 1, level);
      bits.insert(bits.end(), 3, 0xEE);
    }
    return bits;
  }

  // A colour frame whose bottom row is blue, middle row green and top row red; each row
  // is 15 bytes and one byte of padding.
  static std::vector<uint8_t> ColourFrame() {
    std::vector<uint8_t> bits;
    for (int row = 0; row < kHeight; ++row) {
      for (int x = 0; x < kWidth; ++x) {
        uint8_t bgr[3] = {0, 0, 0};
        bgr[row] = static_cast<uint8_t>(200 + x);
        bits.insert(bits.end(), bgr, bgr + 3);
      }
      bits.push_back(0xEE);
    }
    return bits;
  }

  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  CallLog log_;
  FakePlatform platform_{log_};
  frmLive window_{rules_};
  LiveWindowHandle handle_{&window_};
  std::vector<uint8_t> frame_;
};

TEST_F(FrmLiveTest, KeepsAGreyFrameOfOddWidthTopRowFromTheBuffersLastRow) {
  Prepare(8, GreyFrame());
  Paint();
  const KeptPicture& kept = window_.PersistentImage();
  ASSERT_EQ(kept.Image.size(), QSize(kWidth, kHeight));
  EXPECT_TRUE(kept.Grey);
  EXPECT_EQ(kept.Image.pixel(0, 0), qRgb(31, 31, 31));
  EXPECT_EQ(kept.Image.pixel(4, 0), qRgb(30, 30, 30));
  EXPECT_EQ(kept.Image.pixel(4, 1), qRgb(20, 20, 20));
  EXPECT_EQ(kept.Image.pixel(0, 2), qRgb(11, 11, 11));
  EXPECT_EQ(kept.Image.pixel(4, 2), qRgb(10, 10, 10));
  EXPECT_TRUE(log_.Entries().empty()) << "no paint failed";
}

TEST_F(FrmLiveTest, KeepsAColourFrameOfOddWidthStoredBlueGreenRed) {
  Prepare(24, ColourFrame());
  Paint();
  const KeptPicture& kept = window_.PersistentImage();
  ASSERT_EQ(kept.Image.size(), QSize(kWidth, kHeight));
  EXPECT_FALSE(kept.Grey);
  EXPECT_EQ(kept.Image.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(kept.Image.pixel(4, 0), qRgb(204, 0, 0));
  EXPECT_EQ(kept.Image.pixel(2, 1), qRgb(0, 202, 0));
  EXPECT_EQ(kept.Image.pixel(4, 2), qRgb(0, 0, 204));
}

// Black, at the picture size, wherever nothing is kept: a snapshot or a save taken
// before the first frame is the window's picture size, and a paint onto the screen alone
// keeps nothing.
bool KeepsBlackAtThePictureSize(const frmLive& window) {
  const QImage& image = window.PersistentImage().Image;
  if (image.size() != QSize(kWidth, kHeight)) return false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
  return true;
}

TEST_F(FrmLiveTest, BeforeTheFirstFrameItKeepsABlackPictureOfThePictureSize) {
  EXPECT_TRUE(KeepsBlackAtThePictureSize(window_));
  Prepare(8, GreyFrame());
  PaintOnScreen();
  EXPECT_TRUE(KeepsBlackAtThePictureSize(window_)) << "a paint onto the screen keeps nothing";
  EXPECT_FALSE(window_.PersistentDrawing());
  Paint();
  EXPECT_EQ(window_.PersistentImage().Image.pixel(0, 2), qRgb(11, 11, 11));
}

// One grab cycle paints twice; only the kept paint counts as a frame shown.
TEST_F(FrmLiveTest, CountsEachFrameKeptForItsFrameRate) {
  Prepare(8, GreyFrame());
  ASSERT_NE(window_.FrameRate(), nullptr);
  const auto before = FrameRateMeter::Clock::now();
  Paint();
  EXPECT_EQ(window_.FrameRate()->LastPass(), FrameRateMeter::Clock::duration::zero());
  Paint();
  const auto after = FrameRateMeter::Clock::now();
  EXPECT_GT(window_.FrameRate()->LastPass(), FrameRateMeter::Clock::duration::zero());
  EXPECT_LE(window_.FrameRate()->LastPass(), after - before);
  EXPECT_GT(window_.FrameRate()->FramesPerSecond(after), 0.0);
}

TEST_F(FrmLiveTest, RepaintsItsKeptPictureWhenUncovered) {
  Prepare(24, ColourFrame());
  Paint();
  const QImage shown = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, window_.PersistentImage().Image);
}

TEST_F(FrmLiveTest, BeforeTheFirstFrameTheWindowShowsItsBackground) {
  const QImage shown = window_.grab().toImage();
  EXPECT_EQ(shown.pixelColor(kWidth - 1, kHeight - 1), window_.palette().color(QPalette::Window));
}

// The mark comes with the frame that moves and stays a second after the last one that did;
// recordings and streams keep reading the caption without it.
TEST_F(FrmLiveTest, TheTitleCarriesTheMotionMarkUntilASecondAfterTheMotion) {
  using namespace std::chrono_literals;
  window_.SetCaption("Grabber 1, channel 3");
  const auto start = std::chrono::steady_clock::now();
  handle_.NoteMotion(false, start);
  EXPECT_EQ(window_.windowTitle(), "Grabber 1, channel 3");
  handle_.NoteMotion(true, start + 40ms);
  EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("\u25CF Grabber 1, channel 3"));
  EXPECT_EQ(window_.Caption(), "Grabber 1, channel 3");
  EXPECT_TRUE(window_.MotionShown(start + 40ms));
  handle_.NoteMotion(false, start + 1039ms);
  EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("\u25CF Grabber 1, channel 3"));
  handle_.NoteMotion(false, start + 1040ms);
  EXPECT_EQ(window_.windowTitle(), "Grabber 1, channel 3");
  EXPECT_FALSE(window_.MotionShown(start + 1040ms));
}

// Without another frame (the live display stopped), the mark still goes after its second.
TEST_F(FrmLiveTest, TheMarkGoesWithoutAnotherFrame) {
  window_.SetCaption("Grabber 2, channel 1");
  handle_.NoteMotion(true, std::chrono::steady_clock::now());
  EXPECT_TRUE(window_.windowTitle().startsWith(QString::fromUtf8("\u25CF ")));
  QElapsedTimer waited;
  waited.start();
  while (window_.windowTitle() != "Grabber 2, channel 1" && waited.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(window_.windowTitle(), "Grabber 2, channel 1");
  EXPECT_GE(waited.elapsed(), 900);
}

TEST_F(FrmLiveTest, OpeningCountsTheWindowAndEnablesSnapshot) {
  EXPECT_EQ(state_.OpenWindowCount, 1);
  EXPECT_TRUE(rules_.Flags().ImageSnapshotEnabled);
}

TEST_F(FrmLiveTest, ClosingStopsTheDisplayOnceAndTheHandleLetsGoOfIt) {
  frmLive other{rules_};
  rules_.LiveStarted();
  window_.close();
  window_.close();
  EXPECT_EQ(state_.StopLive, -1);
  EXPECT_EQ(state_.OpenWindowCount, 1) << "the closing rules ran once";
  EXPECT_FALSE(rules_.Flags().ImageSnapshotEnabled);
  EXPECT_TRUE(rules_.Flags().FileCloseEnabled) << "another live window is open";
  EXPECT_FALSE(handle_.IsOpen());
  EXPECT_EQ(handle_.Window(), nullptr);
}

}  // namespace
