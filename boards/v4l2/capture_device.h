#pragma once

#include <linux/videodev2.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boards/v4l2/capture_format.h"
#include "boards/v4l2/control_mapping.h"
#include "boards/v4l2/device_failure.h"
#include "boards/v4l2/frame_sizes.h"
#include "boards/v4l2/video_device_system.h"

// One V4L2 video capture node: its inputs, standards, formats and controls, and
// memory-mapped streaming, through the single-planar interface or, on a node that has only
// that, the multi-planar one. Each call is one or a few ioctls; what to do when they fail
// is the caller's decision. Operations that fail answer a DeviceFailure, the others
// nothing.
class CaptureDevice {
 public:
  using Result = std::optional<DeviceFailure>;

  struct Input {
    uint32_t Status = 0;
    bool HasStandards = false;
  };

  struct Control {
    uint32_t Id = 0;
    uint32_t Type = 0;
    ControlRange Range;
  };

  // A filled buffer taken from the device; hand it back with Requeue.
  struct Frame {
    uint32_t Index = 0;
    uint32_t Flags = 0;
    // The first plane's bytes, the whole frame but in the multi-planar forms.
    const uint8_t* Data = nullptr;
    size_t Bytes = 0;
    // Every plane, the first one included.
    std::array<FramePlane, kMaxPlanes> Planes{};
    int PlaneCount = 1;
    // The device's count of frames.
    uint32_t Sequence = 0;
    // When the library handed the buffer to the device, on the system's clock: the frame
    // in it began after that.
    int64_t QueuedAt = 0;
  };
  // What a non-blocking dequeue found.
  struct Dequeued {
    std::optional<Frame> Taken;
    Result Failure;
  };

  CaptureDevice(VideoDeviceSystem& system, std::string node);
  ~CaptureDevice();
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  const std::string& Node() const { return node_; }
  bool IsOpen() const { return fd_ >= 0; }
  // The device, closed, is now found at `node`: a device plugged in again may come back
  // under another number.
  void MoveTo(std::string node);

  // Opens without blocking and checks that the node captures video by streaming, through
  // either interface.
  Result Open();
  // The node captures through the multi-planar interface.
  bool MultiPlanar() const { return bufferType_ == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE; }

  int InputCount() const { return inputCount_; }
  int CurrentInput() const { return currentInput_; }
  // Asks the device which input is current, as another program may have switched it.
  Result ReadInput(int& index);
  Result EnumerateInput(int index, Input& input);
  // EBUSY when the driver refuses while buffers exist.
  Result SetInput(int index);

  // ENODATA or ENOTTY when the input has no standards.
  Result SetStandard(v4l2_std_id standard);
  Result QueryStandard(v4l2_std_id& standard);
  Result GetStandard(v4l2_std_id& standard);

  std::vector<uint32_t> PixelFormats();
  // The frame sizes the device lists for `pixelFormat`: discrete ones, or a stepwise or
  // continuous range; none when it lists none.
  FrameSizes Sizes(uint32_t pixelFormat);
  // Microseconds per frame at the fastest rate the device lists for `pixelFormat` at
  // `width` x `height`; nothing when it lists no rates.
  std::optional<int64_t> FastestPeriod(uint32_t pixelFormat, int width, int height);
  // Sets the format closest to `wanted` the driver offers and answers that in `set`.
  Result SetFormat(const CaptureFormat& wanted, CaptureFormat& set);
  Result GetFormat(CaptureFormat& format);
  // Microseconds per frame the device reports, if it does.
  std::optional<int64_t> FramePeriod();

  // The control `id`, or nothing when the device lacks it or it cannot be set now.
  std::optional<Control> FindControl(uint32_t id);
  // The first control whose lower-case name `matches` accepts.
  std::optional<Control> FindControl(const std::function<bool(const std::string&)>& matches);
  std::string MenuItemName(uint32_t id, uint32_t index);
  Result SetControl(uint32_t id, int32_t value);
  Result GetControl(uint32_t id, int32_t& value);

  bool HasBuffers() const { return !buffers_.empty(); }
  bool Streaming() const { return streaming_; }
  // Requests `count` buffers (the driver may grant more), maps and queues them all.
  Result AllocateBuffers(int count);
  // Stops streaming, unmaps and releases every buffer; harmless without buffers.
  void FreeBuffers();
  // Queues the buffers the device does not hold and starts streaming.
  Result StartStreaming();
  Result StopStreaming();
  Dequeued Dequeue();
  Result Requeue(uint32_t index);

  void Close();

 private:
  // Resets the crop and composes into the whole buffer of `format`, where the driver can.
  void FillWholeBuffer(const CaptureFormat& format);
  struct Mapping {
    void* Address = nullptr;
    size_t Length = 0;
  };
  struct MappedBuffer {
    std::array<Mapping, kMaxPlanes> Planes{};
    int PlaneCount = 1;
    bool Queued = false;
    int64_t QueuedAt = 0;
  };

  // A closed device answers every request as a device that is gone.
  int Ioctl(unsigned long request, void* argument) const;
  Result Fail(DeviceFailure::Stage stage, const char* doing) const;
  Result Queue(uint32_t index);
  // Maps the planes of buffer `index` into `mapped`; false with errno set when one fails.
  // A request about mapped buffer `index`; on a multi-planar device its planes go to
  // `planes`, room for `planeCount`.
  v4l2_buffer BufferRequest(uint32_t index, v4l2_plane* planes, uint32_t planeCount) const;
  bool Map(uint32_t index, MappedBuffer& mapped);
  void Unmap(MappedBuffer& mapped);
  CaptureFormat FormatOf(const v4l2_format& format) const;

  VideoDeviceSystem& system_;
  std::string node_;
  int fd_ = -1;
  uint32_t bufferType_ = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  int inputCount_ = 0;
  int currentInput_ = 0;
  std::vector<MappedBuffer> buffers_;
  bool streaming_ = false;
};
