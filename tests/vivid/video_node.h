#pragma once

#include <linux/videodev2.h>

#include <optional>
#include <string>
#include <vector>

// One open V4L2 device node, opened non-blocking as the driver library opens it. Every
// request answers with 0 or the errno the kernel gave, so a test can state the answer it
// expects.
class VideoNode {
 public:
  explicit VideoNode(std::string path);
  ~VideoNode();
  VideoNode(const VideoNode&) = delete;
  VideoNode& operator=(const VideoNode&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int OpenError() const { return openError_; }
  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

  // One ioctl, repeated when a signal interrupts it.
  template <typename T>
  int Call(unsigned long request, T& arg) const {
    return CallRaw(request, &arg);
  }
  int Call(unsigned long request) const { return CallRaw(request, nullptr); }

  v4l2_capability Capabilities() const;
  // Captures through the multi-planar interface alone; the format calls below then use
  // it, answering the first plane's layout.
  bool MultiPlanar() const;
  std::vector<v4l2_input> Inputs() const;
  std::optional<v4l2_input> Input(unsigned index) const;
  int SelectInput(unsigned index) const;
  unsigned CurrentInput() const;
  int SetStandard(v4l2_std_id standard) const;
  // The format the driver answers when asked for this one with S_FMT; `error` gets the
  // errno of a refusal.
  v4l2_pix_format SetFormat(const v4l2_pix_format& wanted, int* error = nullptr) const;
  v4l2_pix_format Format() const;
  int RequestBuffers(unsigned count, unsigned* granted = nullptr) const;

 private:
  int CallRaw(unsigned long request, void* arg) const;

  std::string path_;
  int fd_ = -1;
  int openError_ = 0;
};

// A capture format for the usual case: width × height of a pixel format and field order.
v4l2_pix_format PixFormat(unsigned width, unsigned height, unsigned pixelformat, unsigned field,
                          unsigned bytesperline = 0);
