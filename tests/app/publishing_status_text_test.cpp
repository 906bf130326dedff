#include "app/publishing_status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = PublishingPort::State;

State Connected(const char* caption, const char* address) {
  return {caption, address, true, ""};
}
State Waiting(const char* caption, const char* address, const char* why) {
  return {caption, address, false, why};
}

struct StatusCase {
  const char* Name;
  std::vector<State> Streams;
  std::string Password;
  PublishingStatus Expected;
};

class PublishingStatusTextTest : public testing::TestWithParam<StatusCase> {};

TEST_P(PublishingStatusTextTest, CountsTheConnectedStreamsAndNamesTheWaitingOnes) {
  EXPECT_EQ(PublishingStatusText(GetParam().Streams, GetParam().Password), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PublishingStatusTextTest,
    testing::Values(
        StatusCase{"EveryStreamConnected",
                   {Connected("Grabber 1, channel 1", "rtsp://h/grabber1/channel1"),
                    Connected("Grabber 2, channel 1", "rtsp://h/grabber2/channel1")},
                   "",
                   {"LIVE 2/2",
                    "Grabber 1, channel 1 to rtsp://h/grabber1/channel1: connected\n"
                    "Grabber 2, channel 1 to rtsp://h/grabber2/channel1: connected"}},
        StatusCase{"WaitingOnesFirstWithWhy",
                   {Connected("Grabber 1, channel 1", "rtmp://h/live/g1c1"),
                    Waiting("Grabber 1, channel 2", "rtmp://h/live/g1c2", "connection refused"),
                    Connected("Grabber 2, channel 1", "rtmp://h/live/g2c1"),
                    Waiting("Grabber 2, channel 2", "rtmp://h/live/g2c2", "not authorised")},
                   "",
                   {"LIVE 2/4",
                    "Grabber 1, channel 2 to rtmp://h/live/g1c2: waiting, connection refused\n"
                    "Grabber 2, channel 2 to rtmp://h/live/g2c2: waiting, not authorised\n"
                    "Grabber 1, channel 1 to rtmp://h/live/g1c1: connected\n"
                    "Grabber 2, channel 1 to rtmp://h/live/g2c1: connected"}},
        StatusCase{"NotYetConnectedWithoutAReason",
                   {Waiting("Grabber 1, channel 1", "srt://h:9000", "")},
                   "",
                   {"LIVE 0/1", "Grabber 1, channel 1 to srt://h:9000: waiting, connecting"}},
        StatusCase{"NoStreams", {}, "", {"LIVE 0/0", ""}},
        StatusCase{"APasswordThatSlippedThroughIsMasked",
                   {Waiting("Grabber 1, channel 1", "rtsp://:***@h/x",
                            "server said: bad key s3cr%2Ft for s3cr/t")},
                   "s3cr/t",
                   {"LIVE 0/1",
                    "Grabber 1, channel 1 to rtsp://:***@h/x: waiting, server said: bad key *** "
                    "for ***"}}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.Name; });

}  // namespace
