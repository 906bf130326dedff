#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include "display/full_screen_switch.h"
#include "display/full_screen_view.h"
#include "display/picture_window.h"

namespace {

struct FitCase {
  const char* name;
  QSize picture;
  QSize area;
  QRect fitted;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FittedRectTable : public testing::TestWithParam<FitCase> {};

INSTANTIATE_TEST_SUITE_P(
    Sizes, FittedRectTable,
    testing::Values(
        FitCase{"WiderScreenBarsLeftAndRight", {720, 576}, {1920, 1080}, {285, 0, 1350, 1080}},
        FitCase{"TallerScreenBarsAboveAndBelow", {768, 288}, {1280, 1024}, {0, 272, 1280, 480}},
        FitCase{"SameAspectFills", {640, 480}, {1280, 960}, {0, 0, 1280, 960}},
        FitCase{"NoPictureDrawsNothing", {0, 0}, {1280, 1024}, {}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST_P(FittedRectTable, LargestCentredRectWithTheAspectKept) {
  EXPECT_EQ(FullScreenView::FittedRect(GetParam().picture, GetParam().area), GetParam().fitted);
}

class PictureChild : public QWidget, public PictureWindow {
 public:
  explicit PictureChild(QColor colour) {
    picture_.Image = QImage(40, 30, QImage::Format_RGB32);
    picture_.Image.fill(colour);
    setFixedSize(40, 30);
  }
  const KeptPicture& PersistentImage() const override { return picture_; }
  KeptPicture picture_;
};

class FullScreenTest : public testing::Test {
 protected:
  FullScreenTest() {
    main.resize(400, 300);
    main.show();
  }
  QMdiSubWindow* Open(QWidget* child) {
    QMdiSubWindow* frame = mdi->addSubWindow(child);
    frame->show();
    mdi->setActiveSubWindow(frame);
    return frame;
  }
  static void DoubleClick(QWidget* widget) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5),
                      widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
  }
  static void PressEscape(QWidget* widget) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &escape);
  }

  QWidget main;
  QMdiArea* mdi = new QMdiArea(&main);
  FullScreenSwitch fullScreen{mdi, &main};
};

TEST_F(FullScreenTest, DoubleClickShowsThePictureFullScreenOnBlackAndEscapeReturns) {
  auto* child = new PictureChild(Qt::red);
  Open(child);
  DoubleClick(child);
  FullScreenView* view = fullScreen.View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isFullScreen());
  view->resize(200, 50);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 25), QColor(Qt::black)) << "the bar beside the picture";
  EXPECT_EQ(shown.pixelColor(100, 25), QColor(Qt::red)) << "the picture, scaled";

  PressEscape(view);
  QApplication::processEvents();
  EXPECT_EQ(fullScreen.View(), nullptr);
}

TEST_F(FullScreenTest, AnotherDoubleClickReturnsAndOnlyPictureWindowsGoFullScreen) {
  auto* child = new PictureChild(Qt::green);
  Open(child);
  fullScreen.ShowActive();
  ASSERT_NE(fullScreen.View(), nullptr);
  DoubleClick(fullScreen.View());
  QApplication::processEvents();
  EXPECT_EQ(fullScreen.View(), nullptr);

  auto* plain = new QWidget;
  Open(plain);
  DoubleClick(plain);
  EXPECT_EQ(fullScreen.View(), nullptr);
}

// A live window repaints for every frame; the full-screen view follows, and it closes
// with the window.
TEST_F(FullScreenTest, FollowsTheWindowsNewPicturesAndClosesWithIt) {
  auto* child = new PictureChild(Qt::blue);
  QMdiSubWindow* frame = Open(child);
  fullScreen.ShowActive();
  FullScreenView* view = fullScreen.View();
  ASSERT_NE(view, nullptr);
  view->resize(40, 30);
  child->picture_.Image.fill(Qt::yellow);
  child->repaint();
  EXPECT_EQ(view->grab().toImage().pixelColor(20, 15), QColor(Qt::yellow));

  frame->close();
  QApplication::processEvents();
  EXPECT_EQ(fullScreen.View(), nullptr);
}

}  // namespace
