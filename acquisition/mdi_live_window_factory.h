#pragma once

#include "acquisition/live_window_port.h"

class MenuRules;
class MainWindowPort;

// Opens live windows as children in the main window's MDI area: a fixed border, no
// minimise or maximise button, the close button and the program's icon.
class MdiLiveWindowFactory : public LiveWindowFactory {
 public:
  MdiLiveWindowFactory(MainWindowPort& main, MenuRules& rules) : main_(main), rules_(rules) {}

  std::shared_ptr<LiveWindowPort> OpenLiveWindow(LiveSource source, const std::string& caption,
                                                 int width, int height) override;

 private:
  MainWindowPort& main_;
  MenuRules& rules_;
};
