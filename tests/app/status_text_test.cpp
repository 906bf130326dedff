/*
 * Checks StatusText, which turns one ActiveWindowFigures into the status bar line, against a table
 * of live and snapshot cases. It also checks that the number format does not follow a
 * decimal-comma locale, and that MotionStatusText counts windows or says nothing. By position, the
 * figures hold a caption, a live flag, a rate, the last pass, width, height, a grey flag and an
 * optional eighth stopped flag.
 */
#include "app/status_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// PrintTo prints only the case name, so a failing case is reported by Name rather than as raw
// bytes.
struct StatusCase {
  const char* Name;
  ActiveWindowFigures Figures;
  const char* Text;
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.Name; }
};

class StatusTextTable : public testing::TestWithParam<StatusCase> {};

// Worked cases: a rate of 24.94 prints as "24.9"; 199 600 µs rounds to "200 ms" rather than
// truncating; an empty duration leaves out the last-pass part; a true eighth value replaces all
// figures with "live display stopped" even with 444 ms given; snapshots give width x height and
// "grey" or "colour".
INSTANTIATE_TEST_SUITE_P(
    Windows, StatusTextTable,
    testing::Values(
        StatusCase{"LiveRunning",
                   {"Grabber 1, channel 1", true, 24.94, milliseconds(40), 0, 0, false},
                   "Grabber 1, channel 1 | 24.9 frames/s | last pass 40 ms"},
        StatusCase{"LivePassRoundedToMilliseconds",
                   {"Grabber 4, channel 9", true, 5.0, microseconds(199'600), 0, 0, false},
                   "Grabber 4, channel 9 | 5.0 frames/s | last pass 200 ms"},
        StatusCase{"LiveBeforeTheSecondFrame",
                   {"Grabber 2, channel 2", true, 0.0, {}, 0, 0, false},
                   "Grabber 2, channel 2 | 0.0 frames/s"},
        StatusCase{"LiveStopped",
                   {"Grabber 1, channel 1", true, 0.0, milliseconds(444), 0, 0, false, true},
                   "Grabber 1, channel 1 | live display stopped"},
        StatusCase{"GreySnapshot", {"#1", false, 0.0, {}, 720, 576, true}, "#1 | 720 x 576 | grey"},
        StatusCase{"ColourSnapshot",
                   {"#12", false, 0.0, {}, 384, 288, false},
                   "#12 | 384 x 288 | colour"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.Name; });

TEST_P(StatusTextTable, TellsTheActiveWindowsFigures) {
  EXPECT_EQ(StatusText(GetParam().Figures), GetParam().Text);
}

TEST(StatusTextLocaleTest, ADecimalCommaLocaleStillGetsThePointTheTextBoxesRead) {
  // Copies the locale name into a string, because the pointer setlocale returns can be overwritten
  // by the next setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  const std::string text =
      StatusText({"Grabber 1, channel 1", true, 4.84, milliseconds(1200), 0, 0, false});
  // Restores the previous locale before the check, so later tests never run in the German locale.
  std::setlocale(LC_ALL, previous.c_str());
  // 4.84 must print as "4.8" with a point, not "4,8".
  EXPECT_EQ(text, "Grabber 1, channel 1 | 4.8 frames/s | last pass 1200 ms");
}

TEST(MotionStatusTextTest, CountsTheWindowsOrSaysNothing) {
  // No window with motion gives an empty text, not "motion in 0".
  EXPECT_EQ(MotionStatusText(0), "");
  EXPECT_EQ(MotionStatusText(1), "motion in 1");
  EXPECT_EQ(MotionStatusText(8), "motion in 8");
}

}  // namespace
