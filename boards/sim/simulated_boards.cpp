#include "boards/sim/simulated_boards.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "boards/common/color_bar_source.h"
#include "boards/common/video_standard.h"
#include "driver/morvane_abi.h"

namespace {

using morvane::kCantFindGrabber;
using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kInitialisationFailed;
using morvane::kRegisterNonExistent;
using morvane::kUnknownParameter;

constexpr int16_t kOk = 0;
constexpr int16_t kFailed = -1;
constexpr uint32_t kBusyBit = 2;

// Data_Present while a capture runs, after its first field of a frame, and when done.
constexpr int16_t kCapturing = 1;
constexpr int16_t kFirstFieldDone = 9;

// The time of day shown in the scenes, "HH:MM:SS.cc".
void TimeOfDay(char (&text)[16]) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto centis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() / 10 %
      100;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(centis));
}

}  // namespace

SimulatedBoards::SimulatedBoards(SimConfig config, Clock clock)
    : config_(std::move(config)), clock_(clock) {
  for (int n = 1; n <= config_.boardCount; ++n) {
    boards_.push_back(std::make_unique<Board>());
    boards_.back()->number = n;
  }
}

int16_t SimulatedBoards::Fail(int16_t code) {
  error_ = code;
  return kFailed;
}

SimulatedBoards::Board* SimulatedBoards::Enter(SimOperation operation, int16_t grabber) {
  if (const int16_t code = config_.FailureCode(operation, grabber)) {
    error_ = code;
    return nullptr;
  }
  if (grabber < 1 || grabber > config_.boardCount) {
    error_ = operation == SimOperation::Initialize ? kInitialisationFailed : kCantFindGrabber;
    return nullptr;
  }
  return boards_[static_cast<size_t>(grabber - 1)].get();
}

int64_t SimulatedBoards::FieldMicros(const Board& board) const {
  return video_standard::FieldMicros(board.colorSystem);
}

int16_t SimulatedBoards::Initialize(int16_t grabber) {
  return Enter(SimOperation::Initialize, grabber) ? kOk : kFailed;
}

uint8_t* SimulatedBoards::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  Board* board = Enter(SimOperation::GetPictureBufferAddress, grabber);
  if (!board) return nullptr;
  if (size <= 0) {
    Fail(kUnknownParameter);
    return nullptr;
  }
  uint8_t* buffer = board->buffers.For(static_cast<size_t>(size));
  if (!buffer) Fail(kInitialisationFailed);
  return buffer;
}

int16_t SimulatedBoards::Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields,
                                   int16_t colorSystem, int16_t fullFrame) {
  Board* board = Enter(SimOperation::Set_Image, grabber);
  if (!board) return kFailed;
  const auto geometry = ImageGeometry::FromDriverValues(fields, fullFrame);
  if (!geometry || !video_standard::Known(colorSystem)) return Fail(kUnknownParameter);
  board->geometry = geometry;
  board->writer.SetGeometry(*geometry);
  board->colorSystem = colorSystem;
  return kOk;
}

int16_t SimulatedBoards::Set_Color_System(int16_t grabber, int16_t code) {
  Board* board = Enter(SimOperation::Set_Color_System, grabber);
  if (!board) return kFailed;
  if (!video_standard::Known(code)) return Fail(kUnknownParameter);
  board->colorSystem = code;
  return kOk;
}

bool SimulatedBoards::TakesInputSettingWithoutBoard(SimOperation operation, int16_t grabber) const {
  return config_.boardCount == 0 && grabber == 1 && !config_.FailureCode(operation, grabber);
}

int16_t SimulatedBoards::Set_Composite(int16_t grabber) {
  if (TakesInputSettingWithoutBoard(SimOperation::Set_Composite, grabber)) return kOk;
  return Enter(SimOperation::Set_Composite, grabber) ? kOk : kFailed;
}

int16_t SimulatedBoards::Set_LDec(int16_t grabber, int16_t on) {
  if (TakesInputSettingWithoutBoard(SimOperation::Set_LDec, grabber)) return kOk;
  Board* board = Enter(SimOperation::Set_LDec, grabber);
  if (!board) return kFailed;
  board->lumaLowPass = on != 0;
  return kOk;
}

int16_t SimulatedBoards::Set_Channel(int16_t grabber, int16_t channel) {
  Board* board = Enter(SimOperation::Set_Channel, grabber);
  if (!board) return kFailed;
  if (channel < 1 || channel > SimConfig::kChannels) return Fail(kUnknownParameter);
  board->channel = channel;
  board->busyUntil = clock_() + FieldMicros(*board);
  board->signalReads = 0;
  return kOk;
}

int16_t SimulatedBoards::Get_Signal_Status(int16_t grabber) {
  Board* board = Enter(SimOperation::Get_Signal_Status, grabber);
  if (!board) return kFailed;
  if (!config_.HasSignal(board->number, board->channel)) return 0;
  // A decoder first sees the sync (2), then reports the input locked (3).
  return ++board->signalReads == 1 ? 2 : 3;
}

int16_t SimulatedBoards::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  Board* board = Enter(SimOperation::Read_Local_DWord, grabber);
  if (!board) return kFailed;
  if (offset != 0) return Fail(kRegisterNonExistent);
  if (!value) return Fail(kUnknownParameter);
  *value = (board->register0 & ~kBusyBit) | (clock_() < board->busyUntil ? kBusyBit : 0);
  return kOk;
}

int16_t SimulatedBoards::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  Board* board = Enter(SimOperation::Write_Local_DWord, grabber);
  if (!board) return kFailed;
  if (offset != 0) return Fail(kRegisterNonExistent);
  board->register0 = value;
  return kOk;
}

int16_t SimulatedBoards::Start_Grabber(int16_t grabber) {
  Board* board = Enter(SimOperation::Start_Grabber, grabber);
  if (!board) return kFailed;
  board->running = true;
  board->captured = false;
  board->fullFrameCapture = board->geometry && board->geometry->FullFrame();
  board->startedAt = clock_();
  return kOk;
}

void SimulatedBoards::FinishCapture(Board& board) {
  const int64_t fields = board.fullFrameCapture ? 2 : 1;
  const int64_t doneAt = board.startedAt + fields * FieldMicros(board);
  if (board.captured || clock_() < doneAt) return;
  board.captured = true;
  CaptureFrame(static_cast<int16_t>(board.number), doneAt);
}

int16_t SimulatedBoards::Stop_Grabber(int16_t grabber) {
  Board* board = Enter(SimOperation::Stop_Grabber, grabber);
  if (!board) return kFailed;
  if (board->running) FinishCapture(*board);
  board->running = false;
  return kOk;
}

int16_t SimulatedBoards::Data_Present(int16_t grabber) {
  Board* board = Enter(SimOperation::Data_Present, grabber);
  if (!board) return kFailed;
  if (!board->running) return 0;
  FinishCapture(*board);
  if (board->captured) return board->fullFrameCapture ? kFrameReady : kFieldReady;
  return clock_() - board->startedAt < FieldMicros(*board) ? kCapturing : kFirstFieldDone;
}

int16_t SimulatedBoards::Get_Error() {
  const int16_t code = error_;
  error_ = 0;
  return code;
}

int16_t SimulatedBoards::Set_ColorBars(int16_t grabber, int16_t on) {
  Board* board = Enter(SimOperation::Set_ColorBars, grabber);
  if (!board) return kFailed;
  board->colorBars = on != 0;
  return kOk;
}

#define SIMULATED_GETTER(Name, member)                       \
  int16_t SimulatedBoards::Name(int16_t grabber) {           \
    const Board* board = Enter(SimOperation::Name, grabber); \
    return board ? board->adjustments.member : kFailed;      \
  }
SIMULATED_GETTER(Get_Brightness, brightness)
SIMULATED_GETTER(Get_Contrast, contrast)
SIMULATED_GETTER(Get_Sat_U, satU)
SIMULATED_GETTER(Get_Sat_V, satV)
SIMULATED_GETTER(Get_HUE, hue)
#undef SIMULATED_GETTER

#define SIMULATED_SETTER(Name, member)                            \
  int16_t SimulatedBoards::Name(int16_t grabber, int16_t value) { \
    Board* board = Enter(SimOperation::Name, grabber);            \
    if (!board) return kFailed;                                   \
    board->adjustments.member = value;                            \
    return kOk;                                                   \
  }
SIMULATED_SETTER(Set_Brightness, brightness)
SIMULATED_SETTER(Set_Contrast, contrast)
SIMULATED_SETTER(Set_Hue, hue)
#undef SIMULATED_SETTER

int16_t SimulatedBoards::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  Board* board = Enter(SimOperation::Set_Saturation, grabber);
  if (!board) return kFailed;
  board->adjustments.satU = u;
  board->adjustments.satV = v;
  return kOk;
}

void SimulatedBoards::CaptureFrame(int16_t grabber, int64_t micros) {
  Board& board = *boards_[static_cast<size_t>(grabber - 1)];
  uint8_t* buffer = board.buffers.Current();
  if (!board.geometry || !buffer) return;
  board.palette.Adjust(board.adjustments);
  const int lines = video_standard::Lines(board.colorSystem);
  if (board.colorBars) {
    static const ColorBarSource kBars576(576);
    static const ColorBarSource kBars480(480);
    board.writer.Write(lines == 480 ? kBars480 : kBars576, board.palette, board.lumaLowPass,
                       board.barFrame, buffer, board.buffers.Size());
  } else if (config_.HasSignal(board.number, board.channel)) {
    const auto index = static_cast<size_t>(board.channel - 1);
    auto& scene = board.scenes[index];
    if (!scene) scene = std::make_unique<ChannelScene>(board.number, board.channel);
    char clock[16];
    TimeOfDay(clock);
    scene->Render(lines, micros, micros / (2 * FieldMicros(board)), clock);
    board.writer.Write(*scene, board.palette, board.lumaLowPass, board.sceneFrames[index], buffer,
                       board.buffers.Size());
  } else {
    if (!snow_) snow_ = std::make_unique<SnowSource>();
    snow_->NextFrame(lines);
    board.writer.WriteSnow(*snow_, board.palette, board.lumaLowPass, board.snow, buffer,
                           board.buffers.Size());
  }
}
