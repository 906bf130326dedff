#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "recording/frame_recorder.h"
#include "recording/recording_session.h"
#include "tests/recording/recorded_file.h"
#include "tests/snapshots/private_tmpfs.h"

namespace {

using namespace std::chrono_literals;
using Clock = FrameRecorder::Clock;
namespace fs = std::filesystem;

constexpr RecordedPicture kColourField{720, 288, false};

// A picture that moves, with some fine detail, like a camera's: every frame costs the
// encoder some bytes and some time, as a live picture does.
class MovingPicture {
 public:
  explicit MovingPicture(const RecordedPicture& picture)
      : picture_(picture), bytes_(picture.FrameBytes()) {}
  const uint8_t* Next() {
    ++frame_;
    const int rowBytes = picture_.RowBytes();
    for (int y = 0; y < picture_.Height; ++y)
      for (int x = 0; x < picture_.Width * picture_.BytesPerPixel(); ++x) {
        const int moving = (x / 3 + y + 4 * frame_) % 256;
        const int detail = ((x * 7) ^ (y * 13)) & 15;
        bytes_[static_cast<size_t>(y) * rowBytes + x] = static_cast<uint8_t>(moving ^ detail);
      }
    return bytes_.data();
  }

 private:
  RecordedPicture picture_;
  std::vector<uint8_t> bytes_;
  int frame_ = 0;
};

class RecordingFailureTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("record-failure-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    tmpfs_.reset();
    fs::remove_all(folder_);
  }
  // A small file system of its own on the folder; false (and the test skipped) without.
  bool MountTmpfs(size_t bytes, PrivateTmpfs::Access access) {
    tmpfs_ = std::make_unique<PrivateTmpfs>(folder_.string(), bytes, access);
    return tmpfs_->Mounted();
  }
  std::string FilePath() const { return (folder_ / "Grabber1-Channel1.mkv").string(); }
  VideoFile::Description Describe(const char* encoder = "libx264",
                                  RecordedPicture picture = kColourField) const {
    return {FilePath(), picture, encoder, "Grabber 1, channel 1", std::chrono::system_clock::now()};
  }

  const fs::path& Folder() const { return folder_; }
  PrivateTmpfs& Tmpfs() { return *tmpfs_; }
  std::string Why() const { return tmpfs_ ? tmpfs_->Why() : ""; }

 private:
  fs::path folder_;
  std::unique_ptr<PrivateTmpfs> tmpfs_;
};

struct StartFailureCase {
  const char* Name;
  // Prepares the folder; false skips the case.
  std::function<bool(RecordingFailureTest&)> Prepare;
  const char* Encoder;
  const char* Reason;
  RecordedPicture Picture = kColourField;
  friend void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << c.Name; }
};

class StartFailureTest : public RecordingFailureTest,
                         public ::testing::WithParamInterface<StartFailureCase> {};

// What keeps a file from being started is said at once, naming the file and the reason,
// and leaves nothing behind.
TEST_P(StartFailureTest, IsSaidBeforeRecordingStarts) {
  const StartFailureCase& c = GetParam();
  if (!c.Prepare(*this)) GTEST_SKIP() << Why();
  FrameRecorder recorder(Describe(c.Encoder, c.Picture), Clock::now());
  const std::string message = recorder.Start();
  EXPECT_NE(message.find(FilePath()), std::string::npos) << message;
  EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(FilePath()));
  MovingPicture picture(kColourField);
  recorder.Offer(picture.Next(), Clock::now());
  EXPECT_EQ(recorder.Stop(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StartFailureTest,
    ::testing::Values(StartFailureCase{"ReadOnlyFolder",
                                       [](RecordingFailureTest& t) {
                                         return t.MountTmpfs(1 << 20,
                                                             PrivateTmpfs::Access::ReadOnly);
                                       },
                                       "libx264", "Read-only file system"},
                      StartFailureCase{"UnknownEncoder", [](RecordingFailureTest&) { return true; },
                                       "no-such-encoder",
                                       "the installed libavcodec has no no-such-encoder encoder"},
                      // The file exists by the time the encoder refuses the picture.
                      StartFailureCase{"PictureTheEncoderRefuses",
                                       [](RecordingFailureTest&) { return true; }, "libx264",
                                       "the libx264 encoder", RecordedPicture{16400, 2, true}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct WriteFailureCase {
  const char* Name;
  // Prepares the folder before the recording; false skips the case.
  std::function<bool(RecordingFailureTest&)> Prepare;
  // Strikes after the first frames are in the file.
  std::function<void(RecordingFailureTest&)> Strike;
  const char* Reason;
  bool FileStays;
  friend void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.Name; }
};

class WriteFailureTest : public RecordingFailureTest,
                         public ::testing::WithParamInterface<WriteFailureCase> {};

// A write that fails ends that file with a message naming it and the reason; frames
// offered after it cost nothing, and what was written before it still plays.
TEST_P(WriteFailureTest, EndsTheFileAndKeepsWhatWasWritten) {
  const WriteFailureCase& c = GetParam();
  if (!c.Prepare(*this)) GTEST_SKIP() << Why();
  const Clock::time_point start = Clock::now();
  FrameRecorder recorder(Describe(), start);
  ASSERT_EQ(recorder.Start(), "");
  MovingPicture picture(kColourField);
  int offered = 0;
  auto offer = [&] {
    recorder.Offer(picture.Next(), start + std::chrono::milliseconds(40 * offered++));
    // The worker keeps up, so no frame is dropped and the failure comes from the disk.
    for (int wait = 0;
         wait < 200 &&
         recorder.Read().Frames + recorder.Read().Dropped < static_cast<uint64_t>(offered) &&
         !recorder.Failed();
         ++wait)
      std::this_thread::sleep_for(1ms);
  };
  while (recorder.Read().Bytes < 100'000 && offered < 200) offer();
  c.Strike(*this);
  while (!recorder.Failed() && offered < 2000) offer();

  ASSERT_TRUE(recorder.Failed());
  EXPECT_NE(recorder.Failure().find(FilePath()), std::string::npos) << recorder.Failure();
  EXPECT_NE(recorder.Failure().find(c.Reason), std::string::npos) << recorder.Failure();
  const uint64_t written = recorder.Read().Frames;
  offer();
  EXPECT_EQ(recorder.Read().Frames, written);
  EXPECT_EQ(recorder.Stop(), recorder.Failure());

  EXPECT_EQ(fs::exists(FilePath()), c.FileStays);
  if (!c.FileStays) return;
  RecordedFile file;
  ASSERT_TRUE(file.Read(FilePath(), false)) << file.Why;
  EXPECT_GT(file.Frames.size(), 0u);
  EXPECT_LE(file.Frames.size(), written);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, WriteFailureTest,
    ::testing::Values(WriteFailureCase{
                          "FullDisk",
                          [](RecordingFailureTest& t) {
                            return t.MountTmpfs(4 << 20, PrivateTmpfs::Access::ReadWrite) &&
                                   t.Tmpfs().FillLeaving(".filler", 300 << 10);
                          },
                          [](RecordingFailureTest&) {}, "No space left on device", true},
                      WriteFailureCase{"FolderRemoved", [](RecordingFailureTest&) { return true; },
                                       [](RecordingFailureTest& t) { fs::remove_all(t.Folder()); },
                                       "the file or its folder was removed", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A folder that cannot be created, or an encoder that is missing, starts no file at all.
TEST_F(RecordingFailureTest, SessionSaysWhatKeepsEveryFileFromStarting) {
  RecordingSession session;
  const std::vector<RecordingTarget> targets{{1, 1, kColourField, "Grabber 1, channel 1"},
                                             {2, 3, kColourField, "Grabber 2, channel 3"}};
  std::ofstream(Folder() / "plain") << "not a folder";
  const RecordingOptions options{(Folder() / "plain" / "videos").string(), RecordingCodec::H264};
  const std::vector<std::string> messages =
      session.Start(options, targets, Clock::now(), std::chrono::system_clock::now());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Cannot create the recording folder \"" + options.Folder + "\""),
            std::string::npos)
      << messages[0];
  EXPECT_FALSE(session.Recording());
  EXPECT_TRUE(session.Recorders().empty());
}

// Each file's failure is reported once, and the recording is over when every file failed.
TEST_F(RecordingFailureTest, SessionReportsEachFailedFileOnce) {
  RecordingSession session;
  const std::vector<RecordingTarget> targets{{1, 1, kColourField, "Grabber 1, channel 1"},
                                             {2, 3, kColourField, "Grabber 2, channel 3"}};
  const Clock::time_point start = Clock::now();
  const RecordingOptions options{(Folder() / "videos").string(), RecordingCodec::H264};
  ASSERT_TRUE(session.Start(options, targets, start, std::chrono::system_clock::now()).empty());
  ASSERT_TRUE(session.Recording());
  fs::remove_all(Folder() / "videos");
  MovingPicture picture(kColourField);
  std::vector<std::string> messages;
  for (int frame = 0; frame < 500 && !session.AllFailed(); ++frame) {
    const uint8_t* bits = picture.Next();
    for (const auto& recorder : session.Recorders()) {
      recorder->Offer(bits, start + std::chrono::milliseconds(40 * frame));
      // The worker keeps up, so the frames reach the file rather than being dropped.
      for (int wait = 0;
           wait < 200 && !recorder->Failed() &&
           recorder->Read().Frames + recorder->Read().Dropped < static_cast<uint64_t>(frame + 1);
           ++wait)
        std::this_thread::sleep_for(1ms);
    }
    for (std::string& message : session.TakeFailures()) messages.push_back(std::move(message));
  }
  ASSERT_TRUE(session.AllFailed());
  for (std::string& message : session.TakeFailures()) messages.push_back(std::move(message));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("Grabber1-Channel1-"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("Grabber2-Channel3-"), std::string::npos) << messages[1];
  EXPECT_TRUE(session.TakeFailures().empty());
  EXPECT_TRUE(session.Stop().empty()) << "already said";
  EXPECT_FALSE(session.Recording());
}

// A recording program killed outright leaves a file that decodes, with every frame but
// those of at most the last second.
TEST_F(RecordingFailureTest, AKilledRecordingKeepsAllButTheLastSecond) {
  struct Progress {
    std::atomic<int> Offered;
    std::atomic<int> Dropped;
    std::atomic<int64_t> LastMilliseconds;
  };
  void* shared =
      mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const Clock::time_point start = Clock::now();
    FrameRecorder recorder(Describe(), start);
    if (!recorder.Start().empty()) _exit(1);
    MovingPicture picture(kColourField);
    for (;;) {
      const uint8_t* frame = picture.Next();
      const Clock::time_point grabbed = Clock::now();
      recorder.Offer(frame, grabbed);
      progress->LastMilliseconds =
          std::chrono::duration_cast<std::chrono::milliseconds>(grabbed - start).count();
      progress->Dropped = static_cast<int>(recorder.Read().Dropped);
      ++progress->Offered;
      std::this_thread::sleep_until(grabbed + 40ms);
    }
  }
  const auto deadline = Clock::now() + 10s;
  while (progress->Offered < 60 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const int offered = progress->Offered;
  const int dropped = progress->Dropped;
  const int64_t last = progress->LastMilliseconds;
  munmap(shared, sizeof(Progress));

  RecordedFile file;
  ASSERT_TRUE(file.Read(FilePath(), false)) << file.Why;
  ASSERT_FALSE(file.Frames.empty());
  EXPECT_GE(file.Frames.back().Milliseconds, last - 1000);
  // Frames the queue dropped were never to be in the file; of the others, at most the last
  // second's are missing.
  EXPECT_GE(static_cast<int>(file.Frames.size()), offered - dropped - 1 - 25);
  for (size_t i = 1; i < file.Frames.size(); ++i)
    EXPECT_GT(file.Frames[i].Milliseconds, file.Frames[i - 1].Milliseconds);
}

}  // namespace
