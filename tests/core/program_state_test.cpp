/*
 * Checks that a default ProgramState starts with zeroed acquisition settings, no live-stop
 * request, no picture buffer, and no open or snapshot windows.
 */
#include "core/program_state.h"

#include <gtest/gtest.h>

TEST(ProgramStateTest, StartsWithEveryValueZeroAndNothingOpen) {
  const ProgramState state;
  const AcquisitionSettings& s = state.Settings;
  EXPECT_EQ(s.Field1, FieldGeometry{});
  EXPECT_EQ(s.Field2, FieldGeometry{});
  for (const FieldGeometry& field : {s.Field1, s.Field2}) {
    // Besides matching a default FieldGeometry, the named position, size and resolution fields
    // must add up to zero.
    EXPECT_EQ(field.PosX + field.PosY + field.SizeX + field.SizeY + field.ResX + field.ResY, 0);
    EXPECT_EQ(field.PixelFormat, 0);
  }
  EXPECT_EQ(s.FullFrame, 0);
  EXPECT_EQ(s.ImageWidth, 0);
  EXPECT_EQ(s.ImageHeight, 0);
  EXPECT_EQ(s.BitsPerPixel, 0);
  EXPECT_EQ(s.ReadyStatus1, 0);
  EXPECT_EQ(state.StopLive, 0);
  EXPECT_EQ(state.CurrentPictureBuffer, nullptr);
  EXPECT_EQ(state.OpenWindowCount, 0);
  EXPECT_EQ(state.SnapshotCount, 0);
  EXPECT_TRUE(state.SnapshotWindows.empty());
}
