// The network sources as the library loads them.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "boards/stream/ffmpeg_log.h"
#include "boards/stream/stream_boards.h"
#include "boards/stream/stream_config.h"

namespace {

// Local files open in milliseconds: their first pictures are awaited this long when the
// library loads, so that a demonstration shows them from the first grab. Network sources
// are never awaited.
constexpr std::chrono::seconds kFileWait{2};

const char* Environment(const char* name) {
  return std::getenv(name);
}

StreamBoards& MakeBoards() {
  ffmpeg_log::InstallRedaction();
  const StreamConfig config = StreamConfig::Read(Environment, std::cerr);
  StreamReader::Settings settings;
  settings.Timeout = std::chrono::milliseconds(config.TimeoutMillis);
  settings.Trace = config.Trace;
  static StreamBoards boards(StreamSourcesFile::Read(config.SourcesFile, std::cerr), settings,
                             std::cerr, std::cerr);
  const auto limit = std::chrono::steady_clock::now() + kFileWait;
  while (!boards.FilesHavePictures() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return boards;
}

// Every source starts reading as the library loads.
[[maybe_unused]] const bool kReadAtLoad = (LoadedBoards(), true);

}  // namespace

DriverBoards& LoadedBoards() {
  static StreamBoards& boards = MakeBoards();
  return boards;
}
