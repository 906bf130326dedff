#pragma once

#include "acquisition/live_window_port.h"

class QMdiArea;
class SettingsKeeper;

// Opens live windows through another factory and puts each where the window of the same
// board and input stood last, keeping its place from then on.
class PlacingLiveWindowFactory : public LiveWindowFactory {
 public:
  PlacingLiveWindowFactory(LiveWindowFactory& windows, QMdiArea& area, SettingsKeeper& settings)
      : windows_(windows), area_(area), settings_(settings) {}

  std::shared_ptr<LiveWindowPort> OpenLiveWindow(LiveSource source, const std::string& caption,
                                                 int width, int height) override;

 private:
  LiveWindowFactory& windows_;
  QMdiArea& area_;
  SettingsKeeper& settings_;
};
