#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "boards/common/grabber_boards.h"
#include "boards/stream/stream_board.h"
#include "boards/stream/stream_reader.h"
#include "boards/stream/stream_sources_file.h"

// The driver interface over network cameras and files. The grabbers are 1 up to the
// highest the sources name; every source starts reading when the boards are made and keeps
// reading until they go.
class StreamBoards final : public GrabberBoards<StreamBoard> {
 public:
  StreamBoards(const std::vector<StreamSourcesFile::Source>& sources,
               StreamReader::Settings settings, std::ostream& trace, std::ostream& errors);

  // Whether every local file among the sources has delivered its first picture.
  bool FilesHavePictures() const;
  // The address of the grabber's lowest channel's source without user and password, so
  // that what the program remembers of a camera follows it to another line of the
  // sources file. Empty for a grabber without sources, and for one whose name a lower
  // grabber already answers: the program then tells them by number.
  std::string DeviceName(int16_t grabber) override;

 private:
  int Count() override { return static_cast<int>(boards_.size()); }
  StreamBoard& Grabber(int grabber) override { return *boards_[static_cast<size_t>(grabber - 1)]; }
  void ReportMissing(int16_t grabber) override;

  std::ostream& errors_;
  std::vector<std::unique_ptr<StreamBoard>> boards_;
  std::vector<std::string> names_;
};
