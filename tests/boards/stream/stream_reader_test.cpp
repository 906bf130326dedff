// Local sources of every kind of file a path may name. None may hold up the reader's end,
// which Exit waits for, or its next attempt, beyond the timeout: FFmpeg's own reading of
// a FIFO or a terminal waits in the kernel, beyond its interrupt.
#include "boards/stream/stream_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "boards/stream/ffmpeg_log.h"
#include "tests/boards/stream/captured_stderr.h"
#include "tests/boards/stream/jpeg_pictures.h"
#include "tests/boards/stream/locked_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kTimeout{300};

class LocalSourceTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("stream_reader_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    reader_.reset();
    Release();
    fs::remove_all(folder_);
  }

  std::string Fifo(const char* name) {
    const std::string path = (folder_ / name).string();
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    fifos_.push_back(path);
    return path;
  }
  // A writer that opens the FIFO and keeps it open; it writes what the test writes.
  int Writer(const std::string& fifo) {
    const int descriptor = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(descriptor, 0);
    held_.push_back(descriptor);
    return descriptor;
  }
  void Hold(int descriptor) { held_.push_back(descriptor); }
  const fs::path& Folder() const { return folder_; }

  void Start(const std::string& path, milliseconds timeout = kTimeout) {
    reader_ = std::make_unique<StreamReader>(*StreamUrl::Parse(path), "grabber 1 channel 1",
                                             StreamReader::Settings{timeout, true}, trace_);
  }
  bool TraceSays(const std::string& part, Clock::duration within) {
    const auto end = Clock::now() + within;
    while (Clock::now() < end) {
      if (text_.Text().find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return text_.Text().find(part) != std::string::npos;
  }
  // Ends the reader as Exit does, answering how long that took. A reader that does not end
  // has what keeps it waiting taken away, so that the test fails rather than hangs.
  Clock::duration End() {
    const auto start = Clock::now();
    auto ended = std::async(std::launch::async, [this] { reader_.reset(); });
    if (ended.wait_for(4 * kTimeout) != std::future_status::ready) {
      ADD_FAILURE() << "the reader is stuck";
      Release();
    }
    ended.wait();
    return Clock::now() - start;
  }
  // Writers come and go, and every descriptor the test holds closes: no read still waits.
  void Release() {
    for (const std::string& fifo : fifos_) {
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) close(writer);
    }
    for (const int descriptor : held_) close(descriptor);
    held_.clear();
  }

 protected:
  fs::path folder_;
  LockedText text_;
  std::ostream trace_{&text_};
  std::unique_ptr<StreamReader> reader_;

 private:
  std::vector<std::string> fifos_;
  std::vector<int> held_;
};

struct StuckCase {
  const char* Name;
  // Makes the source, answering its path.
  std::function<std::string(LocalSourceTest&)> Make;
  // What the trace says of the first attempt.
  const char* Reason;
  friend void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.Name; }
};

class LocalSourceStuckTest : public LocalSourceTest,
                             public ::testing::WithParamInterface<StuckCase> {};

TEST_P(LocalSourceStuckTest, GivesUpWithinTheTimeoutAndEndsAtOnce) {
  const std::string path = GetParam().Make(*this);
  if (path.empty()) GTEST_SKIP() << "this machine cannot make the source";
  Start(path);
  EXPECT_TRUE(TraceSays("lost; opening again", 3 * kTimeout))
      << "the first attempt did not give up within the timeout\n"
      << text_.Text();
  EXPECT_NE(text_.Text().find(GetParam().Reason), std::string::npos) << text_.Text();
  EXPECT_LT(End(), kTimeout) << "ended while pausing between attempts";

  // Ended in the middle of an attempt, when it waits for data that does not come.
  Start(path);
  std::this_thread::sleep_for(kTimeout / 3);
  EXPECT_LT(End(), kTimeout) << "ended in the middle of an attempt\n" << text_.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, LocalSourceStuckTest,
    ::testing::Values(StuckCase{"FifoWithoutWriter",
                                [](LocalSourceTest& t) { return t.Fifo("camera.mjpeg"); },
                                "no answer within 300 ms"},
                      StuckCase{"FifoWithSilentWriter",
                                [](LocalSourceTest& t) {
                                  const std::string fifo = t.Fifo("camera.mjpeg");
                                  t.Writer(fifo);
                                  return fifo;
                                },
                                "no answer within 300 ms"},
                      StuckCase{"FifoWriterFallingSilentInAPicture",
                                [](LocalSourceTest& t) {
                                  const std::string fifo = t.Fifo("camera.mjpeg");
                                  const std::string picture = JpegPictures(1)[0];
                                  EXPECT_GT(
                                      write(t.Writer(fifo), picture.data(), picture.size() / 2), 0);
                                  return fifo;
                                },
                                "no answer within 300 ms"},
                      StuckCase{"SilentTerminal",
                                [](LocalSourceTest& t) -> std::string {
                                  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
                                  if (terminal < 0) return {};
                                  t.Hold(terminal);
                                  if (grantpt(terminal) != 0 || unlockpt(terminal) != 0) return {};
                                  const char* name = ptsname(terminal);
                                  return name ? name : "";
                                },
                                "no answer within 300 ms"},
                      StuckCase{"Folder",
                                [](LocalSourceTest& t) {
                                  fs::create_directory(t.Folder() / "clips");
                                  return (t.Folder() / "clips").string();
                                },
                                "cannot open: it is a folder"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Writes all of `data` into a FIFO opened without blocking, waiting while it is full.
void WriteAll(int fifo, const std::string& data) {
  for (size_t done = 0; done < data.size();) {
    const ssize_t count = write(fifo, data.data() + done, data.size() - done);
    if (count > 0)
      done += static_cast<size_t>(count);
    else
      std::this_thread::sleep_for(milliseconds(1));
  }
}

// A FIFO is a source like any other once its writer speaks: an MJPEG camera's pictures
// written into it are decoded, and its damaged pictures are said once, then counted.
TEST_F(LocalSourceTest, AFifosPicturesArriveAndItsDamagedOnesAreSaidOnce) {
  ffmpeg_log::InstallRedaction();
  const std::string fifo = Fifo("camera.mjpg");
  // As an HTTP camera sends them: each picture a part of a multipart stream.
  const auto part = [](const std::string& jpeg) {
    return "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(jpeg.size()) +
           "\r\n\r\n" + jpeg + "\r\n";
  };
  std::vector<std::string> pictures;
  for (const std::string& jpeg : JpegPictures(8)) pictures.push_back(part(jpeg));
  ASSERT_EQ(pictures.size(), 8u);
  const std::string damaged = part(Damaged(JpegPictures(1)[0]));

  CapturedStderr captured;
  const int writer = Writer(fifo);
  // The reader waits for its pictures as long as the test does.
  Start(fifo, 10 * kTimeout);
  const auto end = Clock::now() + 10 * kTimeout;
  for (size_t n = 0; reader_->Frames().Count() < 8 && Clock::now() < end; ++n) {
    WriteAll(writer, pictures[n % pictures.size()]);
    std::this_thread::sleep_for(milliseconds(2));
  }
  EXPECT_GE(reader_->Frames().Count(), 8u) << text_.Text();
  for (int n = 0; n < 20; ++n) WriteAll(writer, damaged);
  // The writer goes: the connection ends at the end of what it wrote.
  Release();
  EXPECT_TRUE(TraceSays("lost; opening again", 10 * kTimeout)) << text_.Text();
  EXPECT_LT(End(), kTimeout);
  const std::string errors = captured.Text();
  std::istringstream lines(errors);
  int said = 0;
  int counted = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("mjpeg @") == std::string::npos) continue;
    ++(line.starts_with("… 19 more: ") ? counted : said);
  }
  EXPECT_GE(counted, 1) << errors;
  EXPECT_LT(said, 10) << "the damage was said for every picture\n" << errors;
}

}  // namespace
