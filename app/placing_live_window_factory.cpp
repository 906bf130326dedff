/*
 * Opens each live window through the wrapped factory, then has the settings place the area's
 * newest sub-window by the window's board and input.
 */
#include "app/placing_live_window_factory.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/settings_keeper.h"

std::shared_ptr<LiveWindowPort> PlacingLiveWindowFactory::OpenLiveWindow(LiveSource source,
                                                                         const std::string& caption,
                                                                         int width, int height) {
  std::shared_ptr<LiveWindowPort> window = windows_.OpenLiveWindow(source, caption, width, height);
  // The window just opened is taken to be the last frame in creation order; an empty list leaves
  // it unplaced.
  const QList<QMdiSubWindow*> frames = area_.subWindowList(QMdiArea::CreationOrder);
  if (!frames.isEmpty()) settings_.PlaceLiveWindow(frames.last(), source.Grabber, source.Channel);
  return window;
}
