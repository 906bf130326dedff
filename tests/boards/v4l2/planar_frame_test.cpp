// Delivering 4:2:0 frames (NV12, NV21, YUV420, YVU420, in one buffer or with their planes
// apart) as pictures: grey is the luma plane in full range, colour is BT.601 of each pixel's Y with
// the U and V of chroma line L / 2 for frame line L, exactly as Bt601Bgr gives it; a frame
// short of a row's luma leaves the row black, and one short of its chroma leaves the row
// black in colour only.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/common/image_geometry.h"
#include "boards/v4l2/frame_converter.h"
#include "boards/v4l2/pixel_rows.h"
#include "tests/boards/v4l2/full_range_grey.h"

namespace {

constexpr uint8_t kPadding = 0xEE;

uint8_t Y(int line, int x) {
  return static_cast<uint8_t>(16 + (line * 13 + x * 7) % 220);
}
uint8_t U(int chromaLine, int pair) {
  return static_cast<uint8_t>(16 + (chromaLine * 29 + pair * 5) % 225);
}
uint8_t V(int chromaLine, int pair) {
  return static_cast<uint8_t>(16 + (chromaLine * 17 + pair * 11 + 90) % 225);
}

struct PlanarCase {
  const char* Name;
  uint32_t Fourcc;
  int Width;
  int Height;
  // Bytes past the luma pixels of each line.
  int Padding;
  // In planes of their own, the chroma's lines then spaced as the multi-planar interface
  // may space them, further apart than the luma's.
  bool PlanesApart;
  // V4L2_FIELD_INTERLACED for both fields of a frame, V4L2_FIELD_TOP for one field.
  uint32_t Field;
  // Each field's picture, scaled from the frame's.
  int ResX;
  int ResY;
  // Bytes missing from the end of the frame's last plane.
  int Cut;
  friend void PrintTo(const PlanarCase& c, std::ostream* os) { *os << c.Name; }
};

// The frame of a case, its planes laid out as the format says.
class PlanarFrame {
 public:
  explicit PlanarFrame(const PlanarCase& c) : c_(c) {
    pairs_ = c.Fourcc == V4L2_PIX_FMT_NV12 || c.Fourcc == V4L2_PIX_FMT_NV21 ||
             c.Fourcc == V4L2_PIX_FMT_NV12M || c.Fourcc == V4L2_PIX_FMT_NV21M;
    vFirst_ = c.Fourcc == V4L2_PIX_FMT_NV21 || c.Fourcc == V4L2_PIX_FMT_NV21M ||
              c.Fourcc == V4L2_PIX_FMT_YVU420 || c.Fourcc == V4L2_PIX_FMT_YVU420M;
    bytesPerLine_ = c.Width + c.Padding;
    const int oneBuffer = pairs_ ? bytesPerLine_ : (bytesPerLine_ + 1) / 2;
    chromaPitch_ = c.PlanesApart ? oneBuffer + 8 : oneBuffer;
    chromaLines_ = (c.Height + 1) / 2;

    std::vector<uint8_t> luma(static_cast<size_t>(bytesPerLine_ * c.Height), kPadding);
    for (int line = 0; line < c.Height; ++line)
      for (int x = 0; x < c.Width; ++x)
        luma[static_cast<size_t>(line * bytesPerLine_ + x)] = Y(line, x);
    const auto chromaBytes = static_cast<size_t>(chromaPitch_ * chromaLines_);
    std::vector<uint8_t> first(chromaBytes, kPadding), second(chromaBytes, kPadding);
    for (int k = 0; k < chromaLines_; ++k)
      for (int pair = 0; pair < (c.Width + 1) / 2; ++pair) {
        const uint8_t u = U(k, pair), v = V(k, pair);
        const auto at = static_cast<size_t>(k * chromaPitch_ + (pairs_ ? 2 * pair : pair));
        if (pairs_) {
          first[at] = vFirst_ ? v : u;
          first[at + 1] = vFirst_ ? u : v;
        } else {
          first[at] = vFirst_ ? v : u;
          second[at] = vFirst_ ? u : v;
        }
      }
    planes_.push_back(std::move(luma));
    planes_.push_back(std::move(first));
    if (!pairs_) planes_.push_back(std::move(second));
    if (!c.PlanesApart) {
      for (size_t p = 1; p < planes_.size(); ++p)
        planes_[0].insert(planes_[0].end(), planes_[p].begin(), planes_[p].end());
      planes_.resize(1);
    }
    planes_.back().resize(planes_.back().size() - static_cast<size_t>(c.Cut));
  }

  CaptureFormat Format() const {
    CaptureFormat format{c_.Fourcc, c_.Width, c_.Height, bytesPerLine_, 0, c_.Field};
    format.MultiPlanar = c_.PlanesApart;
    format.Planes = static_cast<int>(planes_.size());
    for (size_t p = 0; p < planes_.size(); ++p) {
      format.PlaneBytesPerLine[p] = p == 0 ? bytesPerLine_ : chromaPitch_;
      format.SizeImage += planes_[p].size();
    }
    return format;
  }

  std::vector<FramePlane> Planes() const {
    std::vector<FramePlane> planes;
    for (const auto& plane : planes_) planes.push_back({plane.data(), plane.size()});
    return planes;
  }

  // Whether the frame holds the whole of luma line `line`, and of chroma line `k`.
  bool HasLuma(int line) const {
    return Bytes(0, 0) >= static_cast<size_t>(line * bytesPerLine_ + c_.Width);
  }
  bool HasChroma(int k) const {
    const auto end =
        static_cast<size_t>(k * chromaPitch_ + (pairs_ ? 2 : 1) * ((c_.Width + 1) / 2));
    const int chromaPlanes = pairs_ ? 1 : 2;
    for (int p = 1; p <= chromaPlanes; ++p)
      if (Bytes(p, ChromaStart(p)) < end) return false;
    return true;
  }

 private:
  // Bytes of the format's plane `p` there are, which starts `start` bytes into its buffer.
  size_t Bytes(int p, size_t start) const {
    const auto& buffer = c_.PlanesApart ? planes_[static_cast<size_t>(p)] : planes_[0];
    size_t end = buffer.size();
    if (!c_.PlanesApart) {
      const size_t own = p == 0 ? static_cast<size_t>(bytesPerLine_ * c_.Height)
                                : static_cast<size_t>(chromaPitch_ * chromaLines_);
      end = std::min(end, start + own);
    }
    return end > start ? end - start : 0;
  }
  size_t ChromaStart(int p) const {
    if (c_.PlanesApart) return 0;
    return static_cast<size_t>(bytesPerLine_ * c_.Height + (p - 1) * chromaPitch_ * chromaLines_);
  }

  const PlanarCase& c_;
  bool pairs_ = false;
  bool vFirst_ = false;
  int bytesPerLine_ = 0;
  int chromaPitch_ = 0;
  int chromaLines_ = 0;
  std::vector<std::vector<uint8_t>> planes_;
};

class PlanarFrameTest : public ::testing::TestWithParam<PlanarCase> {};

TEST_P(PlanarFrameTest, DeliversEachRowFromItsLineAndChromaLine) {
  const PlanarCase& c = GetParam();
  const PlanarFrame frame(c);
  const bool bothFields = c.Field == V4L2_FIELD_INTERLACED;
  for (const int16_t pictureFormat : {morvane::kGrey8, morvane::kRgb24}) {
    const auto resX = static_cast<int16_t>(c.ResX), resY = static_cast<int16_t>(c.ResY);
    const std::array<int16_t, 7> field{0, 0, resX, resY, resX, resY, pictureFormat};
    const std::array<int16_t, 7> unused{0, 0, 0, 0, 0, 0, pictureFormat};
    std::array<int16_t, 14> values{};
    std::copy(field.begin(), field.end(), values.begin());
    std::copy((bothFields ? field : unused).begin(), (bothFields ? field : unused).end(),
              values.begin() + 7);
    const auto geometry = ImageGeometry::FromDriverValues(values, bothFields ? 1 : 0);
    ASSERT_TRUE(geometry.has_value());
    FrameConverter converter;
    ASSERT_TRUE(converter.Configure(frame.Format(), *geometry));

    const int bytesPerPixel = geometry->BytesPerPixel();
    const int rowBytes = geometry->RowBytes();
    const int rows = geometry->Height();
    const auto size = static_cast<size_t>(rowBytes * rows);
    std::vector<uint8_t> buffer(size + 8, 0xA5);
    const std::vector<FramePlane> planes = frame.Planes();
    converter.Convert(planes, buffer.data(), size);

    for (int r = 0; r < rows; ++r) {
      // The frame line of picture row r.
      const int f = bothFields ? r & 1 : 0;
      const int windowRow = bothFields ? r >> 1 : r;
      const int fieldLines = bothFields ? (f == 0 ? (c.Height + 1) / 2 : c.Height / 2) : c.Height;
      const int fieldLine = windowRow * fieldLines / c.ResY;
      const int line = bothFields ? 2 * fieldLine + f : fieldLine;
      const bool there = frame.HasLuma(line) && (bytesPerPixel == 1 || frame.HasChroma(line / 2));
      std::vector<uint8_t> expected(static_cast<size_t>(rowBytes), 0);
      for (int x = 0; there && x < c.ResX; ++x) {
        const int column = x * c.Width / c.ResX;
        if (bytesPerPixel == 1) {
          expected[static_cast<size_t>(x)] = FullRangeGrey(Y(line, column));
          continue;
        }
        const auto bgr =
            pixel_rows::Bt601Bgr(Y(line, column), U(line / 2, column / 2), V(line / 2, column / 2));
        std::copy(bgr.begin(), bgr.end(), expected.begin() + 3 * x);
      }
      // Rows lie bottom-up.
      const uint8_t* row = buffer.data() + static_cast<size_t>((rows - 1 - r) * rowBytes);
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), row))
          << bytesPerPixel << " bytes a pixel, picture row " << r << " from frame line " << line;
    }
    for (size_t b = size; b < buffer.size(); ++b)
      ASSERT_EQ(buffer[b], 0xA5) << "written past the size asked at " << b;
  }
}

constexpr uint32_t kBoth = V4L2_FIELD_INTERLACED;
constexpr uint32_t kTop = V4L2_FIELD_TOP;

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanarFrameTest,
    ::testing::Values(
        PlanarCase{"Nv12BothFields", V4L2_PIX_FMT_NV12, 100, 16, 12, false, kBoth, 100, 8, 0},
        PlanarCase{"Nv21OneField", V4L2_PIX_FMT_NV21, 72, 12, 0, false, kTop, 72, 12, 0},
        PlanarCase{"Yuv420OddSizes", V4L2_PIX_FMT_YUV420, 37, 11, 3, false, kTop, 37, 11, 0},
        PlanarCase{"Yvu420Scaled", V4L2_PIX_FMT_YVU420, 100, 16, 4, false, kBoth, 61, 5, 0},
        PlanarCase{"Nv12mPlanesApart", V4L2_PIX_FMT_NV12M, 100, 16, 28, true, kBoth, 100, 8, 0},
        PlanarCase{"Nv21mScaledUp", V4L2_PIX_FMT_NV21M, 40, 8, 8, true, kTop, 90, 15, 0},
        PlanarCase{"Yuv420mOddSizes", V4L2_PIX_FMT_YUV420M, 45, 9, 1, true, kTop, 45, 9, 0},
        PlanarCase{"Yvu420mBothFieldsOddLines", V4L2_PIX_FMT_YVU420M, 64, 13, 0, true, kBoth, 64, 7,
                   0},
        // Short frames: the chroma's last lines, all of it, or luma lines too.
        PlanarCase{"Nv12ShortOfChromaLines", V4L2_PIX_FMT_NV12, 64, 16, 0, false, kBoth, 64, 8,
                   3 * 64 - 5},
        PlanarCase{"Yuv420WithoutChroma", V4L2_PIX_FMT_YUV420, 64, 16, 0, false, kTop, 64, 16,
                   2 * 32 * 8},
        PlanarCase{"Yvu420ShortOfLumaLines", V4L2_PIX_FMT_YVU420, 64, 16, 0, false, kTop, 64, 16,
                   2 * 32 * 8 + 2 * 64 + 1},
        PlanarCase{"Yvu420mShortOfOneByte", V4L2_PIX_FMT_YVU420M, 64, 16, 0, true, kTop, 64, 16, 9},
        PlanarCase{"Nv12mChromaShort", V4L2_PIX_FMT_NV12M, 64, 16, 0, true, kBoth, 64, 8, 5 * 72}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
