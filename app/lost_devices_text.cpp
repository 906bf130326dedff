/*
 * Joins grabber numbers into the status-bar sentence, with singular or plural wording.
 */
#include "app/lost_devices_text.h"

std::string LostDevicesText(const std::vector<int>& grabbers) {
  if (grabbers.empty()) return {};
  if (grabbers.size() == 1) return "Grabber " + std::to_string(grabbers[0]) + ": device lost";
  std::string text = "Grabbers ";
  for (size_t g = 0; g < grabbers.size(); ++g) {
    // For {1, 2, 4}: g=1 adds ", ", and g=2 is the last index, so it adds " and ", giving
    // "Grabbers 1, 2 and 4".
    if (g > 0) text += g + 1 == grabbers.size() ? " and " : ", ";
    text += std::to_string(grabbers[g]);
  }
  return text + ": devices lost";
}
