#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "acquisition/frm_live.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "display/dib_frame.h"
#include "display/frame_display.h"

namespace {

// How the live window sits among the others.
enum class Placement {
  Alone,
  // Another window covers its lower right part.
  PartlyCovered,
  // Its client area is larger than the frame, so background shows right of and below it.
  LargerThanTheFrame,
};

struct PaintCase {
  int16_t BitsPerPixel;
  int Lines;  // 13 for a field, 27 for a full frame
  int Width;  // odd, so every row carries padding; 45 takes every vector loop and its tail
  Placement Where;
};

std::string Describe(const PaintCase& c) {
  static const char* const kPlacements[] = {"Alone", "PartlyCovered", "LargerThanTheFrame"};
  return std::string(c.BitsPerPixel == 8 ? "Grey" : "Colour") +
         (c.Lines == 13 ? "Field" : "Frame") + std::to_string(c.Width) + "_" +
         kPlacements[static_cast<int>(c.Where)];
}
void PrintTo(const PaintCase& c, std::ostream* os) {
  *os << Describe(c);
}
std::string CaseName(const testing::TestParamInfo<PaintCase>& info) {
  return Describe(info.param);
}

QImage Rgb32(const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB32);
}

// What the window shows, painted straight into Qt's raster image, against the picture
// the same frame gives when it is drawn converted, as on any other paint device: a main
// window holding the live window at an offset, perhaps under another window.
class FrmLivePaintTest : public testing::TestWithParam<PaintCase> {
 protected:
  FrmLivePaintTest() {
    const PaintCase& c = GetParam();
    state_.Settings.ImageWidth = c.Width;
    state_.Settings.ImageHeight = c.Lines;
    state_.Settings.BitsPerPixel = c.BitsPerPixel;
    PrepareBitmapInfo(state_);
    frame_.resize(static_cast<size_t>(DibRowBytes(c.Width, c.BitsPerPixel) * c.Lines));
    for (size_t i = 0; i < frame_.size(); ++i) frame_[i] = static_cast<uint8_t>(i * 37 + 11);

    host_.resize(c.Width + 20, c.Lines + 16);
    host_.setAutoFillBackground(true);
    host_.setPalette(QPalette(QColor(20, 90, 20)));
    window_->move(7, 5);
    const bool larger = c.Where == Placement::LargerThanTheFrame;
    window_->SetPictureSize(QSize(c.Width + (larger ? 4 : 0), c.Lines + (larger ? 3 : 0)));
    if (c.Where == Placement::PartlyCovered) {
      auto* cover = new QWidget(&host_);
      cover->setAutoFillBackground(true);
      cover->setPalette(QPalette(QColor(200, 0, 200)));
      cover->setGeometry(7 + c.Width / 2, 5 + c.Lines / 2, c.Width, c.Lines);
      cover->raise();
    }
    host_.show();
    QApplication::processEvents();
  }

  int Paint(bool keep) {
    const BitmapInfoHeader& header = state_.DisplayBitmap.bmiHeader;
    return keep ? window_->KeepFrame(state_.DisplayBitmap, frame_.data(), header.biWidth,
                                     header.biHeight)
                : window_->PaintFrame(state_.DisplayBitmap, frame_.data(), header.biWidth,
                                      header.biHeight);
  }

  // The window system's picture of the main window.
  QImage OnScreen() const { return Rgb32(host_.screen()->grabWindow(host_.winId()).toImage()); }

  // The main window drawn through a recording device, whose paint engine is not Qt's
  // raster one, so the live window draws its converted picture.
  QImage DrawnConverted() {
    QPicture recording;
    host_.render(&recording);
    QImage image(host_.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawPicture(0, 0, recording);
    return image;
  }

  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  QWidget host_;
  frmLive* window_ = new frmLive(rules_, &host_);
  std::vector<uint8_t> frame_;
};

TEST_P(FrmLivePaintTest, ShowsTheFrameAsItsConvertedPictureWouldPixelForPixel) {
  ASSERT_EQ(Paint(false), GetParam().Lines);
  const QImage shownLive = OnScreen();
  ASSERT_EQ(Paint(true), GetParam().Lines);
  const QImage expected = DrawnConverted();
  const QImage kept = window_->PersistentImage().Image;
  ASSERT_EQ(kept.size(), QSize(GetParam().Width, GetParam().Lines));
  ASSERT_EQ(expected.copy(QRect(QPoint(7, 5), QSize(2, 2))), kept.copy(0, 0, 2, 2))
      << "the converted picture is at the window's offset";

  EXPECT_EQ(shownLive, expected) << "as the live paint left it";
  EXPECT_EQ(Rgb32(host_.grab().toImage()), expected) << "grabbed";
  window_->repaint();
  EXPECT_EQ(OnScreen(), expected) << "repainted from the kept frame";
}

std::vector<PaintCase> PaintCases() {
  std::vector<PaintCase> cases;
  for (const int16_t bitsPerPixel : {int16_t{8}, int16_t{24}})
    for (const int lines : {13, 27})
      for (const int width : {5, 45})
        for (const Placement where :
             {Placement::Alone, Placement::PartlyCovered, Placement::LargerThanTheFrame})
          cases.push_back({bitsPerPixel, lines, width, where});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, FrmLivePaintTest, testing::ValuesIn(PaintCases()), CaseName);

}  // namespace
