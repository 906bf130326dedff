/*
 * Builds one board for each grabber number from 1 up to the highest the sources name, gives every
 * source a reader labelled with its grabber and channel, and fixes each grabber's device name
 * once, at construction. boards_ and names_ line up one to one, and both are indexed by grabber
 * number minus one, so DeviceName, Count and Grabber all use the same numbering. FilesHavePictures
 * polls the readers' frame stores. ReportMissing writes to the errors stream kept from
 * construction.
 */
#include "boards/stream/stream_boards.h"

#include <algorithm>
#include <string>
#include <utility>

StreamBoards::StreamBoards(const std::vector<StreamSourcesFile::Source>& sources,
                           StreamReader::Settings settings, std::ostream& trace,
                           std::ostream& errors)
    : errors_(errors) {
  int grabbers = 0;
  // With no sources, grabbers stays 0 and no board is made. Sources on grabbers 1 and 3 give three
  // boards, and board 2 has no source.
  for (const auto& source : sources) grabbers = std::max(grabbers, source.Grabber);
  for (int number = 1; number <= grabbers; ++number)
    boards_.push_back(std::make_unique<StreamBoard>(number, errors));
  for (const auto& source : sources) {
    const std::string name =
        "grabber " + std::to_string(source.Grabber) + " channel " + std::to_string(source.Channel);
    boards_[static_cast<size_t>(source.Grabber - 1)]->SetSource(
        source.Channel, std::make_unique<StreamReader>(source.Url, name, settings, trace));
  }
  for (const auto& board : boards_) {
    std::string name;
    // Channels are walked downward, so the last assignment wins and comes from the lowest channel
    // that has a source. A board with no source keeps an empty name.
    for (int channel = StreamSourcesFile::kChannels; channel >= 1; --channel)
      if (const StreamReader* source = board->Source(channel))
        name = source->Url().WithoutCredentials();
    // A name that a lower grabber already holds is cleared here, so only the lowest grabber
    // answers it.
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) name.clear();
    names_.push_back(std::move(name));
  }
}

std::string StreamBoards::DeviceName(int16_t grabber) {
  // Grabber numbers outside 1 to Count() answer empty rather than indexing past names_.
  if (grabber < 1 || grabber > Count()) return {};
  return names_[static_cast<size_t>(grabber - 1)];
}

bool StreamBoards::FilesHavePictures() const {
  for (const auto& board : boards_)
    for (int channel = 1; channel <= StreamSourcesFile::kChannels; ++channel)
      if (const StreamReader* source = board->Source(channel);
          source && source->Url().Type() == StreamUrl::Kind::File && source->Frames().Count() == 0)
        return false;
  return true;
}

void StreamBoards::ReportMissing(int16_t grabber) {
  errors_ << "libmorvane-stream: grabber " << grabber << " does not exist; the sources name "
          << boards_.size() << "\n";
}
