/*
 * Moves or resizes a top-level window so that it lies within its screen's available area. A
 * maximised window is maximised again over that area.
 */
#include "app/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void FitWithinScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const Qt::WindowStates state = window.windowState();
  if (state & Qt::WindowMaximized) {
    // Placing a maximised window makes it a normal one again: it is maximised once more.
    window.setGeometry(available);
    window.setWindowState(state);
    return;
  }
  QRect place = window.geometry();
  place.setSize(place.size().boundedTo(available.size()));
  // The + 1 is needed because QRect's right() is left + width - 1. With an area of 0..1919 and a
  // width of 800, the left edge may run from 0 to 1120. The size is bounded first, so the upper
  // bound never falls below the lower.
  place.moveLeft(std::clamp(place.left(), available.left(), available.right() + 1 - place.width()));
  place.moveTop(std::clamp(place.top(), available.top(), available.bottom() + 1 - place.height()));
  window.setGeometry(place);
}
