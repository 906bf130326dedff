#include "app/placing_live_window_factory.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>

#include "app/settings_keeper.h"

// The caption names the board and the input: "Grabber 1, channel 2", and after the first
// live start its number, "(2)".
std::shared_ptr<LiveWindowPort> PlacingLiveWindowFactory::OpenLiveWindow(const std::string& caption,
                                                                         int width, int height) {
  std::shared_ptr<LiveWindowPort> window = windows_.OpenLiveWindow(caption, width, height);
  short grabber = 0;
  short channel = 0;
  const QList<QMdiSubWindow*> frames = area_.subWindowList(QMdiArea::CreationOrder);
  QMdiSubWindow* frame = frames.isEmpty() ? nullptr : frames.last();
  if (frame && std::sscanf(caption.c_str(), "Grabber %hd, channel %hd", &grabber, &channel) == 2)
    settings_.PlaceLiveWindow(frame, grabber, channel);
  return window;
}
