// The publishing parts that need no server: the pauses between connections, the masking
// of passwords, and what a destination's queue drops when its server falls behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "recording/packet_queue.h"
#include "recording/publish_retry.h"
#include "recording/secret_mask.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace {

using namespace std::chrono_literals;

TEST(PublishRetry, LostConnectionsBackOffToTenUnitsNotAuthorisedWaitsTenAtOnce) {
  PublishRetry retry(1000ms);
  std::vector<long> lost;
  for (int i = 0; i < 7; ++i) lost.push_back(static_cast<long>(retry.Next(false).count()));
  EXPECT_EQ(lost, (std::vector<long>{1000, 2000, 4000, 8000, 10000, 10000, 10000}));
  EXPECT_EQ(retry.Next(true), 10000ms);
  retry.Reset();
  EXPECT_EQ(retry.Next(false), 1000ms);
  EXPECT_EQ(retry.Next(true), 10000ms);
  EXPECT_EQ(PublishRetry(20ms).Next(true), 200ms);
}

struct MaskCase {
  const char* Text;
  std::vector<std::string> Secrets;
  const char* Shown;
};

TEST(MaskSecrets, HidesThePasswordWhereverItStands) {
  const MaskCase cases[] = {
      {"rtsp://cam:s3cret@host:8554/grabber1", {"s3cret"}, "rtsp://cam:***@host:8554/grabber1"},
      // A user's password hidden though the secret list does not name it.
      {"rtsp://cam:other@host/x and srt://h:9000", {}, "rtsp://cam:***@host/x and srt://h:9000"},
      {"rtmp://host/live/window1?key=k3y", {"k3y"}, "rtmp://host/live/window1?key=***"},
      {"rtmp://host/live/k3y", {"k3y"}, "rtmp://host/live/***"},
      {"srt://host:9000?passphrase=long-secret&mode=caller",
       {"long-secret"},
       "srt://host:9000?passphrase=***&mode=caller"},
      {"[tcp @ 0x1] Connection to tcp://host:1935 failed",
       {"k3y"},
       "[tcp @ 0x1] Connection to tcp://host:1935 failed"},
      // Every occurrence, and an empty secret hides nothing.
      {"k3y k3yk3y", {"", "k3y"}, "*** ******"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(MaskSecrets(c.Text, c.Secrets), c.Shown) << c.Text;
}

// A packet of the encoder's: `key` when a decoder can start from it, stamped `number`.
AVPacket* Packet(bool key, int64_t number) {
  AVPacket* packet = av_packet_alloc();
  av_new_packet(packet, 16);
  packet->pts = packet->dts = number;
  if (key) packet->flags |= AV_PKT_FLAG_KEY;
  return packet;
}

// Pushes `pattern` ('K' a keyframe, 'p' a picture that needs the ones before it) stamped
// 0, 1, 2 …, popping after the packets whose number is in `popAfter`; answers the numbers
// popped in order, the rest popped at the end.
std::vector<int64_t> Through(PacketQueue& queue, const std::string& pattern,
                             const std::vector<int64_t>& popAfter = {}) {
  std::vector<int64_t> popped;
  AVPacket* out = av_packet_alloc();
  const auto popAll = [&] {
    while (queue.Pop(out, 0ms)) {
      popped.push_back(out->pts);
      av_packet_unref(out);
    }
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    AVPacket* packet = Packet(pattern[i] == 'K', static_cast<int64_t>(i));
    queue.Push(*packet);
    av_packet_free(&packet);
    for (int64_t after : popAfter)
      if (after == static_cast<int64_t>(i)) popAll();
  }
  popAll();
  av_packet_free(&out);
  return popped;
}

TEST(PacketQueue, AFullQueueDropsUpToTheNextKeyframe) {
  PacketQueue queue(3);
  queue.Open();
  // Three fit; the fourth finds the queue full, and the pictures after it up to the next
  // keyframe would not decode without it.
  EXPECT_EQ(Through(queue, "Kpppp", {}), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(queue.Dropped(), 2u);
  // Emptied, it still waits for a keyframe; the keyframe after the gap comes through.
  EXPECT_EQ(Through(queue, "ppKpp"), (std::vector<int64_t>{2, 3, 4}));
  EXPECT_EQ(queue.Dropped(), 4u);
  // A sender that keeps up loses nothing.
  EXPECT_EQ(Through(queue, "pppKpp", {0, 1, 2, 3, 4, 5}), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(queue.Dropped(), 4u);
}

TEST(PacketQueue, NothingIsTakenWhileShutAndOpeningStartsAtAKeyframe) {
  PacketQueue queue(4);
  EXPECT_EQ(Through(queue, "Kpp"), std::vector<int64_t>{});
  EXPECT_EQ(queue.Dropped(), 3u);
  queue.Open();
  EXPECT_EQ(Through(queue, "ppKp"), (std::vector<int64_t>{2, 3}));
  // What is queued when the connection goes is late by the time it is back: dropped, and
  // the new connection starts at a keyframe again.
  AVPacket* packet = Packet(true, 7);
  queue.Push(*packet);
  av_packet_free(&packet);
  queue.Shut();
  EXPECT_EQ(queue.Dropped(), 6u);
  queue.Open();
  EXPECT_EQ(Through(queue, "pK"), (std::vector<int64_t>{1}));
  EXPECT_EQ(queue.Dropped(), 7u);
}

TEST(PacketQueue, WakeEndsAWaitingPop) {
  PacketQueue queue(2);
  queue.Open();
  queue.Wake();
  AVPacket* out = av_packet_alloc();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.Pop(out, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  av_packet_free(&out);
}

}  // namespace
