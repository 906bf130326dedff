#pragma once

#include <string>
#include <vector>

// vivid's answers to the questions the V4L2 driver library asks, one "question -> answer"
// line each: the nodes and their capabilities, the inputs, the standards, the formats
// S_FMT gives back, the input status under each signal mode, what is refused while
// buffers exist, the controls, and the colour bars' pixels. Only answers that do not
// depend on timing, so that two runs give the same lines. The fake device of the
// library's own tests is checked against the recorded copy.
std::vector<std::string> RecordCalibrationTrace();
