/*
 * Keeps the board count and the last error. Grabber numbers start at 1, so grabber g is boards_[g
 * - 1].
 */
#include "boardsim/simulated_boards.h"

#include <algorithm>

namespace {
constexpr int16_t kCantFindGrabber = 4;
}

// Clamping keeps Find inside boards_: a count of 7 becomes 4, and -1 becomes 0, after which every
// lookup fails.
SimulatedBoards::SimulatedBoards(int boardCount)
    : board_count_(static_cast<int16_t>(std::clamp(boardCount, 0, kMaxBoards))) {}

SimulatedBoards::Board* SimulatedBoards::Find(int16_t grabber) {
  // The error stays set until TakeError reads it; a later successful Find does not clear it.
  if (grabber < 1 || grabber > board_count_) {
    error_ = kCantFindGrabber;
    return nullptr;
  }
  return &boards_[static_cast<size_t>(grabber - 1)];
}

int16_t SimulatedBoards::TakeError() {
  const int16_t code = error_;
  error_ = 0;
  return code;
}
