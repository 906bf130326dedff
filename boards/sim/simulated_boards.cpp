/*
 * Carries out each driver call on the simulated boards in boards_, indexed by grabber number minus
 * one. Nearly every call first passes through Enter, which applies a configured failure before it
 * checks that the grabber exists. Failures leave their code in error_ until Get_Error reads and
 * clears it. Timing comes from the injected clock: Set_Channel marks a busy window, Start_Grabber
 * records the start, and Data_Present or Stop_Grabber call FinishCapture, which renders once the
 * capture's fields have passed. CaptureFrame draws colour bars, a channel scene or snow.
 */
#include "boards/sim/simulated_boards.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "abi/morvane_abi.h"
#include "boards/common/color_bar_source.h"
#include "boards/common/driver_requests.h"
#include "boards/common/video_standard.h"

namespace {

using morvane::kCantFindGrabber;
using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kInitialisationFailed;
using morvane::kRegisterNonExistent;
using morvane::kUnknownParameter;

constexpr int16_t kOk = 0;
constexpr int16_t kFailed = -1;
// A mask, not a bit number: the value 2 is bit 1 of local register 0.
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
  // Hours, minutes and seconds come from localtime_r, while the hundredths come from the epoch
  // milliseconds. For example, a count ending in 5678 ms gives 567 % 100 = 67.
  const auto centis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() / 10 %
      100;
  // The text "HH:MM:SS.cc" is 11 characters plus the terminator, which fits the 16-byte array.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(centis));
}

}  // namespace

SimulatedBoards::SimulatedBoards(SimConfig config, Clock clock)
    : config_(std::move(config)), clock_(clock) {
  // Boards are numbered 1 to BoardCount. Each one is allocated separately, so a Board pointer
  // returned by Enter stays valid while the vector grows.
  for (int n = 1; n <= config_.BoardCount; ++n) {
    boards_.push_back(std::make_unique<Board>());
    boards_.back()->Number = n;
  }
}

// Fail returns kFailed so that callers can write return Fail(code).
int16_t SimulatedBoards::Fail(int16_t code) {
  error_ = code;
  return kFailed;
}

SimulatedBoards::Board* SimulatedBoards::Enter(SimOperation operation, int16_t grabber) {
  // A configured failure fires even for a grabber beyond BoardCount. For any other out-of-range
  // grabber, Initialize reports kInitialisationFailed and every other call reports
  // kCantFindGrabber.
  if (const int16_t code = config_.FailureCode(operation, grabber)) {
    error_ = code;
    return nullptr;
  }
  if (grabber < 1 || grabber > config_.BoardCount) {
    error_ = operation == SimOperation::Initialize ? kInitialisationFailed : kCantFindGrabber;
    return nullptr;
  }
  return boards_[static_cast<size_t>(grabber - 1)].get();
}

int64_t SimulatedBoards::FieldMicros(const Board& board) const {
  return video_standard::FieldMicros(board.ColorSystem);
}

int16_t SimulatedBoards::Initialize(int16_t grabber) {
  return Enter(SimOperation::Initialize, grabber) ? kOk : kFailed;
}

uint8_t* SimulatedBoards::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  Board* board = Enter(SimOperation::GetPictureBufferAddress, grabber);
  if (!board) return nullptr;
  // PictureBuffer reports problems through this callback, which keeps only the code and drops the
  // text.
  return driver_requests::PictureBuffer(board->Buffers, size,
                                        [this](int16_t code, const char*) { Fail(code); });
}

int16_t SimulatedBoards::Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields,
                                   int16_t colorSystem, int16_t fullFrame) {
  Board* board = Enter(SimOperation::Set_Image, grabber);
  if (!board) return kFailed;
  const auto geometry = driver_requests::Image(fields, colorSystem, fullFrame,
                                               [this](int16_t code, const char*) { Fail(code); });
  // A rejected request leaves the board's earlier geometry, writer setting and colour system
  // untouched.
  if (!geometry) return kFailed;
  board->Geometry = geometry;
  board->Writer.SetGeometry(*geometry);
  board->ColorSystem = colorSystem;
  return kOk;
}

int16_t SimulatedBoards::Set_Color_System(int16_t grabber, int16_t code) {
  Board* board = Enter(SimOperation::Set_Color_System, grabber);
  if (!board) return kFailed;
  // An unknown code fails without changing the colour system already set.
  if (!video_standard::Known(code)) return Fail(kUnknownParameter);
  board->ColorSystem = code;
  return kOk;
}

bool SimulatedBoards::TakesInputSettingWithoutBoard(SimOperation operation, int16_t grabber) const {
  // This applies only to grabber 1 with zero boards, and only when no failure is configured for
  // that call. In every other case the call goes through Enter as usual.
  return config_.BoardCount == 0 && grabber == 1 && !config_.FailureCode(operation, grabber);
}

int16_t SimulatedBoards::Set_Composite(int16_t grabber) {
  if (TakesInputSettingWithoutBoard(SimOperation::Set_Composite, grabber)) return kOk;
  return Enter(SimOperation::Set_Composite, grabber) ? kOk : kFailed;
}

int16_t SimulatedBoards::Set_LDec(int16_t grabber, int16_t on) {
  if (TakesInputSettingWithoutBoard(SimOperation::Set_LDec, grabber)) return kOk;
  Board* board = Enter(SimOperation::Set_LDec, grabber);
  if (!board) return kFailed;
  board->LumaLowPass = on != 0;
  return kOk;
}

int16_t SimulatedBoards::Set_Channel(int16_t grabber, int16_t channel) {
  Board* board = Enter(SimOperation::Set_Channel, grabber);
  if (!board) return kFailed;
  if (channel < 1 || channel > SimConfig::kChannels) return Fail(kUnknownParameter);
  board->Channel = channel;
  // The busy window lasts one field of the current colour system. Resetting SignalReads makes each
  // switch report sync before lock again.
  board->BusyUntil = clock_() + FieldMicros(*board);
  board->SignalReads = 0;
  return kOk;
}

int16_t SimulatedBoards::Get_Signal_Status(int16_t grabber) {
  Board* board = Enter(SimOperation::Get_Signal_Status, grabber);
  if (!board) return kFailed;
  // An input with no signal answers 0 on every read and never advances SignalReads.
  if (!config_.HasSignal(board->Number, board->Channel)) return 0;
  // A decoder first sees the sync (2), then reports the input locked (3).
  return ++board->SignalReads == 1 ? 2 : 3;
}

int16_t SimulatedBoards::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  Board* board = Enter(SimOperation::Read_Local_DWord, grabber);
  if (!board) return kFailed;
  if (offset != 0) return Fail(kRegisterNonExistent);
  if (!value) return Fail(kUnknownParameter);
  *value = (board->Register0 & ~kBusyBit) | (clock_() < board->BusyUntil ? kBusyBit : 0);
  return kOk;
}

int16_t SimulatedBoards::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  Board* board = Enter(SimOperation::Write_Local_DWord, grabber);
  if (!board) return kFailed;
  if (offset != 0) return Fail(kRegisterNonExistent);
  // The value is stored whole, but bit 1 is overridden whenever it is read back.
  board->Register0 = value;
  return kOk;
}

int16_t SimulatedBoards::Start_Grabber(int16_t grabber) {
  Board* board = Enter(SimOperation::Start_Grabber, grabber);
  if (!board) return kFailed;
  board->Running = true;
  board->Captured = false;
  // Whether the capture takes two fields is fixed here, so a later Set_Image cannot change it.
  board->FullFrameCapture = board->Geometry && board->Geometry->FullFrame();
  board->StartedAt = clock_();
  return kOk;
}

void SimulatedBoards::FinishCapture(Board& board) {
  const int64_t fields = board.FullFrameCapture ? 2 : 1;
  // For example, with 20 ms fields and a start at 1,000,000 µs, a full frame is done at 1,040,000
  // and a field at 1,020,000.
  const int64_t doneAt = board.StartedAt + fields * FieldMicros(board);
  // Captured makes each start render at most once, however often this is reached afterwards.
  if (board.Captured || clock_() < doneAt) return;
  board.Captured = true;
  // The frame is the first field's moment; a full frame's second field follows it.
  CaptureFrame(static_cast<int16_t>(board.Number), board.StartedAt + FieldMicros(board));
}

int16_t SimulatedBoards::Stop_Grabber(int16_t grabber) {
  Board* board = Enter(SimOperation::Stop_Grabber, grabber);
  if (!board) return kFailed;
  // Stopping after the capture time still delivers the picture. Stopping earlier delivers nothing,
  // and Running is cleared either way.
  if (board->Running) FinishCapture(*board);
  board->Running = false;
  return kOk;
}

int16_t SimulatedBoards::Data_Present(int16_t grabber) {
  Board* board = Enter(SimOperation::Data_Present, grabber);
  if (!board) return kFailed;
  // A board that was never started, or has been stopped, answers 0.
  if (!board->Running) return 0;
  FinishCapture(*board);
  if (board->Captured) return board->FullFrameCapture ? kFrameReady : kFieldReady;
  // Not yet done: kCapturing is answered within the first field, and kFirstFieldDone after it,
  // which only a full-frame capture can reach.
  return clock_() - board->StartedAt < FieldMicros(*board) ? kCapturing : kFirstFieldDone;
}

int16_t SimulatedBoards::Get_Error() {
  // A second call answers 0 unless another failure happened in between.
  const int16_t code = error_;
  error_ = 0;
  return code;
}

int16_t SimulatedBoards::Set_ColorBars(int16_t grabber, int16_t on) {
  Board* board = Enter(SimOperation::Set_ColorBars, grabber);
  if (!board) return kFailed;
  board->ColorBars = on != 0;
  return kOk;
}

// Each accessor passes its own name as the SimOperation, so configured failures reach it like any
// other call.
#define SIMULATED_GETTER(Name, member)                       \
  int16_t SimulatedBoards::Name(int16_t grabber) {           \
    const Board* board = Enter(SimOperation::Name, grabber); \
    return board ? board->Adjustments.member : kFailed;      \
  }
SIMULATED_GETTER(Get_Brightness, Brightness)
SIMULATED_GETTER(Get_Contrast, Contrast)
SIMULATED_GETTER(Get_Sat_U, SatU)
SIMULATED_GETTER(Get_Sat_V, SatV)
SIMULATED_GETTER(Get_HUE, Hue)
#undef SIMULATED_GETTER

#define SIMULATED_SETTER(Name, member)                            \
  int16_t SimulatedBoards::Name(int16_t grabber, int16_t value) { \
    Board* board = Enter(SimOperation::Name, grabber);            \
    if (!board) return kFailed;                                   \
    board->Adjustments.member = value;                            \
    return kOk;                                                   \
  }
SIMULATED_SETTER(Set_Brightness, Brightness)
SIMULATED_SETTER(Set_Contrast, Contrast)
SIMULATED_SETTER(Set_Hue, Hue)
#undef SIMULATED_SETTER

int16_t SimulatedBoards::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  // Set_Saturation changes both components together and has no single-component setter.
  Board* board = Enter(SimOperation::Set_Saturation, grabber);
  if (!board) return kFailed;
  board->Adjustments.SatU = u;
  board->Adjustments.SatV = v;
  return kOk;
}

void SimulatedBoards::CaptureFrame(int16_t grabber, int64_t micros, Scan scan) {
  // The grabber is not checked here, so it must be 1 to BoardCount.
  Board& board = *boards_[static_cast<size_t>(grabber - 1)];
  uint8_t* buffer = board.Buffers.Current();
  // Nothing is written until Set_Image has given a geometry and a current picture buffer exists.
  if (!board.Geometry || !buffer) return;
  // The palette follows the current adjustments before every frame.
  board.Palette.Adjust(board.Adjustments);
  const int lines = video_standard::Lines(board.ColorSystem);
  if (board.ColorBars) {
    // Both bar sources are built once and shared by every board. Any line count other than 480
    // uses the 576 source.
    static const ColorBarSource kBars576(576);
    static const ColorBarSource kBars480(480);
    board.Writer.Write(lines == 480 ? kBars480 : kBars576, board.Palette, board.LumaLowPass,
                       board.BarFrame, buffer, board.Buffers.Size());
  } else if (config_.HasSignal(board.Number, board.Channel)) {
    const auto index = static_cast<size_t>(board.Channel - 1);
    auto& scene = board.Scenes[index];
    // Scenes are created on first use and kept per channel, so each channel's motion carries on
    // between captures.
    if (!scene) scene = std::make_unique<ChannelScene>(board.Number, board.Channel);
    char clock[16];
    TimeOfDay(clock);
    // Whole frames of two fields on the clock. For example, with 20 ms fields, micros 1,000,000
    // gives frame 25.
    const int64_t frameNumber = micros / (2 * FieldMicros(board));
    // An input that is not still moves everything. A still input moves only the ball while an
    // event crosses it, and otherwise stands still.
    const ChannelScene::Motion moving =
        !config_.Still(board.Number, board.Channel)             ? ChannelScene::Motion::Everything
        : config_.Crossing(board.Number, board.Channel, micros) ? ChannelScene::Motion::Ball
                                                                : ChannelScene::Motion::Still;
    // Only a camera-timed full frame renders its two fields one field apart. Progressive scan, or
    // a field-mode geometry, renders a single moment.
    if (scan == Scan::Camera && board.Geometry->FullFrame()) {
      scene->RenderInterlaced(lines, micros, FieldMicros(board), frameNumber, clock, moving);
    } else {
      scene->Render(lines, micros, frameNumber, clock, moving);
    }
    board.Writer.Write(*scene, board.Palette, board.LumaLowPass, board.SceneFrames[index], buffer,
                       board.Buffers.Size());
  } else {
    // One snow source is shared by all boards and created on first need. Each board keeps its own
    // converted snow.
    if (!snow_) snow_ = std::make_unique<SnowSource>();
    snow_->NextFrame(lines);
    board.Writer.WriteSnow(*snow_, board.Palette, board.LumaLowPass, board.Snow, buffer,
                           board.Buffers.Size());
  }
}

int16_t SimulatedBoards::Get_Field_Order(int16_t grabber) {
  // This bypasses Enter, so it sets no error and ignores configured failures. An unknown grabber
  // answers progressive.
  if (grabber < 1 || grabber > config_.BoardCount) return morvane::kFieldsProgressive;
  const Board& board = *boards_[static_cast<size_t>(grabber - 1)];
  return board.Geometry && board.Geometry->FullFrame() ? morvane::kTopFieldFirst
                                                       : morvane::kFieldsProgressive;
}

std::string SimulatedBoards::DeviceName(int16_t grabber) {
  // An unknown grabber gets an empty name.
  if (grabber < 1 || grabber > config_.BoardCount) return {};
  return "simulated board " + std::to_string(grabber);
}
