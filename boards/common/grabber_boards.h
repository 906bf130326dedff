#pragma once

#include <array>
#include <cstdint>

#include "abi/morvane_abi.h"
#include "boards/common/driver_boards.h"
#include "boards/common/video_palette.h"

// The driver interface over a library's grabbers, one `Board` each: every call finds the
// grabber's board and hands the call on, and every error a board answers is kept for
// Get_Error, which clears it. A board's operations answer 0 or an error code; those whose
// result is a value also set `code`. A library says how many grabbers it has, which is
// which, and what it writes when a grabber does not exist.
template <typename Board>
class GrabberBoards : public DriverBoards {
 public:
  int16_t Max_Device_Number() override { return static_cast<int16_t>(Count()); }

  int16_t Initialize(int16_t grabber) override {
    Board* board = Enter(grabber, morvane::kInitialisationFailed);
    return board ? Result(board->Initialize()) : kFailed;
  }

  uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) override {
    Board* board = Enter(grabber);
    if (!board) return nullptr;
    int16_t code = morvane::kNoError;
    uint8_t* buffer = board->GetPictureBufferAddress(size, code);
    Result(code);
    return buffer;
  }

  int16_t Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields, int16_t colorSystem,
                    int16_t fullFrame) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Image(fields, colorSystem, fullFrame)) : kFailed;
  }

  int16_t Set_Color_System(int16_t grabber, int16_t code) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Color_System(code)) : kFailed;
  }

  // No grabber has an input type to choose: every input is a channel of its own.
  int16_t Set_Composite(int16_t grabber) override {
    if (TakesInputSettingWithoutBoard(grabber)) return morvane::kNoError;
    return Enter(grabber) ? morvane::kNoError : kFailed;
  }

  int16_t Set_LDec(int16_t grabber, int16_t on) override {
    if (TakesInputSettingWithoutBoard(grabber)) return morvane::kNoError;
    Board* board = Enter(grabber);
    return board ? Result(board->Set_LDec(on)) : kFailed;
  }

  int16_t Set_Channel(int16_t grabber, int16_t channel) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Channel(channel)) : kFailed;
  }

  int16_t Get_Signal_Status(int16_t grabber) override {
    Board* board = Enter(grabber);
    if (!board) return kFailed;
    int16_t code = morvane::kNoError;
    const int16_t status = board->Get_Signal_Status(code);
    Result(code);
    return status;
  }

  int16_t Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Read_Local_DWord(offset, value)) : kFailed;
  }

  int16_t Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Write_Local_DWord(offset, value)) : kFailed;
  }

  int16_t Start_Grabber(int16_t grabber) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Start_Grabber()) : kFailed;
  }

  int16_t Stop_Grabber(int16_t grabber) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Stop_Grabber()) : kFailed;
  }

  int16_t Data_Present(int16_t grabber) override {
    Board* board = Enter(grabber);
    if (!board) return kFailed;
    int16_t code = morvane::kNoError;
    const int16_t status = board->Data_Present(code);
    Result(code);
    return status;
  }

  int16_t Get_Error() override {
    const int16_t code = error_;
    error_ = morvane::kNoError;
    return code;
  }

  int16_t Set_ColorBars(int16_t grabber, int16_t on) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_ColorBars(on)) : kFailed;
  }

  int16_t Get_Brightness(int16_t grabber) override {
    return AdjustmentOf(grabber, &VideoAdjustments::Brightness);
  }
  int16_t Get_Contrast(int16_t grabber) override {
    return AdjustmentOf(grabber, &VideoAdjustments::Contrast);
  }
  int16_t Get_Sat_U(int16_t grabber) override {
    return AdjustmentOf(grabber, &VideoAdjustments::SatU);
  }
  int16_t Get_Sat_V(int16_t grabber) override {
    return AdjustmentOf(grabber, &VideoAdjustments::SatV);
  }
  int16_t Get_HUE(int16_t grabber) override {
    return AdjustmentOf(grabber, &VideoAdjustments::Hue);
  }

  int16_t Set_Brightness(int16_t grabber, int16_t value) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Brightness(value)) : kFailed;
  }

  int16_t Set_Contrast(int16_t grabber, int16_t value) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Contrast(value)) : kFailed;
  }

  int16_t Set_Hue(int16_t grabber, int16_t value) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Hue(value)) : kFailed;
  }

  int16_t Set_Saturation(int16_t grabber, int16_t u, int16_t v) override {
    Board* board = Enter(grabber);
    return board ? Result(board->Set_Saturation(u, v)) : kFailed;
  }

 protected:
  // How many grabbers there are, found on first use where finding them takes work.
  virtual int Count() = 0;
  // Grabber `grabber`, 1 to Count().
  virtual Board& Grabber(int grabber) = 0;
  // Writes the line saying that `grabber` does not exist.
  virtual void ReportMissing(int16_t grabber) = 0;

 private:
  static constexpr int16_t kFailed = -1;

  // The board for a call, or null with the error set when the grabber does not exist.
  Board* Enter(int16_t grabber, int16_t missingCode = morvane::kCantFindGrabber) {
    if (grabber < 1 || grabber > Count()) {
      ReportMissing(grabber);
      error_ = missingCode;
      return nullptr;
    }
    return &Grabber(grabber);
  }

  // The grabber's value of one adjustment, as its board keeps it.
  int16_t AdjustmentOf(int16_t grabber, int16_t VideoAdjustments::*value) {
    const Board* board = Enter(grabber);
    return board ? board->Adjustments().*value : kFailed;
  }

  // Keeps `code` for Get_Error and answers the failure value when it is an error.
  int16_t Result(int16_t code) {
    if (code == morvane::kNoError) return morvane::kNoError;
    error_ = code;
    return kFailed;
  }

  // Grabber 1's input type and luma filter are set before the program asks how many
  // boards there are. With none they are taken and kept nowhere, so the program goes on
  // to find that there is no board instead of failing on its first call.
  bool TakesInputSettingWithoutBoard(int16_t grabber) { return Count() == 0 && grabber == 1; }

  int16_t error_ = morvane::kNoError;
};
