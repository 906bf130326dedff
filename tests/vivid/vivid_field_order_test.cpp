// The field order of vivid's interlaced frames as libmorvane-v4l2.so reports it: vivid
// answers a full frame with the plain interlaced field value, whose order is the
// standard's (the kernel's rule: M/NTSC sends the bottom field first, PAL the top one);
// a field mode has none. The library's path comes from VIVID_LIBRARY.
#include <gtest/gtest.h>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/vivid_library_fixture.h"

namespace {

using board_test::FieldValues;
using board_test::Grab;
using board_test::Picture;
using board_test::SetImage;
using board_test::Unused;
using board_test::Window;
using morvane::kBottomFieldFirst;
using morvane::kFieldsProgressive;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;
using morvane::kTopFieldFirst;

class VividFieldOrderTest : public VividLibraryFixture {
 protected:
  void TearDown() override {
    if (!Loaded()) return;
    Driver().Stop_Grabber(kGrabber);
    EXPECT_EQ(Driver().Get_Error(), 0);
  }
  static constexpr int16_t kGrabber = 2;
};

TEST_F(VividFieldOrderTest, AFullFrameHasItsStandardsFieldOrderAndAFieldNone) {
  const struct {
    int16_t ColorSystem;
    int16_t FieldLines;
    int16_t Order;
  } cases[] = {{kPAL_BDGHI, 288, kTopFieldFirst},
               {kNTSC_M, 240, kBottomFieldFirst},
               {kPAL_BDGHI, 288, kTopFieldFirst}};
  // The S-Video input, which has standards.
  ASSERT_EQ(Driver().Set_Channel(kGrabber, 2), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ColorSystem);
    const FieldValues field = Window(720, c.FieldLines, 720, c.FieldLines, kGrey8);
    ASSERT_EQ(SetImage(Driver(), kGrabber, field, field, c.ColorSystem, 1), 0);
    EXPECT_EQ(Driver().Get_Field_Order(kGrabber), c.Order);
    const Picture picture = Grab(Driver(), kGrabber, 720, 2 * c.FieldLines, 1, kFrameReady);
    EXPECT_EQ(picture.Bytes.size(), static_cast<size_t>(picture.RowBytes()) * 2 * c.FieldLines)
        << "the frames still come";
  }
  ASSERT_EQ(SetImage(Driver(), kGrabber, Window(720, 288, 720, 288, kGrey8), Unused(kGrey8),
                     kPAL_BDGHI, 0),
            0);
  EXPECT_EQ(Driver().Get_Field_Order(kGrabber), kFieldsProgressive);
}

}  // namespace
