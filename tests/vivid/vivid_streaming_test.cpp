// Four boards streaming at once, as the live loop grabs them: PAL 720 × 576 interlaced
// YUYV from each board's TV input. Prints each device's frame rate for the run's summary
// ("@@vivid fps DEVICE RATE ..."), measured from the buffers' timestamps.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/vivid/analogue_setup.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/mapped_stream.h"
#include "tests/vivid/video_node.h"

namespace {

struct Board {
  std::unique_ptr<VideoNode> node;
  std::unique_ptr<MappedStream> stream;
  v4l2_pix_format format{};
  int frames = 0;
  int errorFlagged = 0;
  v4l2_buffer first{};
  v4l2_buffer last{};
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

TEST(VividStreamingTest, FourBoardsDeliverPalFramesAtOnce) {
  const int wanted = EnvNumber("VIVID_FRAMES", 50);
  std::vector<Board> boards;
  for (const auto& path : CaptureNodePaths()) {
    Board board;
    board.node = std::make_unique<VideoNode>(path);
    const auto tv = FindInput(*board.node, InputKind::kTv);
    ASSERT_TRUE(tv.has_value()) << path;
    ASSERT_EQ(ConfigureAnalogue(*board.node, *tv, V4L2_STD_PAL, PalFullFrame(), &board.format), 0)
        << path;
    EXPECT_EQ(board.format.width, 720u);
    EXPECT_EQ(board.format.height, 576u);
    EXPECT_EQ(board.format.field, V4L2_FIELD_INTERLACED);
    EXPECT_GE(board.format.bytesperline, 720u * 2);
    EXPECT_GE(board.format.sizeimage, board.format.bytesperline * 576);
    board.stream = std::make_unique<MappedStream>(*board.node, 4);
    ASSERT_EQ(board.stream->Error(), 0) << path;
    ASSERT_GE(board.stream->Count(), 4u);
    boards.push_back(std::move(board));
  }
  ASSERT_EQ(boards.size(), 4u);
  for (auto& board : boards) ASSERT_EQ(board.stream->Start(), 0) << board.node->Path();

  // A guard against a stalled device, not a speed target.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto unfinished = [&] {
    for (const auto& board : boards) {
      if (board.frames < wanted) return true;
    }
    return false;
  };
  while (unfinished() && std::chrono::steady_clock::now() < giveUp) {
    // A board that has its frames is left alone while the others catch up.
    std::vector<pollfd> ready;
    for (const auto& board : boards) {
      ready.push_back({board.frames < wanted ? board.node->Fd() : -1, POLLIN, 0});
    }
    if (poll(ready.data(), ready.size(), 200) <= 0) continue;
    for (size_t i = 0; i < boards.size(); ++i) {
      if (!(ready[i].revents & POLLIN)) continue;
      Board& board = boards[i];
      const auto buffer = board.stream->Dequeue(0);
      if (!buffer) continue;
      if (buffer->flags & V4L2_BUF_FLAG_ERROR) ++board.errorFlagged;
      EXPECT_EQ(buffer->bytesused, board.format.sizeimage) << board.node->Path();
      if (board.frames == 0) board.first = *buffer;
      board.last = *buffer;
      ++board.frames;
      ASSERT_EQ(board.stream->Requeue(*buffer), 0);
    }
  }

  for (const auto& board : boards) {
    const double span = Seconds(board.last.timestamp) - Seconds(board.first.timestamp);
    const double fps = span > 0 ? (board.frames - 1) / span : 0.0;
    const unsigned produced = board.last.sequence - board.first.sequence + 1;
    std::printf("@@vivid fps %s %.2f dropped %u of %u\n", board.node->Path().c_str(), fps,
                produced - static_cast<unsigned>(board.frames), produced);
    EXPECT_EQ(board.frames, wanted) << board.node->Path() << " stalled";
    EXPECT_EQ(board.errorFlagged, 0) << board.node->Path();
  }
  std::fflush(stdout);
}

}  // namespace
