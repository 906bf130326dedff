// Records the V4L2 library's trace of the calibration sequence on the devices it finds:
// run in the test machine with MORVANE_V4L2_TRACE=1, the trace goes to
// $VIVID_OUTPUT_DIR/library_trace.txt and comes back with the run's results.
//
// usage: library_calibration LIBRARY
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "driver/library_driver.h"
#include "tests/vivid/calibration_sequence.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " LIBRARY\n";
    return 2;
  }
  if (const char* folder = std::getenv("VIVID_OUTPUT_DIR")) {
    const std::string file = std::string(folder) + "/library_trace.txt";
    if (!std::freopen(file.c_str(), "w", stderr)) {
      std::cout << "cannot write " << file << "\n";
      return 1;
    }
  }
  std::string error;
  const auto driver = LibraryDriver::LoadFrom(argv[1], &error);
  if (!driver) {
    std::cout << "the driver did not load: " << error << "\n";
    return 1;
  }
  const auto failures = RunCalibrationSequence(*driver);
  for (const auto& failure : failures) std::cout << "FAILED: " << failure << "\n";
  std::cout << (failures.empty() ? "passed" : "FAILED") << ": calibration sequence\n";
  return failures.empty() ? 0 : 1;
}
