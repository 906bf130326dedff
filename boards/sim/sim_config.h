#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "boards/sim/sim_operation.h"

// How the simulated boards are set up: how many there are, which inputs carry a signal
// and which calls fail on purpose. Read once from the environment when the library loads.
struct SimConfig {
  static constexpr int kMaxBoards = 4;
  static constexpr int kChannels = 9;

  // Bit c of entry b-1 is set when channel c of board b carries a signal.
  using SignalMap = std::array<uint16_t, kMaxBoards>;

  struct Failure {
    SimOperation Operation;
    int16_t Grabber;
    int16_t Code;
    bool operator==(const Failure&) const = default;
  };

  // A moment when the ball crosses a still input's scene.
  struct Event {
    int Board = 0;
    int Channel = 0;
    // Seconds after the library was loaded.
    int StartSeconds = 0;
    int Seconds = 0;
    bool operator==(const Event&) const = default;
  };

  int BoardCount = 2;
  SignalMap Signals = DefaultSignals();
  // Inputs whose scene stands still: no ball, no band; the clock and counter go on.
  SignalMap StillInputs{};
  std::vector<Event> Events;
  std::vector<Failure> Failures;

  static SignalMap DefaultSignals();
  bool HasSignal(int board, int channel) const;
  // Whether the input's scene stands still, and whether the ball crosses it at `micros`
  // after the library was loaded.
  bool Still(int board, int channel) const;
  bool Crossing(int board, int channel, int64_t micros) const;
  // The error code configured for this call, or 0.
  int16_t FailureCode(SimOperation operation, int16_t grabber) const;

  // Each parser answers nothing when the text is malformed.
  static std::optional<int> ParseBoardCount(std::string_view text);
  // "1:1,3;2:2" gives board 1 channels 1 and 3, board 2 channel 2; boards not named
  // have no signal.
  static std::optional<SignalMap> ParseSignals(std::string_view text);
  // "1:1@20+4,2:2@60+3": board 1 channel 1 from its 20th second for 4 seconds, board 2
  // channel 2 from its 60th for 3.
  static std::optional<std::vector<Event>> ParseEvents(std::string_view text);
  // "Set_Image:3:5;Set_LDec:1:2": operation, grabber, non-zero error code.
  static std::optional<std::vector<Failure>> ParseFailures(std::string_view text);

  // The configuration from MORVANE_SIM_BOARDS, MORVANE_SIM_SIGNALS, MORVANE_SIM_STILL,
  // MORVANE_SIM_EVENTS and MORVANE_SIM_FAIL as `lookup` finds them. A malformed value is reported
  // on `errors` and its default kept.
  static SimConfig Read(const char* (*lookup)(const char* name), std::ostream& errors);
};
