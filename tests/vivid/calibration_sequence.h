#pragma once

#include <string>
#include <vector>

class GrabberDriver;

// A fixed run of driver calls on grabber 1 that meets what matters of a capture device:
// the input, the standard, the formats of a field and of a frame, streaming, and an input
// switch while streaming. Answers one line per call that did not answer 0.
std::vector<std::string> RunCalibrationSequence(GrabberDriver& driver);

// The ioctls of a library trace (MORVANE_V4L2_TRACE=1) that a device answers the same way
// whatever it is, with their answers: request, the values asked and answered, and the
// result. Polling, buffer queueing and the device's lists of controls, formats and
// inputs are left out: how often they run depends on timing and on what the device
// offers. So are the node's name, the bytes per line (the fake device pads its lines) and
// the number of buffers granted.
std::vector<std::string> ComparableCalls(const std::string& trace);
