#include "boards/v4l2/v4l2_board.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

#include "abi/morvane_abi.h"
#include "boards/common/driver_requests.h"
#include "boards/common/video_standard.h"
#include "boards/v4l2/format_negotiation.h"

namespace {

using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kNoError;
using morvane::kPAL_BDGHI;
using morvane::kRegisterNonExistent;
using morvane::kUnknownParameter;

constexpr int16_t kFailed = -1;
// Data_Present while the frame is still to come.
constexpr int16_t kCapturing = 1;
constexpr uint32_t kBusyBit = 2;
constexpr int kChannels = 9;
constexpr int kBuffers = 4;
// Enough to find a good frame among every buffer the device has filled.
constexpr int kMaxDequeues = 16;
// How long the ready bit stays busy at most while the input reports no line lock: long
// enough for a decoder to lock, short enough that an input without lock keeps the live
// display going.
constexpr int64_t kLockWaitMicros = 250'000;
constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::min() / 4;

}  // namespace

V4l2Board::V4l2Board(int number, std::string node, VideoDeviceSystem& system,
                     const V4l2Config& config, std::ostream& errors)
    : number_(number),
      system_(system),
      config_(config),
      errors_(errors),
      device_(system, std::move(node)),
      colorSystem_(kPAL_BDGHI),
      controls_(device_),
      delivery_([&system] { return system.NowMicros(); }),
      timing_(device_),
      switchedAt_(kLongAgo),
      streamStartedAt_(kLongAgo) {
  stableName_ = system_.StableName(device_.Node());
}

std::ostream& V4l2Board::Line() {
  return errors_ << "libmorvane-v4l2: grabber " << number_ << " (" << ShownNode(device_.Node())
                 << "): ";
}

int16_t V4l2Board::Report(int16_t code, const std::string& reason) {
  Line() << reason << "\n";
  return code;
}

int16_t V4l2Board::Report(const DeviceFailure& failure, const std::string& consequence) {
  std::string reason = failure.Reason();
  if (failure.Lost()) {
    // No error: the grabber's inputs show no signal until the device is back. Every later
    // call would meet the same: say it once, and let go of the device so that the system
    // can remove it.
    if (lost_) return kNoError;
    lost_ = true;
    device_.Close();
    reason += "; the device is gone, its inputs show no signal until it is back";
  } else if (!consequence.empty()) {
    reason += "; " + consequence;
  }
  return Report(failure.Code(), reason);
}

CaptureDevice::Result V4l2Board::Open() {
  if (device_.IsOpen()) return std::nullopt;
  if (auto failure = device_.Open()) return failure;
  channel_ = static_cast<int16_t>(device_.CurrentInput() + 1);
  controls_.Find();
  timing_.Update();
  return std::nullopt;
}

int16_t V4l2Board::EnsureOpen() {
  if (lost_) return kNoError;
  if (auto failure = Open()) return Report(*failure);
  return kNoError;
}

int16_t V4l2Board::Reconnect() {
  const std::string node = system_.NodeNamed(stableName_);
  if (node.empty()) return kNoError;
  device_.MoveTo(node);
  // Quietly: a device on its way back may not answer yet.
  if (device_.Open()) return kNoError;
  lost_ = false;
  errors_ << "libmorvane-v4l2: grabber " << number_ << " (" << ShownNode(device_.Node())
          << "): the device is back\n";
  controls_.Find();
  timing_.Update();
  // The device starts afresh: everything the program set goes to it again.
  formatSet_ = false;
  const int16_t channel = channel_;
  channel_ = static_cast<int16_t>(device_.CurrentInput() + 1);
  if (const int16_t code = SwitchInput(channel)) return code;
  if (auto failure = controls_.ShowBarsAgain()) return Report(*failure);
  return kNoError;
}

int16_t V4l2Board::Initialize() {
  return EnsureOpen();
}

uint8_t* V4l2Board::GetPictureBufferAddress(int32_t size, int16_t& code) {
  return driver_requests::PictureBuffer(
      buffers_, size, [&](int16_t error, const char* reason) { code = Report(error, reason); });
}

int16_t V4l2Board::Set_Image(const std::array<int16_t, 14>& fields, int16_t colorSystem,
                             int16_t fullFrame) {
  int16_t refused = kNoError;
  const auto geometry = driver_requests::Image(
      fields, colorSystem, fullFrame,
      [&](int16_t error, const char* reason) { refused = Report(error, reason); });
  if (!geometry) return refused;
  if (const int16_t code = EnsureOpen()) return code;
  colorSystem_ = colorSystem;
  bool changed = false;
  if (const int16_t code = ApplyColorSystem(changed)) return code;
  geometry_ = geometry;
  delivery_.SetGeometry(*geometry);
  return NegotiateFormat();
}

int16_t V4l2Board::Set_Color_System(int16_t code) {
  if (!video_standard::Known(code))
    return Report(kUnknownParameter, "Set_Color_System: no colour system " + std::to_string(code));
  if (const int16_t failed = EnsureOpen()) return failed;
  colorSystem_ = code;
  bool changed = false;
  if (const int16_t failed = ApplyColorSystem(changed)) return failed;
  return changed && geometry_ ? NegotiateFormat() : kNoError;
}

int16_t V4l2Board::ApplyColorSystem(bool& changed) {
  changed = false;
  if (missingInput_) return kNoError;
  if (auto failure = timing_.Apply(colorSystem_, changed)) return Report(*failure);
  return kNoError;
}

int16_t V4l2Board::NegotiateFormat() {
  // Without the device the format is chosen when it is back.
  if (lost_) {
    formatSet_ = false;
    return kNoError;
  }
  const ImageGeometry& geometry = *geometry_;
  std::string refusal;
  const uint32_t pixelFormat =
      format_negotiation::ChoosePixelFormat(device_, geometry, config_.Format, refusal);
  if (pixelFormat == 0) return Report(kUnknownParameter, refusal);
  formatSet_ = false;
  CaptureFormat set;
  if (auto failure = format_negotiation::SetFormat(device_, geometry, pixelFormat, set))
    return Report(*failure);
  if (!delivery_.Configure(set, geometry))
    return Report(kUnknownParameter, "answered a picture format the library does not convert");
  format_ = set;
  formatSet_ = true;
  timing_.Update();
  return kNoError;
}

int16_t V4l2Board::FieldOrder() const {
  if (!formatSet_ || !geometry_ || !geometry_->FullFrame()) return morvane::kFieldsProgressive;
  return timing_.FieldOrder(format_.Field);
}

int16_t V4l2Board::Sent(int16_t opened, const CaptureDevice::Result& failure) {
  if (opened) return opened;
  return failure ? Report(*failure) : kNoError;
}

int16_t V4l2Board::Set_LDec(int16_t on) {
  const int16_t opened = EnsureOpen();
  return Sent(opened, controls_.SetLumaLowPass(on != 0));
}

int16_t V4l2Board::Set_Channel(int16_t channel) {
  if (channel < 1 || channel > kChannels)
    return Report(kUnknownParameter,
                  "Set_Channel: channel " + std::to_string(channel) + " is not one of 1 to 9");
  if (const int16_t code = EnsureOpen()) return code;
  if (channel == channel_) return kNoError;
  const int16_t code = SwitchInput(channel);
  // Without the device the channel is set when it is back.
  if (lost_) channel_ = channel;
  return code;
}

int16_t V4l2Board::SwitchInput(int16_t channel) {
  // A picture the grab running took already shows the input before.
  delivered_ = false;
  if (channel > device_.InputCount()) {
    // Probing asks for every channel: one the device does not have is an input without
    // signal.
    missingInput_ = true;
    channel_ = channel;
    return kNoError;
  }
  const bool wasStreaming = device_.Streaming();
  auto failure = device_.SetInput(channel - 1);
  if (failure && failure->Error == EBUSY && device_.HasBuffers()) {
    // Drivers that keep their input while buffers exist: free them, switch, start again.
    device_.FreeBuffers();
    failure = device_.SetInput(channel - 1);
  }
  if (failure) return Report(*failure);
  missingInput_ = false;
  channel_ = channel;
  switchedAt_ = system_.NowMicros();
  freshness_.RequireBeginAfter(switchedAt_ + Settle());

  // A driver may keep a standard, a format and control ranges for each input, or reset
  // them on a switch.
  bool changed = false;
  if (const int16_t code = ApplyColorSystem(changed)) return code;
  if (geometry_) {
    CaptureFormat current;
    const bool kept = formatSet_ && !device_.GetFormat(current) && current == format_;
    if (!kept)
      if (const int16_t code = NegotiateFormat()) return code;
  }
  if (auto failure = controls_.SendAgain()) return Report(*failure);
  if (!wasStreaming) return kNoError;
  const int16_t code = EnsureStreaming();
  // Where the switch had to stop streaming (a slow driver may take longer than the settle
  // time for it), the input's pictures begin when streaming starts again.
  switchedAt_ = std::max(switchedAt_, streamStartedAt_);
  return code;
}

int16_t V4l2Board::Get_Signal_Status(int16_t& code) {
  if ((code = EnsureOpen())) return kFailed;
  if (lost_ || missingInput_) return 0;
  CaptureDevice::Input input;
  if (auto failure = device_.EnumerateInput(device_.CurrentInput(), input)) {
    code = Report(*failure);
    return lost_ ? 0 : kFailed;
  }
  if (Undecodable() || input.Status & (V4L2_IN_ST_NO_POWER | V4L2_IN_ST_NO_SIGNAL)) return 0;
  if (input.Status & (V4L2_IN_ST_NO_H_LOCK | V4L2_IN_ST_NO_V_LOCK | V4L2_IN_ST_NO_STD_LOCK))
    return 2;
  return 3;
}

int16_t V4l2Board::Read_Local_DWord(int16_t offset, uint32_t* value) {
  if (offset != 0)
    return Report(kRegisterNonExistent,
                  "Read_Local_DWord: no register at offset " + std::to_string(offset));
  if (!value) return Report(kUnknownParameter, "Read_Local_DWord: nowhere to put the value");
  const int64_t now = system_.NowMicros();
  bool busy = now < switchedAt_ + Settle();
  if (!busy && !missingInput_ && device_.IsOpen() && now < switchedAt_ + kLockWaitMicros) {
    CaptureDevice::Input input;
    busy = !device_.EnumerateInput(device_.CurrentInput(), input) &&
           (input.Status & V4L2_IN_ST_NO_H_LOCK);
  }
  *value = (register0_ & ~kBusyBit) | (busy ? kBusyBit : 0);
  return kNoError;
}

int16_t V4l2Board::Write_Local_DWord(int16_t offset, uint32_t value) {
  if (offset != 0)
    return Report(kRegisterNonExistent,
                  "Write_Local_DWord: no register at offset " + std::to_string(offset));
  register0_ = value;
  return kNoError;
}

int16_t V4l2Board::EnsureStreaming() {
  if (device_.Streaming()) return kNoError;
  if (const int16_t code = Reclaim()) return code;
  if (!device_.HasBuffers())
    if (auto failure = device_.AllocateBuffers(kBuffers)) return Report(*failure);
  if (auto failure = device_.StartStreaming()) {
    device_.FreeBuffers();
    return Report(*failure);
  }
  streamStartedAt_ = system_.NowMicros();
  delivery_.StreamStarted(streamStartedAt_);
  freshness_.StreamStarted();
  freshness_.RequireBeginAfter(streamStartedAt_ + Settle());
  return kNoError;
}

int16_t V4l2Board::Reclaim() {
  int input = 0;
  if (auto failure = device_.ReadInput(input)) return Report(*failure);
  // A switch sets the format again where the input's differs.
  if (input != channel_ - 1) return SwitchInput(channel_);
  CaptureFormat current;
  if (auto failure = device_.GetFormat(current)) return Report(*failure);
  return formatSet_ && current == format_ ? kNoError : NegotiateFormat();
}

int16_t V4l2Board::FailGrab(int16_t code) {
  if (code != kNoError) grabFailure_ = code;
  return code;
}

int16_t V4l2Board::Start_Grabber() {
  running_ = true;
  delivered_ = false;
  grabFailure_.reset();
  startedAt_ = system_.NowMicros();
  if (lost_)
    if (const int16_t code = Reconnect()) return FailGrab(code);
  if (const int16_t code = EnsureOpen()) return FailGrab(code);
  if (!geometry_ || DrawsPicture()) return kNoError;
  if (!device_.Streaming()) return FailGrab(EnsureStreaming());
  return FailGrab(TakeNewest());
}

int16_t V4l2Board::Stop_Grabber() {
  running_ = false;
  if (config_.StopStreaming && device_.Streaming())
    if (auto failure = device_.StopStreaming()) return Report(*failure);
  return kNoError;
}

int64_t V4l2Board::Settle() const {
  return config_.SettleMillis ? int64_t{*config_.SettleMillis} * 1'000 : timing_.FramePeriod();
}

int64_t V4l2Board::CaptureMicros() const {
  if (DrawsPicture() || !formatSet_)
    return geometry_ && geometry_->FullFrame() ? timing_.FramePeriod() : timing_.FieldMicros();
  const uint32_t field = format_.Field;
  const bool oneField =
      field == V4L2_FIELD_TOP || field == V4L2_FIELD_BOTTOM || field == V4L2_FIELD_ALTERNATE;
  return oneField ? timing_.FieldMicros() : timing_.FramePeriod();
}

bool V4l2Board::DrawsPicture() const {
  return lost_ || missingInput_ || controls_.DrawsBars();
}

void V4l2Board::DrawPicture() {
  uint8_t* buffer = buffers_.Current();
  if (!buffer) return;
  if (controls_.DrawsBars() && !lost_) {
    delivery_.DrawBars(timing_.Lines(), controls_.Values(), controls_.LumaLowPass(), buffer,
                       buffers_.Size());
    return;
  }
  delivery_.DrawSnow(timing_.Lines(), controls_.Values(), controls_.LumaLowPass(), buffer,
                     buffers_.Size());
}

bool V4l2Board::Usable(const CaptureDevice::Frame& frame) {
  // Every frame is judged, damaged or not, so that the count of frames goes on.
  const bool fresh = freshness_.Fresh(frame.Sequence, frame.QueuedAt, timing_.FramePeriod());
  return fresh && !(frame.Flags & V4L2_BUF_FLAG_ERROR);
}

int16_t V4l2Board::Ready() const {
  return geometry_->FullFrame() ? kFrameReady : kFieldReady;
}

int16_t V4l2Board::StreamFailed(const DeviceFailure& failure) {
  const int16_t code = Report(failure, "streaming starts anew at the next grab");
  device_.FreeBuffers();
  return code;
}

CaptureDevice::Dequeued V4l2Board::Dequeue() {
  // The clock is read before asking: a frame not filled when the device answers ends
  // after that.
  const int64_t asked = system_.NowMicros();
  CaptureDevice::Dequeued dequeued = device_.Dequeue();
  if (!dequeued.Taken && !dequeued.Failure) freshness_.FoundNone(asked);
  return dequeued;
}

int16_t V4l2Board::TakeFrames() {
  for (int attempt = 0; attempt < kMaxDequeues && !delivered_ && device_.Streaming(); ++attempt) {
    const auto [frame, failure] = Dequeue();
    if (failure) return StreamFailed(*failure);
    if (!frame) return kNoError;
    if (Usable(*frame)) Deliver(*frame);
    if (auto requeued = device_.Requeue(frame->Index)) return StreamFailed(*requeued);
  }
  return kNoError;
}

int16_t V4l2Board::TakeNewest() {
  // A frame that ended within a frame period before the grab began is as good as the next
  // one; an older one is not, and the grab waits for the next.
  const int64_t recent = startedAt_ - timing_.FramePeriod();
  std::optional<CaptureDevice::Frame> newest;
  for (int attempt = 0; attempt < kMaxDequeues && device_.Streaming(); ++attempt) {
    const auto [frame, failure] = Dequeue();
    if (failure) return StreamFailed(*failure);
    if (!frame) break;
    // The older of two good frames goes back to the device at once.
    std::optional<CaptureDevice::Frame> handBack = frame;
    if (Usable(*frame) && freshness_.EndedBy() >= recent) std::swap(handBack, newest);
    if (handBack)
      if (auto requeued = device_.Requeue(handBack->Index)) return StreamFailed(*requeued);
  }
  if (!newest) return kNoError;
  Deliver(*newest);
  if (auto requeued = device_.Requeue(newest->Index)) return StreamFailed(*requeued);
  return kNoError;
}

void V4l2Board::Deliver(const CaptureDevice::Frame& frame) {
  if (delivery_.Deliver(frame, buffers_.Current(), buffers_.Size())) {
    delivered_ = true;
    return;
  }
  // The grab waits for the next frame; the picture of the last good one stays.
  if (config_.Trace)
    Line() << "frame " << frame.Sequence << " is no whole JPEG image and is skipped ("
           << delivery_.SkippedFrames() << " skipped so far)\n";
}

bool V4l2Board::Undecodable() const {
  return formatSet_ && device_.Streaming() && delivery_.Undecodable();
}

int16_t V4l2Board::Data_Present(int16_t& code) {
  if (!running_) return 0;
  if (grabFailure_) {
    code = *grabFailure_;
    return kFailed;
  }
  if (delivered_) return Ready();
  if (!geometry_) return kCapturing;
  if (DrawsPicture()) {
    if (system_.NowMicros() - startedAt_ < CaptureMicros()) return kCapturing;
    DrawPicture();
    delivered_ = true;
    return Ready();
  }
  // The picture changed during the grab from one the library draws to the device's, or
  // the device went.
  if (!device_.Streaming()) {
    int16_t failed = EnsureOpen();
    if (!failed) failed = EnsureStreaming();
    if (failed) {
      code = FailGrab(failed);
      return kFailed;
    }
  }
  if (const int16_t failed = TakeFrames()) {
    code = FailGrab(failed);
    return kFailed;
  }
  if (!delivered_ && Undecodable() && system_.NowMicros() - startedAt_ >= CaptureMicros()) {
    // No signal: the grab ends with snow after a frame's time, as on an input without one.
    DrawPicture();
    delivered_ = true;
  }
  return delivered_ ? Ready() : kCapturing;
}

int16_t V4l2Board::Set_ColorBars(int16_t on) {
  if (const int16_t code = EnsureOpen()) return code;
  bool changed = false;
  if (auto failure = controls_.SetColorBars(on != 0, changed)) return Report(*failure);
  if (!changed) return kNoError;
  // Frames from before the change, and a picture the grab running took already, show the
  // other picture.
  delivered_ = false;
  switchedAt_ = system_.NowMicros();
  freshness_.RequireBeginAfter(switchedAt_ + Settle());
  return kNoError;
}

int16_t V4l2Board::Set_Brightness(int16_t value) {
  const int16_t opened = EnsureOpen();
  return Sent(opened, controls_.SetBrightness(value));
}

int16_t V4l2Board::Set_Contrast(int16_t value) {
  const int16_t opened = EnsureOpen();
  return Sent(opened, controls_.SetContrast(value));
}

int16_t V4l2Board::Set_Hue(int16_t value) {
  const int16_t opened = EnsureOpen();
  return Sent(opened, controls_.SetHue(value));
}

int16_t V4l2Board::Set_Saturation(int16_t u, int16_t v) {
  const int16_t opened = EnsureOpen();
  return Sent(opened, controls_.SetSaturation(u, v));
}
