#pragma once

#include <memory>
#include <vector>

#include "acquisition/live_window_port.h"
#include "tests/vivid/counting_live_window.h"

// Opens counting live windows and keeps them, for a console run to look at afterwards.
class CountingWindowFactory : public LiveWindowFactory {
 public:
  std::shared_ptr<LiveWindowPort> OpenLiveWindow(LiveSource source, const std::string& caption,
                                                 int width, int height) override;

  const std::vector<std::shared_ptr<CountingLiveWindow>>& Windows() const { return windows_; }

 private:
  std::vector<std::shared_ptr<CountingLiveWindow>> windows_;
};
