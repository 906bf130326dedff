#pragma once

#include <linux/videodev2.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/boards/v4l2/fake_device_profile.h"

// One capture device answering V4L2 ioctls as its profile says, modelled on the kernel's
// virtual video test driver and on what v4l2-compliance checks: inputs with status,
// standards, formats with padded lines, controls, and memory-mapped streaming whose
// frames begin on a fixed grid from the start of streaming, are written into the buffer at
// the head of the queue when they begin (a frame that begins with none queued is lost),
// are stamped with the clock when they end, and hold the frame pattern of the input that
// was current when they began. Faults can be injected. A device of the multi-planar
// interface answers its buffer type, with the planes of the formats that have them (NV12M
// ...) apart in each buffer.
class FakeCaptureDevice {
 public:
  struct Faults {
    int OpenError = 0;
    int RequestBuffersError = 0;
    int StreamOnError = 0;
    int MapError = 0;
    // Every call then fails with ENODEV, as for a device unplugged.
    bool Vanished = false;
    // Frames, counted from the start of streaming, delivered flagged as errors.
    std::set<uint32_t> ErrorFrames;
    // MJPEG frames, counted alike, cut short or with their scan damaged.
    std::set<uint32_t> CutShortFrames;
    std::set<uint32_t> CorruptFrames;
    // How many of the next VIDIOC_QBUF calls fail with EINVAL.
    int QueueErrors = 0;
    // A fatal streaming error: VIDIOC_DQBUF and VIDIOC_QBUF fail with EIO until streaming
    // stops.
    bool Fatal = false;
    // Added to every time stamp: a device clock far ahead of ours, or behind it.
    int64_t StampOffsetMicros = 0;
    // The sequence number of the first frame of a stream (near 2^32 to see it wrap).
    uint32_t FirstSequence = 0;
    // Not a fault: the first byte of each frame of an uncompressed single-plane format
    // holds the frame's number in the stream, modulo 256, so a test can tell frames apart.
    bool NumberedFrames = false;
  };

  FakeCaptureDevice(FakeDeviceProfile profile, std::function<int64_t()> clock);

  // Answers as ioctl(2): 0, or -1 with errno set.
  int Ioctl(unsigned long request, void* argument);
  void* Map(size_t length, off_t offset);
  // False when `address` is none of this device's mapped buffers.
  bool Unmap(void* address);

  Faults& Injected() { return faults_; }
  void SetInputStatus(int input, uint32_t status) { profile_.Inputs[input].Status = status; }

  int CurrentInput() const { return input_; }
  const v4l2_pix_format& Format() const { return format_; }
  // The buffer type of the last VIDIOC_REQBUFS, 0 before any.
  uint32_t BufferType() const { return bufferType_; }
  int32_t ControlValue(uint32_t id) const { return controls_.at(id); }
  int Mappings() const;
  // Buffers the device holds: queued, being filled, or filled and not yet taken.
  int BuffersWithDevice() const;
  bool Streaming() const { return streaming_; }

 private:
  // One plane of each buffer: its lines `BytesPerLine` apart, its data `DataOffset` bytes
  // into the plane and `SizeImage` long.
  struct Plane {
    uint32_t BytesPerLine = 0;
    uint32_t SizeImage = 0;
    uint32_t DataOffset = 0;
  };
  struct Buffer {
    // All planes, one after the other, each starting at its `Starts` entry.
    std::vector<uint8_t> Memory;
    std::vector<size_t> Starts;
    // A bit for each plane mapped.
    uint32_t Mapped = 0;
    bool WithDevice = false;
    v4l2_buffer Done{};
    std::array<v4l2_plane, VIDEO_MAX_PLANES> DonePlanes{};
  };

  int Fail(int error) const;
  // The buffer type of the interface the device captures through; either, where it has both.
  bool TypeOk(uint32_t type) const;
  bool MultiPlanarType(uint32_t type) const { return type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE; }
  // The buffer planes of the format now set.
  std::vector<Plane> Planes() const;
  void FillPlanar(Buffer& buffer, int input, bool bars) const;
  // The format now set, as the multi-planar interface answers it.
  void AnswerMultiPlanar(v4l2_format& format) const;
  // The microseconds from one frame's start to the next.
  int64_t FramePeriod() const;
  bool HasStandards() const;
  v4l2_pix_format Fit(const v4l2_pix_format& wanted) const;
  const FakeDeviceProfile::Control* FindControl(uint32_t id) const;
  // The start and end of frame `k`.
  std::pair<int64_t, int64_t> FrameTimes(uint64_t k) const;
  int InputAt(int64_t time) const;
  bool ShowsBars() const;
  // Starts the frames that have begun by now in the buffers queued, and completes those
  // that have ended.
  void Advance();
  void Complete(uint32_t index, uint64_t frame);
  // Answers the bytes used.
  size_t Fill(Buffer& buffer, int input, uint64_t frame) const;
  // The JPEG image of `input`'s frame pattern at the format's size.
  const std::vector<uint8_t>& PatternJpeg(int input) const;
  int EnumerateFrameIntervals(v4l2_frmivalenum& interval) const;

  int QueryCapability(v4l2_capability& capability) const;
  int EnumerateInput(v4l2_input& input) const;
  int SetInput(int index);
  int SetStandard(v4l2_std_id standard);
  int QueryStandard(v4l2_std_id& standard) const;
  int EnumerateFrameSizes(v4l2_frmsizeenum& size) const;
  int SetFormat(v4l2_format& format);
  int RequestBuffers(v4l2_requestbuffers& request);
  int QueryBuffer(v4l2_buffer& buffer) const;
  int QueueBuffer(const v4l2_buffer& buffer);
  int DequeueBuffer(v4l2_buffer& buffer);
  int StartStreaming();
  void StopStreaming();
  int QueryControl(v4l2_queryctrl& query) const;
  int QueryMenu(v4l2_querymenu& item) const;
  int SetControl(const v4l2_control& control);

  FakeDeviceProfile profile_;
  std::function<int64_t()> clock_;
  Faults faults_;
  int input_ = 0;
  // When each input became current, the first at the beginning of time.
  std::vector<std::pair<int64_t, int>> inputHistory_;
  v4l2_std_id standard_ = V4L2_STD_PAL;
  v4l2_pix_format format_{};
  std::map<uint32_t, int32_t> controls_;
  uint32_t bufferType_ = 0;
  std::vector<Buffer> buffers_;
  std::deque<uint32_t> queued_;
  std::deque<uint32_t> done_;
  bool streaming_ = false;
  int64_t streamStart_ = 0;
  // The next frame to begin, and the buffer and frame being written now.
  uint64_t nextFrame_ = 0;
  std::optional<std::pair<uint32_t, uint64_t>> filling_;
  // Encoding a frame takes long: each input's image, by its size, is made once.
  mutable std::map<std::tuple<int, uint32_t, uint32_t>, std::vector<uint8_t>> jpegs_;
};
