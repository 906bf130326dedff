/*
 * Plays one grabber's driver operations over the StreamReaders of its channels. Set_Image gives
 * the same geometry to the scaler and the writer. Start_Grabber stamps a start time. Data_Present
 * then answers "capturing" until a field's time (a frame's, for full frames) has passed, and fills
 * the picture buffer once through Deliver. Deliver scales the channel's picture if it is at most
 * kSignalAge old; if there is none, or scaling fails, it writes snow, and it writes colour bars
 * whenever they are on. The adjustment setters pass every value to the scaler, and the palette
 * takes them at each delivery.
 */
#include "boards/stream/stream_board.h"

#include <utility>

#include "abi/morvane_abi.h"
#include "boards/common/color_bar_source.h"
#include "boards/common/driver_requests.h"
#include "boards/common/video_standard.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kNoError;
using morvane::kPAL_BDGHI;
using morvane::kRegisterNonExistent;
using morvane::kUnknownParameter;

// Data_Present while the picture is still to come.
constexpr int16_t kCapturing = 1;
// Get_Signal_Status of an input whose decoder has locked.
constexpr int16_t kLocked = 3;
// The mask in register 0 that reads as set while busyUntil_ lies ahead. The value written there
// never shows through at this bit.
constexpr uint32_t kBusyBit = 2;

}  // namespace

// PAL gives FieldTime and the bars a standard before Set_Image or Set_Color_System is called.
// frame_ is allocated once and reused by every Deliver.
StreamBoard::StreamBoard(int number, std::ostream& errors)
    : number_(number), errors_(errors), colorSystem_(kPAL_BDGHI), frame_(av_frame_alloc()) {}

StreamBoard::~StreamBoard() {
  av_frame_free(&frame_);
}

int16_t StreamBoard::Report(int16_t code, const std::string& reason) {
  errors_ << "libmorvane-stream: grabber " << number_ << ": " << reason << "\n";
  return code;
}

// Channel 1 is index 0. The channel is not checked here, so it must be 1 to kChannels.
void StreamBoard::SetSource(int channel, std::unique_ptr<StreamReader> reader) {
  sources_[static_cast<size_t>(channel - 1)] = std::move(reader);
}

const StreamReader* StreamBoard::Source(int channel) const {
  return sources_[static_cast<size_t>(channel - 1)].get();
}

// The reader of the channel set last, or null when none was given for it.
StreamReader* StreamBoard::Current() const {
  return sources_[static_cast<size_t>(channel_ - 1)].get();
}

StreamBoard::Clock::duration StreamBoard::FieldTime() const {
  return std::chrono::microseconds(video_standard::FieldMicros(colorSystem_));
}

// A full frame waits for both fields, twice FieldTime. Without a geometry it waits one field.
StreamBoard::Clock::duration StreamBoard::CaptureTime() const {
  return geometry_ && geometry_->FullFrame() ? 2 * FieldTime() : FieldTime();
}

int16_t StreamBoard::Initialize() {
  return kNoError;
}

uint8_t* StreamBoard::GetPictureBufferAddress(int32_t size, int16_t& code) {
  return driver_requests::PictureBuffer(
      buffers_, size, [&](int16_t error, const char* reason) { code = Report(error, reason); });
}

int16_t StreamBoard::Set_Image(const std::array<int16_t, 14>& fields, int16_t colorSystem,
                               int16_t fullFrame) {
  int16_t refused = kNoError;
  const auto geometry = driver_requests::Image(
      fields, colorSystem, fullFrame,
      [&](int16_t error, const char* reason) { refused = Report(error, reason); });
  // On refusal the earlier geometry, colour system and scaler setup stay as they were. Report has
  // already written why.
  if (!geometry) return refused;
  colorSystem_ = colorSystem;
  geometry_ = geometry;
  scaler_.SetGeometry(*geometry);
  writer_.SetGeometry(*geometry);
  return kNoError;
}

int16_t StreamBoard::Set_Color_System(int16_t code) {
  if (!video_standard::Known(code))
    return Report(kUnknownParameter, "Set_Color_System: no colour system " + std::to_string(code));
  colorSystem_ = code;
  return kNoError;
}

int16_t StreamBoard::Set_LDec(int16_t on) {
  lumaLowPass_ = on != 0;
  return kNoError;
}

int16_t StreamBoard::Set_Channel(int16_t channel) {
  if (channel < 1 || channel > StreamSourcesFile::kChannels)
    return Report(kUnknownParameter,
                  "Set_Channel: channel " + std::to_string(channel) + " is not one of 1 to 9");
  channel_ = channel;
  // The busy time restarts even when the channel is unchanged. It is measured with the colour
  // system in force now.
  busyUntil_ = Clock::now() + FieldTime();
  return kNoError;
}

int16_t StreamBoard::Get_Signal_Status(int16_t&) {
  StreamReader* source = Current();
  if (!source) return 0;
  const Clock::time_point arrived = source->Frames().Arrived();
  // Locked only while the newest picture is at most kSignalAge old: a picture 2.5 s old answers 0.
  // The epoch means none has arrived yet.
  return arrived != Clock::time_point{} && Clock::now() - arrived <= kSignalAge ? kLocked : 0;
}

int16_t StreamBoard::Read_Local_DWord(int16_t offset, uint32_t* value) {
  if (offset != 0)
    return Report(kRegisterNonExistent,
                  "Read_Local_DWord: no register at offset " + std::to_string(offset));
  // The busy bit always comes from the clock. Writing 0xFFFFFFFF and reading once busyUntil_ has
  // passed gives 0xFFFFFFFD.
  if (!value) return Report(kUnknownParameter, "Read_Local_DWord: nowhere to put the value");
  *value = (register0_ & ~kBusyBit) | (Clock::now() < busyUntil_ ? kBusyBit : 0);
  return kNoError;
}

int16_t StreamBoard::Write_Local_DWord(int16_t offset, uint32_t value) {
  if (offset != 0)
    return Report(kRegisterNonExistent,
                  "Write_Local_DWord: no register at offset " + std::to_string(offset));
  register0_ = value;
  return kNoError;
}

int16_t StreamBoard::Start_Grabber() {
  running_ = true;
  // Clearing delivered_ lets the next grab write a new picture. The start time decides when
  // Data_Present first has one.
  delivered_ = false;
  startedAt_ = Clock::now();
  return kNoError;
}

int16_t StreamBoard::Stop_Grabber() {
  running_ = false;
  return kNoError;
}

int16_t StreamBoard::Data_Present(int16_t&) {
  if (!running_) return 0;
  const int16_t ready = geometry_ && geometry_->FullFrame() ? kFrameReady : kFieldReady;
  if (delivered_) return ready;
  // Without a geometry the grab stays capturing until Set_Image succeeds.
  if (!geometry_ || Clock::now() - startedAt_ < CaptureTime()) return kCapturing;
  // Deliver runs once per start. Later polls answer ready without writing again, so the buffer
  // keeps the picture of that moment.
  Deliver();
  delivered_ = true;
  return ready;
}

void StreamBoard::Deliver() {
  uint8_t* buffer = buffers_.Current();
  // With no buffer nothing is written, yet Data_Present still answers ready.
  if (!buffer) return;
  if (!colorBars_) {
    // The picture of a source that still has a signal.
    StreamReader* source = Current();
    // This uses the same age limit as Get_Signal_Status. The reference is dropped right after
    // writing, so no picture is held between grabs.
    if (source && source->Frames().Take(frame_, Clock::now() - kSignalAge)) {
      const bool written = scaler_.Write(*frame_, buffer, buffers_.Size());
      av_frame_unref(frame_);
      // A scaler failure falls through to snow, as a missing or stale picture does.
      if (written) return;
    }
  }
  palette_.Adjust(adjustments_);
  if (colorBars_) {
    // Built once for the process on first use, one for each line count.
    static const ColorBarSource kBars576(576);
    static const ColorBarSource kBars480(480);
    writer_.Write(video_standard::Lines(colorSystem_) == 480 ? kBars480 : kBars576, palette_,
                  lumaLowPass_, barFrame_, buffer, buffers_.Size());
    return;
  }
  snow_.NextFrame(video_standard::Lines(colorSystem_));
  writer_.WriteSnow(snow_, palette_, lumaLowPass_, convertedSnow_, buffer, buffers_.Size());
}

int16_t StreamBoard::Set_ColorBars(int16_t on) {
  colorBars_ = on != 0;
  return kNoError;
}

// Every setter hands the whole set to the scaler, which sets its colour details again only when
// they differ.
int16_t StreamBoard::Adjusted() {
  scaler_.SetAdjustments(adjustments_);
  return kNoError;
}

int16_t StreamBoard::Set_Brightness(int16_t value) {
  adjustments_.Brightness = value;
  return Adjusted();
}

int16_t StreamBoard::Set_Contrast(int16_t value) {
  adjustments_.Contrast = value;
  return Adjusted();
}

int16_t StreamBoard::Set_Hue(int16_t value) {
  adjustments_.Hue = value;
  return Adjusted();
}

int16_t StreamBoard::Set_Saturation(int16_t u, int16_t v) {
  adjustments_.SatU = u;
  adjustments_.SatV = v;
  return Adjusted();
}
