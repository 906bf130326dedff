/*
 * Checks the three RoundHalfEven functions on one table: ties go to the even neighbour, other
 * values go to the nearest whole number, and the 16-bit form clamps.
 */
#include "core/round_half_even.h"

#include <gtest/gtest.h>

#include <cstdint>

struct RoundCase {
  double Input;
  int32_t Expected;
};

void PrintTo(const RoundCase& c, std::ostream* out) {
  *out << c.Input << " -> " << c.Expected;
}

class RoundHalfEvenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, GoesToNearestAndTiesToEven) {
  const RoundCase c = GetParam();
  EXPECT_EQ(RoundHalfEven32(c.Input), c.Expected) << c.Input;
  // The 16-bit result is compared with the expectation cast to int16_t, and every table value fits
  // in that width.
  EXPECT_EQ(RoundHalfEven16(c.Input), static_cast<int16_t>(c.Expected)) << c.Input;
  EXPECT_EQ(RoundHalfEven(c.Input), static_cast<double>(c.Expected)) << c.Input;
}

// Each .5 lands on the even side: 287.5 goes up to 288, 286.5 down to 286, -2.5 to -2 and -0.5 to
// 0.
INSTANTIATE_TEST_SUITE_P(Ties, RoundHalfEvenTest,
                         testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4},
                                         RoundCase{287.5, 288}, RoundCase{286.5, 286},
                                         RoundCase{256.5, 256}, RoundCase{0.5, 0},
                                         RoundCase{1.5, 2}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                                         RoundCase{-2.5, -2}, RoundCase{-3.5, -4},
                                         RoundCase{193.5, 194}, RoundCase{190.5, 190}));

INSTANTIATE_TEST_SUITE_P(NonTies, RoundHalfEvenTest,
                         testing::Values(RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                         RoundCase{-2.6, -3}, RoundCase{3.90625, 4},
                                         RoundCase{7.055, 7}, RoundCase{720, 720},
                                         RoundCase{0, 0}));

TEST(RoundHalfEvenWidthTest, SixteenBitResultSaturatesInsteadOfWrapping) {
  EXPECT_EQ(RoundHalfEven16(40000.0), INT16_MAX);
  EXPECT_EQ(RoundHalfEven16(-40000.0), INT16_MIN);
  // 720 x 576 x 3 is 1244160, which is beyond int16_t but exact in 32 bits.
  EXPECT_EQ(RoundHalfEven32(720.0 * 576.0 * 3.0), 1244160);
}
