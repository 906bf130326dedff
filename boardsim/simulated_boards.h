#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The state of the simulated frame-grabber boards behind the driver's C interface.
class SimulatedBoards {
 public:
  static constexpr int kMaxBoards = 4;

  struct Board {
    bool initialized = false;
    int16_t channel = 1;
    int16_t colorSystem = 1;
    bool colorBars = false;
    bool lumaLowPass = false;
    bool running = false;
    uint32_t register0 = 0;
    int16_t brightness = 0;
    int16_t contrast = 216;
    int16_t satU = 254;
    int16_t satV = 214;
    int16_t hue = 0;
    std::vector<uint8_t> buffer;
  };

  explicit SimulatedBoards(int boardCount);

  int16_t BoardCount() const { return board_count_; }
  // The board for a grabber number, or null (and error 4 set) when there is none.
  Board* Find(int16_t grabber);
  void SetError(int16_t code) { error_ = code; }
  // The last error, cleared by reading it.
  int16_t TakeError();

 private:
  int16_t board_count_;
  int16_t error_ = 0;
  std::array<Board, kMaxBoards> boards_;
};
