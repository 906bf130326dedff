/*
 * Builds the list of grabbers once, on the first call that needs it, either from the configured
 * nodes or by scanning the system's video nodes, and answers the driver interface's per-grabber
 * queries from that list. Grabber numbers start at 1 and index the list from 0. Each query here
 * checks the number against Count(), which runs the scan, before it touches a board, and answers a
 * neutral value for a number out of range.
 */
#include "boards/v4l2/v4l2_boards.h"

#include <cerrno>
#include <cstring>
#include <utility>

V4l2Boards::V4l2Boards(VideoDeviceSystem& system, V4l2Config config, std::ostream& errors)
    : system_(system), config_(std::move(config)), errors_(errors) {}

void V4l2Boards::FindBoards() {
  // Set before the scan, so a scan that finds nothing is not run again on later calls.
  if (found_) return;
  found_ = true;
  int number = 1;
  // Configured nodes become grabbers without a trial open, so a node that cannot be opened shows
  // its failure only when the grabber is used.
  if (!config_.Devices.empty()) {
    for (const std::string& node : config_.Devices) {
      boards_.push_back(std::make_unique<V4l2Board>(number++, node, system_, config_, errors_));
    }
    return;
  }
  for (const std::string& node : system_.VideoNodes()) {
    // The scan keeps at most kMaxDevices grabbers, the same limit ParseDevices puts on a
    // configured list.
    if (boards_.size() == V4l2Config::kMaxDevices) break;
    auto board = std::make_unique<V4l2Board>(number, node, system_, config_, errors_);
    // Metadata, output and other nodes are no grabbers; a node the user may not open is
    // worth a word, since it may well be the card.
    if (auto failure = board->Open()) {
      if (failure->Error == EACCES || failure->Error == EPERM)
        errors_ << "libmorvane-v4l2: " << node
                << " cannot be opened: " << std::strerror(failure->Error)
                << "; add the user to the video group\n";
      continue;
    }
    boards_.push_back(std::move(board));
    // The number advances only for a kept board, so grabbers stay numbered without gaps: with
    // video0 and video2 capture nodes and video1 a metadata node, video2 is grabber 2.
    ++number;
  }
}

int V4l2Boards::Count() {
  FindBoards();
  return static_cast<int>(boards_.size());
}

V4l2Board& V4l2Boards::Grabber(int grabber) {
  // The index is not checked here, so a number outside 1..Count() must be refused first, as the
  // queries below do.
  return *boards_[static_cast<size_t>(grabber - 1)];
}

void V4l2Boards::ReportMissing(int16_t grabber) {
  errors_ << "libmorvane-v4l2: grabber " << grabber << " does not exist; " << boards_.size()
          << " found\n";
}

std::string V4l2Boards::DeviceName(int16_t grabber) {
  if (grabber < 1 || grabber > Count()) return {};
  return Grabber(grabber).StableName();
}

int16_t V4l2Boards::Get_Device_Lost(int16_t grabber) {
  if (grabber < 1 || grabber > Count()) return 0;
  return Grabber(grabber).DeviceLost() ? 1 : 0;
}

int16_t V4l2Boards::Get_Field_Order(int16_t grabber) {
  if (grabber < 1 || grabber > Count()) return morvane::kFieldsProgressive;
  return Grabber(grabber).FieldOrder();
}
