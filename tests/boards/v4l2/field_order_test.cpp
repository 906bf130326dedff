// Which field of a full frame Get_Field_Order reports, from the field value the device
// answers the format with and, where that says only "interlaced", from the standard.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

using morvane::kBottomFieldFirst;
using morvane::kFieldsProgressive;
using morvane::kGrey8;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;
using morvane::kTopFieldFirst;

// One row of the table: the field value the fake device answers the format with, the colour system
// given to SetImage, and the order Get_Field_Order must report. PrintTo makes gtest print the
// case's name in place of its bytes.
struct FieldCase {
  const char* Name;
  uint32_t Answered;
  int16_t ColorSystem;
  int16_t Order;
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.Name; }
};

class FieldOrderTest : public FakeMachineTest, public ::testing::WithParamInterface<FieldCase> {
 protected:
  // Builds a one-node machine from the USB grabber profile and sets its capture's BothFields, so
  // the format is answered with the field value under test. The machine is then loaded through the
  // fixture.
  void LoadCard(uint32_t bothFields) {
    FakeMachine machine{{{FakeDeviceProfile::UsbGrabber()}}};
    machine.Nodes[0].Capture->BothFields = bothFields;
    Load(machine);
  }
};

TEST_P(FieldOrderTest, FullFrameReportsTheFieldTheDeviceSendsFirst) {
  const FieldCase& c = GetParam();
  LoadCard(c.Answered);
  ASSERT_EQ(boards_->Set_Channel(1, 1), 0);
  // Both fields are 720 x 240 with full frame 1, so the picture needs both fields. c.ColorSystem
  // sets the standard, which decides the order only where the answer is plain
  // V4L2_FIELD_INTERLACED.
  ASSERT_EQ(SetImage(1, {0, 0, 720, 240, 720, 240, kGrey8}, {0, 0, 720, 240, 720, 240, kGrey8}, 1,
                     c.ColorSystem),
            0);
  EXPECT_EQ(boards_->Get_Field_Order(1), c.Order);
  EXPECT_EQ(boards_->Get_Error(), 0);
}

// Plain interlaced gives top first in PAL and bottom first in NTSC. The top-bottom and bottom-top
// values, interlaced or sequential, give their own order in either standard, and alternate reports
// kFieldsProgressive.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldOrderTest,
    ::testing::Values(
        FieldCase{"InterlacedTopBottom", V4L2_FIELD_INTERLACED_TB, kPAL_BDGHI, kTopFieldFirst},
        FieldCase{"InterlacedTopBottomInNtsc", V4L2_FIELD_INTERLACED_TB, kNTSC_M, kTopFieldFirst},
        FieldCase{"InterlacedBottomTop", V4L2_FIELD_INTERLACED_BT, kPAL_BDGHI, kBottomFieldFirst},
        FieldCase{"InterlacedInPal", V4L2_FIELD_INTERLACED, kPAL_BDGHI, kTopFieldFirst},
        FieldCase{"InterlacedInNtsc", V4L2_FIELD_INTERLACED, kNTSC_M, kBottomFieldFirst},
        FieldCase{"SequentialTopBottom", V4L2_FIELD_SEQ_TB, kNTSC_M, kTopFieldFirst},
        FieldCase{"SequentialBottomTop", V4L2_FIELD_SEQ_BT, kPAL_BDGHI, kBottomFieldFirst},
        FieldCase{"Alternate", V4L2_FIELD_ALTERNATE, kPAL_BDGHI, kFieldsProgressive}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FieldOrderTest, NoFieldOrderInAFieldModeForAProgressiveDeviceOrBeforeAnImage) {
  Load("analog4");
  ASSERT_EQ(boards_->Set_Channel(1, 1), 0);
  EXPECT_EQ(boards_->Get_Field_Order(1), kFieldsProgressive) << "no image set yet";
  // Field 2 is all zeros and full frame is 0, so this is a single field and has no order to
  // report.
  ASSERT_EQ(SetImage(1, {0, 0, 720, 288, 720, 288, kGrey8}, {0, 0, 0, 0, 0, 0, kGrey8}, 0), 0);
  EXPECT_EQ(boards_->Get_Field_Order(1), kFieldsProgressive) << "field 1 alone";
  ASSERT_EQ(SetImage(1, {0, 0, 720, 288, 720, 288, kGrey8}, {0, 0, 720, 288, 720, 288, kGrey8}, 1),
            0);
  EXPECT_EQ(boards_->Get_Field_Order(1), kTopFieldFirst) << "a PAL card's full frame";
  EXPECT_EQ(boards_->Get_Field_Order(9), kFieldsProgressive) << "no such grabber";
  EXPECT_EQ(boards_->Get_Error(), 0) << "and no error for it";

  Load("webcam");
  ASSERT_EQ(boards_->Set_Channel(1, 1), 0);
  ASSERT_EQ(SetImage(1, {0, 0, 320, 120, 320, 120, kGrey8}, {0, 0, 320, 120, 320, 120, kGrey8}, 1),
            0);
  EXPECT_EQ(boards_->Get_Field_Order(1), kFieldsProgressive) << "progressive frames";
}

}  // namespace
