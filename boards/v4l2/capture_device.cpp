/*
 * Wraps one V4L2 video node reached through a VideoDeviceSystem, which carries every open, ioctl,
 * mmap and clock read. Open checks that the node captures and streams video, chooses the single-
 * or multi-planar buffer type that every later request uses, and counts the node's inputs. The
 * input, standard, format and control calls each turn one ioctl into a Result: empty on success,
 * otherwise a DeviceFailure carrying errno. Buffers go through a fixed order: AllocateBuffers maps
 * them, StartStreaming queues any not yet queued and starts the stream, Dequeue hands out a filled
 * buffer's planes and Requeue returns it. FreeBuffers and Close undo these steps in reverse.
 */
#include "boards/v4l2/capture_device.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Selections take the single-planar type on either interface.
constexpr uint32_t kCapture = V4L2_BUF_TYPE_VIDEO_CAPTURE;
// A device with more inputs than this is not a frame grabber we can number.
constexpr int kMaxInputs = 32;

// strnlen stops at the first NUL or at size, so a name that fills its whole array is not read past
// its end.
std::string Text(const uint8_t* bytes, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes),
                     strnlen(reinterpret_cast<const char*>(bytes), size));
}

}  // namespace

CaptureFormat CaptureDevice::FormatOf(const v4l2_format& format) const {
  // A single-planar format becomes one plane whose line length and size are the format's own.
  if (!MultiPlanar()) {
    const v4l2_pix_format& pix = format.fmt.pix;
    CaptureFormat set{pix.pixelformat,
                      static_cast<int>(pix.width),
                      static_cast<int>(pix.height),
                      static_cast<int>(pix.bytesperline),
                      pix.sizeimage,
                      pix.field};
    set.PlaneBytesPerLine[0] = set.BytesPerLine;
    set.PlaneSizeImage[0] = set.SizeImage;
    return set;
  }
  const v4l2_pix_format_mplane& pix = format.fmt.pix_mp;
  CaptureFormat set{
      pix.pixelformat, static_cast<int>(pix.width), static_cast<int>(pix.height), 0, 0, pix.field};
  set.MultiPlanar = true;
  // num_planes is clamped to 1 to kMaxPlanes, so the loop stays within the plane arrays and a
  // driver that answers 0 still gives one plane.
  set.Planes = std::clamp<int>(pix.num_planes, 1, kMaxPlanes);
  for (size_t i = 0; i < static_cast<size_t>(set.Planes); ++i) {
    set.PlaneBytesPerLine[i] = static_cast<int>(pix.plane_fmt[i].bytesperline);
    set.PlaneSizeImage[i] = pix.plane_fmt[i].sizeimage;
    // SizeImage is the sum of all planes' sizes, while BytesPerLine is set to the first plane's.
    set.SizeImage += pix.plane_fmt[i].sizeimage;
  }
  set.BytesPerLine = set.PlaneBytesPerLine[0];
  return set;
}

CaptureDevice::CaptureDevice(VideoDeviceSystem& system, std::string node)
    : system_(system), node_(std::move(node)) {}

CaptureDevice::~CaptureDevice() {
  Close();
}

// Closing first releases the old node's buffers and descriptor before the name changes; the next
// Open uses the new node.
void CaptureDevice::MoveTo(std::string node) {
  Close();
  node_ = std::move(node);
}

int CaptureDevice::Ioctl(unsigned long request, void* argument) const {
  // Calls on a closed device fail with ENODEV rather than reaching the system with an invalid
  // descriptor.
  if (!IsOpen()) {
    errno = ENODEV;
    return -1;
  }
  return system_.Ioctl(fd_, request, argument);
}

CaptureDevice::Result CaptureDevice::Fail(DeviceFailure::Stage stage, const char* doing) const {
  // Fail reads errno, so it must run directly after the failing call, before anything else can
  // change errno.
  return DeviceFailure{stage, errno, doing};
}

CaptureDevice::Result CaptureDevice::Open() {
  // Opening a device that is already open succeeds without changing anything.
  if (IsOpen()) return std::nullopt;
  // O_NONBLOCK makes Dequeue answer EAGAIN instead of waiting when no frame is ready.
  fd_ = system_.Open(node_, O_RDWR | O_NONBLOCK);
  if (fd_ < 0) return Fail(DeviceFailure::Stage::Open, "opening");

  v4l2_capability capability{};
  if (Ioctl(VIDIOC_QUERYCAP, &capability) < 0) {
    // The failure is captured before Close, whose own calls may change errno.
    const Result failure = Fail(DeviceFailure::Stage::Setup, "asking what the device is");
    Close();
    return failure;
  }
  // When the driver fills device_caps, it describes this node alone; otherwise capabilities is
  // used.
  const uint32_t caps = capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps
                                                                       : capability.capabilities;
  if (!(caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) ||
      !(caps & V4L2_CAP_STREAMING)) {
    Close();
    // No call failed here: the node lacks the capabilities, so errno is 0.
    return DeviceFailure{DeviceFailure::Stage::Setup, 0,
                         "is not a video capture device that streams", true};
  }
  // A node with both interfaces is used through the single-planar one.
  bufferType_ = caps & V4L2_CAP_VIDEO_CAPTURE ? uint32_t{V4L2_BUF_TYPE_VIDEO_CAPTURE}
                                              : uint32_t{V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE};

  inputCount_ = 0;
  // Inputs are counted by asking for index 0, 1 and so on until the driver refuses or kMaxInputs
  // is reached. The struct is cleared before each request.
  for (v4l2_input input{}; inputCount_ < kMaxInputs; input = {}) {
    input.index = static_cast<uint32_t>(inputCount_);
    if (Ioctl(VIDIOC_ENUMINPUT, &input) < 0) break;
    ++inputCount_;
  }
  int current = 0;
  // When the current input cannot be read, 0 is assumed.
  currentInput_ = Ioctl(VIDIOC_G_INPUT, &current) == 0 ? current : 0;
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::EnumerateInput(int index, Input& input) {
  v4l2_input answer{};
  answer.index = static_cast<uint32_t>(index);
  if (Ioctl(VIDIOC_ENUMINPUT, &answer) < 0)
    return Fail(DeviceFailure::Stage::Setup, "asking for the input's status");
  input.Status = answer.status;
  // An input takes video standards when it says so or when it lists any.
  input.HasStandards = (answer.capabilities & V4L2_IN_CAP_STD) || answer.std != 0;
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::ReadInput(int& index) {
  int current = 0;
  if (Ioctl(VIDIOC_G_INPUT, &current) < 0)
    return Fail(DeviceFailure::Stage::Setup, "reading the current input");
  // The cached current input follows whatever the driver reports.
  index = currentInput_ = current;
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::SetInput(int index) {
  int value = index;
  if (Ioctl(VIDIOC_S_INPUT, &value) < 0)
    return Fail(DeviceFailure::Stage::Setup, "switching the input");
  // The cache changes only after the driver has accepted the switch.
  currentInput_ = index;
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::SetStandard(v4l2_std_id standard) {
  if (Ioctl(VIDIOC_S_STD, &standard) < 0)
    return Fail(DeviceFailure::Stage::Standard, "setting the video standard");
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::QueryStandard(v4l2_std_id& standard) {
  if (Ioctl(VIDIOC_QUERYSTD, &standard) < 0)
    return Fail(DeviceFailure::Stage::Standard, "detecting the video standard");
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::GetStandard(v4l2_std_id& standard) {
  if (Ioctl(VIDIOC_G_STD, &standard) < 0)
    return Fail(DeviceFailure::Stage::Standard, "reading the video standard");
  return std::nullopt;
}

std::vector<uint32_t> CaptureDevice::PixelFormats() {
  std::vector<uint32_t> formats;
  for (v4l2_fmtdesc format{};; format = {}) {
    // The index asked for is the count found so far; enumeration ends at the first refusal.
    format.index = static_cast<uint32_t>(formats.size());
    format.type = bufferType_;
    if (Ioctl(VIDIOC_ENUM_FMT, &format) < 0) break;
    formats.push_back(format.pixelformat);
  }
  return formats;
}

FrameSizes CaptureDevice::Sizes(uint32_t pixelFormat) {
  const auto side = [](uint32_t value) {
    // Values are clamped to INT32_MAX so that a huge driver value cannot turn negative as an int.
    return static_cast<int>(std::min<uint32_t>(value, INT32_MAX));
  };
  FrameSizes sizes;
  for (v4l2_frmsizeenum size{};; size = {}) {
    size.index = static_cast<uint32_t>(sizes.Discrete.size());
    size.pixel_format = pixelFormat;
    if (Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) < 0) break;
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      sizes.Discrete.push_back({side(size.discrete.width), side(size.discrete.height)});
      continue;
    }
    // A range is the only entry the driver lists; a continuous one has steps of 1.
    const v4l2_frmsize_stepwise& range = size.stepwise;
    // A continuous range counts as steps of 1. The loop then stops, because no further entries
    // follow a range.
    const bool continuous = size.type == V4L2_FRMSIZE_TYPE_CONTINUOUS;
    sizes.Range = FrameSizeRange{{side(range.min_width), side(range.min_height)},
                                 {side(range.max_width), side(range.max_height)},
                                 continuous ? 1 : side(range.step_width),
                                 continuous ? 1 : side(range.step_height)};
    break;
  }
  return sizes;
}

std::optional<int64_t> CaptureDevice::FastestPeriod(uint32_t pixelFormat, int width, int height) {
  std::optional<int64_t> fastest;
  const auto take = [&](const v4l2_fract& period) {
    if (period.numerator == 0 || period.denominator == 0) return;
    // Periods are in seconds as a fraction, converted here to microseconds. For example, 1/30
    // gives 33333, and the smallest period is the fastest.
    const int64_t micros = int64_t{period.numerator} * 1'000'000 / period.denominator;
    if (!fastest || micros < *fastest) fastest = micros;
  };
  for (uint32_t index = 0;; ++index) {
    v4l2_frmivalenum interval{};
    interval.index = index;
    interval.pixel_format = pixelFormat;
    interval.width = static_cast<uint32_t>(width);
    interval.height = static_cast<uint32_t>(height);
    if (Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0) break;
    // A stepwise or continuous range lists nothing more: its minimum is the fastest period.
    if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE) {
      take(interval.stepwise.min);
      break;
    }
    take(interval.discrete);
  }
  return fastest;
}

CaptureDevice::Result CaptureDevice::SetFormat(const CaptureFormat& wanted, CaptureFormat& set) {
  v4l2_format format{};
  format.type = bufferType_;
  // The requested fields go into whichever union member matches bufferType_.
  if (MultiPlanar()) {
    format.fmt.pix_mp.width = static_cast<uint32_t>(wanted.Width);
    format.fmt.pix_mp.height = static_cast<uint32_t>(wanted.Height);
    format.fmt.pix_mp.pixelformat = wanted.PixelFormat;
    format.fmt.pix_mp.field = wanted.Field;
  } else {
    format.fmt.pix.width = static_cast<uint32_t>(wanted.Width);
    format.fmt.pix.height = static_cast<uint32_t>(wanted.Height);
    format.fmt.pix.pixelformat = wanted.PixelFormat;
    format.fmt.pix.field = wanted.Field;
  }
  if (Ioctl(VIDIOC_S_FMT, &format) < 0)
    return Fail(DeviceFailure::Stage::Format, "setting the picture format");
  // The driver may change the size or the format, so set reports what it chose, not what was asked
  // for.
  set = FormatOf(format);
  FillWholeBuffer(set);
  return std::nullopt;
}

void CaptureDevice::FillWholeBuffer(const CaptureFormat& format) {
  // A driver with cropping and composing may keep the rectangles of the format before
  // (vivid keeps a field's 288 lines after a switch to the full frame) and leave the rest
  // of each buffer empty: take the whole picture into the whole buffer. A driver without
  // selections has nothing to keep.
  v4l2_selection crop{};
  crop.type = kCapture;
  crop.target = V4L2_SEL_TGT_CROP_DEFAULT;
  // The crop is reset to its default only when the driver answers selections. The answers of both
  // set calls are ignored.
  if (Ioctl(VIDIOC_G_SELECTION, &crop) == 0) {
    crop.target = V4L2_SEL_TGT_CROP;
    Ioctl(VIDIOC_S_SELECTION, &crop);
  }
  v4l2_selection compose{};
  compose.type = kCapture;
  compose.target = V4L2_SEL_TGT_COMPOSE;
  // The compose rectangle is set to the full size of the format just set.
  compose.r = {0, 0, static_cast<uint32_t>(format.Width), static_cast<uint32_t>(format.Height)};
  Ioctl(VIDIOC_S_SELECTION, &compose);
}

CaptureDevice::Result CaptureDevice::GetFormat(CaptureFormat& current) {
  v4l2_format format{};
  format.type = bufferType_;
  if (Ioctl(VIDIOC_G_FMT, &format) < 0)
    return Fail(DeviceFailure::Stage::Format, "reading the picture format");
  current = FormatOf(format);
  return std::nullopt;
}

std::optional<int64_t> CaptureDevice::FramePeriod() {
  v4l2_streamparm parameters{};
  parameters.type = bufferType_;
  if (Ioctl(VIDIOC_G_PARM, &parameters) < 0) return std::nullopt;
  const v4l2_fract& period = parameters.parm.capture.timeperframe;
  if (period.numerator == 0 || period.denominator == 0) return std::nullopt;
  // For example, 1/25 gives 40000 microseconds. A zero in either part answers nothing.
  return int64_t{period.numerator} * 1'000'000 / period.denominator;
}

std::optional<CaptureDevice::Control> CaptureDevice::FindControl(uint32_t id) {
  v4l2_queryctrl query{};
  query.id = id;
  if (Ioctl(VIDIOC_QUERYCTRL, &query) < 0) return std::nullopt;
  // Disabled and read-only controls count as absent.
  if (query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) return std::nullopt;
  return Control{
      query.id, query.type, {query.minimum, query.maximum, query.step, query.default_value}};
}

std::optional<CaptureDevice::Control> CaptureDevice::FindControl(
    const std::function<bool(const std::string&)>& matches) {
  v4l2_queryctrl query{};
  // V4L2_CTRL_FLAG_NEXT_CTRL walks the controls in driver order. Each pass sets the flag on the id
  // just answered to ask for the one after it, and the walk ends at the first refusal.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (Ioctl(VIDIOC_QUERYCTRL, &query) == 0) {
    std::string name = Text(query.name, sizeof query.name);
    // Names are lower-cased before matching, so matches always receives lower-case text.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool settable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY));
    // Entries of the control-class type are skipped, as are disabled and read-only controls.
    if (settable && query.type != V4L2_CTRL_TYPE_CTRL_CLASS && matches(name))
      return Control{
          query.id, query.type, {query.minimum, query.maximum, query.step, query.default_value}};
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  return std::nullopt;
}

std::string CaptureDevice::MenuItemName(uint32_t id, uint32_t index) {
  v4l2_querymenu item{};
  item.id = id;
  item.index = index;
  // An index that the driver refuses gives an empty name.
  if (Ioctl(VIDIOC_QUERYMENU, &item) < 0) return {};
  return Text(item.name, sizeof item.name);
}

CaptureDevice::Result CaptureDevice::SetControl(uint32_t id, int32_t value) {
  v4l2_control control{id, value};
  if (Ioctl(VIDIOC_S_CTRL, &control) < 0)
    return Fail(DeviceFailure::Stage::Setup, "setting a control");
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::GetControl(uint32_t id, int32_t& value) {
  v4l2_control control{id, 0};
  if (Ioctl(VIDIOC_G_CTRL, &control) < 0)
    return Fail(DeviceFailure::Stage::Setup, "reading a control");
  value = control.value;
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::AllocateBuffers(int count) {
  v4l2_requestbuffers request{};
  // The driver may grant a different count and writes it back into request.count, so the loop maps
  // exactly the granted buffers.
  request.count = static_cast<uint32_t>(count);
  request.type = bufferType_;
  request.memory = V4L2_MEMORY_MMAP;
  if (Ioctl(VIDIOC_REQBUFS, &request) < 0)
    return Fail(DeviceFailure::Stage::Buffers, "allocating buffers");
  for (uint32_t index = 0; index < request.count; ++index) {
    MappedBuffer mapped;
    const bool done = Map(index, mapped);
    // Whatever was mapped is unmapped with the others.
    buffers_.push_back(mapped);
    if (!done) {
      // errno from Map's failed call is captured before FreeBuffers runs.
      const Result failure = Fail(DeviceFailure::Stage::Buffers, "mapping buffers");
      FreeBuffers();
      return failure;
    }
  }
  // When fewer than two buffers are granted, everything is released and ENOMEM is reported.
  if (buffers_.size() < 2) {
    FreeBuffers();
    return DeviceFailure{DeviceFailure::Stage::Buffers, ENOMEM,
                         "allocating buffers (the driver granted fewer than two)"};
  }
  return std::nullopt;
}

v4l2_buffer CaptureDevice::BufferRequest(uint32_t index, v4l2_plane* planes,
                                         uint32_t planeCount) const {
  v4l2_buffer buffer{};
  buffer.index = index;
  buffer.type = bufferType_;
  buffer.memory = V4L2_MEMORY_MMAP;
  if (MultiPlanar()) {
    // Multi-planar requests carry the plane array and its size in length; single-planar requests
    // leave both zero.
    buffer.m.planes = planes;
    buffer.length = planeCount;
  }
  return buffer;
}

bool CaptureDevice::Map(uint32_t index, MappedBuffer& mapped) {
  v4l2_plane planes[VIDEO_MAX_PLANES]{};
  v4l2_buffer buffer = BufferRequest(index, planes, VIDEO_MAX_PLANES);
  if (Ioctl(VIDIOC_QUERYBUF, &buffer) < 0) return false;
  // The driver answers the planes' count in `length`.
  mapped.PlaneCount = MultiPlanar() ? static_cast<int>(buffer.length) : 1;
  // A plane count outside 1 to kMaxPlanes is refused with EINVAL.
  if (mapped.PlaneCount < 1 || mapped.PlaneCount > kMaxPlanes) {
    mapped.PlaneCount = 0;
    errno = EINVAL;
    return false;
  }
  for (int p = 0; p < mapped.PlaneCount; ++p) {
    const size_t length = MultiPlanar() ? planes[p].length : buffer.length;
    const auto offset =
        static_cast<off_t>(MultiPlanar() ? planes[p].m.mem_offset : buffer.m.offset);
    void* address = system_.Mmap(length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, offset);
    // Planes mapped before a failure stay recorded in mapped, for the caller to unmap.
    if (address == MAP_FAILED) return false;
    mapped.Planes[static_cast<size_t>(p)] = {address, length};
  }
  return true;
}

void CaptureDevice::Unmap(MappedBuffer& mapped) {
  // Every plane slot is visited, not just PlaneCount of them; empty ones are skipped and each is
  // cleared, so a second call does nothing.
  for (Mapping& plane : mapped.Planes) {
    if (plane.Address) system_.Munmap(plane.Address, plane.Length);
    plane = {};
  }
}

void CaptureDevice::FreeBuffers() {
  // Streaming is stopped before the memory is unmapped.
  if (streaming_) StopStreaming();
  for (MappedBuffer& buffer : buffers_) Unmap(buffer);
  // With no buffers allocated, no release is asked of the driver.
  if (buffers_.empty()) return;
  buffers_.clear();
  v4l2_requestbuffers release{};
  release.type = bufferType_;
  release.memory = V4L2_MEMORY_MMAP;
  // REQBUFS with a count of 0 releases the driver's buffers; its answer is ignored.
  Ioctl(VIDIOC_REQBUFS, &release);
}

CaptureDevice::Result CaptureDevice::Queue(uint32_t index) {
  v4l2_plane planes[VIDEO_MAX_PLANES]{};
  // The index must be below buffers_.size(); Queue does not check it.
  v4l2_buffer buffer =
      BufferRequest(index, planes, static_cast<uint32_t>(buffers_[index].PlaneCount));
  if (Ioctl(VIDIOC_QBUF, &buffer) < 0)
    return Fail(DeviceFailure::Stage::Streaming, "handing a buffer to the device");
  buffers_[index].Queued = true;
  // The time of queueing is recorded and passed on with the frame that fills this buffer.
  buffers_[index].QueuedAt = system_.NowMicros();
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::StartStreaming() {
  // Only unqueued buffers are queued, so starting again after StopStreaming queues every buffer
  // again.
  for (uint32_t index = 0; index < buffers_.size(); ++index)
    if (!buffers_[index].Queued)
      if (Result failure = Queue(index)) return failure;
  int type = static_cast<int>(bufferType_);
  if (Ioctl(VIDIOC_STREAMON, &type) < 0)
    return Fail(DeviceFailure::Stage::Streaming, "starting to stream");
  streaming_ = true;
  return std::nullopt;
}

CaptureDevice::Result CaptureDevice::StopStreaming() {
  int type = static_cast<int>(bufferType_);
  // The device's state is marked stopped before the call, so it counts as stopped even when
  // STREAMOFF fails.
  streaming_ = false;
  // Stopping returns every buffer to us, whatever the answer.
  for (MappedBuffer& buffer : buffers_) buffer.Queued = false;
  if (Ioctl(VIDIOC_STREAMOFF, &type) < 0)
    return Fail(DeviceFailure::Stage::Streaming, "stopping the stream");
  return std::nullopt;
}

CaptureDevice::Dequeued CaptureDevice::Dequeue() {
  v4l2_plane planes[VIDEO_MAX_PLANES]{};
  // Index 0 is only a placeholder; the driver writes in the index of the buffer it returns.
  v4l2_buffer buffer = BufferRequest(0, planes, VIDEO_MAX_PLANES);
  if (Ioctl(VIDIOC_DQBUF, &buffer) < 0) {
    // On the non-blocking node, EAGAIN means no frame is ready. The answer is then empty, with
    // neither a frame nor a failure.
    if (errno == EAGAIN) return {};
    return {std::nullopt, Fail(DeviceFailure::Stage::Streaming, "taking a frame")};
  }
  // An index outside the mapped buffers is reported without an errno.
  if (buffer.index >= buffers_.size())
    return {std::nullopt,
            DeviceFailure{DeviceFailure::Stage::Streaming, 0, "taking a frame (unknown buffer)"}};
  MappedBuffer& mapped = buffers_[buffer.index];
  mapped.Queued = false;
  Frame frame;
  frame.Index = buffer.index;
  frame.Flags = buffer.flags;
  frame.PlaneCount = mapped.PlaneCount;
  for (size_t p = 0; p < static_cast<size_t>(mapped.PlaneCount); ++p) {
    const Mapping& plane = mapped.Planes[p];
    const auto* data = static_cast<const uint8_t*>(plane.Address);
    if (!MultiPlanar()) {
      // A bytesused of 0 means the whole mapping, and the size is clamped to the mapping's length.
      // For example, 0 with a 614400-byte mapping gives 614400.
      frame.Planes[p] = {
          data, std::min<size_t>(buffer.bytesused ? buffer.bytesused : plane.Length, plane.Length)};
      continue;
    }
    // A plane's data may start past the start of its mapping.
    const v4l2_plane& answered = planes[p];
    const size_t used =
        std::min<size_t>(answered.bytesused ? answered.bytesused : plane.Length, plane.Length);
    // data_offset is clamped to used. For example, used 1000 and offset 64 give 936 bytes starting
    // 64 bytes in.
    const size_t offset = std::min<size_t>(answered.data_offset, used);
    frame.Planes[p] = {data + offset, used - offset};
  }
  // Data and Bytes repeat plane 0, for callers that handle a single plane.
  frame.Data = frame.Planes[0].Data;
  frame.Bytes = frame.Planes[0].Bytes;
  frame.Sequence = buffer.sequence;
  frame.QueuedAt = mapped.QueuedAt;
  return {frame, std::nullopt};
}

CaptureDevice::Result CaptureDevice::Requeue(uint32_t index) {
  return Queue(index);
}

void CaptureDevice::Close() {
  // Closing a device that is not open, or closing twice, does nothing.
  if (!IsOpen()) return;
  // Buffers are freed while the descriptor is still open, because Ioctl refuses to reach a closed
  // device.
  FreeBuffers();
  system_.Close(fd_);
  fd_ = -1;
}
