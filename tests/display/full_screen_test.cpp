/*
 * Tests full-screen display of a picture window inside an MDI area. FittedRect computes the
 * largest rectangle of the picture's aspect centred in the screen area. FullScreenSwitch is given
 * the MDI area and the main widget. It opens a FullScreenView when a picture window is
 * double-clicked or Show is called. View() returns null again after Escape, after a double-click
 * on the view, or once the window's sub-window closes.
 */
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
#include "tests/display/picture_child.h"

namespace {

struct FitCase {
  const char* Name;
  QSize Picture;
  QSize Area;
  QRect Fitted;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.Name; }
};

class FittedRectTable : public testing::TestWithParam<FitCase> {};

// 720 x 576 in 1920 x 1080 scales by 1.875 to 1350 x 1080, leaving (1920 - 1350) / 2 = 285 on each
// side. 768 x 288 in 1280 x 1024 scales by 1280 / 768 to 1280 x 480, offset (1024 - 480) / 2 =
// 272.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FittedRectTable,
    testing::Values(
        FitCase{"WiderScreenBarsLeftAndRight", {720, 576}, {1920, 1080}, {285, 0, 1350, 1080}},
        FitCase{"TallerScreenBarsAboveAndBelow", {768, 288}, {1280, 1024}, {0, 272, 1280, 480}},
        FitCase{"SameAspectFills", {640, 480}, {1280, 960}, {0, 0, 1280, 960}},
        FitCase{"NoPictureDrawsNothing", {0, 0}, {1280, 1024}, {}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.Name; });

TEST_P(FittedRectTable, LargestCentredRectWithTheAspectKept) {
  EXPECT_EQ(FullScreenView::FittedRect(GetParam().Picture, GetParam().Area), GetParam().Fitted);
}

class FullScreenTest : public testing::Test {
 protected:
  FullScreenTest() {
    main_.resize(400, 300);
    main_.show();
  }
  QMdiSubWindow* Open(QWidget* child) {
    QMdiSubWindow* frame = mdi_->addSubWindow(child);
    frame->show();
    mdi_->setActiveSubWindow(frame);
    return frame;
  }
  static void DoubleClick(QWidget* widget) {
    // sendEvent delivers the double-click synchronously, so its effect is visible as soon as this
    // returns.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5),
                      widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
  }
  static void PressEscape(QWidget* widget) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &escape);
  }

  QWidget main_;
  // Members are built in order: main_, then mdi_ as its child, owned by main_, then the switch
  // that is given both.
  QMdiArea* mdi_ = new QMdiArea(&main_);
  FullScreenSwitch fullScreen_{mdi_, &main_};
};

TEST_F(FullScreenTest, DoubleClickShowsThePictureFullScreenOnBlackAndEscapeReturns) {
  auto* child = new PictureChild(Qt::red);
  Open(child);
  DoubleClick(child);
  FullScreenView* view = fullScreen_.View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isFullScreen());
  // The test expects a 200 x 50 view to leave a black bar at x 10 and the scaled picture at x 100.
  view->resize(200, 50);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 25), QColor(Qt::black)) << "the bar beside the picture";
  EXPECT_EQ(shown.pixelColor(100, 25), QColor(Qt::red)) << "the picture, scaled";

  PressEscape(view);
  // Pending events are processed so the view's closing completes before View() is checked.
  QApplication::processEvents();
  EXPECT_EQ(fullScreen_.View(), nullptr);
}

TEST_F(FullScreenTest, AnotherDoubleClickReturnsAndOnlyPictureWindowsGoFullScreen) {
  auto* child = new PictureChild(Qt::green);
  Open(child);
  fullScreen_.Show(child);
  ASSERT_NE(fullScreen_.View(), nullptr);
  DoubleClick(fullScreen_.View());
  QApplication::processEvents();
  EXPECT_EQ(fullScreen_.View(), nullptr);

  auto* plain = new QWidget;
  Open(plain);
  // A plain QWidget is not a picture window, so its double-click opens nothing.
  DoubleClick(plain);
  EXPECT_EQ(fullScreen_.View(), nullptr);
}

// A live window repaints for every frame; the full-screen view follows, and it closes
// with the window.
TEST_F(FullScreenTest, FollowsTheWindowsNewPicturesAndClosesWithIt) {
  auto* child = new PictureChild(Qt::blue);
  QMdiSubWindow* frame = Open(child);
  fullScreen_.Show(child);
  FullScreenView* view = fullScreen_.View();
  ASSERT_NE(view, nullptr);
  view->resize(40, 30);
  child->Picture.Image.fill(Qt::yellow);
  // repaint paints at once; the view is expected to show the new image by the next grab.
  child->repaint();
  EXPECT_EQ(view->grab().toImage().pixelColor(20, 15), QColor(Qt::yellow));

  frame->close();
  QApplication::processEvents();
  EXPECT_EQ(fullScreen_.View(), nullptr);
}

}  // namespace
