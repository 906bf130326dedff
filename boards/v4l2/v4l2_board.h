#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "boards/common/image_geometry.h"
#include "boards/common/picture_buffers.h"
#include "boards/v4l2/capture_device.h"
#include "boards/v4l2/frame_freshness.h"
#include "boards/v4l2/picture_controls.h"
#include "boards/v4l2/picture_delivery.h"
#include "boards/v4l2/v4l2_config.h"
#include "boards/v4l2/video_timing.h"

// One grabber of the driver interface over one V4L2 capture node. Channel n is the
// device's input n-1. Operations answer 0 or an error code of the driver interface; each
// error writes one line naming the node and the reason to the error stream. A device
// that goes away is no error: one line says so, and the grabber shows snow until the
// device is back.
class V4l2Board {
 public:
  V4l2Board(int number, std::string node, VideoDeviceSystem& system, const V4l2Config& config,
            std::ostream& errors);

  // Opens the node on first use, quietly: answers the failure for the caller to judge.
  CaptureDevice::Result Open();

  int16_t Initialize();
  uint8_t* GetPictureBufferAddress(int32_t size, int16_t& code);
  int16_t Set_Image(const std::array<int16_t, 14>& fields, int16_t colorSystem, int16_t fullFrame);
  int16_t Set_Color_System(int16_t code);
  int16_t Set_LDec(int16_t on);
  int16_t Set_Channel(int16_t channel);
  int16_t Get_Signal_Status(int16_t& code);
  int16_t Read_Local_DWord(int16_t offset, uint32_t* value);
  int16_t Write_Local_DWord(int16_t offset, uint32_t value);
  int16_t Start_Grabber();
  int16_t Stop_Grabber();
  int16_t Data_Present(int16_t& code);
  int16_t Set_ColorBars(int16_t on);
  const VideoAdjustments& Adjustments() const { return controls_.Values(); }
  int16_t Set_Brightness(int16_t value);
  int16_t Set_Contrast(int16_t value);
  int16_t Set_Hue(int16_t value);
  int16_t Set_Saturation(int16_t u, int16_t v);
  bool DeviceLost() const { return lost_; }
  // Which field of a full frame comes first in the format the device took last;
  // morvane::kFieldsProgressive in the field modes and before a format is set.
  int16_t FieldOrder() const;
  // The name the device keeps when it is unplugged and plugged in again, as its node was
  // named when the grabber was made: the node's by-path or by-id link, else the node.
  const std::string& StableName() const { return stableName_; }

 private:
  // Writes the line for `failure`, with what follows from it where that is said, and
  // answers its error code.
  int16_t Report(const DeviceFailure& failure, const std::string& consequence = {});
  int16_t Report(int16_t code, const std::string& reason);
  // Starts one of the library's lines about this grabber.
  std::ostream& Line();
  int16_t EnsureOpen();
  // Opens the lost device where it is back under its stable name, and sends it again
  // everything the program set.
  int16_t Reconnect();
  int16_t ApplyColorSystem(bool& changed);
  int16_t NegotiateFormat();
  int16_t EnsureStreaming();
  // Sets the input and the format again where another program changed them while the
  // library was not streaming.
  int16_t Reclaim();
  int16_t SwitchInput(int16_t channel);
  // One frame the device has filled, if any; a device with none is noted, as every frame
  // taken afterwards ended afterwards.
  CaptureDevice::Dequeued Dequeue();
  // Takes the frames the device has filled and hands their buffers back; converts the
  // first fresh, undamaged one.
  int16_t TakeFrames();
  // Takes every frame the device filled before the grab began; converts the newest one
  // that is as good as the next would be: fresh, undamaged and ended within a frame period
  // before the grab began. Hands every buffer back.
  int16_t TakeNewest();
  // Converts or decodes `frame` into the picture; an MJPEG frame that does not decode is
  // skipped, with a line where tracing.
  void Deliver(const CaptureDevice::Frame& frame);
  // An MJPEG device streaming that has delivered nothing decodable for a second: no signal.
  bool Undecodable() const;
  // A failure while streaming: reported, and the stream stopped and its buffers freed, so
  // that the next grab starts it anew.
  int16_t StreamFailed(const DeviceFailure& failure);
  // Ends the grab with `code` where it is an error: Data_Present then answers it until the
  // next start.
  int16_t FailGrab(int16_t code);
  // Answers the code of a device that did not open (the value is kept all the same), or
  // reports the failure of sending an adjustment to it.
  int16_t Sent(int16_t opened, const CaptureDevice::Result& failure);
  int64_t Settle() const;
  // How long one capture takes: a field, or a frame when both fields are delivered.
  int64_t CaptureMicros() const;
  // A picture the library draws itself rather than capturing it: colour bars on a device
  // without a test pattern, snow on an input the device does not have.
  bool DrawsPicture() const;
  void DrawPicture();
  // Judges `frame`, the next taken: fresh and undamaged.
  bool Usable(const CaptureDevice::Frame& frame);
  int16_t Ready() const;

  int number_;
  VideoDeviceSystem& system_;
  const V4l2Config& config_;
  std::ostream& errors_;
  CaptureDevice device_;
  std::string stableName_;
  // The device is gone: the grabber shows snow and answers no signal, and each grab looks
  // for the device under its stable name.
  bool lost_ = false;

  int16_t channel_ = 0;
  bool missingInput_ = false;
  int16_t colorSystem_;
  std::optional<ImageGeometry> geometry_;
  PictureControls controls_;
  uint32_t register0_ = 0;
  PictureBuffers buffers_;

  CaptureFormat format_;
  bool formatSet_ = false;
  PictureDelivery delivery_;
  VideoTiming timing_;
  int64_t switchedAt_;
  int64_t streamStartedAt_;
  FrameFreshness freshness_;
  int64_t startedAt_ = 0;
  bool running_ = false;
  bool delivered_ = false;
  std::optional<int16_t> grabFailure_;
};
