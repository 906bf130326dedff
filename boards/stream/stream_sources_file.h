#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "boards/stream/stream_url.h"

// The sources file: one source a line, "<grabber> <channel> <URL>", blank lines and
// "#" comments ignored. Grabbers count 1 to 4, channels 1 to 9.
class StreamSourcesFile {
 public:
  static constexpr int kMaxGrabbers = 4;
  static constexpr int kChannels = 9;

  struct Source {
    int Grabber = 0;
    int Channel = 0;
    StreamUrl Url;
  };

  // The sources of `text`. A malformed line, or a second source for the same grabber and
  // channel, is reported on `errors` with `name` and its line number, and skipped.
  static std::vector<Source> Parse(std::string_view text, const std::string& name,
                                   std::ostream& errors);
  // The sources of the file at `path`; one that cannot be read is reported and gives none.
  static std::vector<Source> Read(const std::string& path, std::ostream& errors);
};
