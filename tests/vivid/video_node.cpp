/*
 * Wraps one V4L2 node's file descriptor: the constructor opens it, the destructor closes it, and
 * every request goes through CallRaw, which retries on EINTR and turns a failure into its errno.
 * Input and standard helpers are single ioctls. The format helpers ask MultiPlanar which buffer
 * type to use and fold a multi-planar answer back to the first plane through FromPlanes. Buffer
 * requests always ask for memory-mapped single-planar capture buffers.
 */
#include "tests/vivid/video_node.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

VideoNode::VideoNode(std::string path) : path_(std::move(path)) {
  fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // errno is kept at once because later calls would overwrite it. The node stays unusable, and its
  // calls fail with the errno of a bad descriptor.
  if (fd_ < 0) openError_ = errno;
}

VideoNode::~VideoNode() {
  if (fd_ >= 0) close(fd_);
}

int VideoNode::CallRaw(unsigned long request, void* arg) const {
  int result;
  do {
    result = ioctl(fd_, request, arg);
  } while (result < 0 && errno == EINTR);
  // errno is read straight after the failed ioctl, before anything else can change it.
  return result < 0 ? errno : 0;
}

v4l2_capability VideoNode::Capabilities() const {
  // A failed query is ignored, so the caller gets zeroed fields, such as an empty card name.
  v4l2_capability caps{};
  Call(VIDIOC_QUERYCAP, caps);
  return caps;
}

std::vector<v4l2_input> VideoNode::Inputs() const {
  std::vector<v4l2_input> inputs;
  // Indices are tried from 0 up to the first refusal, so a gap in the indices ends the list.
  for (unsigned index = 0;; ++index) {
    auto input = Input(index);
    if (!input) return inputs;
    inputs.push_back(*input);
  }
}

std::optional<v4l2_input> VideoNode::Input(unsigned index) const {
  v4l2_input input{};
  input.index = index;
  if (Call(VIDIOC_ENUMINPUT, input) != 0) return std::nullopt;
  return input;
}

int VideoNode::SelectInput(unsigned index) const {
  int value = static_cast<int>(index);
  return Call(VIDIOC_S_INPUT, value);
}

unsigned VideoNode::CurrentInput() const {
  // If G_INPUT fails, -1 stays and converts to the largest unsigned value.
  int value = -1;
  Call(VIDIOC_G_INPUT, value);
  return static_cast<unsigned>(value);
}

int VideoNode::SetStandard(v4l2_std_id standard) const {
  return Call(VIDIOC_S_STD, standard);
}

namespace {

// A multi-planar format as the single-planar format it stands for: its first plane's.
v4l2_pix_format FromPlanes(const v4l2_pix_format_mplane& planes) {
  v4l2_pix_format format{};
  format.width = planes.width;
  format.height = planes.height;
  format.pixelformat = planes.pixelformat;
  format.field = planes.field;
  format.bytesperline = planes.plane_fmt[0].bytesperline;
  format.sizeimage = planes.plane_fmt[0].sizeimage;
  format.colorspace = planes.colorspace;
  return format;
}

}  // namespace

bool VideoNode::MultiPlanar() const {
  const uint32_t caps = Capabilities().device_caps;
  // A node that has both flags counts as single-planar. Each call queries the capabilities again.
  return (caps & V4L2_CAP_VIDEO_CAPTURE_MPLANE) && !(caps & V4L2_CAP_VIDEO_CAPTURE);
}

v4l2_pix_format VideoNode::SetFormat(const v4l2_pix_format& wanted, int* error) const {
  v4l2_format format{};
  if (MultiPlanar()) {
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    format.fmt.pix_mp.width = wanted.width;
    format.fmt.pix_mp.height = wanted.height;
    format.fmt.pix_mp.pixelformat = wanted.pixelformat;
    format.fmt.pix_mp.field = wanted.field;
    // Only one plane is asked for, and its sizeimage is left for the driver to choose.
    format.fmt.pix_mp.num_planes = 1;
    format.fmt.pix_mp.plane_fmt[0].bytesperline = wanted.bytesperline;
  } else {
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix = wanted;
  }
  const int result = Call(VIDIOC_S_FMT, format);
  if (error) *error = result;
  // The answer is returned even after a refusal, holding whatever the struct contains after the
  // call.
  return MultiPlanar() ? FromPlanes(format.fmt.pix_mp) : format.fmt.pix;
}

v4l2_pix_format VideoNode::Format() const {
  v4l2_format format{};
  format.type = MultiPlanar() ? V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE : V4L2_BUF_TYPE_VIDEO_CAPTURE;
  Call(VIDIOC_G_FMT, format);
  return MultiPlanar() ? FromPlanes(format.fmt.pix_mp) : format.fmt.pix;
}

int VideoNode::RequestBuffers(unsigned count, unsigned* granted) const {
  v4l2_requestbuffers request{};
  request.count = count;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  const int result = Call(VIDIOC_REQBUFS, request);
  // The driver may grant fewer buffers than asked for, and a count of 0 frees them.
  if (granted) *granted = request.count;
  return result;
}

// A bytesperline of 0 lets the driver choose the line length.
v4l2_pix_format PixFormat(unsigned width, unsigned height, unsigned pixelformat, unsigned field,
                          unsigned bytesperline) {
  v4l2_pix_format format{};
  format.width = width;
  format.height = height;
  format.pixelformat = pixelformat;
  format.field = field;
  format.bytesperline = bytesperline;
  return format;
}
