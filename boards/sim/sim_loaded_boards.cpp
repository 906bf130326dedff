// The simulated boards, as the library loads them.

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "boards/sim/simulated_boards.h"

namespace {

int64_t MicrosSinceLoad() {
  static const auto kLoaded = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               kLoaded)
      .count();
}

const char* Environment(const char* name) {
  return std::getenv(name);
}

// The configuration is read, and a malformed value reported, as the library loads.
[[maybe_unused]] const bool kReadAtLoad = (LoadedBoards(), true);

}  // namespace

DriverBoards& LoadedBoards() {
  static SimulatedBoards boards(SimConfig::Read(Environment, std::cerr), MicrosSinceLoad);
  return boards;
}
