#include "recording/space_keeper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recording/recording_session.h"
#include "tests/recording/local_time_zone.h"
#include "tests/snapshots/private_tmpfs.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Only names the program writes, by their time, never one being written.
TEST(RecordingsOldestFirstTest, TakesOnlyTheProgramsOwnNamesOldestFirst) {
  const std::vector<std::string> names{
      "Grabber1-Channel1-2026-06-01T10-00-00.mkv",
      "Grabber2-Channel3-2026-06-01T09-00-00-2.mkv",
      "Grabber2-Channel3-2026-06-01T09-00-00.mkv",
      "Grabber4-Channel9-2025-12-31T23-59-59.mkv",
      "Grabber1-Channel1-2026-06-01T06-00-00.mkv",  // being written
      "notes.txt",
      "Grabber1-Channel1-2026-06-01T08-00-00.mkv.part",
      "grabber1-channel1-2026-06-01T07-00-00.mkv",
      "Grabber01-Channel1-2026-06-01T07-00-00.mkv",
      "Grabber1-Channel1-2026-13-01T07-00-00.mkv",
      "Grabber1-Channel1-2026-06-01T07-00-00-1.mkv",
      "Grabber1-Channel1-2026-06-01T07-00-00-02.mkv",
      "Grabber1-Channel1-2026-06-01 07-00-00.mkv",
      "Grabber1-Channel1-2026-06-01T07-00-00.MKV",
      "Grabber-Channel1-2026-06-01T07-00-00.mkv",
      "Grabber1-Channel1-2026-06-01T07-00.mkv",
  };
  EXPECT_EQ(RecordingsOldestFirst(names, {"Grabber1-Channel1-2026-06-01T06-00-00.mkv"}),
            (std::vector<std::string>{"Grabber4-Channel9-2025-12-31T23-59-59.mkv",
                                      "Grabber2-Channel3-2026-06-01T09-00-00.mkv",
                                      "Grabber2-Channel3-2026-06-01T09-00-00-2.mkv",
                                      "Grabber1-Channel1-2026-06-01T10-00-00.mkv"}));
}

TEST(GigabytesTextTest, ShowsTheAmountPlainly) {
  EXPECT_EQ(GigabytesText(5), "5");
  EXPECT_EQ(GigabytesText(2.5), "2.5");
  EXPECT_EQ(GigabytesText(0.25), "0.25");
  EXPECT_EQ(GigabytesText(1000), "1000");
  EXPECT_EQ(GigabytesText(0.004), "0.004");
  EXPECT_EQ(KeepFreeMessage("Grabber1-Channel2-2026-06-01T10-00-00.mkv", 2.5),
            "deleted Grabber1-Channel2-2026-06-01T10-00-00.mkv to keep 2.5 GB free");
}

// A folder of files with sizes on a disk of a given size.
class FakeDisk {
 public:
  explicit FakeDisk(uint64_t capacity) : capacity_(capacity) {}
  SpaceKeeper::Disk Disk() {
    return {.FreeBytes = [this](const std::string&) -> std::optional<uint64_t> {
              uint64_t used = 0;
              for (const auto& [name, size] : Files) used += size;
              return capacity_ - used;
            },
            .Names =
                [this](const std::string&) {
                  std::vector<std::string> names;
                  for (const auto& [name, size] : Files) names.push_back(name);
                  return names;
                },
            .Remove =
                [this](const std::string& path) {
                  return Files.erase(fs::path(path).filename().string()) == 1;
                }};
  }
  std::map<std::string, uint64_t> Files;

 private:
  uint64_t capacity_;
};

constexpr uint64_t kGB = 1'000'000'000;

// Before a new file: the oldest go until enough is free, and no more.
TEST(SpaceKeeperTest, DeletesTheOldestUntilEnoughIsFree) {
  FakeDisk disk(10 * kGB);
  disk.Files = {{"Grabber1-Channel1-2026-06-01T10-00-00.mkv", 2 * kGB},
                {"Grabber1-Channel1-2026-06-01T11-00-00.mkv", 2 * kGB},
                {"Grabber1-Channel1-2026-06-01T12-00-00.mkv", 2 * kGB},
                {"holiday.mkv", 3'500'000'000}};
  SpaceKeeper keeper("/rec", 3, disk.Disk());
  keeper.CreateFile([&] {
    disk.Files["Grabber1-Channel1-2026-06-01T13-00-00.mkv"] = 0;
    return std::string("/rec/Grabber1-Channel1-2026-06-01T13-00-00.mkv");
  });
  EXPECT_EQ(keeper.TakeDeletions(),
            (std::vector<std::string>{
                "deleted Grabber1-Channel1-2026-06-01T10-00-00.mkv to keep 3 GB free",
                "deleted Grabber1-Channel1-2026-06-01T11-00-00.mkv to keep 3 GB free"}));
  EXPECT_TRUE(keeper.TakeDeletions().empty());
  EXPECT_EQ(disk.Files.size(), 3u);

  // The file being written grows; the checks while it does take the rest of the program's
  // own, then nothing, while the file being written and the other file stay.
  const auto now = SpaceKeeper::Clock::now();
  disk.Files["Grabber1-Channel1-2026-06-01T13-00-00.mkv"] = 2 * kGB;
  keeper.CheckIfDue(now);
  EXPECT_EQ(keeper.TakeDeletions().size(), 1u);
  disk.Files["Grabber1-Channel1-2026-06-01T13-00-00.mkv"] = 6 * kGB;
  keeper.CheckIfDue(now + 29s);
  EXPECT_TRUE(keeper.TakeDeletions().empty()) << "checked within 30 s";
  keeper.CheckIfDue(now + 30s);
  EXPECT_TRUE(keeper.TakeDeletions().empty()) << "nothing of its own left";
  EXPECT_EQ(disk.Files.size(), 2u);
  EXPECT_TRUE(disk.Files.contains("holiday.mkv"));

  // Once completed, the file is the program's oldest like any other.
  keeper.Done("/rec/Grabber1-Channel1-2026-06-01T13-00-00.mkv");
  keeper.CheckIfDue(now + 60s);
  EXPECT_EQ(keeper.TakeDeletions(),
            std::vector<std::string>{
                "deleted Grabber1-Channel1-2026-06-01T13-00-00.mkv to keep 3 GB free"});
}

// On a real small file system: a recording whose folder holds older recordings of the
// program and a file of another name. The oldest go first as the recording grows, the
// other file and the file being written stay, and with nothing left to delete the
// recording ends as a full disk ends it.
TEST(SpaceKeeperTest, OnASmallFileSystemTheRecordingEndsWhenNothingIsLeft) {
  const fs::path folder = fs::path(testing::TempDir()) / ("keep-free-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    PrivateTmpfs tmpfs(folder.string(), 48 << 20, PrivateTmpfs::Access::ReadWrite);
    if (!tmpfs.Mounted()) GTEST_SKIP() << tmpfs.Why();
    const LocalTimeZone zone("UTC0");
    const auto write = [&folder](const std::string& name, size_t bytes) {
      std::ofstream(folder / name) << std::string(bytes, 'x');
    };
    const std::vector<std::string> old{"Grabber1-Channel1-2026-05-31T10-00-00.mkv",
                                       "Grabber1-Channel1-2026-05-31T11-00-00.mkv",
                                       "Grabber2-Channel1-2026-05-31T11-00-00-2.mkv"};
    write(old[2], 10 << 20);
    write(old[0], 10 << 20);
    write(old[1], 10 << 20);
    write("Grabber1-Channel1-notes.txt", 5 << 20);

    // 20 MB kept free of 48: the file's start deletes the oldest. One file for the whole
    // recording, which alone fills the disk in the end.
    RecordingSession session;
    const RecordedPicture picture{720, 288, false};
    const RecordingOptions options{folder.string(), RecordingCodec::FFV1, 0, 0.02};
    const auto start = RecordingSession::Clock::now();
    ASSERT_TRUE(session
                    .Start(options, {{1, 1, picture, "Grabber 1, channel 1"}}, start,
                           Utc("2026-06-01 12:59:50"))
                    .empty());
    std::vector<std::string> deletions = session.TakeDeletions();
    EXPECT_EQ(deletions, std::vector<std::string>{"deleted " + old[0] + " to keep 0.02 GB free"});

    // Frames a second apart with the detail of a camera's picture, each costing FFV1 some
    // hundred kilobytes; the checks every 30 s free space.
    std::vector<uint8_t> bits(picture.FrameBytes());
    FrameRecorder& recorder = *session.Recorders().at(0);
    for (int frame = 0; frame < 2000 && !session.AllFailed(); ++frame) {
      for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>((i * 2654435761u + frame * 40503u) >> 13);
      recorder.Offer(bits.data(), start + std::chrono::seconds(frame));
      for (int wait = 0; wait < 2000 && !recorder.Failed() &&
                         recorder.Read().Frames + recorder.Read().Dropped <= uint64_t(frame);
           ++wait)
        std::this_thread::sleep_for(1ms);
      for (std::string& deletion : session.TakeDeletions()) deletions.push_back(deletion);
    }
    ASSERT_TRUE(session.AllFailed());
    const std::vector<std::string> failures = session.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("No space left on device"), std::string::npos) << failures[0];
    const std::string writing = fs::path(recorder.Path()).filename().string();
    session.Stop();

    ASSERT_GE(deletions.size(), 3u);
    EXPECT_EQ(deletions[1], "deleted " + old[1] + " to keep 0.02 GB free");
    EXPECT_EQ(deletions[2], "deleted " + old[2] + " to keep 0.02 GB free");
    for (const std::string& deletion : deletions)
      EXPECT_EQ(deletion.find(writing), std::string::npos) << deletion;
    for (const std::string& name : old) EXPECT_FALSE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / "Grabber1-Channel1-notes.txt"));
    EXPECT_TRUE(fs::exists(folder / writing));
  }
  fs::remove_all(folder);
}

}  // namespace
