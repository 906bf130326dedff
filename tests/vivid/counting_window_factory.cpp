/*
 * Opens a counting window for each request, prints its caption and size, and keeps a shared
 * reference so its counts can be read after the live loop ends.
 */
#include "tests/vivid/counting_window_factory.h"

#include <iostream>

std::shared_ptr<LiveWindowPort> CountingWindowFactory::OpenLiveWindow(LiveSource /*source*/,
                                                                      const std::string& caption,
                                                                      int width, int height) {
  std::cout << "live window \"" << caption << "\" " << width << "x" << height << std::endl;
  windows_.push_back(std::make_shared<CountingLiveWindow>(caption));
  return windows_.back();
}
