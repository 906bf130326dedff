/*
 * Checks FitWithinScreen on the primary screen: a maximised window is expected to fill the
 * available area exactly and stay maximised, and a normal window to move, and shrink only when
 * larger, until it lies within that area.
 */
#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

struct FitCase {
  const char* Name;
  bool Maximised;
  QRect Before;
  // Within the screen's available area, at the origin; a null rectangle: all of it.
  QRect After;
};

// The offscreen platform's screen has no panels: its available area is all of it.
TEST(ScreenFit, PutsTheWindowWithinTheScreensAvailableArea) {
  // Every expected rectangle is relative to this area, so the test holds whatever the screen size.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int w = area.width();
  const int h = area.height();
  // Worked case: "past the right and bottom" starts at (w-100, h-50), 300 by 200, and is moved
  // left to w-300 and up to h-200, keeping its size.
  const FitCase cases[] = {
      {"maximised, moved down by Qt's restore", true, QRect(0, 20, w, h), QRect()},
      {"maximised, smaller", true, QRect(30, 40, w / 2, h / 2), QRect()},
      {"maximised, larger than the screen", true, QRect(0, 0, w * 2, h * 2), QRect()},
      {"moved down past the bottom", false, QRect(0, 20, w, h), QRect(0, 0, w, h)},
      {"larger than the screen", false, QRect(10, 10, w + 300, h + 200), QRect(0, 0, w, h)},
      {"past the right and bottom", false, QRect(w - 100, h - 50, 300, 200),
       QRect(w - 300, h - 200, 300, 200)},
      {"past the left and top", false, QRect(-50, -30, 300, 200), QRect(0, 0, 300, 200)},
      {"already within", false, QRect(10, 12, 300, 200), QRect(10, 12, 300, 200)},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QWidget window;
    window.setGeometry(c.Before);
    // The state is set after the geometry, as a maximised window that still carries a
    // normal-window geometry.
    if (c.Maximised) window.setWindowState(Qt::WindowMaximized);
    FitWithinScreen(window);
    // A null After means the whole area; otherwise After is shifted by the area's top-left corner.
    const QRect expected = c.After.isNull() ? area : c.After.translated(area.topLeft());
    EXPECT_EQ(window.geometry(), expected);
    EXPECT_TRUE(area.contains(window.geometry()));
    // Fitting must not maximise or restore a window.
    EXPECT_EQ(window.isMaximized(), c.Maximised);
  }
}

}  // namespace
