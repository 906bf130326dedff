// Devices of the 4:2:0 formats: which format a picture takes among those offered (grey
// the luma planes before YUYV's, colour YUYV before them), MORVANE_V4L2_FORMAT naming one,
// and a node of the multi-planar interface found, streamed through with a mapping per
// plane and left with nothing mapped; a node with both interfaces is used single-planar.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <array>
#include <string>
#include <vector>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

using morvane::kFieldReady;
using morvane::kGrey8;
using morvane::kRgb24;
using Field = std::array<int16_t, 7>;

// Each array holds one field's seven values, the last being the picture format. kNoField is zeros
// with grey and is the second field in every SetImage call here. The other two differ only in that
// format.
constexpr Field kNoField{0, 0, 0, 0, 0, 0, kGrey8};
constexpr Field kGreyField{0, 0, 720, 288, 720, 288, kGrey8};
constexpr Field kColourField{0, 0, 720, 288, 720, 288, kRgb24};

// The analogue card offering `formats`.
FakeMachine CardOffering(std::vector<uint32_t> formats) {
  FakeMachine machine;
  FakeDeviceProfile card = FakeDeviceProfile::AnalogueCard(1);
  // The card's formats are replaced outright, in the order given. The cases list the format that
  // should lose first, so a pick that followed the driver's order would fail them.
  card.PixelFormats = std::move(formats);
  machine.Nodes = {{card, 0}};
  return machine;
}

// Forced is null when MORVANE_V4L2_FORMAT is left unset; otherwise it is parsed as that variable's
// text. Expected is the pixel format that device 0 must hold once the picture is set.
struct ChoiceCase {
  const char* Name;
  FakeMachine Machine;
  Field F1;
  const char* Forced;
  uint32_t Expected;
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.Name; }
};

class PlanarChoiceTest : public FakeMachineTest,
                         public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PlanarChoiceTest, SetsTheFormatForThePicture) {
  const ChoiceCase& c = GetParam();
  V4l2Config config;
  if (c.Forced) {
    config.Format = V4l2Config::ParseFormat(c.Forced);
    // Stops a misspelt name from quietly running the case with no format forced.
    ASSERT_TRUE(config.Format.has_value()) << c.Forced;
  }
  Load(c.Machine, config);
  // Setting grabber 1's picture is what makes the library pick and set a format, so the device's
  // format is only read after it.
  ASSERT_EQ(SetImage(1, c.F1, kNoField, 0), 0) << errors_.str();
  EXPECT_EQ(system_->Device(0).Format().pixelformat, c.Expected);
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
}

const FakeMachine kNv12Mplane = FakeMachine::Named("nv12-mplane").value();

// With no format forced, grey picks NV12 before YUYV and GREY before YUV420. Colour picks YUYV
// before NV12, NV12 before both three-plane forms, and BGR24 before NV21. A multi-planar grabber
// gives NV12M for either picture. Forcing works by common name or by four-character code, as YV12
// shows on the card.
INSTANTIATE_TEST_SUITE_P(
    Devices, PlanarChoiceTest,
    ::testing::Values(
        ChoiceCase{"GreyTakesNv12OverYuyv", CardOffering({V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_NV12}),
                   kGreyField, nullptr, V4L2_PIX_FMT_NV12},
        ChoiceCase{"GreyTakesGreyOverYuv420",
                   CardOffering({V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_GREY}), kGreyField, nullptr,
                   V4L2_PIX_FMT_GREY},
        ChoiceCase{"ColourTakesYuyvOverNv12", CardOffering({V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_YUYV}),
                   kColourField, nullptr, V4L2_PIX_FMT_YUYV},
        ChoiceCase{"ColourTakesNv12OverYuv420",
                   CardOffering({V4L2_PIX_FMT_YVU420, V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_NV12}),
                   kColourField, nullptr, V4L2_PIX_FMT_NV12},
        ChoiceCase{"ColourTakesBgr24OverNv21",
                   CardOffering({V4L2_PIX_FMT_NV21, V4L2_PIX_FMT_BGR24}), kColourField, nullptr,
                   V4L2_PIX_FMT_BGR24},
        ChoiceCase{"MultiPlanarGrabberColour", kNv12Mplane, kColourField, nullptr,
                   V4L2_PIX_FMT_NV12M},
        ChoiceCase{"MultiPlanarGrabberGrey", kNv12Mplane, kGreyField, nullptr, V4L2_PIX_FMT_NV12M},
        ChoiceCase{"ForcedNv12MByName", kNv12Mplane, kColourField, "NV12M", V4L2_PIX_FMT_NV12M},
        ChoiceCase{"ForcedNv12MByCode", kNv12Mplane, kGreyField, "NM12", V4L2_PIX_FMT_NV12M},
        ChoiceCase{"CardForcedYvu420ByCode",
                   CardOffering({V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_YVU420}), kColourField, "YV12",
                   V4L2_PIX_FMT_YVU420}),
    [](const auto& info) { return std::string(info.param.Name); });

// NV12 names the one-buffer form, which this node does not offer even though it offers NV12M. The
// picture must be refused with kUnknownParameter and exactly one error line naming the variable.
TEST_F(PlanarChoiceTest, ForcedNv12IsNotNv12MOnAMultiPlanarDevice) {
  V4l2Config config;
  config.Format = V4l2Config::ParseFormat("NV12");
  Load("nv12-mplane", config);
  EXPECT_EQ(SetImage(1, kColourField, kNoField, 0), -1);
  EXPECT_EQ(boards_->Get_Error(), morvane::kUnknownParameter);
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("does not offer the pixel format MORVANE_V4L2_FORMAT"), std::string::npos)
      << lines[0];
}

class MultiPlanarNodeTest : public FakeMachineTest {};

TEST_F(MultiPlanarNodeTest, IsFoundStreamedThroughPlaneByPlaneAndLeftWithNothingMapped) {
  Load("nv12-mplane");
  ASSERT_EQ(boards_->Max_Device_Number(), 1) << "the scan keeps a multi-planar capture node";
  ASSERT_EQ(SetImage(1, kColourField, kNoField, 0), 0) << errors_.str();
  // 720 * 288 * 3 = 622,080 bytes, the colour field at three bytes a pixel.
  ASSERT_NE(boards_->GetPictureBufferAddress(1, 720 * 288 * 3), nullptr);
  EXPECT_EQ(Grab(1, kFieldReady), kFieldReady) << errors_.str();
  const FakeCaptureDevice& device = system_->Device(0);
  EXPECT_EQ(device.BufferType(), static_cast<uint32_t>(V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE));
  EXPECT_TRUE(device.Streaming());
  EXPECT_EQ(system_->Mappings(), 4 * 2) << "the luma and the chroma plane of four buffers";
  // Destroying the library must unmap every plane and close the node, leaving the fake system with
  // no mappings and no open files and printing no error.
  boards_.reset();
  EXPECT_EQ(system_->Mappings(), 0);
  EXPECT_EQ(system_->OpenFiles(), 0);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(MultiPlanarNodeTest, ANodeWithBothInterfacesIsUsedSinglePlanar) {
  // The profile offers both interfaces, with NV12 as its only single-planar format. The grey field
  // at one byte a pixel takes 720 * 288 bytes, and the buffer type shows which interface streamed.
  FakeDeviceProfile both = FakeDeviceProfile::Nv12MultiPlanar();
  both.SinglePlanar = true;
  both.PixelFormats = {V4L2_PIX_FMT_NV12};
  FakeMachine machine;
  machine.Nodes = {{both, 0}};
  Load(machine);
  ASSERT_EQ(SetImage(1, kGreyField, kNoField, 0), 0) << errors_.str();
  ASSERT_NE(boards_->GetPictureBufferAddress(1, 720 * 288), nullptr);
  EXPECT_EQ(Grab(1, kFieldReady), kFieldReady) << errors_.str();
  EXPECT_EQ(system_->Device(0).BufferType(), static_cast<uint32_t>(V4L2_BUF_TYPE_VIDEO_CAPTURE));
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
}

}  // namespace
