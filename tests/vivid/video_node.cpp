#include "tests/vivid/video_node.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

VideoNode::VideoNode(std::string path) : path_(std::move(path)) {
  fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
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
  return result < 0 ? errno : 0;
}

v4l2_capability VideoNode::Capabilities() const {
  v4l2_capability caps{};
  Call(VIDIOC_QUERYCAP, caps);
  return caps;
}

std::vector<v4l2_input> VideoNode::Inputs() const {
  std::vector<v4l2_input> inputs;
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
  int value = -1;
  Call(VIDIOC_G_INPUT, value);
  return static_cast<unsigned>(value);
}

int VideoNode::SetStandard(v4l2_std_id standard) const {
  return Call(VIDIOC_S_STD, standard);
}

v4l2_pix_format VideoNode::SetFormat(const v4l2_pix_format& wanted, int* error) const {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix = wanted;
  const int result = Call(VIDIOC_S_FMT, format);
  if (error) *error = result;
  return format.fmt.pix;
}

v4l2_pix_format VideoNode::Format() const {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  Call(VIDIOC_G_FMT, format);
  return format.fmt.pix;
}

int VideoNode::RequestBuffers(unsigned count, unsigned* granted) const {
  v4l2_requestbuffers request{};
  request.count = count;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  const int result = Call(VIDIOC_REQBUFS, request);
  if (granted) *granted = request.count;
  return result;
}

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
