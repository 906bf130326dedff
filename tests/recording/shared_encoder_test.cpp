// A window both recorded and published: one encoder, whose packets reach the file and the
// server alike. nginx's RTMP module on 127.0.0.1, started by the test, keeps what it
// receives as FLV; both files are read back packet by packet with libavformat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "recording/publishing_session.h"
#include "recording/recording_session.h"
#include "recording/video_encoder.h"
#include "recording/window_encoders.h"
#include "tests/recording/server_process.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace {

using namespace std::chrono_literals;
using Clock = PublishingSession::Clock;
namespace fs = std::filesystem;

const std::string kScripts = PUBLISH_TEST_SCRIPTS;
constexpr auto kFrameTime = 40ms;
constexpr RecordedPicture kPicture{320, 240, false};

// One packet as a file holds it: its payload's hash, its time in milliseconds, whether a
// decoder can start from it.
struct PacketPrint {
  size_t Hash = 0;
  int64_t Milliseconds = 0;
  bool Key = false;
};

std::vector<PacketPrint> PacketsOf(const std::string& path) {
  std::vector<PacketPrint> prints;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return prints;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (video >= 0 && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == video) {
        const AVRational base = format->streams[video]->time_base;
        prints.push_back(
            {std::hash<std::string_view>()(std::string_view(
                 reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size))),
             av_rescale_q(packet->pts, base, AVRational{1, 1000}),
             (packet->flags & AV_PKT_FLAG_KEY) != 0});
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return prints;
}

bool WaitUntil(const std::function<bool()>& done, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

struct ShareCase {
  const char* Name;
  bool RecordingFirst;
  RecordingCodec Codec = RecordingCodec::H264;
  // The recording's time stamp, which the shared encoder draws for the stream too.
  bool TimeStamp = false;
  friend void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.Name; }
};

class SharedEncoderTest : public ::testing::TestWithParam<ShareCase> {
 protected:
  void SetUp() override {
    char name[] = "/tmp/shared-encoder-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string folder_;
};

// Whichever of the two starts first, an H.264 window is encoded once, and the server
// receives exactly the file's packets (stamped ones too), byte for byte and a frame time
// apart as in the file, from the keyframe it started at. FFV1 is encoded apart.
TEST_P(SharedEncoderTest, TheFileAndTheServerGetTheSamePacketsOfOneEncoder) {
  const ShareCase& c = GetParam();
  if (access("/usr/sbin/nginx", X_OK) != 0 ||
      !fs::exists("/usr/lib/nginx/modules/ngx_rtmp_module.so"))
    GTEST_SKIP() << "no nginx with its RTMP module";
  const int port = ServerProcess::FreePort();
  ServerProcess nginx({kScripts + "/nginx_rtmp.sh", std::to_string(port), folder_ + "/server"},
                      folder_ + "/server.log");
  ASSERT_TRUE(nginx.Start(port));

  const auto encoders = std::make_shared<WindowEncoders>();
  RecordingSession recording(encoders);
  StreamSender::Timing timing;
  timing.RetryUnit = 50ms;
  PublishingSession publishing(timing, encoders);
  int window = 0;  // the live window both name
  const Clock::time_point start = Clock::now();
  const uint64_t opensBefore = VideoEncoder::Opens();

  const auto record = [&] {
    RecordingOptions options;
    options.Folder = folder_ + "/videos";
    options.SplitMinutes = 0;
    options.KeepFreeGB = 0;
    options.Codec = c.Codec;
    options.TimeStamp = c.TimeStamp;
    ASSERT_EQ(recording.Start(options, {{1, 2, kPicture, "Grabber 1, channel 2", &window}},
                              Clock::now(), std::chrono::system_clock::now()),
              std::vector<std::string>{});
  };
  const auto publish = [&] {
    const std::string address = "rtmp://127.0.0.1:" + std::to_string(port) + "/live/window1";
    publishing.Start({}, "", {{1, 2, kPicture, address, address, "Grabber 1, channel 2", &window}},
                     start);
    ASSERT_TRUE(WaitUntil([&] { return publishing.Read().at(0).Connected; }, 10s))
        << publishing.Read().at(0).Waiting;
  };
  if (c.RecordingFirst) {
    record();
    publish();
  } else {
    publish();
    record();
  }
  const uint64_t opens = c.Codec == RecordingCodec::H264 ? 1 : 2;
  ASSERT_EQ(VideoEncoder::Opens() - opensBefore, opens);

  // The live loop hands each frame to the window's recorder and its publisher.
  std::vector<uint8_t> bits(kPicture.FrameBytes());
  constexpr int kFrames = 60;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (size_t i = 0; i < bits.size(); ++i)
      bits[i] = static_cast<uint8_t>((i / 3 + i / 960 * 2 + frame * 5) & 0xff);
    const Clock::time_point grabbed = Clock::now();
    recording.Recorders().at(0)->Offer(bits.data(), grabbed);
    publishing.Publishers().at(0)->Offer(bits.data(), grabbed);
    std::this_thread::sleep_for(kFrameTime);
  }
  const std::string path = recording.Recorders().at(0)->Path();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const PublishState state = publishing.Read().at(0);
        return state.Sent + state.Dropped >= kFrames;
      },
      10s));
  EXPECT_EQ(VideoEncoder::Opens() - opensBefore, opens);
  EXPECT_EQ(recording.Stop(), std::vector<std::string>{});
  publishing.Stop();
  // nginx closes its file as the stream ends.
  WaitUntil([] { return false; }, 500ms);
  nginx.Kill();

  const std::vector<PacketPrint> file = PacketsOf(path);
  const std::vector<PacketPrint> sent = PacketsOf(folder_ + "/server/window1.flv");
  ASSERT_GE(file.size(), size_t{kFrames / 2});
  ASSERT_GE(sent.size(), size_t{kFrames / 2});
  EXPECT_TRUE(file.front().Key);
  EXPECT_TRUE(sent.front().Key);
  if (c.Codec != RecordingCodec::H264) return;
  // The later of the two starts at a keyframe the other has too.
  const bool fileFirst = c.RecordingFirst;
  const std::vector<PacketPrint>& longer = fileFirst ? file : sent;
  const std::vector<PacketPrint>& later = fileFirst ? sent : file;
  size_t from = 0;
  while (from < longer.size() && longer[from].Hash != later.front().Hash) ++from;
  ASSERT_LT(from, longer.size()) << "the later start's first packet is not in the other";
  size_t compared = 0;
  for (size_t i = 0; i < later.size() && from + i < longer.size(); ++i, ++compared) {
    SCOPED_TRACE("packet " + std::to_string(i));
    EXPECT_EQ(later[i].Hash, longer[from + i].Hash);
    EXPECT_EQ(later[i].Key, longer[from + i].Key);
    EXPECT_EQ(later[i].Milliseconds - later.front().Milliseconds,
              longer[from + i].Milliseconds - longer[from].Milliseconds);
  }
  EXPECT_GE(compared, size_t{kFrames / 2});
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SharedEncoderTest,
    ::testing::Values(ShareCase{"RecordingFirst", true}, ShareCase{"PublishingFirst", false},
                      ShareCase{"RecordingFirstStamped", true, RecordingCodec::H264, true},
                      ShareCase{"Ffv1RecordingEncodesApart", true, RecordingCodec::FFV1}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
