// Faults of a device while it streams, and what the library makes of them: every one is
// reported with a code and one line, and grabbing goes on by itself once the fault has
// passed; a grab that failed answers its error rather than "not yet"; what another program
// changed while the library was not streaming is set again before it streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <functional>
#include <string>

#include "tests/boards/v4l2/grey_field_test.h"

namespace {

using morvane::kFieldReady;
using morvane::kGrey8;
using morvane::kInitialisationFailed;

constexpr int16_t kFailed = -1;

class DeviceFaultTest : public GreyFieldTest {
 protected:
  // Grabber 1 of the 4-input card showing a grey top field of channel `channel`, one
  // picture grabbed.
  void StreamOnCard(int16_t channel) {
    Load("analog4");
    StreamChannel(channel);
  }
  FakeCaptureDevice& Device() { return system_->Device(0); }
  // Grabs `count` pictures one after the other; answers how many came.
  int GrabsDelivered(int count) {
    int delivered = 0;
    for (int grab = 0; grab < count; ++grab) {
      delivered += Grab(1, kFieldReady) == kFieldReady;
      boards_->Stop_Grabber(1);
      Advance(10'000);
    }
    return delivered;
  }
};

struct RequeueCase {
  const char* Name;
  // How many times handing a buffer back fails.
  int Failures;
  friend void PrintTo(const RequeueCase& c, std::ostream* os) { *os << c.Name; }
};

class RequeueTest : public DeviceFaultTest, public ::testing::WithParamInterface<RequeueCase> {};

// Each failure ends its grab with an error; the buffer it kept does not stay out of the
// queue, so once the failures stop, every grab delivers again.
TEST_P(RequeueTest, GrabbingResumesOnceHandingBuffersBackWorksAgain) {
  StreamOnCard(1);
  Device().Injected().QueueErrors = GetParam().Failures;
  int failures = 0;
  for (int grab = 0; grab < 40 && Device().Injected().QueueErrors > 0; ++grab) {
    if (Grab(1, kFieldReady) == kFailed) {
      ++failures;
      EXPECT_EQ(boards_->Get_Error(), kInitialisationFailed);
      const auto lines = TakeErrorLines();
      ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
      EXPECT_NE(lines[0].find("(/dev/video0): handing a buffer to the device failed"),
                std::string::npos)
          << lines[0];
    }
    boards_->Stop_Grabber(1);
    Advance(10'000);
  }
  EXPECT_EQ(failures, GetParam().Failures);
  EXPECT_EQ(GrabsDelivered(10), 10);
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(errors_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, RequeueTest,
                         ::testing::Values(RequeueCase{"Once", 1},
                                           RequeueCase{"AsOftenAsThereAreBuffers", 4},
                                           RequeueCase{"MoreOftenThanThat", 9}),
                         [](const auto& info) { return std::string(info.param.Name); });

// EIO from VIDIOC_DQBUF stops the stream, not the device: the node is still there.
TEST_F(DeviceFaultTest, AFatalStreamingErrorRestartsTheStreamAtTheNextGrab) {
  StreamOnCard(1);
  const int openFiles = system_->OpenFiles();
  Device().Injected().Fatal = true;
  EXPECT_EQ(Grab(1, kFieldReady), kFailed);
  EXPECT_EQ(boards_->Get_Error(), kInitialisationFailed) << "no lost device";
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("taking a frame failed: Input/output error; streaming starts anew"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(system_->OpenFiles(), openFiles) << "the device stays open";
  boards_->Stop_Grabber(1);

  EXPECT_EQ(GrabsDelivered(5), 5);
  EXPECT_EQ(InputShown(), 0);
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(errors_.str(), "");
}

struct FailedGrabCase {
  const char* Name;
  // Makes the next grab of a streaming grabber fail.
  std::function<void(FakeCaptureDevice&, V4l2Boards&)> Fault;
  int16_t Code;
  friend void PrintTo(const FailedGrabCase& c, std::ostream* os) { *os << c.Name; }
};

class FailedGrabTest : public DeviceFaultTest,
                       public ::testing::WithParamInterface<FailedGrabCase> {};

// A grab that cannot deliver answers its error each time it is asked, and says why once.
TEST_P(FailedGrabTest, DataPresentAnswersTheErrorNotNotYet) {
  StreamOnCard(1);
  GetParam().Fault(Device(), *boards_);
  boards_->Get_Error();
  TakeErrorLines();
  boards_->Start_Grabber(1);
  for (int poll = 0; poll < 5; ++poll) {
    Advance(50'000);
    EXPECT_EQ(boards_->Data_Present(1), kFailed) << "poll " << poll;
    EXPECT_EQ(boards_->Get_Error(), GetParam().Code) << "poll " << poll;
  }
  EXPECT_LE(TakeErrorLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedGrabTest,
                         ::testing::Values(FailedGrabCase{
                             "StreamingRefused",
                             [](FakeCaptureDevice& device, V4l2Boards& boards) {
                               // A new picture format starts the stream anew, which fails.
                               device.Injected().StreamOnError = EBUSY;
                               boards.Set_Image(
                                   1, {0, 0, 360, 288, 360, 288, kGrey8, 0, 0, 0, 0, 0, 0, kGrey8},
                                   morvane::kPAL_BDGHI, 0);
                             },
                             kInitialisationFailed}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Between grabs, with no buffers held, the device is anyone's: another program set its
// format and switched its input. The library sets both back before streaming.
TEST_F(DeviceFaultTest, SetsTheFormatAndInputAgainWhereAnotherProgramChangedThem) {
  StreamOnCard(3);
  // A new picture format frees the buffers until the next grab.
  ASSERT_EQ(SetImage(1, kTopField, kUnused, 0), 0);
  const int other = system_->Open("/dev/video0", O_RDWR);
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = 360;
  format.fmt.pix.height = 240;
  format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
  format.fmt.pix.field = V4L2_FIELD_INTERLACED;
  ASSERT_EQ(system_->Ioctl(other, VIDIOC_S_FMT, &format), 0);
  int input = 0;
  ASSERT_EQ(system_->Ioctl(other, VIDIOC_S_INPUT, &input), 0);
  system_->Close(other);

  ASSERT_EQ(boards_->Set_Channel(1, 3), 0) << "the channel the library believes current";
  ASSERT_EQ(Grab(1, kFieldReady), kFieldReady) << errors_.str();
  EXPECT_EQ(Device().CurrentInput(), 2);
  EXPECT_EQ(Device().Format().pixelformat, static_cast<uint32_t>(V4L2_PIX_FMT_GREY));
  EXPECT_EQ(InputShown(), 2) << "channel 3's picture, converted from its own format";
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(DeviceFaultTest, ALongNodeNameIsCutInTheLine) {
  V4l2Config config;
  config.Devices = {"/dev/" + std::string(100'000, 'v')};
  Load("analog4", config);
  EXPECT_EQ(boards_->Initialize(1), kFailed);
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), 400u);
  EXPECT_NE(lines[0].find("(100005 characters)): opening failed"), std::string::npos) << lines[0];
}

}  // namespace
