/*
 * Runs ReadNumber over a table of texts it must accept, with their values, and a table of texts it
 * must reject. It then checks exponents beyond the double range and reading under a decimal-comma
 * locale.
 */
#include "controls/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>

struct NumberCase {
  const char* Text;
  std::optional<double> Expected;
};

// Lets googletest name a failing case by its quoted text.
void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << '"' << c.Text << '"';
}

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsPlainDecimalNumbersOnly) {
  const NumberCase c = GetParam();
  EXPECT_EQ(ReadNumber(c.Text), c.Expected) << '"' << c.Text << '"';
}

// Accepted forms are surrounding blanks, a single sign, digits missing on one side of the point,
// an exponent in either letter case and leading zeros. -0.0 compares equal to 0, so the sign of
// zero is not checked here.
INSTANTIATE_TEST_SUITE_P(Numbers, ReadNumberTest,
                         testing::Values(NumberCase{"256", 256}, NumberCase{"300.5", 300.5},
                                         NumberCase{"  40  ", 40}, NumberCase{"\t-5", -5},
                                         NumberCase{"+7", 7}, NumberCase{".5", 0.5},
                                         NumberCase{"5.", 5}, NumberCase{"2.5e1", 25},
                                         NumberCase{"1E-1", 0.1}, NumberCase{"-0", -0.0},
                                         NumberCase{"007", 7}));

// Rejected forms are blanks only, hex, infinity and nan words, a comma or space inside the number,
// trailing letters, two signs, a lone point, and an exponent without digits or without a mantissa.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ReadNumberTest,
    testing::Values(NumberCase{"", std::nullopt}, NumberCase{"   ", std::nullopt},
                    NumberCase{"abc", std::nullopt}, NumberCase{"0x10", std::nullopt},
                    NumberCase{"inf", std::nullopt}, NumberCase{"nan", std::nullopt},
                    NumberCase{"Infinity", std::nullopt}, NumberCase{"1,5", std::nullopt},
                    NumberCase{"1 000", std::nullopt}, NumberCase{"12px", std::nullopt},
                    NumberCase{"+-1", std::nullopt}, NumberCase{".", std::nullopt},
                    NumberCase{"1e", std::nullopt}, NumberCase{"e5", std::nullopt},
                    NumberCase{"- 1", std::nullopt}, NumberCase{"1.2.3", std::nullopt}));

TEST(ReadNumberRangeTest, NumbersBeyondDoubleCompareBeyondEveryBound) {
  // Magnitudes out of range come back as signed infinity or as zero, rather than as no number.
  EXPECT_EQ(ReadNumber("1e400"), INFINITY);
  EXPECT_EQ(ReadNumber("-1e400"), -INFINITY);
  EXPECT_EQ(ReadNumber("1e-400"), 0.0);
  EXPECT_EQ(ReadNumber("0.000001e-400"), 0.0);
  EXPECT_EQ(ReadNumber("100000000000000000000e400"), INFINITY);
}

TEST(ReadNumberLocaleTest, DecimalCommaLocaleDoesNotChangeTheMeaning) {
  // The previous locale is copied before the switch so it can be restored at the end. A failed
  // setlocale leaves the locale unchanged when the test skips.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  EXPECT_EQ(ReadNumber("300.5"), 300.5);
  EXPECT_EQ(ReadNumber("300,5"), std::nullopt);
  std::setlocale(LC_ALL, previous.c_str());
}
