// Adjustment values to control values: the standard value meets the control's default,
// the ends meet the ends, linear between, on the control's step.
#include "boards/v4l2/control_mapping.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
  const char* Name;
  int Value;
  AdjustmentRange Adjustment;
  ControlRange Control;
  int32_t Expected;
  friend void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.Name; }
};

class ControlMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ControlMappingTest, MapsTheAdjustmentOntoTheControl) {
  const MappingCase& c = GetParam();
  EXPECT_EQ(ControlValueFor(c.Value, c.Adjustment, c.Control), c.Expected);
}

constexpr AdjustmentRange kContrast{0, 216, 511};
constexpr AdjustmentRange kBrightness{-128, 0, 127};
// A PCI card's contrast: 16 bits in steps of 256, default not in the middle.
constexpr ControlRange kCardContrast{0, 65535, 256, 27648};
// A webcam's brightness around zero.
constexpr ControlRange kWebcamBrightness{-64, 64, 1, 0};
// A default off the step grid, as some drivers have.
constexpr ControlRange kOffGrid{0, 100, 10, 47};

INSTANTIATE_TEST_SUITE_P(
    Values, ControlMappingTest,
    ::testing::Values(
        MappingCase{"StandardGivesTheDefault", 216, kContrast, kCardContrast, 27648},
        MappingCase{"LowestGivesTheMinimum", 0, kContrast, kCardContrast, 0},
        MappingCase{"HighestGivesTheMaximum", 511, kContrast, kCardContrast, 65535},
        MappingCase{"HalfwayDownIsHalfwayToTheMinimum", 108, kContrast, kCardContrast, 13824},
        MappingCase{"BetweenStepsRoundsToTheNearest", 217, kContrast, kCardContrast, 27648 + 256},
        MappingCase{"BeyondTheRangeIsClamped", 900, kContrast, kCardContrast, 65535},
        MappingCase{"NegativeSideOfBrightness", -64, kBrightness, kWebcamBrightness, -32},
        MappingCase{"PositiveSideOfBrightness", 127, kBrightness, kWebcamBrightness, 64},
        MappingCase{"OffGridDefaultKeptForTheStandard", 216, kContrast, kOffGrid, 47},
        MappingCase{"OffGridDefaultOthersOnTheGrid", 300, kContrast, kOffGrid, 60}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
