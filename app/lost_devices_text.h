#pragma once

#include <string>
#include <vector>

// What the status bar says of the grabbers whose device is gone: "Grabber 2: device lost",
// "Grabbers 1 and 3: devices lost", "Grabbers 1, 2 and 4: devices lost"; empty for none.
std::string LostDevicesText(const std::vector<int>& grabbers);
