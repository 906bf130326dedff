// Publishing against real servers on 127.0.0.1, each started by the test in a folder of
// its own: nginx's RTMP module, GStreamer's RTSP server in record mode and ffmpeg as an SRT
// listener. What arrives is read back with libavformat. A test whose server cannot start
// on this machine is skipped.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "recording/publishing_session.h"
#include "tests/recording/recorded_file.h"
#include "tests/recording/server_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = PublishingSession::Clock;
namespace fs = std::filesystem;

// Long enough for a stream key, and an SRT passphrase, which takes ten characters at least.
const std::string kSecret = "grabber-secret-7Q";
const std::string kScripts = PUBLISH_TEST_SCRIPTS;
constexpr auto kFrameTime = 40ms;

// Short pauses and deadlines, so that a test sees several connections in a few seconds.
StreamSender::Timing FastTiming() {
  StreamSender::Timing timing;
  timing.RetryUnit = 50ms;
  timing.OpenTimeout = 1000ms;
  timing.WriteTimeout = 1000ms;
  return timing;
}

bool WaitUntil(const std::function<bool()>& done, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A moving picture in the picture buffer's layout, frame after frame.
class MovingPicture {
 public:
  explicit MovingPicture(RecordedPicture picture)
      : picture_(picture), bits_(picture.FrameBytes()) {}
  const uint8_t* Next() {
    for (int y = 0; y < picture_.Height; ++y)
      for (int x = 0; x < picture_.Width * picture_.BytesPerPixel(); ++x)
        bits_[static_cast<size_t>(y) * picture_.RowBytes() + x] =
            static_cast<uint8_t>((x + y * 2 + frame_ * 4) & 0xff);
    ++frame_;
    return bits_.data();
  }

 private:
  RecordedPicture picture_;
  std::vector<uint8_t> bits_;
  int frame_ = 0;
};

class PublishServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/publish-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    ::testing::internal::CaptureStderr();
  }
  void TearDown() override {
    session_.Stop();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find(kSecret), std::string::npos) << logged;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The servers' own output, which holds the password they were given.
  std::string ServerLog() const { return folder_ + "/server.log"; }
  static bool Installed(const char* path) { return access(path, X_OK) == 0; }

  // The RTMP server, publishing with "?key=" when `key` is given.
  std::unique_ptr<ServerProcess> Nginx(int port, const std::string& key) {
    if (!Installed("/usr/sbin/nginx") || !fs::exists("/usr/lib/nginx/modules/ngx_rtmp_module.so"))
      return nullptr;
    std::vector<std::string> words{kScripts + "/nginx_rtmp.sh", std::to_string(port), folder_};
    if (!key.empty()) words.push_back(key);
    return std::make_unique<ServerProcess>(words, ServerLog());
  }
  std::unique_ptr<ServerProcess> RtspRecorder(int port, const std::string& password) {
    if (!Installed("/usr/bin/python3")) return nullptr;
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{kScripts + "/rtsp_record_server.py", std::to_string(port), folder_,
                                 "publisher", password},
        ServerLog());
  }
  std::unique_ptr<ServerProcess> SrtListener(int port, const std::string& passphrase) {
    if (!Installed("/usr/bin/ffmpeg")) return nullptr;
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{
            "/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f",
            "mpegts", "-i",
            "srt://127.0.0.1:" + std::to_string(port) + "?mode=listener&passphrase=" + passphrase,
            "-map", "0", "-c", "copy", "-f", "mpegts", folder_ + "/window1.ts"},
        ServerLog());
  }

  PublishTarget Target(const std::string& address, const std::string& shown,
                       RecordedPicture picture = {320, 240, false}) const {
    return PublishTarget{1, 2, picture, address, shown, "Grabber 1 · Channel 2"};
  }

  void StartPublishing(const std::vector<PublishTarget>& targets, PublishingOptions options = {}) {
    start_ = Clock::now();
    session_.Start(options, kSecret, targets, start_);
  }

  // Offers `count` frames of each publisher's picture at the frame time's pace.
  void Offer(int count) {
    std::vector<MovingPicture> pictures;
    for (const auto& publisher : session_.Publishers())
      pictures.emplace_back(publisher->Target().Picture);
    for (int i = 0; i < count; ++i) {
      for (size_t p = 0; p < pictures.size(); ++p)
        session_.Publishers()[p]->Offer(pictures[p].Next(), start_ + offered_ * kFrameTime);
      ++offered_;
      std::this_thread::sleep_for(10ms);
    }
  }

  PublishState State(size_t index = 0) const { return session_.Read().at(index); }

  std::string folder_;
  PublishingSession session_{FastTiming()};
  Clock::time_point start_;
  int offered_ = 0;
};

// ---- What arrives ----

struct ArrivalCase {
  const char* Name;
  // The server: "rtmp", "rtsp", "rtsp-udp" (RTP over UDP) or "srt".
  std::string Kind;
  bool Grey;
  // What the server keeps of the stream, in the test's folder.
  const char* Received;
  friend void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.Name; }
};

class PublishArrival : public PublishServerTest,
                       public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(PublishArrival, WhatArrivesDecodesAtTheWindowsSizeAndHoldsEveryFrameSent) {
  const ArrivalCase& c = GetParam();
  const int port = ServerProcess::FreePort();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  std::unique_ptr<ServerProcess> server;
  std::string address;
  std::string shown;
  if (c.Kind == "rtmp") {
    server = Nginx(port, kSecret);
    address = "rtmp://" + host + "/live/window1?key=" + kSecret;
    shown = "rtmp://" + host + "/live/window1?key=***";
  } else if (c.Kind == "rtsp" || c.Kind == "rtsp-udp") {
    server = RtspRecorder(port, kSecret);
    const std::string query = c.Kind == "rtsp-udp" ? "?transport=udp" : "";
    address = "rtsp://publisher:" + kSecret + "@" + host + "/window1" + query;
    shown = "rtsp://publisher:***@" + host + "/window1" + query;
  } else {
    server = SrtListener(port, kSecret);
    address = "srt://" + host + "?passphrase=" + kSecret;
    shown = "srt://" + host + "?passphrase=***";
  }
  if (!server || !server->Start(c.Kind == "srt" ? 0 : port))
    GTEST_SKIP() << "no " << c.Kind << " server on this machine";

  const RecordedPicture picture{320, 240, c.Grey};
  StartPublishing({Target(address, shown, picture)});
  ASSERT_TRUE(WaitUntil([&] { return State().Connected; }, 10s)) << State().Waiting;
  constexpr int kFrames = 50;
  Offer(kFrames);
  ASSERT_TRUE(WaitUntil([&] { return State().Sent + State().Dropped == kFrames; }, 10s));
  const PublishState state = State();
  EXPECT_TRUE(state.Connected);
  EXPECT_EQ(state.Waiting, "");
  EXPECT_EQ(state.ShownAddress, shown);
  EXPECT_GT(state.Sent, 0u);
  // SRT's live mode drops what its socket still holds when it closes, which Stop does
  // without waiting: the listener is given the time to take it first.
  if (c.Kind == "srt") WaitUntil([] { return false; }, 1s);
  session_.Stop();

  const fs::path received = fs::path(folder_) / c.Received;
  if (c.Kind == "srt") {
    EXPECT_TRUE(server->WaitForExit(5s));
  } else {
    // The server closes its file as the stream ends.
    WaitUntil([&] { return false; }, 500ms);
    server->Kill();
  }
  RecordedFile file;
  ASSERT_TRUE(file.Read(received.string(), c.Grey)) << file.Why;
  EXPECT_EQ(file.CodecName, "h264");
  EXPECT_EQ(file.Profile, "High");
  EXPECT_EQ(file.PixelFormat, "yuv420p");
  EXPECT_EQ(file.Width, picture.Width);
  EXPECT_EQ(file.Height, picture.Height);
  EXPECT_EQ(file.Frames.size(), kFrames - state.Dropped);
  EXPECT_EQ(FileText(received).find(kSecret), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, PublishArrival,
    ::testing::Values(ArrivalCase{"RtmpToNginx", "rtmp", false, "window1.flv"},
                      ArrivalCase{"RtspRecordGrey", "rtsp", true, "window1.ts"},
                      ArrivalCase{"RtspRecordOverUdp", "rtsp-udp", false, "window1.ts"},
                      ArrivalCase{"SrtListener", "srt", false, "window1.ts"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Servers that go away ----

TEST_F(PublishServerTest, AServerKilledAndStartedAgainGetsTheStreamBackByItself) {
  const int port = ServerProcess::FreePort();
  const auto server = Nginx(port, "");
  if (!server || !server->Start(port)) GTEST_SKIP() << "no nginx with its RTMP module";
  const std::string address = "rtmp://127.0.0.1:" + std::to_string(port) + "/live/window1";
  StartPublishing({Target(address, address)});
  ASSERT_TRUE(WaitUntil([&] { return State().Connected; }, 10s)) << State().Waiting;
  Offer(10);

  server->Kill();
  const auto lost = [&] {
    Offer(1);
    return !State().Connected;
  };
  ASSERT_TRUE(WaitUntil(lost, 10s));
  const std::string waiting = State().Waiting;
  EXPECT_TRUE(waiting == "connection lost" || waiting == "connection refused") << waiting;

  ASSERT_TRUE(server->Start(port));
  const uint64_t sentBefore = State().Sent;
  const auto back = [&] {
    Offer(1);
    return State().Connected && State().Sent >= sentBefore + 10;
  };
  ASSERT_TRUE(WaitUntil(back, 10s)) << State().Waiting;
  session_.Stop();
  server->Kill();

  // The stream after the return starts at a keyframe: it decodes from its first picture.
  RecordedFile file;
  ASSERT_TRUE(file.Read(folder_ + "/window1.flv", false)) << file.Why;
  EXPECT_GE(file.Frames.size(), 10u);
}

// A server that accepts connections and never reads: the kernel completes them into the
// listening socket's backlog and nobody answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(fd_, 64);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(PublishServerTest, AServerThatNeverReadsCostsItsOwnFramesAndStopsWithinASecond) {
  const SilentListener silent;
  const std::string host = "127.0.0.1:" + std::to_string(silent.Port());
  StartPublishing({Target("rtmp://" + host + "/live/window1?key=" + kSecret, "rtmp"),
                   Target("rtsp://publisher:" + kSecret + "@" + host + "/window2", "rtsp"),
                   Target("rtmp://" + host + "/live/window3", "rtmp"),
                   Target("rtsp://" + host + "/window4", "rtsp")});
  constexpr int kFrames = 40;
  Offer(kFrames);
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const PublishState& state : session_.Read())
          if (state.Dropped != kFrames) return false;
        return true;
      },
      5s));
  // Each connection waits out its deadline, then the next one is tried.
  ASSERT_TRUE(WaitUntil([&] { return State().Waiting == "no answer within 1000 ms"; }, 5s))
      << State().Waiting;
  for (const PublishState& state : session_.Read()) {
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(state.Sent, 0u);
  }
  const auto stopping = Clock::now();
  session_.Stop();
  EXPECT_LT(Clock::now() - stopping, 1s);
}

// ---- Wrong passwords ----

struct RefusalCase {
  const char* Name;
  std::string Kind;
  const char* Waiting;
  // Connections tried in kWatched: "not authorised" every ten units only, a refused
  // connection after 1, 2, 4, 8, then every 10.
  uint64_t FewestAttempts;
  uint64_t MostAttempts;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class PublishRefusal : public PublishServerTest,
                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PublishRefusal, SaysWhyAndRetriesAtItsPace) {
  const RefusalCase& c = GetParam();
  const int port = ServerProcess::FreePort();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  std::unique_ptr<ServerProcess> server;
  std::string address;
  if (c.Kind == "rtmp") {
    server = Nginx(port, "the-right-key-0");
    address = "rtmp://" + host + "/live/window1?key=" + kSecret;
  } else if (c.Kind == "rtsp") {
    server = RtspRecorder(port, "the-right-password");
    address = "rtsp://publisher:" + kSecret + "@" + host + "/window1";
  } else if (c.Kind == "http") {
    address = "http://publisher:" + kSecret + "@" + host + "/window1";
  } else {
    address = "rtsp://publisher:" + kSecret + "@" + host + "/window1";
  }
  if (server && !server->Start(port)) GTEST_SKIP() << "no " << c.Kind << " server on this machine";
  if (!server && c.Kind != "none" && c.Kind != "http")
    GTEST_SKIP() << "no " << c.Kind << " server on this machine";

  StartPublishing({Target(address, "shown")});
  constexpr auto kWatched = 2500ms;
  const auto started = Clock::now();
  ASSERT_TRUE(WaitUntil([&] { return State().Waiting == c.Waiting; }, 5s)) << State().Waiting;
  WaitUntil([] { return false; }, kWatched - (Clock::now() - started));
  const std::vector<StreamSender::State> outputs = session_.Publishers()[0]->Outputs();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].Waiting, c.Waiting);
  EXPECT_GE(outputs[0].Attempts, c.FewestAttempts);
  EXPECT_LE(outputs[0].Attempts, c.MostAttempts);
  EXPECT_EQ(outputs[0].Waiting.find(kSecret), std::string::npos);
}

// Units of 50 ms: not authorised at 0, 500, 1000 … ms; refused at 0, 50, 150, 350, 750,
// 1250, 1750, 2250 ms.
INSTANTIATE_TEST_SUITE_P(
    Servers, PublishRefusal,
    ::testing::Values(RefusalCase{"RtspWrongPassword", "rtsp", "not authorised", 2, 6},
                      RefusalCase{"RtmpWrongKey", "rtmp", "not authorised", 2, 6},
                      RefusalCase{"NoServer", "none", "connection refused", 7, 9},
                      // Never opened, so never anything but refused: retried as a lost one.
                      RefusalCase{"UnknownScheme", "http",
                                  "not an rtsp://, rtmp:// or srt:// address", 7, 9}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
