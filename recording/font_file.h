#pragma once

#include <string>
#include <vector>

// The first of `candidates` that names a font file that can be read: an entry that starts
// with '/' is a file, any other a fontconfig pattern ("monospace:bold") that the system's
// font configuration turns into its best match. Empty when none does. Safe to call from any
// thread.
std::string FindFontFile(const std::vector<std::string>& candidates);
