// The library against real servers on 127.0.0.1 that the tests start themselves: GStreamer's
// RTSP server with H.264 colour bars, an HTTP server with MJPEG colour bars and the
// faults of a camera, and colour bars that ffmpeg publishes to nginx's RTMP module or
// serves as an SRT listener. Every address carries a password, which no output may show.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/stream/ffmpeg_log.h"
#include "boards/stream/stream_boards.h"
#include "boards/stream/stream_sources_file.h"
#include "tests/boards/stream/local_server.h"
#include "tests/boards/stream/locked_text.h"
#include "tests/recording/server_process.h"

namespace {

using morvane::kFieldReady;
using morvane::kGrey8;
using morvane::kRgb24;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "hunter2";
constexpr milliseconds kTimeout{2'000};
constexpr int kWidth = 360;
constexpr int kHeight = 288;

std::string Script(const char* name) {
  return std::string(STREAM_TEST_SCRIPTS) + "/" + name;
}

// The 75 % bars left to right (white, yellow, cyan, green, magenta, red, blue) as blue,
// green, red, and as grey.
constexpr std::array<std::array<int, 3>, 7> kBarColours{{{191, 191, 191},
                                                         {0, 191, 191},
                                                         {191, 191, 0},
                                                         {0, 191, 0},
                                                         {191, 0, 191},
                                                         {0, 0, 191},
                                                         {191, 0, 0}}};
constexpr std::array<int, 7> kBarGreys{191, 169, 134, 112, 79, 57, 22};
// H.264 at its fastest setting bleeds colour a little into the neighbouring bar.
constexpr int kTolerance = 32;

struct Picture {
  int BytesPerPixel = 1;
  std::vector<uint8_t> Bytes;
  int RowBytes() const { return (kWidth * BytesPerPixel + 3) / 4 * 4; }
  const uint8_t* At(int x, int y) const {
    return Bytes.data() + static_cast<size_t>(kHeight - 1 - y) * RowBytes() + x * BytesPerPixel;
  }
};

class StreamServerTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Everything the library and FFmpeg write to stderr is kept, to look for the password.
    std::fflush(stderr);
    savedStderr_ = dup(2);
    captured_ = std::tmpfile();
    dup2(fileno(captured_), 2);
    ffmpeg_log::InstallRedaction();
  }

  void TearDown() override {
    boards_.reset();
    std::fflush(stderr);
    dup2(savedStderr_, 2);
    close(savedStderr_);
    std::string output(static_cast<size_t>(std::ftell(captured_)), '\0');
    std::rewind(captured_);
    output.resize(std::fread(output.data(), 1, output.size(), captured_));
    std::fclose(captured_);
    output += traceText_.Text();
    EXPECT_EQ(output.find(kPassword), std::string::npos) << output;
    std::fputs(output.c_str(), stderr);
  }

  // The boards of a sources file's text, reading with tracing on.
  StreamBoards& Boards(const std::string& text, milliseconds timeout = kTimeout) {
    const auto sources = StreamSourcesFile::Parse(text, "streams.conf", trace_);
    boards_ = std::make_unique<StreamBoards>(sources, StreamReader::Settings{timeout, true}, trace_,
                                             trace_);
    return *boards_;
  }

  // Calls the driver as the live loop does, keeping the longest call.
  template <typename Call>
  auto Timed(Call call) {
    const auto start = Clock::now();
    auto result = call();
    longest_ = std::max(longest_, Clock::now() - start);
    return result;
  }

  int16_t Signal(int16_t grabber, int16_t channel) {
    Timed([&] { return boards_->Set_Channel(grabber, channel); });
    return Timed([&] { return boards_->Get_Signal_Status(grabber); });
  }

  // Polls the signal every 50 ms until it is `wanted` or `limit` has passed.
  bool WaitForSignal(int16_t grabber, int16_t channel, bool wanted, Clock::duration limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if ((Signal(grabber, channel) == 3) == wanted) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }

  Picture Grab(int16_t grabber, int16_t channel, int16_t format) {
    Picture picture{format == kRgb24 ? 3 : 1, {}};
    StreamBoards& b = *boards_;
    Timed([&] {
      return b.Set_Image(grabber,
                         {0, 0, kWidth, kHeight, kWidth, kHeight, format, 0, 0, 0, 0, 0, 0, format},
                         morvane::kPAL_BDGHI, 0);
    });
    const size_t size = static_cast<size_t>(picture.RowBytes()) * kHeight;
    uint8_t* buffer =
        Timed([&] { return b.GetPictureBufferAddress(grabber, static_cast<int32_t>(size)); });
    Timed([&] { return b.Set_Channel(grabber, channel); });
    Timed([&] { return b.Start_Grabber(grabber); });
    int16_t status = 0;
    for (int poll = 0; poll < 100 && status != kFieldReady; ++poll) {
      std::this_thread::sleep_for(milliseconds(5));
      status = Timed([&] { return b.Data_Present(grabber); });
    }
    EXPECT_EQ(status, kFieldReady);
    Timed([&] { return b.Stop_Grabber(grabber); });
    EXPECT_EQ(b.Get_Error(), 0);
    picture.Bytes.assign(buffer, buffer + size);
    return picture;
  }

  // Whether the picture shows the colour bars across its upper part.
  static bool ShowsBars(const Picture& picture, std::string* why) {
    for (int bar = 0; bar < 7; ++bar) {
      const int x = (2 * bar + 1) * kWidth / 14;
      const uint8_t* pixel = picture.At(x, kHeight / 4);
      for (int c = 0; c < picture.BytesPerPixel; ++c) {
        const int expected = picture.BytesPerPixel == 1
                                 ? kBarGreys[static_cast<size_t>(bar)]
                                 : kBarColours[static_cast<size_t>(bar)][static_cast<size_t>(c)];
        if (std::abs(pixel[c] - expected) > kTolerance) {
          *why = "bar " + std::to_string(bar) + " component " + std::to_string(c) + " is " +
                 std::to_string(pixel[c]) + ", expected " + std::to_string(expected);
          return false;
        }
      }
    }
    return true;
  }

  std::string Trace() { return traceText_.Text(); }
  // No signal now, and the grab shows snow rather than an old picture.
  void ExpectSnow(int16_t grabber, int16_t channel) {
    EXPECT_EQ(Signal(grabber, channel), 0);
    std::string why;
    EXPECT_FALSE(ShowsBars(Grab(grabber, channel, kRgb24), &why));
  }
  void ExpectBars(int16_t grabber, int16_t channel) {
    std::string why;
    EXPECT_TRUE(ShowsBars(Grab(grabber, channel, kRgb24), &why)) << why;
  }

 protected:
  LockedText traceText_;
  std::ostream trace_{&traceText_};
  std::unique_ptr<StreamBoards> boards_;
  Clock::duration longest_{};

 private:
  int savedStderr_ = -1;
  FILE* captured_ = nullptr;
};

LocalServer RtspServer(std::vector<std::string> arguments = {}) {
  return LocalServer(Script("rtsp_server.py"), std::move(arguments));
}
LocalServer HttpServer() {
  return LocalServer(Script("mjpeg_server.py"), {});
}
std::string RtspSource(const LocalServer& server) {
  return "rtsp://viewer:" + std::string(kPassword) + "@127.0.0.1:" + std::to_string(server.Port()) +
         "/bars";
}
std::string HttpSource(const LocalServer& server, const char* path) {
  return "http://viewer:" + std::string(kPassword) + "@127.0.0.1:" + std::to_string(server.Port()) +
         path;
}

struct PixelCase {
  const char* Name;
  bool Rtsp;
  int16_t Format;
  friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.Name; }
};

class StreamPixelTest : public StreamServerTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(StreamPixelTest, ShowsTheServersColourBars) {
  LocalServer server = GetParam().Rtsp ? RtspServer() : HttpServer();
  ASSERT_TRUE(server.Start());
  const std::string source =
      GetParam().Rtsp ? RtspSource(server) : HttpSource(server, "/bars.mjpg");
  Boards("2 4 " + source + "\n");
  ASSERT_TRUE(WaitForSignal(2, 4, true, seconds(20))) << traceText_.Text();
  std::string why;
  EXPECT_TRUE(ShowsBars(Grab(2, 4, GetParam().Format), &why)) << why;
  EXPECT_NE(traceText_.Text().find(GetParam().Rtsp ? "h264" : "mjpeg"), std::string::npos)
      << "the trace names the stream's format";
  EXPECT_LT(longest_, kTimeout / 2) << "a driver call waited on the network";
}

INSTANTIATE_TEST_SUITE_P(Servers, StreamPixelTest,
                         ::testing::Values(PixelCase{"RtspGrey", true, kGrey8},
                                           PixelCase{"RtspColour", true, kRgb24},
                                           PixelCase{"HttpGrey", false, kGrey8},
                                           PixelCase{"HttpColour", false, kRgb24}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Colour bars as ffmpeg encodes them for a media server: H.264 at the test's size.
std::vector<std::string> BarsPublisher(const std::string& format, const std::string& address) {
  return {"/usr/bin/ffmpeg",
          "-nostdin",
          "-loglevel",
          "error",
          "-re",
          "-f",
          "lavfi",
          "-i",
          "smptebars=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=25",
          "-c:v",
          "libx264",
          "-preset",
          "ultrafast",
          "-tune",
          "zerolatency",
          "-g",
          "25",
          "-pix_fmt",
          "yuv420p",
          "-f",
          format,
          address};
}

struct RelayCase {
  const char* Name;
  bool Rtmp;
  friend void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.Name; }
};

class StreamRelayTest : public StreamServerTest, public ::testing::WithParamInterface<RelayCase> {
 protected:
  void SetUp() override {
    StreamServerTest::SetUp();
    char name[] = "/tmp/stream-relay-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    StreamServerTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string folder_;
};

// Another PC's windows, published through a media server, read back as sources.
TEST_P(StreamRelayTest, ShowsBarsPublishedThroughAMediaServer) {
  if (access("/usr/bin/ffmpeg", X_OK) != 0) GTEST_SKIP() << "no ffmpeg";
  const int port = LocalServer::FreePort();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // nginx's RTMP module relays what ffmpeg publishes; SRT needs no server between: ffmpeg
  // listens and sends to the library, which calls.
  LocalServer nginx(Script("../../recording/nginx_rtmp.sh"), {folder_});
  std::string source;
  std::unique_ptr<ServerProcess> publisher;
  if (GetParam().Rtmp) {
    if (!nginx.Start()) GTEST_SKIP() << "no nginx with its RTMP module";
    source = "rtmp://127.0.0.1:" + std::to_string(nginx.Port()) + "/live/bars";
    publisher =
        std::make_unique<ServerProcess>(BarsPublisher("flv", source), folder_ + "/publisher.log");
  } else {
    const std::string passphrase = std::string(kPassword) + "-long-enough";
    source = "srt://" + host + "?passphrase=" + passphrase;
    publisher = std::make_unique<ServerProcess>(
        BarsPublisher("mpegts", "srt://" + host + "?mode=listener&passphrase=" + passphrase),
        folder_ + "/publisher.log");
  }
  ASSERT_TRUE(publisher->Start());
  Boards("3 2 " + source + "\n");
  ASSERT_TRUE(WaitForSignal(3, 2, true, seconds(20))) << traceText_.Text();
  ExpectBars(3, 2);
  EXPECT_NE(traceText_.Text().find(GetParam().Rtmp ? "flv" : "mpegts"), std::string::npos)
      << traceText_.Text();
  EXPECT_LT(longest_, kTimeout / 2) << "a driver call waited on the network";
}

INSTANTIATE_TEST_SUITE_P(Servers, StreamRelayTest,
                         ::testing::Values(RelayCase{"RtmpThroughNginx", true},
                                           RelayCase{"SrtFromAListener", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A fault, from a source's first configuration to its end: the test starts the servers,
// configures grabber 1 channel 1, and lets the fault happen.
struct FaultCase {
  const char* Name;
  std::function<void(StreamServerTest&)> Run;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }
};

class StreamFaultTest : public StreamServerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StreamFaultTest, KeepsRunningWithoutWaitingAndShowsNoSignalWhileTheSourceFails) {
  GetParam().Run(*this);
  EXPECT_LT(longest_, kTimeout / 2) << "a driver call waited on the network";
}

// Pictures come back within the longest pause between attempts, plus the time to connect.
constexpr seconds kBackAgain{20};

INSTANTIATE_TEST_SUITE_P(
    Faults, StreamFaultTest,
    ::testing::Values(
        FaultCase{"ServerNotRunningAtStart",
                  [](auto& t) {
                    LocalServer server = RtspServer();
                    t.Boards("1 1 " + RtspSource(server) + "\n");
                    std::this_thread::sleep_for(seconds(3));
                    t.ExpectSnow(1, 1);
                    ASSERT_TRUE(server.Start());
                    EXPECT_TRUE(t.WaitForSignal(1, 1, true, kBackAgain)) << t.Trace();
                    t.ExpectBars(1, 1);
                  }},
        FaultCase{"KilledMidStreamAndStartedAgain",
                  [](auto& t) {
                    LocalServer server = RtspServer();
                    ASSERT_TRUE(server.Start());
                    t.Boards("1 1 " + RtspSource(server) + "\n");
                    ASSERT_TRUE(t.WaitForSignal(1, 1, true, seconds(20))) << t.Trace();
                    server.Kill();
                    EXPECT_TRUE(t.WaitForSignal(1, 1, false, seconds(5)));
                    t.ExpectSnow(1, 1);
                    ASSERT_TRUE(server.Start());
                    EXPECT_TRUE(t.WaitForSignal(1, 1, true, kBackAgain)) << t.Trace();
                    t.ExpectBars(1, 1);
                    EXPECT_NE(t.Trace().find("reconnecting"), std::string::npos);
                  }},
        FaultCase{"StallsWithoutClosing",
                  [](auto& t) {
                    LocalServer server = HttpServer();
                    ASSERT_TRUE(server.Start());
                    t.Boards("1 1 " + HttpSource(server, "/stall.mjpg") + "\n");
                    ASSERT_TRUE(t.WaitForSignal(1, 1, true, seconds(20))) << t.Trace();
                    EXPECT_TRUE(t.WaitForSignal(1, 1, false, seconds(5)));
                    t.ExpectSnow(1, 1);
                  }},
        FaultCase{"WrongCredentials",
                  [](auto& t) {
                    LocalServer server = HttpServer();
                    ASSERT_TRUE(server.Start());
                    t.Boards("1 1 " + HttpSource(server, "/private.mjpg") + "\n");
                    std::this_thread::sleep_for(seconds(3));
                    t.ExpectSnow(1, 1);
                    EXPECT_NE(t.Trace().find("viewer:***@"), std::string::npos) << t.Trace();
                  }},
        FaultCase{"NotAStream",
                  [](auto& t) {
                    LocalServer server = HttpServer();
                    ASSERT_TRUE(server.Start());
                    t.Boards("1 1 " + HttpSource(server, "/page.html") + "\n");
                    std::this_thread::sleep_for(seconds(3));
                    t.ExpectSnow(1, 1);
                  }},
        FaultCase{"FourKStream",
                  [](auto& t) {
                    LocalServer server = RtspServer({"3840x2160", "2"});
                    ASSERT_TRUE(server.Start());
                    // The server takes seconds to prepare a 4K stream before it answers.
                    t.Boards("1 1 " + RtspSource(server) + "\n", seconds(15));
                    ASSERT_TRUE(t.WaitForSignal(1, 1, true, seconds(60))) << t.Trace();
                    EXPECT_NE(t.Trace().find("3840x2160"), std::string::npos);
                    t.ExpectBars(1, 1);
                  }},
        FaultCase{"MalformedSourcesFile",
                  [](auto& t) {
                    LocalServer server = HttpServer();
                    ASSERT_TRUE(server.Start());
                    t.Boards("1 1\n1 one " + HttpSource(server, "/bars.mjpg") + "\n2 1 " +
                             HttpSource(server, "/bars.mjpg") + "\n");
                    EXPECT_NE(t.Trace().find("streams.conf line 1: "), std::string::npos);
                    EXPECT_NE(t.Trace().find("streams.conf line 2: "), std::string::npos);
                    ASSERT_TRUE(t.WaitForSignal(2, 1, true, seconds(20))) << t.Trace();
                    t.ExpectBars(2, 1);
                    t.ExpectSnow(1, 1);
                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
