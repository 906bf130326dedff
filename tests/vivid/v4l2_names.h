#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <string>

// Readable names for the values a trace of V4L2 answers holds.
std::string ErrnoName(int error);         // "ok", "EBUSY", "EINVAL" …
std::string FourccName(uint32_t fourcc);  // "YUYV", "BGR3" …
std::string FieldName(uint32_t field);    // "interlaced", "top" …
std::string Hex(uint64_t value, int digits = 8);
std::string InputStatusNames(uint32_t status);  // "no-signal|no-h-lock", or "none"
std::string CapabilityNames(uint32_t caps);     // "video-capture|streaming" …
std::string ControlTypeName(uint32_t type);
