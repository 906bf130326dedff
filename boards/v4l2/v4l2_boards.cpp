#include "boards/v4l2/v4l2_boards.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "driver/morvane_abi.h"

namespace {

using morvane::kCantFindGrabber;
using morvane::kInitialisationFailed;
using morvane::kNoError;

constexpr int16_t kFailed = -1;

}  // namespace

V4l2Boards::V4l2Boards(VideoDeviceSystem& system, V4l2Config config, std::ostream& errors)
    : system_(system), config_(std::move(config)), errors_(errors) {}

void V4l2Boards::FindBoards() {
  if (found_) return;
  found_ = true;
  int number = 1;
  if (!config_.Devices.empty()) {
    for (const std::string& node : config_.Devices)
      boards_.push_back(std::make_unique<V4l2Board>(number++, node, system_, config_, errors_));
    return;
  }
  for (const std::string& node : system_.VideoNodes()) {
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
    ++number;
  }
}

V4l2Board* V4l2Boards::Enter(int16_t grabber, int16_t missingCode) {
  FindBoards();
  if (grabber < 1 || grabber > static_cast<int>(boards_.size())) {
    errors_ << "libmorvane-v4l2: grabber " << grabber << " does not exist; " << boards_.size()
            << " found\n";
    error_ = missingCode;
    return nullptr;
  }
  return boards_[static_cast<size_t>(grabber - 1)].get();
}

int16_t V4l2Boards::Result(int16_t code) {
  if (code == kNoError) return kNoError;
  error_ = code;
  return kFailed;
}

bool V4l2Boards::TakesInputSettingWithoutBoard(int16_t grabber) {
  FindBoards();
  return boards_.empty() && grabber == 1;
}

int16_t V4l2Boards::Max_Device_Number() {
  FindBoards();
  return static_cast<int16_t>(boards_.size());
}

int16_t V4l2Boards::Initialize(int16_t grabber) {
  V4l2Board* board = Enter(grabber, kInitialisationFailed);
  return board ? Result(board->Initialize()) : kFailed;
}

uint8_t* V4l2Boards::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  V4l2Board* board = Enter(grabber);
  if (!board) return nullptr;
  int16_t code = kNoError;
  uint8_t* buffer = board->GetPictureBufferAddress(size, code);
  Result(code);
  return buffer;
}

int16_t V4l2Boards::Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields,
                              int16_t colorSystem, int16_t fullFrame) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Image(fields, colorSystem, fullFrame)) : kFailed;
}

int16_t V4l2Boards::Set_Color_System(int16_t grabber, int16_t code) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Color_System(code)) : kFailed;
}

int16_t V4l2Boards::Set_Composite(int16_t grabber) {
  // Every input is a channel of its own: there is no input type to choose.
  if (TakesInputSettingWithoutBoard(grabber)) return kNoError;
  return Enter(grabber) ? kNoError : kFailed;
}

int16_t V4l2Boards::Set_LDec(int16_t grabber, int16_t on) {
  if (TakesInputSettingWithoutBoard(grabber)) return kNoError;
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_LDec(on)) : kFailed;
}

int16_t V4l2Boards::Set_Channel(int16_t grabber, int16_t channel) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Channel(channel)) : kFailed;
}

int16_t V4l2Boards::Get_Signal_Status(int16_t grabber) {
  V4l2Board* board = Enter(grabber);
  if (!board) return kFailed;
  int16_t code = kNoError;
  const int16_t status = board->Get_Signal_Status(code);
  Result(code);
  return status;
}

int16_t V4l2Boards::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Read_Local_DWord(offset, value)) : kFailed;
}

int16_t V4l2Boards::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Write_Local_DWord(offset, value)) : kFailed;
}

int16_t V4l2Boards::Start_Grabber(int16_t grabber) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Start_Grabber()) : kFailed;
}

int16_t V4l2Boards::Stop_Grabber(int16_t grabber) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Stop_Grabber()) : kFailed;
}

int16_t V4l2Boards::Data_Present(int16_t grabber) {
  V4l2Board* board = Enter(grabber);
  if (!board) return kFailed;
  int16_t code = kNoError;
  const int16_t status = board->Data_Present(code);
  Result(code);
  return status;
}

int16_t V4l2Boards::Get_Error() {
  const int16_t code = error_;
  error_ = kNoError;
  return code;
}

int16_t V4l2Boards::Set_ColorBars(int16_t grabber, int16_t on) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_ColorBars(on)) : kFailed;
}

#define V4L2_GETTER(Name, member)                         \
  int16_t V4l2Boards::Name(int16_t grabber) {             \
    const V4l2Board* board = Enter(grabber);              \
    return board ? board->Adjustments().member : kFailed; \
  }
V4L2_GETTER(Get_Brightness, Brightness)
V4L2_GETTER(Get_Contrast, Contrast)
V4L2_GETTER(Get_Sat_U, SatU)
V4L2_GETTER(Get_Sat_V, SatV)
V4L2_GETTER(Get_HUE, Hue)
#undef V4L2_GETTER

int16_t V4l2Boards::Set_Brightness(int16_t grabber, int16_t value) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Brightness(value)) : kFailed;
}

int16_t V4l2Boards::Set_Contrast(int16_t grabber, int16_t value) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Contrast(value)) : kFailed;
}

int16_t V4l2Boards::Set_Hue(int16_t grabber, int16_t value) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Hue(value)) : kFailed;
}

int16_t V4l2Boards::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  V4l2Board* board = Enter(grabber);
  return board ? Result(board->Set_Saturation(u, v)) : kFailed;
}
