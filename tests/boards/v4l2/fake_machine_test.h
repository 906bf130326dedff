#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/v4l2/v4l2_boards.h"
#include "tests/boards/v4l2/fake_video_system.h"

// The V4L2 boards over a fake machine in this process, on a clock the test moves.
class FakeMachineTest : public ::testing::Test {
 protected:
  void Load(const FakeMachine& machine, V4l2Config config = {}) {
    // The boards close their devices through the machine they were made with.
    boards_.reset();
    errors_.str("");
    system_ = std::make_unique<FakeVideoSystem>(machine, [this] { return now_; });
    boards_ = std::make_unique<V4l2Boards>(*system_, std::move(config), errors_);
  }
  void Load(const std::string& machine, V4l2Config config = {}) {
    const auto named = FakeMachine::Named(machine);
    ASSERT_TRUE(named.has_value()) << machine;
    Load(*named, std::move(config));
  }

  void Advance(int64_t micros) { now_ += micros; }

  // Set_Image with one field's values, the other field unused, or both in full frame.
  int16_t SetImage(int16_t grabber, const std::array<int16_t, 7>& f1,
                   const std::array<int16_t, 7>& f2, int16_t fullFrame,
                   int16_t colorSystem = morvane::kPAL_BDGHI) {
    std::array<int16_t, 14> fields{};
    std::copy(f1.begin(), f1.end(), fields.begin());
    std::copy(f2.begin(), f2.end(), fields.begin() + 7);
    return boards_->Set_Image(grabber, fields, colorSystem, fullFrame);
  }

  // Starts the grabber and moves the clock on in steps of 5 ms, asking Data_Present, until
  // it reports `ready` or a second has passed; answers the last report.
  int16_t Grab(int16_t grabber, int16_t ready) {
    boards_->Start_Grabber(grabber);
    int16_t status = boards_->Data_Present(grabber);
    for (int step = 0; step < 200 && status != ready; ++step) {
      Advance(5'000);
      status = boards_->Data_Present(grabber);
    }
    return status;
  }

  // Lines written to the error stream since the last call.
  std::vector<std::string> TakeErrorLines() {
    std::vector<std::string> lines;
    std::istringstream in(errors_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    errors_.str("");
    return lines;
  }

  int64_t now_ = 50'000'000;
  std::ostringstream errors_;
  std::unique_ptr<FakeVideoSystem> system_;
  std::unique_ptr<V4l2Boards> boards_;
};
