#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "driver/grabber_driver.h"
#include "tests/support/call_log.h"

// A driver that records every call as text ("Set_Channel(2, 5)") in a CallLog and
// answers from a script the test sets up. Unscripted answers are the quiet ones: no
// error, no signal, register bit clear, frame not ready.
class RecordingDriver : public GrabberDriver {
 public:
  explicit RecordingDriver(CallLog& log) : log_(log) {}

  // --- script ---
  int16_t DeviceCount = 0;
  // Get_Error answers from this queue first, then from errors raised by FailOn; 0 after.
  std::deque<int16_t> ErrorCodes;
  // Every call of `operation` on `grabber` makes the next Get_Error answer `code`.
  void FailOn(const std::string& operation, int16_t grabber, int16_t code) {
    failures_[{operation, grabber}] = code;
  }
  // The two Get_Signal_Status readings after Set_Channel(grabber, channel); (0, 0) if
  // not set. Reads beyond the second repeat the second.
  void SetSignal(int16_t grabber, int16_t channel, int16_t first, int16_t second) {
    signals_[{grabber, channel}] = {first, second};
  }
  // Data_Present answers from this queue, then DataPresentDefault.
  std::deque<int16_t> DataPresentValues;
  int16_t DataPresentDefault = 0;
  // Read_Local_DWord stores from this queue, then RegisterDefault.
  std::deque<uint32_t> RegisterValues;
  uint32_t RegisterDefault = 0;
  // Values the Get_ adjustment reads answer, per grabber; missing ones answer 0. The Set_
  // adjustment writes change them, as they change a decoder's settings.
  std::map<int16_t, int16_t> Brightness, Contrast, SatU, SatV, Hue;
  // What Get_Field_Order answers per grabber, once that grabber's image is set (before, the
  // answer is morvane::kFieldsProgressive); a grabber not listed answers as a driver
  // without the export. Not recorded: it is an optional query without effect.
  std::map<int16_t, int16_t> FieldOrders;
  // Runs inside a call after it is recorded, e.g. to close a window mid-pass.
  std::function<void(const std::string& call)> OnCall;

  // The buffers handed out, by grabber, and the size each was asked with.
  std::map<int16_t, std::vector<uint8_t>> Buffers;

  // --- GrabberDriver ---
  int16_t Max_Device_Number() override;
  int16_t Initialize(int16_t grabber) override;
  uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) override;
  int16_t Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY, int16_t f1SizeX,
                    int16_t f1SizeY, int16_t f1ResX, int16_t f1ResY, int16_t f1PixelFormat,
                    int16_t f2PosX, int16_t f2PosY, int16_t f2SizeX, int16_t f2SizeY,
                    int16_t f2ResX, int16_t f2ResY, int16_t f2PixelFormat, int16_t colorSystem,
                    int16_t fullFrame, int16_t one) override;
  int16_t Set_Color_System(int16_t grabber, int16_t code) override;
  int16_t Set_Composite(int16_t grabber) override;
  int16_t Set_LDec(int16_t grabber, int16_t on, int16_t zero) override;
  int16_t Set_Channel(int16_t grabber, int16_t channel) override;
  int16_t Get_Signal_Status(int16_t grabber) override;
  int16_t Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) override;
  int16_t Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) override;
  int16_t Start_Grabber(int16_t grabber) override;
  int16_t Stop_Grabber(int16_t grabber) override;
  int16_t Data_Present(int16_t grabber) override;
  int16_t Get_Error() override;
  int16_t Set_ColorBars(int16_t grabber, int16_t on) override;
  int16_t Get_Brightness(int16_t grabber) override;
  int16_t Get_Contrast(int16_t grabber) override;
  int16_t Get_Sat_U(int16_t grabber) override;
  int16_t Get_Sat_V(int16_t grabber) override;
  int16_t Get_HUE(int16_t grabber) override;
  int16_t Set_Brightness(int16_t grabber, int16_t value) override;
  int16_t Set_Contrast(int16_t grabber, int16_t value) override;
  int16_t Set_Hue(int16_t grabber, int16_t value) override;
  int16_t Set_Saturation(int16_t grabber, int16_t u, int16_t v) override;
  int16_t Get_Field_Order(int16_t grabber) override;

 private:
  void Record(const std::string& operation, std::initializer_list<long long> args);
  static int16_t ValueOf(const std::map<int16_t, int16_t>& values, int16_t grabber);

  CallLog& log_;
  std::map<std::pair<std::string, int16_t>, int16_t> failures_;
  std::map<std::pair<int16_t, int16_t>, std::pair<int16_t, int16_t>> signals_;
  std::map<int16_t, int16_t> channel_;
  std::map<int16_t, bool> imageSet_;
  std::map<int16_t, int> signalReads_;
  int16_t pendingError_ = 0;
};
