/*
 * Wraps another VideoDeviceSystem, passes each call on to it, and writes one line per call to the
 * stream. Each line starts with kPrefix and names the device by the path it was opened with.
 * `nodes_` maps each descriptor a successful Open returned to that path until Close, and NodeOf
 * falls back to "fd N" for any other descriptor. Each wrapper saves errno straight after the inner
 * call and restores it after writing, so callers see the inner call's errno. Ioctl arguments are
 * described after the inner call, so a line shows the fields as the driver left them.
 */
#include "boards/v4l2/tracing_video_device_system.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace {

constexpr const char* kPrefix = "morvane-v4l2 trace: ";

// Takes the low byte first, so the characters come out in the order a V4L2 fourcc is built; any
// byte outside printable ASCII becomes '.', so the result is always four characters.
std::string FourCc(uint32_t code) {
  std::string text;
  for (int shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>(code >> shift & 0xFF);
    text += c >= ' ' && c <= '~' ? c : '.';
  }
  return text;
}

// strnlen stops at the first NUL or at `size`, so a fixed-size driver field with no terminator is
// never read past its end.
std::string Text(const uint8_t* bytes, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes),
                     strnlen(reinterpret_cast<const char*>(bytes), size));
}

void DescribeFormat(std::ostream& out, const v4l2_format& f) {
  if (f.type == V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
    const v4l2_pix_format_mplane& m = f.fmt.pix_mp;
    out << " type=" << f.type << " " << m.width << "x" << m.height << " " << FourCc(m.pixelformat)
        << " field=" << m.field << " num_planes=" << static_cast<int>(m.num_planes);
    // Capping at VIDEO_MAX_PLANES keeps the index inside `plane_fmt` even when the driver reports
    // a larger `num_planes`.
    for (int i = 0; i < std::min<int>(m.num_planes, VIDEO_MAX_PLANES); ++i)
      out << " plane" << i << "=" << m.plane_fmt[i].bytesperline << "/" << m.plane_fmt[i].sizeimage;
    return;
  }
  const v4l2_pix_format& p = f.fmt.pix;
  out << " type=" << f.type << " " << p.width << "x" << p.height << " " << FourCc(p.pixelformat)
      << " field=" << p.field << " bytesperline=" << p.bytesperline << " sizeimage=" << p.sizeimage;
}

void DescribeBuffer(std::ostream& out, const v4l2_buffer& b) {
  // std::dec and setfill(' ') undo the hex and zero-fill settings, while setw covers only the
  // microseconds; for example, tv_sec 12 with tv_usec 5000 prints "12.005000".
  out << " index=" << b.index << " flags=0x" << std::hex << b.flags << std::dec
      << " field=" << b.field << " sequence=" << b.sequence << " bytesused=" << b.bytesused
      << " timestamp=" << b.timestamp.tv_sec << "." << std::setw(6) << std::setfill('0')
      << b.timestamp.tv_usec << std::setfill(' ') << " length=" << b.length;
  if (b.type != V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE) {
    out << " offset=" << b.m.offset;
    return;
  }
  // The planes the driver answered, as many as `length` says: none where it answered
  // nothing (a dequeue that found no frame).
  const uint32_t planes = std::min<uint32_t>(b.length, VIDEO_MAX_PLANES);
  // Also stops at the first plane whose length is 0, and prints no planes when `planes` is null.
  for (uint32_t i = 0; b.m.planes && i < planes && b.m.planes[i].length != 0; ++i)
    out << " plane" << i << "=" << b.m.planes[i].bytesused << "@" << b.m.planes[i].data_offset
        << "/" << b.m.planes[i].length << "+" << b.m.planes[i].m.mem_offset;
}

// The request's name and the fields of its argument that matter to the library.
std::string Describe(unsigned long request, const void* argument) {
  // A fresh local stream per call, so the std::hex some cases leave set never reaches `out_`.
  std::ostringstream out;
  switch (request) {
    case VIDIOC_QUERYCAP: {
      const auto& c = *static_cast<const v4l2_capability*>(argument);
      out << "VIDIOC_QUERYCAP driver=\"" << Text(c.driver, sizeof c.driver) << "\" card=\""
          << Text(c.card, sizeof c.card) << "\" capabilities=0x" << std::hex << c.capabilities
          << " device_caps=0x" << c.device_caps;
      break;
    }
    case VIDIOC_ENUMINPUT: {
      const auto& i = *static_cast<const v4l2_input*>(argument);
      out << "VIDIOC_ENUMINPUT index=" << i.index << " name=\"" << Text(i.name, sizeof i.name)
          << "\" type=" << i.type << " std=0x" << std::hex << i.std << " status=0x" << i.status
          << " capabilities=0x" << i.capabilities;
      break;
    }
    // These requests take a plain int (or an id) rather than a struct, so the pointer is read
    // directly.
    case VIDIOC_G_INPUT:
      out << "VIDIOC_G_INPUT index=" << *static_cast<const int*>(argument);
      break;
    case VIDIOC_S_INPUT:
      out << "VIDIOC_S_INPUT index=" << *static_cast<const int*>(argument);
      break;
    case VIDIOC_G_STD:
      out << "VIDIOC_G_STD std=0x" << std::hex << *static_cast<const v4l2_std_id*>(argument);
      break;
    case VIDIOC_S_STD:
      out << "VIDIOC_S_STD std=0x" << std::hex << *static_cast<const v4l2_std_id*>(argument);
      break;
    case VIDIOC_QUERYSTD:
      out << "VIDIOC_QUERYSTD std=0x" << std::hex << *static_cast<const v4l2_std_id*>(argument);
      break;
    case VIDIOC_ENUM_FMT: {
      const auto& f = *static_cast<const v4l2_fmtdesc*>(argument);
      out << "VIDIOC_ENUM_FMT index=" << f.index << " type=" << f.type << " "
          << FourCc(f.pixelformat);
      break;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      const auto& s = *static_cast<const v4l2_frmsizeenum*>(argument);
      out << "VIDIOC_ENUM_FRAMESIZES index=" << s.index << " " << FourCc(s.pixel_format)
          << " type=" << s.type;
      // Any type other than discrete prints the stepwise bounds, so continuous ranges show the
      // same way.
      if (s.type == V4L2_FRMSIZE_TYPE_DISCRETE)
        out << " " << s.discrete.width << "x" << s.discrete.height;
      else
        out << " " << s.stepwise.min_width << ".." << s.stepwise.max_width << "x"
            << s.stepwise.min_height << ".." << s.stepwise.max_height;
      break;
    }
    case VIDIOC_G_SELECTION:
    case VIDIOC_S_SELECTION: {
      const auto& selection = *static_cast<const v4l2_selection*>(argument);
      // Get and set share one case because both pass a v4l2_selection; only the printed name
      // differs.
      out << (request == VIDIOC_G_SELECTION ? "VIDIOC_G_SELECTION" : "VIDIOC_S_SELECTION")
          << " target=" << selection.target << " " << selection.r.left << "," << selection.r.top
          << " " << selection.r.width << "x" << selection.r.height;
      break;
    }
    case VIDIOC_G_FMT:
      out << "VIDIOC_G_FMT";
      DescribeFormat(out, *static_cast<const v4l2_format*>(argument));
      break;
    case VIDIOC_S_FMT:
      out << "VIDIOC_S_FMT";
      DescribeFormat(out, *static_cast<const v4l2_format*>(argument));
      break;
    case VIDIOC_G_PARM: {
      const auto& p = *static_cast<const v4l2_streamparm*>(argument);
      // Only the capture frame interval is shown; the other parameter fields are not traced.
      out << "VIDIOC_G_PARM timeperframe=" << p.parm.capture.timeperframe.numerator << "/"
          << p.parm.capture.timeperframe.denominator;
      break;
    }
    case VIDIOC_REQBUFS: {
      const auto& r = *static_cast<const v4l2_requestbuffers*>(argument);
      out << "VIDIOC_REQBUFS count=" << r.count << " memory=" << r.memory;
      break;
    }
    case VIDIOC_QUERYBUF:
      out << "VIDIOC_QUERYBUF";
      DescribeBuffer(out, *static_cast<const v4l2_buffer*>(argument));
      break;
    case VIDIOC_QBUF:
      out << "VIDIOC_QBUF";
      DescribeBuffer(out, *static_cast<const v4l2_buffer*>(argument));
      break;
    case VIDIOC_DQBUF:
      out << "VIDIOC_DQBUF";
      DescribeBuffer(out, *static_cast<const v4l2_buffer*>(argument));
      break;
    case VIDIOC_STREAMON:
      out << "VIDIOC_STREAMON type=" << *static_cast<const int*>(argument);
      break;
    case VIDIOC_STREAMOFF:
      out << "VIDIOC_STREAMOFF type=" << *static_cast<const int*>(argument);
      break;
    case VIDIOC_QUERYCTRL: {
      const auto& q = *static_cast<const v4l2_queryctrl*>(argument);
      out << "VIDIOC_QUERYCTRL id=0x" << std::hex << q.id << std::dec << " name=\""
          << Text(q.name, sizeof q.name) << "\" type=" << q.type << " min=" << q.minimum
          << " max=" << q.maximum << " step=" << q.step << " default=" << q.default_value
          << " flags=0x" << std::hex << q.flags;
      break;
    }
    case VIDIOC_QUERYMENU: {
      const auto& m = *static_cast<const v4l2_querymenu*>(argument);
      out << "VIDIOC_QUERYMENU id=0x" << std::hex << m.id << std::dec << " index=" << m.index
          << " name=\"" << Text(m.name, sizeof m.name) << "\"";
      break;
    }
    case VIDIOC_G_CTRL: {
      const auto& c = *static_cast<const v4l2_control*>(argument);
      out << "VIDIOC_G_CTRL id=0x" << std::hex << c.id << std::dec << " value=" << c.value;
      break;
    }
    case VIDIOC_S_CTRL: {
      const auto& c = *static_cast<const v4l2_control*>(argument);
      out << "VIDIOC_S_CTRL id=0x" << std::hex << c.id << std::dec << " value=" << c.value;
      break;
    }
    // Requests this switch does not know are logged by their number alone, with no argument
    // fields.
    default:
      out << "ioctl 0x" << std::hex << request;
  }
  return out.str();
}

}  // namespace

std::string TracingVideoDeviceSystem::NodeOf(int fd) const {
  const auto node = nodes_.find(fd);
  // A descriptor that never came from a successful Open, or was already closed, is shown as "fd
  // N".
  return node == nodes_.end() ? "fd " + std::to_string(fd) : node->second;
}

void TracingVideoDeviceSystem::WriteResult(int result, int error) {
  out_ << " -> " << result;
  // The error name and message appear only when the result is -1, e.g. " -> -1 EBUSY (Device or
  // resource busy)".
  if (result == -1) out_ << " " << strerrorname_np(error) << " (" << std::strerror(error) << ")";
  out_ << "\n";
}

std::vector<std::string> TracingVideoDeviceSystem::VideoNodes() {
  // The inner list is returned unchanged; the trace just prints it on one line.
  std::vector<std::string> nodes = inner_.VideoNodes();
  out_ << kPrefix << "video nodes:";
  for (const std::string& node : nodes) out_ << " " << node;
  out_ << "\n";
  return nodes;
}

int TracingVideoDeviceSystem::Open(const std::string& path, int flags) {
  const int fd = inner_.Open(path, flags);
  // Read before anything else runs, because the map insert and the stream writes may change errno.
  const int error = errno;
  // Only successful opens are recorded, so a failed open leaves no entry.
  if (fd >= 0) nodes_[fd] = path;
  out_ << kPrefix << path << " open";
  WriteResult(fd, error);
  errno = error;
  return fd;
}

int TracingVideoDeviceSystem::Close(int fd) {
  // The line is written before the descriptor is erased so it still shows the path; the close
  // result itself is not traced.
  out_ << kPrefix << NodeOf(fd) << " close\n";
  nodes_.erase(fd);
  return inner_.Close(fd);
}

int TracingVideoDeviceSystem::Ioctl(int fd, unsigned long request, void* argument) {
  const int result = inner_.Ioctl(fd, request, argument);
  const int error = errno;
  // Describe runs after the inner ioctl, so output fields such as a dequeued buffer's index and
  // timestamp hold what the driver returned.
  out_ << kPrefix << NodeOf(fd) << " " << Describe(request, argument);
  WriteResult(result, error);
  errno = error;
  return result;
}

void* TracingVideoDeviceSystem::Mmap(size_t length, int protection, int flags, int fd,
                                     off_t offset) {
  void* address = inner_.Mmap(length, protection, flags, fd, offset);
  const int error = errno;
  out_ << kPrefix << NodeOf(fd) << " mmap length=" << length << " offset=" << offset;
  // The mapped address is not printed; MAP_FAILED becomes -1 so WriteResult adds errno's name, and
  // any other address becomes 0.
  WriteResult(address == MAP_FAILED ? -1 : 0, error);
  errno = error;
  return address;
}

int TracingVideoDeviceSystem::Munmap(void* address, size_t length) {
  const int result = inner_.Munmap(address, length);
  const int error = errno;
  // munmap has no descriptor, so the line carries no node name.
  out_ << kPrefix << "munmap length=" << length;
  WriteResult(result, error);
  errno = error;
  return result;
}
