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

// One node's stream and the tally the poll loop keeps for it; First and Last feed the rate and
// drop count printed at the end.
struct Board {
  std::unique_ptr<VideoNode> Node;
  std::unique_ptr<MappedStream> Stream;
  v4l2_pix_format Format{};
  int Frames = 0;
  int ErrorFlagged = 0;
  v4l2_buffer First{};
  v4l2_buffer Last{};
};

// Timestamp in seconds, for example {2, 500000} gives 2.5.
double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

TEST(VividStreamingTest, FourBoardsDeliverPalFramesAtOnce) {
  const int wanted = EnvNumber("VIVID_FRAMES", 50);
  std::vector<Board> boards;
  for (const auto& path : CaptureNodePaths()) {
    Board board;
    board.Node = std::make_unique<VideoNode>(path);
    const auto tv = FindInput(*board.Node, InputKind::kTv);
    ASSERT_TRUE(tv.has_value()) << path;
    ASSERT_EQ(ConfigureAnalogue(*board.Node, *tv, V4L2_STD_PAL, PalFullFrame(), &board.Format), 0)
        << path;
    EXPECT_EQ(board.Format.width, 720u);
    EXPECT_EQ(board.Format.height, 576u);
    EXPECT_EQ(board.Format.field, V4L2_FIELD_INTERLACED);
    EXPECT_GE(board.Format.bytesperline, 720u * 2);
    EXPECT_GE(board.Format.sizeimage, board.Format.bytesperline * 576);
    // Requests four mapped buffers; the test needs at least four granted to go on.
    board.Stream = std::make_unique<MappedStream>(*board.Node, 4);
    ASSERT_EQ(board.Stream->Error(), 0) << path;
    ASSERT_GE(board.Stream->Count(), 4u);
    boards.push_back(std::move(board));
  }
  ASSERT_EQ(boards.size(), 4u);
  for (auto& board : boards) ASSERT_EQ(board.Stream->Start(), 0) << board.Node->Path();

  // A guard against a stalled device, not a speed target.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto unfinished = [&] {
    for (const auto& board : boards) {
      if (board.Frames < wanted) return true;
    }
    return false;
  };
  while (unfinished() && std::chrono::steady_clock::now() < giveUp) {
    // A board that has its frames is left alone while the others catch up.
    std::vector<pollfd> ready;
    for (const auto& board : boards) {
      // poll ignores an entry whose fd is -1, so the vector keeps one slot per board and ready[i]
      // still matches boards[i].
      ready.push_back({board.Frames < wanted ? board.Node->Fd() : -1, POLLIN, 0});
    }
    // A timeout or a poll error just goes round again until the 120 s guard runs out.
    if (poll(ready.data(), ready.size(), 200) <= 0) continue;
    for (size_t i = 0; i < boards.size(); ++i) {
      if (!(ready[i].revents & POLLIN)) continue;
      Board& board = boards[i];
      const auto buffer = board.Stream->Dequeue(0);
      // When no buffer comes back, the board is left for the next poll.
      if (!buffer) continue;
      if (buffer->flags & V4L2_BUF_FLAG_ERROR) ++board.ErrorFlagged;
      EXPECT_EQ(buffer->bytesused, board.Format.sizeimage) << board.Node->Path();
      if (board.Frames == 0) board.First = *buffer;
      board.Last = *buffer;
      ++board.Frames;
      // Each buffer is returned at once so the device keeps buffers to fill.
      ASSERT_EQ(board.Stream->Requeue(*buffer), 0);
    }
  }

  for (const auto& board : boards) {
    const double span = Seconds(board.Last.timestamp) - Seconds(board.First.timestamp);
    // Frames - 1 intervals over the span between the first and last timestamps: 51 frames over 2.0
    // s give 25.0 fps; a zero span gives 0.
    const double fps = span > 0 ? (board.Frames - 1) / span : 0.0;
    // Sequence numbers count every frame the device produced, so produced minus Frames is the
    // number skipped: sequences 10..69 with 50 frames give 60 produced and 10 dropped.
    const unsigned produced = board.Last.sequence - board.First.sequence + 1;
    std::printf("@@vivid fps %s %.2f dropped %u of %u\n", board.Node->Path().c_str(), fps,
                produced - static_cast<unsigned>(board.Frames), produced);
    EXPECT_EQ(board.Frames, wanted) << board.Node->Path() << " stalled";
    EXPECT_EQ(board.ErrorFlagged, 0) << board.Node->Path();
  }
  std::fflush(stdout);
}

}  // namespace
