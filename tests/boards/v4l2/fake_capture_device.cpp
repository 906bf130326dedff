/*
 * Simulates a V4L2 video capture device for tests. Ioctl dispatches each VIDIOC request, and Map
 * and Unmap stand in for mmap on the buffers it hands out. The profile fixes what the device
 * offers (pixel formats, sizes, inputs, standards, controls, planarity), Fit bends every requested
 * format to it, and faults_ injects errors. Time comes only from the injected clock: every Ioctl
 * first calls Advance, which works out which frames have begun and ended since STREAMON. A queued
 * buffer moves from queued_ to filling_ as a frame begins, then to done_ when Complete fills it,
 * and DQBUF returns it. S_FMT refuses with EBUSY while buffers exist, and REQBUFS refuses while
 * streaming or while any plane is mapped.
 */
#include "tests/boards/v4l2/fake_capture_device.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "tests/boards/v4l2/frame_pattern.h"
#include "tests/boards/v4l2/jpeg_frames.h"

namespace {

// Widest frame in pixels for interlaced formats and for the default stepwise size answer; also the
// constructor's starting width.
constexpr int kMaxWidth = 720;
// REQBUFS clamps the count to these bounds: asking for 1 gives 2, and asking for 20 gives 8.
constexpr uint32_t kMinBuffers = 2;
constexpr uint32_t kMaxBuffers = 8;
// Buffer offsets handed out for mmap: the buffer's index in the high bits, the plane's
// below them.
constexpr int kOffsetShift = 20;
// Map reads the plane back as (offset >> 16) & 0xF, so plane indices must stay below 16. Buffer 3
// plane 1 gives 3 << 20 | 1 << 16 = 0x310000.
constexpr int kPlaneShift = 16;
// What padding bytes hold: nothing a picture may show.
constexpr uint8_t kPadding = 0xEE;

// How a 4:2:0 format lies: U and V in pairs or planes, V first, each plane in a buffer
// plane of its own.
struct Yuv420 {
  // Pairs means U and V alternate in one chroma plane; otherwise U and V each get a plane of half
  // the pitch.
  bool Pairs;
  bool VFirst;
  bool Separate;
};

// Covers eight 4:2:0 formats and returns nullopt for any other, so callers use the result both as
// a layout and as an "is it 4:2:0" test.
std::optional<Yuv420> Yuv420Of(uint32_t pixelFormat) {
  switch (pixelFormat) {
    case V4L2_PIX_FMT_NV12:
      return Yuv420{true, false, false};
    case V4L2_PIX_FMT_NV21:
      return Yuv420{true, true, false};
    case V4L2_PIX_FMT_YUV420:
      return Yuv420{false, false, false};
    case V4L2_PIX_FMT_YVU420:
      return Yuv420{false, true, false};
    case V4L2_PIX_FMT_NV12M:
      return Yuv420{true, false, true};
    case V4L2_PIX_FMT_NV21M:
      return Yuv420{true, true, true};
    case V4L2_PIX_FMT_YUV420M:
      return Yuv420{false, false, true};
    case V4L2_PIX_FMT_YVU420M:
      return Yuv420{false, true, true};
    default:
      return std::nullopt;
  }
}

// The bytes from one chroma line to the next: a luma line's for pairs, half of it for planes.
uint32_t ChromaBytesPerLine(const Yuv420& yuv, uint32_t bytesPerLine) {
  // For planes the pitch rounds up: a 721-byte luma pitch gives 361 chroma bytes.
  return yuv.Pairs ? bytesPerLine : (bytesPerLine + 1) / 2;
}

// Gives the bytes per pixel of the first line plane only; 4:2:0 formats count luma alone, and Fit
// adds chroma separately. Any unlisted format, such as YUYV, UYVY or MJPEG, counts 2, and for
// MJPEG Fit later overwrites the pitch.
int BytesPerPixel(uint32_t pixelFormat) {
  if (Yuv420Of(pixelFormat)) return 1;
  switch (pixelFormat) {
    case V4L2_PIX_FMT_GREY:
      return 1;
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_RGB24:
      return 3;
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_XBGR32:
      return 4;
    default:
      return 2;
  }
}

// Only these two field values carry a single field per frame; Fit halves the line count for them,
// and FrameTimes halves the frame span.
bool SingleField(uint32_t field) {
  return field == V4L2_FIELD_TOP || field == V4L2_FIELD_BOTTOM;
}

// Writes at most size − 1 bytes, so this call never touches the destination's last byte.
void CopyName(const std::string& name, uint8_t* to, size_t size) {
  std::strncpy(reinterpret_cast<char*>(to), name.c_str(), size - 1);
}

}  // namespace

// The history is seeded with input 0 at the smallest time, so InputAt always finds an entry. Every
// profile control starts at its default. The initial format is a 720 by 576 interlaced request in
// the last offered pixel format, passed through Fit, so a progressive profile gets its nearest
// size. PixelFormats must not be empty.
FakeCaptureDevice::FakeCaptureDevice(FakeDeviceProfile profile, std::function<int64_t()> clock)
    : profile_(std::move(profile)), clock_(std::move(clock)) {
  inputHistory_.emplace_back(std::numeric_limits<int64_t>::min(), 0);
  for (const auto& control : profile_.Controls) controls_[control.Id] = control.DefaultValue;
  v4l2_pix_format wanted{};
  wanted.width = kMaxWidth;
  wanted.height = 576;
  wanted.pixelformat = profile_.PixelFormats.back();
  wanted.field = V4L2_FIELD_INTERLACED;
  format_ = Fit(wanted);
}

// Mirrors the ioctl convention of errno plus −1, so every handler can end with return Fail(code).
int FakeCaptureDevice::Fail(int error) const {
  errno = error;
  return -1;
}

bool FakeCaptureDevice::HasStandards() const {
  return std::any_of(profile_.Inputs.begin(), profile_.Inputs.end(),
                     [](const auto& input) { return input.HasStandards; });
}

// Mapped is a per-buffer bitmask with bit p set by Map for plane p, so this counts mapped planes,
// not buffers.
int FakeCaptureDevice::Mappings() const {
  int mappings = 0;
  for (const Buffer& buffer : buffers_) mappings += std::popcount(buffer.Mapped);
  return mappings;
}

int FakeCaptureDevice::BuffersWithDevice() const {
  return static_cast<int>(std::count_if(buffers_.begin(), buffers_.end(),
                                        [](const Buffer& buffer) { return buffer.WithDevice; }));
}

// Gives the period in microseconds. A per-format entry wins, then a progressive profile's
// FramePeriodMicros. Interlaced profiles go by standard: 33'367 for 525-line standards, and 40'000
// otherwise.
int64_t FakeCaptureDevice::FramePeriod() const {
  if (const auto own = profile_.FormatPeriods.find(format_.pixelformat);
      own != profile_.FormatPeriods.end())
    return own->second;
  if (!profile_.Interlaced) return profile_.FramePeriodMicros;
  return standard_ & V4L2_STD_525_60 ? 33'367 : 40'000;
}

// An unoffered pixel format falls back to the first one offered. Interlaced profiles take their
// line count from the standard, and either clamp the size (when Scales is set) or use the full
// width and field height. Progressive profiles snap to the range's steps or pick the nearest
// listed size. The pitch, image size and 4:2:0 chroma are derived last.
v4l2_pix_format FakeCaptureDevice::Fit(const v4l2_pix_format& wanted) const {
  v4l2_pix_format format{};
  const auto& offered = profile_.PixelFormats;
  format.pixelformat =
      std::find(offered.begin(), offered.end(), wanted.pixelformat) != offered.end()
          ? wanted.pixelformat
          : offered.front();
  if (profile_.Interlaced) {
    const int lines = standard_ & V4L2_STD_525_60 ? 480 : 576;
    // A single-field request is honoured only if the profile allows single fields; every other
    // request gets the profile's BothFields value.
    format.field =
        profile_.SingleFields && SingleField(wanted.field) ? wanted.field : profile_.BothFields;
    const int fieldLines = SingleField(format.field) ? lines / 2 : lines;
    if (profile_.Scales) {
      // Width is clamped, then made even: 17 becomes 16, and 1000 becomes 720.
      format.width = static_cast<uint32_t>(std::clamp<int>(wanted.width, 16, kMaxWidth) & ~1);
      // Single-field heights may be odd, from 8 up to half the lines. Both-field heights are even,
      // from 16 up to the full line count: for 480 lines, 301 becomes 300.
      format.height = static_cast<uint32_t>(
          SingleField(format.field) ? std::clamp<int>(wanted.height, 8, fieldLines)
                                    : std::clamp<int>(wanted.height, 16, fieldLines) & ~1);
    } else {
      format.width = kMaxWidth;
      format.height = static_cast<uint32_t>(fieldLines);
    }
  } else {
    format.field = V4L2_FIELD_NONE;
    if (const auto& range = profile_.SizeRange) {
      // As drivers that scale do: the nearest size on the range's steps.
      const auto nearest = [](uint32_t wanted, uint32_t smallest, uint32_t largest, uint32_t step) {
        const uint32_t clamped = std::clamp(wanted, smallest, largest);
        const uint32_t steps =
            std::min((clamped - smallest + step / 2) / step, (largest - smallest) / step);
        return smallest + steps * step;
      };
      format.width = nearest(wanted.width, range->min_width, range->max_width, range->step_width);
      format.height =
          nearest(wanted.height, range->min_height, range->max_height, range->step_height);
    } else {
      // The distance is |Δwidth| + |Δheight|, and min_element keeps the first of equal sizes.
      // FrameSizes must not be empty when there is no SizeRange.
      const auto distance = [&](const std::pair<int, int>& size) {
        return std::abs(size.first - static_cast<int>(wanted.width)) +
               std::abs(size.second - static_cast<int>(wanted.height));
      };
      const auto nearest =
          std::min_element(profile_.FrameSizes.begin(), profile_.FrameSizes.end(),
                           [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
      format.width = static_cast<uint32_t>(nearest->first);
      format.height = static_cast<uint32_t>(nearest->second);
    }
  }
  const int alignment = profile_.LineAlignment;
  const int pixels = static_cast<int>(format.width) * BytesPerPixel(format.pixelformat);
  // Padding is added, then the sum rounds up to the alignment, which must be at least 1. For
  // example, 100 RGB24 pixels are 300 bytes, which with alignment 16 becomes 304.
  format.bytesperline = static_cast<uint32_t>((pixels + profile_.LinePadding + alignment - 1) /
                                              alignment * alignment);
  format.sizeimage = format.bytesperline * format.height;
  // Chroma has ceil(height / 2) lines. NV12 at 640x480 with pitch 640 adds 640 × 240 = 153600
  // bytes. YUV420 adds two planes of 320 × 240 bytes.
  if (const auto yuv = Yuv420Of(format.pixelformat)) {
    const uint32_t chroma =
        ChromaBytesPerLine(*yuv, format.bytesperline) * ((format.height + 1) / 2);
    format.sizeimage += yuv->Pairs ? chroma : 2 * chroma;
  }
  if (format.pixelformat == V4L2_PIX_FMT_MJPEG) {
    // Room for the largest image; a compressed frame has no lines.
    format.bytesperline = 0;
    format.sizeimage = format.width * format.height * 2;
  }
  format.colorspace = V4L2_COLORSPACE_SMPTE170M;
  return format;
}

const FakeDeviceProfile::Control* FakeCaptureDevice::FindControl(uint32_t id) const {
  for (const auto& control : profile_.Controls)
    if (control.Id == id) return &control;
  return nullptr;
}

// Frame k starts at streamStart_ + k × period. A single-field frame lasts half a period, and a
// bottom field starts half a period later. With a period of 40000 and k = 2 bottom, the frame
// spans 100000 to 120000 after the start.
std::pair<int64_t, int64_t> FakeCaptureDevice::FrameTimes(uint64_t k) const {
  const int64_t period = FramePeriod();
  int64_t begin = streamStart_ + static_cast<int64_t>(k) * period;
  if (SingleField(format_.field)) {
    if (format_.field == V4L2_FIELD_BOTTOM) begin += period / 2;
    return {begin, begin + period / 2};
  }
  return {begin, begin + period};
}

// inputHistory_ is appended in clock order, so the last entry at or before the time wins; earlier
// times get the seeded input.
int FakeCaptureDevice::InputAt(int64_t time) const {
  int input = inputHistory_.front().second;
  for (const auto& [since, which] : inputHistory_)
    if (since <= time) input = which;
  return input;
}

// Bars are shown when the test-pattern control's current menu item name contains "Bars". The
// control's value is used directly as the menu index.
bool FakeCaptureDevice::ShowsBars() const {
  const auto* pattern = FindControl(V4L2_CID_TEST_PATTERN);
  if (!pattern) return false;
  const std::string& item = pattern->Menu[static_cast<size_t>(controls_.at(pattern->Id))];
  return item.find("Bars") != std::string::npos;
}

// Catches up in a loop, handling one buffer at a time. For example, with a period of 40000, now =
// start + 100000 and one buffer queued: frame 0 takes the buffer and completes at 40000. Frames 1
// and 2 begin with nothing queued and are lost. The loop returns at frame 3, which begins at
// 120000.
void FakeCaptureDevice::Advance() {
  if (!streaming_) return;
  const int64_t now = clock_();
  for (;;) {
    if (filling_) {
      // A frame still being written holds back all later frames; a frame's end never falls after
      // the next frame's begin.
      if (FrameTimes(filling_->second).second > now) return;
      Complete(filling_->first, filling_->second);
      filling_.reset();
    }
    if (FrameTimes(nextFrame_).first > now) return;
    // The device writes a frame into the buffer at the head of the queue as the frame
    // begins; a frame that begins with no buffer queued is lost, as on hardware.
    if (!queued_.empty()) {
      filling_.emplace(queued_.front(), nextFrame_);
      queued_.pop_front();
    }
    ++nextFrame_;
  }
}

// The pattern comes from the input in effect when the frame began, so an input switch mid-frame
// does not change that frame. The finished v4l2_buffer is stored in the Buffer and copied out by
// DQBUF.
void FakeCaptureDevice::Complete(uint32_t index, uint64_t frame) {
  const auto [begin, end] = FrameTimes(frame);
  Buffer& buffer = buffers_[index];
  const size_t used = Fill(buffer, InputAt(begin), frame);
  v4l2_buffer& done = buffer.Done;
  done = {};
  done.index = index;
  done.type = bufferType_;
  done.memory = V4L2_MEMORY_MMAP;
  done.bytesused = static_cast<uint32_t>(used);
  if (MultiPlanarType(bufferType_)) {
    const std::vector<Plane> planes = Planes();
    done.length = static_cast<uint32_t>(planes.size());
    for (size_t p = 0; p < planes.size(); ++p) {
      v4l2_plane& plane = buffer.DonePlanes[p];
      plane = {};
      plane.length = planes[p].DataOffset + planes[p].SizeImage;
      // Plane 0 reports what Fill wrote; the other planes report their full length including the
      // data offset.
      plane.bytesused = p == 0 ? done.bytesused : plane.length;
      plane.data_offset = planes[p].DataOffset;
      plane.m.mem_offset = index << kOffsetShift | static_cast<uint32_t>(p) << kPlaneShift;
    }
  }
  done.field = format_.field;
  // frame counts every frame since STREAMON, lost ones included, so sequence numbers show a gap
  // wherever a frame had no buffer.
  done.sequence = faults_.FirstSequence + static_cast<uint32_t>(frame);
  done.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC |
               V4L2_BUF_FLAG_TSTAMP_SRC_EOF;
  if (faults_.ErrorFrames.count(static_cast<uint32_t>(frame))) done.flags |= V4L2_BUF_FLAG_ERROR;
  // Stamps the frame's end, matching the end-of-frame source flag, shifted by the injected offset.
  const int64_t stamp = end + faults_.StampOffsetMicros;
  done.timestamp.tv_sec = stamp / 1'000'000;
  done.timestamp.tv_usec = stamp % 1'000'000;
  if (!MultiPlanarType(bufferType_)) {
    done.length = static_cast<uint32_t>(buffer.Memory.size());
    done.m.offset = index << kOffsetShift;
  }
  done_.push_back(index);
}

// Encodes one JPEG for each input and size on first use and reuses it for later frames.
const std::vector<uint8_t>& FakeCaptureDevice::PatternJpeg(int input) const {
  auto& jpeg = jpegs_[{input, format_.width, format_.height}];
  if (jpeg.empty())
    jpeg = jpeg_frames::PatternJpeg(input, static_cast<int>(format_.width),
                                    static_cast<int>(format_.height));
  return jpeg;
}

// MJPEG frames copy the encoded picture, after any injected damage, into a zeroed buffer, cut to
// the buffer's size, and return its length. Raw frames start from kPadding, so bytes past the
// pixels of each line, such as padding and alignment, keep that value.
size_t FakeCaptureDevice::Fill(Buffer& buffer, int input, uint64_t frame) const {
  const v4l2_pix_format& f = format_;
  if (f.pixelformat == V4L2_PIX_FMT_MJPEG) {
    std::vector<uint8_t> jpeg = PatternJpeg(input);
    // With this profile option, odd frames lose their Huffman tables, so the two kinds alternate.
    if (profile_.MjpegWithoutHuffmanTablesToo && frame % 2 == 1)
      jpeg = jpeg_frames::WithoutHuffmanTables(jpeg);
    // Fault sets are keyed by the frame number since STREAMON, truncated to 32 bits.
    const auto count = static_cast<uint32_t>(frame);
    if (faults_.CorruptFrames.count(count)) jpeg_frames::DamageScan(jpeg);
    if (faults_.CutShortFrames.count(count)) jpeg.resize(jpeg.size() / 2);
    std::fill(buffer.Memory.begin(), buffer.Memory.end(), 0);
    const size_t used = std::min(jpeg.size(), buffer.Memory.size());
    std::copy(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(used), buffer.Memory.begin());
    return used;
  }
  const int width = static_cast<int>(f.width);
  const bool bars = ShowsBars();
  std::fill(buffer.Memory.begin(), buffer.Memory.end(), kPadding);
  if (Yuv420Of(f.pixelformat)) {
    FillPlanar(buffer, input, bars);
    const std::vector<Plane> planes = Planes();
    // A multi-planar buffer reports plane 0's bytes here; a single buffer reports the whole image.
    return planes.size() > 1 ? planes[0].SizeImage : f.sizeimage;
  }
  for (int row = 0; row < static_cast<int>(f.height); ++row) {
    uint8_t* line = buffer.Memory.data() + static_cast<size_t>(row) * f.bytesperline;
    const int field = SingleField(f.field) ? (f.field == V4L2_FIELD_BOTTOM) : row & 1;
    const int fieldLine = SingleField(f.field) ? row : row >> 1;
    for (int x = 0; x < width; ++x) {
      std::array<uint8_t, 3> yuv{frame_pattern::Luma(input, field, fieldLine, x),
                                 frame_pattern::ChromaU(input, field, fieldLine, x),
                                 frame_pattern::ChromaV(input, field, fieldLine, x)};
      // Bars replace only the YUV values; BGR and RGB formats always show the pattern.
      if (bars) yuv = frame_pattern::BarYuv(x, width);
      const auto bgr = frame_pattern::Bgr(input, field, fieldLine, x);
      switch (f.pixelformat) {
        case V4L2_PIX_FMT_GREY:
          line[x] = yuv[0];
          break;
        case V4L2_PIX_FMT_YUYV:
          line[2 * x] = yuv[0];
          // Neighbouring pixels share a chroma pair: even pixels carry U and odd pixels carry V,
          // each taken at its own x.
          line[2 * x + 1] = x % 2 == 0 ? yuv[1] : yuv[2];
          break;
        case V4L2_PIX_FMT_UYVY:
          line[2 * x] = x % 2 == 0 ? yuv[1] : yuv[2];
          line[2 * x + 1] = yuv[0];
          break;
        case V4L2_PIX_FMT_BGR24:
          std::copy(bgr.begin(), bgr.end(), line + 3 * x);
          break;
        case V4L2_PIX_FMT_RGB24:
          // Reverses the three BGR bytes.
          std::copy(bgr.rbegin(), bgr.rend(), line + 3 * x);
          break;
        case V4L2_PIX_FMT_BGR32:
        case V4L2_PIX_FMT_XBGR32:
          std::copy(bgr.begin(), bgr.end(), line + 4 * x);
          // The fourth byte of each pixel is always 0xFF.
          line[4 * x + 3] = 0xFF;
          break;
        default:
          break;
      }
    }
  }
  // Overwrites the first pixel byte with the frame number's low 8 bits: frame 257 stores 1.
  if (faults_.NumberedFrames && !buffer.Memory.empty())
    buffer.Memory[0] = static_cast<uint8_t>(frame);
  return f.sizeimage;
}

// Finds the start of luma, the first chroma plane and the second chroma plane. In a multi-planar
// buffer each starts at its plane's Starts entry plus the data offset. In a single buffer, chroma
// follows luma at bytesperline × height, and the second plane follows the first.
void FakeCaptureDevice::FillPlanar(Buffer& buffer, int input, bool bars) const {
  const v4l2_pix_format& f = format_;
  const Yuv420 yuv = *Yuv420Of(f.pixelformat);
  const std::vector<Plane> planes = Planes();
  const auto width = static_cast<int>(f.width);
  const auto height = static_cast<int>(f.height);
  // Where each plane's data starts: in a plane of its own, or after the one before.
  uint8_t* luma = buffer.Memory.data() + buffer.Starts[0] + planes[0].DataOffset;
  const uint32_t chromaPitch =
      planes.size() > 1 ? planes[1].BytesPerLine : ChromaBytesPerLine(yuv, f.bytesperline);
  // The size of one chroma plane, used only to place the second plane in a single buffer.
  const size_t chromaPlane = size_t{chromaPitch} * static_cast<size_t>((height + 1) / 2);
  uint8_t* first = planes.size() > 1
                       ? buffer.Memory.data() + buffer.Starts[1] + planes[1].DataOffset
                       : luma + size_t{f.bytesperline} * f.height;
  uint8_t* second = planes.size() > 2
                        ? buffer.Memory.data() + buffer.Starts[2] + planes[2].DataOffset
                        : first + chromaPlane;
  // The field and field line of frame line `row`.
  const auto origin = [&](int row) {
    return SingleField(f.field) ? std::pair{f.field == V4L2_FIELD_BOTTOM ? 1 : 0, row}
                                : std::pair{row & 1, row >> 1};
  };
  for (int row = 0; row < height; ++row) {
    const auto [field, fieldLine] = origin(row);
    for (int x = 0; x < width; ++x)
      luma[size_t{static_cast<size_t>(row)} * f.bytesperline + static_cast<size_t>(x)] =
          bars ? frame_pattern::BarYuv(x, width)[0]
               : frame_pattern::Luma(input, field, fieldLine, x);
  }
  // Chroma line k is the colour of frame line 2k.
  for (int k = 0; k < (height + 1) / 2; ++k) {
    // Row 2k is always even, so interlaced frames take their chroma from field 0, line k.
    const auto [field, fieldLine] = origin(2 * k);
    // Each U/V pair is sampled at its even pixel. An odd width gets a final pair for the last
    // pixel: width 5 gives pairs at x = 0, 2 and 4.
    for (int pair = 0; pair < (width + 1) / 2; ++pair) {
      const int x = 2 * pair;
      const uint8_t u = bars ? frame_pattern::BarYuv(x, width)[1]
                             : frame_pattern::ChromaU(input, field, fieldLine, x);
      const uint8_t v = bars ? frame_pattern::BarYuv(x, width)[2]
                             : frame_pattern::ChromaV(input, field, fieldLine, x);
      const size_t line = size_t{static_cast<size_t>(k)} * chromaPitch;
      // Interleaved chroma writes two bytes per pair into one plane; otherwise each plane gets one
      // byte. VFirst decides whether V goes first or into the first plane.
      if (yuv.Pairs) {
        first[line + 2 * static_cast<size_t>(pair)] = yuv.VFirst ? v : u;
        first[line + 2 * static_cast<size_t>(pair) + 1] = yuv.VFirst ? u : v;
      } else {
        first[line + static_cast<size_t>(pair)] = yuv.VFirst ? v : u;
        second[line + static_cast<size_t>(pair)] = yuv.VFirst ? u : v;
      }
    }
  }
}

// Non-4:2:0 and single-buffer 4:2:0 formats get one plane describing the whole image. Separate
// formats get luma, then one chroma plane for pairs or two identical ones for planes, each with
// the profile's data offset. NV12M at 640x480 gives {640, 307200, 0} and {640, 153600, offset}.
std::vector<FakeCaptureDevice::Plane> FakeCaptureDevice::Planes() const {
  const auto yuv = Yuv420Of(format_.pixelformat);
  if (!yuv || !yuv->Separate) return {{format_.bytesperline, format_.sizeimage, 0}};
  const uint32_t chromaPitch = ChromaBytesPerLine(*yuv, format_.bytesperline);
  const Plane chroma{chromaPitch, chromaPitch * ((format_.height + 1) / 2),
                     profile_.ChromaDataOffset};
  std::vector<Plane> planes{{format_.bytesperline, format_.bytesperline * format_.height, 0},
                            chroma};
  if (!yuv->Pairs) planes.push_back(chroma);
  return planes;
}

// Each buffer type is accepted only when the profile offers that interface.
bool FakeCaptureDevice::TypeOk(uint32_t type) const {
  return (type == V4L2_BUF_TYPE_VIDEO_CAPTURE && profile_.SinglePlanar) ||
         (MultiPlanarType(type) && profile_.MultiPlanar);
}

// A vanished device fails every request with ENODEV before time advances. Unknown requests give
// ENOTTY.
int FakeCaptureDevice::Ioctl(unsigned long request, void* argument) {
  if (faults_.Vanished) return Fail(ENODEV);
  // Frames that began before this call took the buffers queued before it.
  Advance();
  switch (request) {
    case VIDIOC_QUERYCAP:
      return QueryCapability(*static_cast<v4l2_capability*>(argument));
    case VIDIOC_ENUMINPUT:
      return EnumerateInput(*static_cast<v4l2_input*>(argument));
    case VIDIOC_G_INPUT:
      *static_cast<int*>(argument) = input_;
      return 0;
    case VIDIOC_S_INPUT:
      return SetInput(*static_cast<int*>(argument));
    case VIDIOC_G_STD:
      if (!HasStandards()) return Fail(ENOTTY);
      *static_cast<v4l2_std_id*>(argument) = standard_;
      return 0;
    case VIDIOC_S_STD:
      return SetStandard(*static_cast<v4l2_std_id*>(argument));
    case VIDIOC_QUERYSTD:
      return QueryStandard(*static_cast<v4l2_std_id*>(argument));
    case VIDIOC_ENUM_FMT: {
      auto& description = *static_cast<v4l2_fmtdesc*>(argument);
      if (!TypeOk(description.type) || description.index >= profile_.PixelFormats.size())
        return Fail(EINVAL);
      description.pixelformat = profile_.PixelFormats[description.index];
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES:
      return EnumerateFrameSizes(*static_cast<v4l2_frmsizeenum*>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
      return EnumerateFrameIntervals(*static_cast<v4l2_frmivalenum*>(argument));
    case VIDIOC_G_FMT: {
      auto& format = *static_cast<v4l2_format*>(argument);
      if (!TypeOk(format.type)) return Fail(EINVAL);
      if (MultiPlanarType(format.type)) {
        AnswerMultiPlanar(format);
        return 0;
      }
      format.fmt.pix = format_;
      return 0;
    }
    case VIDIOC_S_FMT:
      return SetFormat(*static_cast<v4l2_format*>(argument));
    case VIDIOC_G_PARM: {
      auto& parameters = *static_cast<v4l2_streamparm*>(argument);
      if (!TypeOk(parameters.type)) return Fail(EINVAL);
      // The period is given as a fraction of a second: microseconds over 1'000'000.
      parameters.parm.capture.timeperframe = {static_cast<uint32_t>(FramePeriod()), 1'000'000};
      return 0;
    }
    case VIDIOC_REQBUFS:
      return RequestBuffers(*static_cast<v4l2_requestbuffers*>(argument));
    case VIDIOC_QUERYBUF:
      return QueryBuffer(*static_cast<v4l2_buffer*>(argument));
    case VIDIOC_QBUF:
      return QueueBuffer(*static_cast<v4l2_buffer*>(argument));
    case VIDIOC_DQBUF:
      return DequeueBuffer(*static_cast<v4l2_buffer*>(argument));
    case VIDIOC_STREAMON:
      return StartStreaming();
    case VIDIOC_STREAMOFF:
      StopStreaming();
      return 0;
    case VIDIOC_QUERYCTRL:
      return QueryControl(*static_cast<v4l2_queryctrl*>(argument));
    case VIDIOC_QUERYMENU:
      return QueryMenu(*static_cast<v4l2_querymenu*>(argument));
    case VIDIOC_G_CTRL: {
      auto& control = *static_cast<v4l2_control*>(argument);
      if (!FindControl(control.id)) return Fail(EINVAL);
      // The constructor gives every profile control an entry, so at() finds any control
      // FindControl knows.
      control.value = controls_.at(control.id);
      return 0;
    }
    case VIDIOC_S_CTRL:
      return SetControl(*static_cast<const v4l2_control*>(argument));
    default:
      return Fail(ENOTTY);
  }
}

int FakeCaptureDevice::QueryCapability(v4l2_capability& capability) const {
  capability = {};
  CopyName("fake", capability.driver, sizeof capability.driver);
  CopyName(profile_.Card, capability.card, sizeof capability.card);
  CopyName("platform:fake", capability.bus_info, sizeof capability.bus_info);
  capability.device_caps = V4L2_CAP_STREAMING;
  // Only single-planar profiles claim the read/write interface.
  if (profile_.SinglePlanar) capability.device_caps |= V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE;
  if (profile_.MultiPlanar) capability.device_caps |= V4L2_CAP_VIDEO_CAPTURE_MPLANE;
  capability.capabilities = capability.device_caps | V4L2_CAP_DEVICE_CAPS;
  return 0;
}

int FakeCaptureDevice::EnumerateInput(v4l2_input& input) const {
  if (input.index >= profile_.Inputs.size()) return Fail(EINVAL);
  const auto& profile = profile_.Inputs[input.index];
  CopyName(profile.Name, input.name, sizeof input.name);
  input.type = V4L2_INPUT_TYPE_CAMERA;
  input.std = profile.HasStandards ? V4L2_STD_PAL | V4L2_STD_NTSC : 0;
  input.capabilities = profile.HasStandards ? V4L2_IN_CAP_STD : 0;
  // Drivers know the status of the current input only.
  input.status = static_cast<int>(input.index) == input_ ? profile.Status : 0;
  return 0;
}

// Selecting the current input succeeds even with buffers allocated. A real switch is stamped with
// the clock, so frames that began earlier keep the old input's pattern.
int FakeCaptureDevice::SetInput(int index) {
  if (index < 0 || index >= static_cast<int>(profile_.Inputs.size())) return Fail(EINVAL);
  if (index == input_) return 0;
  if (!buffers_.empty() && !profile_.SwitchesWithBuffers) return Fail(EBUSY);
  input_ = index;
  inputHistory_.emplace_back(clock_(), index);
  return 0;
}

// The checks run in order: ENOTTY, ENODATA, then EINVAL. Any 525-line bit selects NTSC-M, and
// anything else selects PAL. Re-selecting the current standard succeeds even with buffers; a
// change re-fits the format to the new line count.
int FakeCaptureDevice::SetStandard(v4l2_std_id standard) {
  if (!HasStandards()) return Fail(ENOTTY);
  if (!profile_.Inputs[static_cast<size_t>(input_)].HasStandards) return Fail(ENODATA);
  if (!(standard & (V4L2_STD_PAL | V4L2_STD_NTSC))) return Fail(EINVAL);
  const v4l2_std_id chosen = standard & V4L2_STD_525_60 ? V4L2_STD_NTSC_M : V4L2_STD_PAL;
  if (chosen == standard_) return 0;
  if (!buffers_.empty()) return Fail(EBUSY);
  standard_ = chosen;
  format_ = Fit(format_);
  return 0;
}

int FakeCaptureDevice::QueryStandard(v4l2_std_id& standard) const {
  if (!HasStandards()) return Fail(ENOTTY);
  const auto& input = profile_.Inputs[static_cast<size_t>(input_)];
  if (!input.HasStandards) return Fail(ENODATA);
  // An input reporting no signal detects no standard.
  standard = input.Status & V4L2_IN_ST_NO_SIGNAL ? V4L2_STD_UNKNOWN : input.Detected;
  return 0;
}

// A discrete list takes precedence. Otherwise there is one stepwise entry, either the profile's
// range or, for scaling devices, 16 to 720 wide in steps of 2 and 8 to 576 high in steps of 1.
// With neither, the request is unsupported.
int FakeCaptureDevice::EnumerateFrameSizes(v4l2_frmsizeenum& size) const {
  const auto& offered = profile_.PixelFormats;
  if (std::find(offered.begin(), offered.end(), size.pixel_format) == offered.end())
    return Fail(EINVAL);
  if (!profile_.FrameSizes.empty()) {
    if (size.index >= profile_.FrameSizes.size()) return Fail(EINVAL);
    size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    size.discrete.width = static_cast<uint32_t>(profile_.FrameSizes[size.index].first);
    size.discrete.height = static_cast<uint32_t>(profile_.FrameSizes[size.index].second);
    return 0;
  }
  if (!profile_.SizeRange && !profile_.Scales) return Fail(ENOTTY);
  if (size.index > 0) return Fail(EINVAL);
  size.type = V4L2_FRMSIZE_TYPE_STEPWISE;
  size.stepwise = profile_.SizeRange.value_or(v4l2_frmsize_stepwise{16, kMaxWidth, 2, 8, 576, 1});
  return 0;
}

int FakeCaptureDevice::EnumerateFrameIntervals(v4l2_frmivalenum& interval) const {
  const auto& offered = profile_.PixelFormats;
  const auto& sizes = profile_.FrameSizes;
  const std::pair<int, int> size{interval.width, interval.height};
  const auto inRange = [&] {
    const auto& range = profile_.SizeRange;
    const auto onSteps = [](uint32_t value, uint32_t smallest, uint32_t largest, uint32_t step) {
      return value >= smallest && value <= largest && (value - smallest) % step == 0;
    };
    return range &&
           onSteps(interval.width, range->min_width, range->max_width, range->step_width) &&
           onSteps(interval.height, range->min_height, range->max_height, range->step_height);
  };
  // Interlaced profiles never enumerate intervals. A size must be listed or lie exactly on the
  // range's steps.
  if (profile_.Interlaced ||
      std::find(offered.begin(), offered.end(), interval.pixel_format) == offered.end() ||
      (std::find(sizes.begin(), sizes.end(), size) == sizes.end() && !inRange()))
    return Fail(EINVAL);
  if (interval.index > 0) return Fail(EINVAL);
  // Uses the same per-format override as FramePeriod, without the interlaced standard case.
  const auto own = profile_.FormatPeriods.find(interval.pixel_format);
  const int64_t period =
      own != profile_.FormatPeriods.end() ? own->second : profile_.FramePeriodMicros;
  interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
  interval.discrete = {static_cast<uint32_t>(period), 1'000'000};
  return 0;
}

// The multi-planar request is reduced to the single-planar fields Fit reads, and the reply
// describes the fitted planes.
int FakeCaptureDevice::SetFormat(v4l2_format& format) {
  if (!TypeOk(format.type)) return Fail(EINVAL);
  if (!buffers_.empty()) return Fail(EBUSY);
  if (MultiPlanarType(format.type)) {
    v4l2_pix_format wanted{};
    wanted.width = format.fmt.pix_mp.width;
    wanted.height = format.fmt.pix_mp.height;
    wanted.pixelformat = format.fmt.pix_mp.pixelformat;
    wanted.field = format.fmt.pix_mp.field;
    format_ = Fit(wanted);
    AnswerMultiPlanar(format);
    return 0;
  }
  format_ = Fit(format.fmt.pix);
  format.fmt.pix = format_;
  return 0;
}

// Zeroes the reply first, so plane entries past num_planes read as zero.
void FakeCaptureDevice::AnswerMultiPlanar(v4l2_format& format) const {
  v4l2_pix_format_mplane& pix = format.fmt.pix_mp;
  pix = {};
  pix.width = format_.width;
  pix.height = format_.height;
  pix.pixelformat = format_.pixelformat;
  pix.field = format_.field;
  pix.colorspace = format_.colorspace;
  const std::vector<Plane> planes = Planes();
  pix.num_planes = static_cast<uint8_t>(planes.size());
  for (size_t p = 0; p < planes.size(); ++p) {
    pix.plane_fmt[p].bytesperline = planes[p].BytesPerLine;
    pix.plane_fmt[p].sizeimage = planes[p].SizeImage;
  }
}

// Injected errors come before validation. A successful call drops every buffer and all queues; a
// count of 0 stops there. Each buffer is one block with its planes back to back, each preceded by
// its data offset, and Starts records where each begins.
int FakeCaptureDevice::RequestBuffers(v4l2_requestbuffers& request) {
  if (faults_.RequestBuffersError) return Fail(faults_.RequestBuffersError);
  if (!TypeOk(request.type) || request.memory != V4L2_MEMORY_MMAP) return Fail(EINVAL);
  // Buffers still mapped are in use: they cannot be released.
  if (!buffers_.empty() && (streaming_ || Mappings() > 0)) return Fail(EBUSY);
  buffers_.clear();
  filling_.reset();
  queued_.clear();
  done_.clear();
  if (request.count == 0) return 0;
  bufferType_ = request.type;
  // The clamped count is written back so the caller sees how many buffers it got.
  request.count = std::clamp(request.count, kMinBuffers, kMaxBuffers);
  buffers_.resize(request.count);
  // The single-planar interface takes a format's planes in one buffer plane.
  const std::vector<Plane> planes =
      MultiPlanarType(bufferType_) ? Planes() : std::vector<Plane>{{0, format_.sizeimage, 0}};
  for (Buffer& buffer : buffers_) {
    size_t size = 0;
    buffer.Starts.clear();
    for (const Plane& plane : planes) {
      buffer.Starts.push_back(size);
      size += plane.DataOffset + plane.SizeImage;
    }
    buffer.Memory.assign(size, 0);
  }
  return 0;
}

// Each plane's length runs from its start to the next plane's start, or to the end of the block.
int FakeCaptureDevice::QueryBuffer(v4l2_buffer& buffer) const {
  if (!TypeOk(buffer.type) || buffer.type != bufferType_ || buffer.index >= buffers_.size())
    return Fail(EINVAL);
  const Buffer& ours = buffers_[buffer.index];
  buffer.flags = ours.Mapped ? V4L2_BUF_FLAG_MAPPED : 0;
  if (!MultiPlanarType(buffer.type)) {
    buffer.length = static_cast<uint32_t>(ours.Memory.size());
    buffer.m.offset = buffer.index << kOffsetShift;
    return 0;
  }
  const size_t planes = ours.Starts.size();
  if (!buffer.m.planes || buffer.length < planes) return Fail(EINVAL);
  for (size_t p = 0; p < planes; ++p) {
    const size_t end = p + 1 < planes ? ours.Starts[p + 1] : ours.Memory.size();
    buffer.m.planes[p].length = static_cast<uint32_t>(end - ours.Starts[p]);
    buffer.m.planes[p].m.mem_offset = buffer.index << kOffsetShift | static_cast<uint32_t>(p)
                                                                         << kPlaneShift;
  }
  buffer.length = static_cast<uint32_t>(planes);
  return 0;
}

// Splits the offset the queries handed out: 0x310000 means buffer 3, plane 1. The length may be
// shorter than the plane. Mapping a plane twice sets the same bit, so one Unmap clears it.
void* FakeCaptureDevice::Map(size_t length, off_t offset) {
  if (faults_.Vanished) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  const auto index = static_cast<size_t>(offset >> kOffsetShift);
  const auto plane = static_cast<size_t>(offset >> kPlaneShift & 0xF);
  const auto fits = [&] {
    if (index >= buffers_.size() || plane >= buffers_[index].Starts.size()) return false;
    const Buffer& buffer = buffers_[index];
    const size_t end =
        plane + 1 < buffer.Starts.size() ? buffer.Starts[plane + 1] : buffer.Memory.size();
    return length <= end - buffer.Starts[plane];
  };
  if (faults_.MapError || !fits()) {
    errno = faults_.MapError ? faults_.MapError : EINVAL;
    return MAP_FAILED;
  }
  buffers_[index].Mapped |= 1u << plane;
  return buffers_[index].Memory.data() + buffers_[index].Starts[plane];
}

// Only the exact start address of a mapped plane matches; any other address returns false.
bool FakeCaptureDevice::Unmap(void* address) {
  for (Buffer& buffer : buffers_)
    for (size_t p = 0; p < buffer.Starts.size(); ++p)
      if (buffer.Mapped & 1u << p && buffer.Memory.data() + buffer.Starts[p] == address) {
        buffer.Mapped &= ~(1u << p);
        return true;
      }
  return false;
}

// A fatal fault fails before validation. A buffer already with the device is refused. Each pending
// injected queue error consumes one otherwise valid call.
int FakeCaptureDevice::QueueBuffer(const v4l2_buffer& buffer) {
  if (faults_.Fatal) return Fail(EIO);
  if (buffer.type != bufferType_ || buffer.index >= buffers_.size()) return Fail(EINVAL);
  Buffer& ours = buffers_[buffer.index];
  if (ours.WithDevice) return Fail(EINVAL);
  if (MultiPlanarType(buffer.type) && (!buffer.m.planes || buffer.length < ours.Starts.size()))
    return Fail(EINVAL);
  if (faults_.QueueErrors > 0) {
    --faults_.QueueErrors;
    return Fail(EINVAL);
  }
  ours.WithDevice = true;
  queued_.push_back(buffer.index);
  return 0;
}

// Returns the oldest finished buffer. Having nothing finished gives EAGAIN while streaming and
// EINVAL otherwise. The stored copy replaces the whole struct, so the caller's plane array pointer
// is restored before the plane data is copied into it.
int FakeCaptureDevice::DequeueBuffer(v4l2_buffer& buffer) {
  if (buffer.type != bufferType_) return Fail(EINVAL);
  if (faults_.Fatal) return Fail(EIO);
  if (done_.empty()) return Fail(streaming_ ? EAGAIN : EINVAL);
  const bool multiPlanar = MultiPlanarType(buffer.type);
  v4l2_plane* planes = buffer.m.planes;
  if (multiPlanar && (!planes || buffer.length < buffers_[done_.front()].Starts.size()))
    return Fail(EINVAL);
  Buffer& ours = buffers_[done_.front()];
  done_.pop_front();
  ours.WithDevice = false;
  buffer = ours.Done;
  if (multiPlanar) {
    buffer.m.planes = planes;
    std::copy(ours.DonePlanes.begin(), ours.DonePlanes.begin() + ours.Done.length, planes);
  }
  return 0;
}

// The frame clock starts here, so buffers queued before STREAMON wait for frame 0. A repeated
// STREAMON leaves the clock as it was.
int FakeCaptureDevice::StartStreaming() {
  if (faults_.StreamOnError) return Fail(faults_.StreamOnError);
  if (buffers_.empty()) return Fail(EINVAL);
  if (streaming_) return 0;
  streaming_ = true;
  streamStart_ = clock_();
  nextFrame_ = 0;
  return 0;
}

// Drops queued and finished buffers without returning them and clears the fatal fault. Mappings
// and allocations stay.
void FakeCaptureDevice::StopStreaming() {
  streaming_ = false;
  faults_.Fatal = false;
  filling_.reset();
  queued_.clear();
  done_.clear();
  for (Buffer& buffer : buffers_) buffer.WithDevice = false;
}

// NEXT_CTRL returns the smallest id above the given one, whatever the profile's order: with ids 5,
// 2 and 9, asking after 2 gives 5.
int FakeCaptureDevice::QueryControl(v4l2_queryctrl& query) const {
  const FakeDeviceProfile::Control* found = nullptr;
  if (query.id & V4L2_CTRL_FLAG_NEXT_CTRL) {
    const uint32_t after = query.id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
    for (const auto& control : profile_.Controls)
      if (control.Id > after && (!found || control.Id < found->Id)) found = &control;
  } else {
    found = FindControl(query.id);
  }
  if (!found) return Fail(EINVAL);
  query = {};
  query.id = found->Id;
  query.type = found->Type;
  CopyName(found->Name, query.name, sizeof query.name);
  query.minimum = found->Minimum;
  query.maximum = found->Maximum;
  query.step = found->Step;
  query.default_value = found->DefaultValue;
  return 0;
}

int FakeCaptureDevice::QueryMenu(v4l2_querymenu& item) const {
  const FakeDeviceProfile::Control* control = FindControl(item.id);
  if (!control || item.index >= control->Menu.size()) return Fail(EINVAL);
  CopyName(control->Menu[item.index], item.name, sizeof item.name);
  return 0;
}

// The bounds are inclusive, and only the minimum and maximum are checked.
int FakeCaptureDevice::SetControl(const v4l2_control& control) {
  const FakeDeviceProfile::Control* ours = FindControl(control.id);
  if (!ours) return Fail(EINVAL);
  if (control.value < ours->Minimum || control.value > ours->Maximum) return Fail(ERANGE);
  controls_[control.id] = control.value;
  return 0;
}
