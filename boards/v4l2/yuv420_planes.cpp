/*
 * Describes the four 4:2:0 YUV layouts by whether the chroma comes as interleaved pairs and
 * whether V comes first, and finds the luma and chroma planes in a captured frame. Split handles
 * one-buffer formats, whose planes follow each other in frame[0], and multi-planar ones, whose
 * planes come in separate buffers. Where a chroma plane is missing, it answers the luma alone with
 * no chroma pointers.
 */
#include "boards/v4l2/yuv420_planes.h"

#include <linux/videodev2.h>

#include <algorithm>

namespace yuv420_planes {
namespace {

// The part of `plane` from `offset` on, empty where the plane ends before it.
FramePlane From(const FramePlane& plane, size_t offset) {
  // Null data, or an offset at or past the end, gives an empty plane rather than a pointer outside
  // the buffer.
  if (!plane.Data || plane.Bytes <= offset) return {};
  return {plane.Data + offset, plane.Bytes - offset};
}

}  // namespace

std::optional<Layout> LayoutOf(uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV12M:
      return Layout{true, false};
    case V4L2_PIX_FMT_NV21:
    case V4L2_PIX_FMT_NV21M:
      return Layout{true, true};
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YUV420M:
      return Layout{false, false};
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_YVU420M:
      return Layout{false, true};
    default:
      return std::nullopt;
  }
}

int ChromaBytesPerLine(const CaptureFormat& format, const Layout& layout) {
  // A stride the driver reports for the second plane wins over any derived one.
  if (format.Planes > 1 && format.PlaneBytesPerLine[1] > 0) return format.PlaneBytesPerLine[1];
  // Half the luma's lines, rounded up as the kernel rounds its planes' sizes.
  return layout.Pairs ? format.BytesPerLine : (format.BytesPerLine + 1) / 2;
}

int ChromaLineBytes(int width, const Layout& layout) {
  // A width of 721 gives 361 pairs: 722 bytes per chroma line for NV12, or 361 for each plane of
  // YUV420.
  const int pairs = (width + 1) / 2;
  return layout.Pairs ? 2 * pairs : pairs;
}

Planes Split(const CaptureFormat& format, const Layout& layout, std::span<const FramePlane> frame) {
  Planes planes;
  if (frame.empty()) return planes;
  // With 720 bytes per line and 576 lines, the luma takes 414720 bytes and each YUV420 chroma
  // plane takes 360 × 288 = 103680.
  const size_t lumaBytes = static_cast<size_t>(format.BytesPerLine) * format.Height;
  const size_t chromaPlaneBytes =
      static_cast<size_t>(ChromaBytesPerLine(format, layout)) * ((format.Height + 1) / 2);
  FramePlane first, second;
  if (format.Planes > 1) {
    planes.Luma = frame[0];
    if (frame.size() > 1) first = frame[1];
    if (frame.size() > 2) second = frame[2];
  } else {
    // The luma is clamped to the buffer, so a short buffer gives a short plane rather than reading
    // past it.
    planes.Luma = {frame[0].Data, std::min(frame[0].Bytes, lumaBytes)};
    const FramePlane chroma = From(frame[0], lumaBytes);
    first = {chroma.Data, std::min(chroma.Bytes, chromaPlaneBytes)};
    // Paired layouts have one chroma plane; in the separate layouts the second plane starts right
    // after the first.
    if (!layout.Pairs) second = From(chroma, chromaPlaneBytes);
  }
  if (layout.Pairs) {
    if (!first.Data) return planes;
    // U and V alternate byte by byte, so in NV21, where V comes first, U starts at offset 1.
    planes.U = first.Data + (layout.VFirst ? 1 : 0);
    planes.V = first.Data + (layout.VFirst ? 0 : 1);
    planes.ChromaBytes = first.Bytes;
    return planes;
  }
  if (!first.Data || !second.Data) return planes;
  planes.U = layout.VFirst ? second.Data : first.Data;
  planes.V = layout.VFirst ? first.Data : second.Data;
  // The shorter of the two planes bounds the reads from both.
  planes.ChromaBytes = std::min(first.Bytes, second.Bytes);
  return planes;
}

}  // namespace yuv420_planes
