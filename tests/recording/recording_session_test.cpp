#include "recording/recording_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "recording/recording_file_name.h"
#include "tests/recording/recorded_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = RecordingSession::Clock;

class RecordingSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Starts the session and gives its files `frames[i]` frames each, in target order.
  void Record(RecordingSession& session, const std::vector<RecordingTarget>& targets,
              std::chrono::system_clock::time_point now, const std::vector<int>& frames) {
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(session.Start({folder_.string(), RecordingCodec::H264}, targets, start, now),
              std::vector<std::string>{});
    ASSERT_EQ(session.Recorders().size(), frames.size());
    const std::vector<uint8_t> bits(kPicture.FrameBytes(), 128);
    for (size_t index = 0; index < frames.size(); ++index) {
      paths_.push_back(session.Recorders()[index]->Path());
      for (int frame = 0; frame < frames[index]; ++frame)
        session.Recorders()[index]->Offer(bits.data(),
                                          start + std::chrono::milliseconds(40 * frame));
    }
    EXPECT_EQ(session.Stop(), std::vector<std::string>{});
  }

  static constexpr RecordedPicture kPicture{64, 48, true};
  const fs::path folder_ =
      fs::path(::testing::TempDir()) / ("record-session-" + std::to_string(getpid()));
  // Every file's path, in the order the windows were recorded.
  std::vector<std::string> paths_;
};

// Two windows of one input, and the recording started again within the same second: a
// name already taken gets the next number before its extension, so every window is
// recorded to a file of its own and no file is refused or replaced.
TEST_F(RecordingSessionTest, EveryWindowGetsAFileOfItsOwnWhenNamesCollide) {
  const auto now = std::chrono::system_clock::now();
  const std::vector<RecordingTarget> sameInput{{1, 2, kPicture, "Grabber 1, channel 2"},
                                               {1, 2, kPicture, "Grabber 1, channel 2 (2)"}};
  RecordingSession session;
  Record(session, sameInput, now, {2, 3});
  Record(session, sameInput, now, {4, 5});

  const std::string first = (folder_ / RecordingFileName(1, 2, now)).string();
  const std::string stem = first.substr(0, first.size() - 4);
  const std::vector<std::string> expected{first, stem + "-2.mkv", stem + "-3.mkv", stem + "-4.mkv"};
  EXPECT_EQ(paths_, expected);
  std::set<std::string> inFolder;
  for (const auto& entry : fs::directory_iterator(folder_)) inFolder.insert(entry.path().string());
  EXPECT_EQ(inFolder, std::set<std::string>(expected.begin(), expected.end()));
  const size_t frames[] = {2, 3, 4, 5};
  for (size_t index = 0; index < expected.size(); ++index) {
    RecordedFile file;
    ASSERT_TRUE(file.Read(expected[index], true)) << file.Why;
    EXPECT_EQ(file.Frames.size(), frames[index]) << expected[index];
  }
}

}  // namespace
