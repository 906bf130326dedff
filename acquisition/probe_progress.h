#pragma once

#include <cstdint>

// Told of every probe of the Multi options dialog as it begins, so the operator can see
// which grabber and channel the program is looking at during the seconds a scan takes.
class ProbeProgress {
 public:
  virtual ~ProbeProgress() = default;
  virtual void Probing(int16_t grabber, int16_t channel) = 0;
};
