/*
 * Checks, against fixed cases, the status line built by RecordingStatusText and the names built by
 * RecordingFileName and RecordingTitle.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "recording/recording_file_name.h"
#include "recording/recording_session.h"

namespace {

using namespace std::chrono_literals;

struct StatusCase {
  std::chrono::steady_clock::duration Elapsed;
  int64_t Bytes;
  uint64_t Dropped;
  const char* Text;
};

TEST(RecordingStatusTest, SaysTimeSizeAndDroppedFrames) {
  // Worked cases: 83.9 s shows as 00:01:23, so the fraction of a second is dropped; 12,345,678,901
  // bytes shows as 12345.7 MB, so megabytes are millions of bytes rounded to one decimal.
  const StatusCase cases[] = {
      {0s, 0, 0, "REC 00:00:00 \u00b7 0.0 MB \u00b7 0 dropped"},
      {83s + 900ms, 41'749'999, 0, "REC 00:01:23 \u00b7 41.7 MB \u00b7 0 dropped"},
      {10h + 2min + 3s, 12'345'678'901, 17, "REC 10:02:03 \u00b7 12345.7 MB \u00b7 17 dropped"},
  };
  for (const StatusCase& c : cases)
    EXPECT_EQ(RecordingStatusText({c.Elapsed, c.Bytes, c.Dropped}), c.Text);
}

TEST(RecordingFileNameTest, NamesBoardInputAndLocalStartTime) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 3;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 7;
  // A value of -1 lets mktime decide whether daylight saving applies, so the fields are read as
  // local time.
  local.tm_isdst = -1;
  // The added 600 ms checks that the name drops fractions of a second.
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + 600ms;
  EXPECT_EQ(RecordingFileName(2, 3, when), "Grabber2-Channel3-2026-12-03T09-05-07.mkv");
  EXPECT_EQ(RecordingTitle(2, 3), "Grabber 2, channel 3");
}

}  // namespace
