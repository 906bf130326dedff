#include "recording/frame_publisher.h"

#include <algorithm>

#include "recording/secret_mask.h"

FramePublisher::FramePublisher(PublishTarget target, const PublishingOptions& options,
                               std::vector<std::string> secrets, Clock::time_point start,
                               StreamSender::Timing timing)
    : target_(std::move(target)),
      settings_{target_.Picture, options.BitRateKbits, options.KeyframeSeconds},
      secrets_(std::move(secrets)),
      start_(start),
      ring_(kQueueSlots, target_.Picture.FrameBytes()),
      timing_(timing) {}

FramePublisher::~FramePublisher() {
  Stop();
}

void FramePublisher::Observe(const StreamSender::WrittenObserver& observer) {
  observer_ = observer;
}

void FramePublisher::Start() {
  const std::string reason = encoder_.Open(settings_);
  if (!reason.empty()) {
    ring_.Close();
    return Fail("cannot encode: " + reason);
  }
  // One output today; the window's file joins this list once recording takes its packets
  // from the same encoder.
  outputs_.push_back(
      std::make_unique<StreamSender>(target_.Address, secrets_, *encoder_.Parameters(), timing_));
  for (const auto& output : outputs_) {
    if (observer_) output->Observe(observer_);
    output->Start();
  }
  worker_ = std::thread([this] { Work(); });
}

void FramePublisher::Offer(const uint8_t* bits, Clock::time_point grabbed) {
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(grabbed - start_);
  ring_.Push(bits, milliseconds.count());
}

void FramePublisher::RequestStop() {
  ring_.Close();
  for (const auto& output : outputs_) output->RequestStop();
}

void FramePublisher::Join() {
  if (worker_.joinable()) worker_.join();
  for (const auto& output : outputs_) output->Join();
}

void FramePublisher::Work() {
  // Time stamps must rise: two frames within one millisecond are a millisecond apart.
  int64_t last = -1;
  const auto hand = [this](const AVPacket& packet) {
    for (const auto& output : outputs_) output->Take(packet);
  };
  for (;;) {
    ring_.WaitForFrame();
    const FrameRing::Slot* slot = ring_.Front();
    if (!slot || ring_.Closed()) break;
    last = std::max(slot->Milliseconds, last + 1);
    for (const auto& output : outputs_)
      if (output->TakeKeyframeRequest()) encoder_.ForceKeyframe();
    const std::string reason = encoder_.Encode(slot->Bytes.data(), last, hand);
    ring_.Pop();
    if (!reason.empty()) {
      ring_.Close();
      return Fail("cannot encode: " + reason);
    }
    encoded_.fetch_add(1, std::memory_order_relaxed);
  }
}

void FramePublisher::Fail(const std::string& reason) {
  const std::lock_guard lock(failureMutex_);
  failure_ = MaskSecrets(reason, secrets_);
}

std::vector<StreamSender::State> FramePublisher::Outputs() const {
  std::vector<StreamSender::State> states;
  states.reserve(outputs_.size());
  for (const auto& output : outputs_) states.push_back(output->Read());
  return states;
}

PublishState FramePublisher::Read() const {
  PublishState state{target_.Caption, target_.ShownAddress, false, {}, 0, ring_.Dropped()};
  {
    const std::lock_guard lock(failureMutex_);
    state.Waiting = failure_;
  }
  bool connected = !outputs_.empty();
  for (const StreamSender::State& output : Outputs()) {
    connected = connected && output.Connected;
    if (state.Waiting.empty() && !output.Connected) state.Waiting = output.Waiting;
    state.Sent += output.Sent;
    state.Dropped += output.Dropped;
  }
  state.Connected = connected && state.Waiting.empty();
  return state;
}
