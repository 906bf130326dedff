/*
 * Implements a scripted GrabberDriver for tests. Each override first hands its name and integer
 * arguments to Record, which appends the text form to the CallLog, arms any FailOn error and runs
 * OnCall. The override then answers from the script fields or from per-grabber state that earlier
 * calls left. Set_Channel, Set_Image and the Set_ adjustments change that state, and
 * Get_Signal_Status, Get_Field_Order and the Get_ adjustments read it, so a test's answers depend
 * on the order in which its code makes the calls.
 */
#include "tests/support/recording_driver.h"

// Builds "Set_Channel(2, 5)" from the operation and its arguments, or "Max_Device_Number()" when
// there are none.
void RecordingDriver::Record(const std::string& operation, std::initializer_list<long long> args) {
  std::string entry = operation + "(";
  bool first = true;
  for (long long arg : args) {
    if (!first) entry += ", ";
    entry += std::to_string(arg);
    first = false;
  }
  entry += ")";
  log_.Add(entry);
  // The first argument is taken as the grabber for the FailOn lookup, so a call without arguments
  // never arms an error. A matching call overwrites an armed error that was not yet read, so
  // Get_Error reports only the last failure before it.
  if (!std::empty(args)) {
    const auto failure = failures_.find({operation, static_cast<int16_t>(*args.begin())});
    if (failure != failures_.end()) pendingError_ = failure->second;
  }
  // OnCall runs last, so the call it is given is already in the log and its error already armed.
  if (OnCall) OnCall(entry);
}

int16_t RecordingDriver::ValueOf(const std::map<int16_t, int16_t>& values, int16_t grabber) {
  // Uses find rather than operator[], so asking about an unknown grabber answers 0 without adding
  // it to the map.
  const auto found = values.find(grabber);
  return found == values.end() ? 0 : found->second;
}

int16_t RecordingDriver::Max_Device_Number() {
  Record("Max_Device_Number", {});
  return DeviceCount;
}

int16_t RecordingDriver::Initialize(int16_t grabber) {
  Record("Initialize", {grabber});
  return 0;
}

uint8_t* RecordingDriver::GetPictureBufferAddress(int16_t grabber, int32_t size) {
  Record("GetPictureBufferAddress", {grabber, size});
  std::vector<uint8_t>& buffer = Buffers[grabber];
  // Each call replaces the grabber's buffer with `size` zero bytes, and a negative size gives an
  // empty buffer. Reassigning the vector may invalidate a pointer handed out by an earlier call
  // for the same grabber.
  buffer.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
  return buffer.data();
}

int16_t RecordingDriver::Set_Image(int16_t grabber, int16_t f1PosX, int16_t f1PosY, int16_t f1SizeX,
                                   int16_t f1SizeY, int16_t f1ResX, int16_t f1ResY,
                                   int16_t f1PixelFormat, int16_t f2PosX, int16_t f2PosY,
                                   int16_t f2SizeX, int16_t f2SizeY, int16_t f2ResX, int16_t f2ResY,
                                   int16_t f2PixelFormat, int16_t colorSystem, int16_t fullFrame,
                                   int16_t one) {
  Record("Set_Image",
         {grabber, f1PosX, f1PosY, f1SizeX, f1SizeY, f1ResX, f1ResY, f1PixelFormat, f2PosX, f2PosY,
          f2SizeX, f2SizeY, f2ResX, f2ResY, f2PixelFormat, colorSystem, fullFrame, one});
  // From now on Get_Field_Order for this grabber stops answering progressive.
  imageSet_[grabber] = true;
  return 0;
}

int16_t RecordingDriver::Set_Color_System(int16_t grabber, int16_t code) {
  Record("Set_Color_System", {grabber, code});
  return 0;
}

int16_t RecordingDriver::Set_Composite(int16_t grabber) {
  Record("Set_Composite", {grabber});
  return 0;
}

int16_t RecordingDriver::Set_LDec(int16_t grabber, int16_t on, int16_t zero) {
  Record("Set_LDec", {grabber, on, zero});
  return 0;
}

int16_t RecordingDriver::Set_Channel(int16_t grabber, int16_t channel) {
  Record("Set_Channel", {grabber, channel});
  // Remembering the channel and resetting the read count makes the next two readings the pair
  // SetSignal scripted for this grabber and channel.
  channel_[grabber] = channel;
  signalReads_[grabber] = 0;
  return 0;
}

int16_t RecordingDriver::Get_Signal_Status(int16_t grabber) {
  Record("Get_Signal_Status", {grabber});
  // A grabber never given Set_Channel looks up channel 0, because operator[] inserts it. The count
  // rises even when nothing is scripted. Example: SetSignal(1, 3, 0, 3) and then Set_Channel(1, 3)
  // give readings 0, 3, 3, and so on.
  const auto found = signals_.find({grabber, channel_[grabber]});
  const int read = signalReads_[grabber]++;
  if (found == signals_.end()) return 0;
  return read == 0 ? found->second.first : found->second.second;
}

int16_t RecordingDriver::Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) {
  Record("Read_Local_DWord", {grabber, offset});
  uint32_t answer = RegisterDefault;
  // One value is taken from the queue per read, whatever the grabber or offset.
  if (!RegisterValues.empty()) {
    answer = RegisterValues.front();
    RegisterValues.pop_front();
  }
  if (value) *value = answer;
  return 0;
}

int16_t RecordingDriver::Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) {
  // The unsigned value is widened to long long, so a register value with its top bit set is logged
  // as a large positive number.
  Record("Write_Local_DWord", {grabber, offset, value});
  return 0;
}

int16_t RecordingDriver::Start_Grabber(int16_t grabber) {
  Record("Start_Grabber", {grabber});
  return 0;
}

int16_t RecordingDriver::Stop_Grabber(int16_t grabber) {
  Record("Stop_Grabber", {grabber});
  return 0;
}

int16_t RecordingDriver::Data_Present(int16_t grabber) {
  Record("Data_Present", {grabber});
  // One value is taken from the queue per call, whatever the grabber.
  if (DataPresentValues.empty()) return DataPresentDefault;
  const int16_t value = DataPresentValues.front();
  DataPresentValues.pop_front();
  return value;
}

int16_t RecordingDriver::Get_Error() {
  Record("Get_Error", {});
  // Queued codes come before an armed failure, which waits until the queue is empty. Reading the
  // armed error clears it, so the following Get_Error answers 0.
  if (!ErrorCodes.empty()) {
    const int16_t code = ErrorCodes.front();
    ErrorCodes.pop_front();
    return code;
  }
  const int16_t code = pendingError_;
  pendingError_ = 0;
  return code;
}

int16_t RecordingDriver::Set_ColorBars(int16_t grabber, int16_t on) {
  Record("Set_ColorBars", {grabber, on});
  return 0;
}

int16_t RecordingDriver::Get_Brightness(int16_t grabber) {
  Record("Get_Brightness", {grabber});
  return ValueOf(Brightness, grabber);
}

int16_t RecordingDriver::Get_Contrast(int16_t grabber) {
  Record("Get_Contrast", {grabber});
  return ValueOf(Contrast, grabber);
}

int16_t RecordingDriver::Get_Sat_U(int16_t grabber) {
  Record("Get_Sat_U", {grabber});
  return ValueOf(SatU, grabber);
}

int16_t RecordingDriver::Get_Sat_V(int16_t grabber) {
  Record("Get_Sat_V", {grabber});
  return ValueOf(SatV, grabber);
}

int16_t RecordingDriver::Get_HUE(int16_t grabber) {
  Record("Get_HUE", {grabber});
  return ValueOf(Hue, grabber);
}

int16_t RecordingDriver::Set_Brightness(int16_t grabber, int16_t value) {
  Record("Set_Brightness", {grabber, value});
  Brightness[grabber] = value;
  return 0;
}

int16_t RecordingDriver::Set_Contrast(int16_t grabber, int16_t value) {
  Record("Set_Contrast", {grabber, value});
  Contrast[grabber] = value;
  return 0;
}

int16_t RecordingDriver::Set_Hue(int16_t grabber, int16_t value) {
  Record("Set_Hue", {grabber, value});
  Hue[grabber] = value;
  return 0;
}

int16_t RecordingDriver::Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  Record("Set_Saturation", {grabber, u, v});
  SatU[grabber] = u;
  SatV[grabber] = v;
  return 0;
}

int16_t RecordingDriver::Get_Field_Order(int16_t grabber) {
  // imageSet_[grabber] inserts false for an unknown grabber, so the answer stays progressive until
  // that grabber's Set_Image. After that, a grabber without an entry gets the base class's answer.
  if (!imageSet_[grabber]) return morvane::kFieldsProgressive;
  const auto found = FieldOrders.find(grabber);
  return found == FieldOrders.end() ? GrabberDriver::Get_Field_Order(grabber) : found->second;
}
