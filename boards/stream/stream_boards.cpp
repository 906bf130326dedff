#include "boards/stream/stream_boards.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using morvane::kCantFindGrabber;
using morvane::kInitialisationFailed;
using morvane::kNoError;

constexpr int16_t kFailed = -1;

}  // namespace

StreamBoards::StreamBoards(const std::vector<StreamSourcesFile::Source>& sources,
                           StreamReader::Settings settings, std::ostream& trace,
                           std::ostream& errors)
    : errors_(errors) {
  int grabbers = 0;
  for (const auto& source : sources) grabbers = std::max(grabbers, source.Grabber);
  for (int number = 1; number <= grabbers; ++number)
    boards_.push_back(std::make_unique<StreamBoard>(number, errors));
  for (const auto& source : sources) {
    const std::string name =
        "grabber " + std::to_string(source.Grabber) + " channel " + std::to_string(source.Channel);
    boards_[static_cast<size_t>(source.Grabber - 1)]->SetSource(
        source.Channel, std::make_unique<StreamReader>(source.Url, name, settings, trace));
  }
}

bool StreamBoards::FilesHavePictures() const {
  for (const auto& board : boards_)
    for (int channel = 1; channel <= StreamSourcesFile::kChannels; ++channel)
      if (const StreamReader* source = board->Source(channel);
          source && source->Url().Type() == StreamUrl::Kind::File && source->Frames().Count() == 0)
        return false;
  return true;
}

StreamBoard* StreamBoards::Enter(int16_t grabber, int16_t missingCode) {
  if (grabber < 1 || grabber > static_cast<int>(boards_.size())) {
    errors_ << "libmorvane-stream: grabber " << grabber << " does not exist; the sources name "
            << boards_.size() << "\n";
    error_ = missingCode;
    return nullptr;
  }
  return boards_[static_cast<size_t>(grabber - 1)].get();
}

int16_t StreamBoards::Result(int16_t code) {
  if (code == kNoError) return kNoError;
  error_ = code;
  return kFailed;
}

int16_t StreamBoards::Max_Device_Number() {
  return static_cast<int16_t>(boards_.size());
}

int16_t StreamBoards::Initialize(int16_t grabber) {
  return Enter(grabber, kInitialisationFailed) ? kNoError : kFailed;
}

uint8_t* StreamBoards::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  StreamBoard* board = Enter(grabber);
  if (!board) return nullptr;
  int16_t code = kNoError;
  uint8_t* buffer = board->GetPictureBufferAddress(size, code);
  Result(code);
  return buffer;
}

int16_t StreamBoards::Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields,
                                int16_t colorSystem, int16_t fullFrame) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Set_Image(fields, colorSystem, fullFrame)) : kFailed;
}

int16_t StreamBoards::Set_Color_System(int16_t grabber, int16_t code) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Set_Color_System(code)) : kFailed;
}

int16_t StreamBoards::Set_Composite(int16_t grabber) {
  // A source has no input type to choose. Grabber 1's is set before the program asks how
  // many boards there are: with none, it goes on to find that there is no board.
  if (boards_.empty() && grabber == 1) return kNoError;
  return Enter(grabber) ? kNoError : kFailed;
}

int16_t StreamBoards::Set_LDec(int16_t grabber, int16_t on) {
  if (boards_.empty() && grabber == 1) return kNoError;
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Set_LDec(on)) : kFailed;
}

int16_t StreamBoards::Set_Channel(int16_t grabber, int16_t channel) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Set_Channel(channel)) : kFailed;
}

int16_t StreamBoards::Get_Signal_Status(int16_t grabber) {
  StreamBoard* board = Enter(grabber);
  return board ? board->Get_Signal_Status() : kFailed;
}

int16_t StreamBoards::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Read_Local_DWord(offset, value)) : kFailed;
}

int16_t StreamBoards::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Write_Local_DWord(offset, value)) : kFailed;
}

int16_t StreamBoards::Start_Grabber(int16_t grabber) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Start_Grabber()) : kFailed;
}

int16_t StreamBoards::Stop_Grabber(int16_t grabber) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Stop_Grabber()) : kFailed;
}

int16_t StreamBoards::Data_Present(int16_t grabber) {
  StreamBoard* board = Enter(grabber);
  return board ? board->Data_Present() : kFailed;
}

int16_t StreamBoards::Get_Error() {
  const int16_t code = error_;
  error_ = kNoError;
  return code;
}

int16_t StreamBoards::Set_ColorBars(int16_t grabber, int16_t on) {
  StreamBoard* board = Enter(grabber);
  return board ? Result(board->Set_ColorBars(on)) : kFailed;
}

#define STREAM_GETTER(Name, member)                       \
  int16_t StreamBoards::Name(int16_t grabber) {           \
    const StreamBoard* board = Enter(grabber);            \
    return board ? board->Adjustments().member : kFailed; \
  }
STREAM_GETTER(Get_Brightness, Brightness)
STREAM_GETTER(Get_Contrast, Contrast)
STREAM_GETTER(Get_Sat_U, SatU)
STREAM_GETTER(Get_Sat_V, SatV)
STREAM_GETTER(Get_HUE, Hue)
#undef STREAM_GETTER

template <typename Change>
int16_t StreamBoards::Adjust(int16_t grabber, Change change) {
  StreamBoard* board = Enter(grabber);
  if (!board) return kFailed;
  VideoAdjustments adjustments = board->Adjustments();
  change(adjustments);
  board->SetAdjustments(adjustments);
  return kNoError;
}

int16_t StreamBoards::Set_Brightness(int16_t grabber, int16_t value) {
  return Adjust(grabber, [&](VideoAdjustments& a) { a.Brightness = value; });
}

int16_t StreamBoards::Set_Contrast(int16_t grabber, int16_t value) {
  return Adjust(grabber, [&](VideoAdjustments& a) { a.Contrast = value; });
}

int16_t StreamBoards::Set_Hue(int16_t grabber, int16_t value) {
  return Adjust(grabber, [&](VideoAdjustments& a) { a.Hue = value; });
}

int16_t StreamBoards::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  return Adjust(grabber, [&](VideoAdjustments& a) {
    a.SatU = u;
    a.SatV = v;
  });
}
