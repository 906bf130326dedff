/*
 * Drives one live stream. Start opens a WindowEncoder, either shared or its own, and attaches to
 * it a StreamSender for the target address. Offer passes frames to the encoder, and RequestStop
 * then Join detach and wind down the senders. Read merges the publisher's own failure, the
 * encoder's failure and the senders' states into one PublishState.
 */
#include "recording/frame_publisher.h"

#include <algorithm>

#include "recording/secret_mask.h"

FramePublisher::FramePublisher(PublishTarget target, const PublishingOptions& options,
                               std::vector<std::string> secrets, Clock::time_point start,
                               StreamSender::Timing timing, std::shared_ptr<WindowEncoder> shared)
    : target_(std::move(target)),
      limits_{options.BitRateKbits, options.KeyframeSeconds},
      secrets_(std::move(secrets)),
      start_(start),
      encoder_(std::move(shared)),
      timing_(timing) {}

FramePublisher::~FramePublisher() {
  Stop();
}

void FramePublisher::Observe(const StreamSender::WrittenObserver& observer) {
  observer_ = observer;
}

void FramePublisher::Start() {
  // The publisher's own encoder uses libx264; a shared encoder is opened here with the publisher's
  // limits too.
  if (!encoder_) encoder_ = std::make_shared<WindowEncoder>(target_.Picture, "libx264", start_);
  const std::string reason = encoder_->Open(limits_);
  if (!reason.empty()) {
    // With no encoder, Offer does nothing and outputs_ stays empty, so Read shows this failure and
    // never reports a connection.
    encoder_.reset();
    return Fail("cannot encode: " + reason);
  }
  outputs_.push_back(
      std::make_unique<StreamSender>(target_.Address, secrets_, encoder_->Parameters(), timing_));
  for (const auto& output : outputs_) {
    // The observer is copied only here, so one set after Start reaches no sender.
    if (observer_) output->Observe(observer_);
    output->Start();
    encoder_->Attach(*output, limits_);
  }
}

void FramePublisher::Offer(const uint8_t* bits, Clock::time_point grabbed) {
  if (encoder_) encoder_->Offer(bits, grabbed);
}

void FramePublisher::RequestStop() {
  for (const auto& output : outputs_) output->RequestStop();
}

void FramePublisher::Join() {
  if (encoder_) {
    for (const auto& output : outputs_) encoder_->Leave(*output, false);
    // Kept so that Read can still report the drop count once the encoder is released.
    dropped_ = encoder_->Dropped();
    const std::string failure = encoder_->Failure();
    if (!failure.empty()) Fail("cannot encode: " + failure);
    encoder_.reset();
  }
  for (const auto& output : outputs_) output->Join();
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
  PublishState state{target_.Caption,
                     target_.ShownAddress,
                     false,
                     {},
                     0,
                     encoder_ ? encoder_->Dropped() : dropped_};
  {
    const std::lock_guard lock(failureMutex_);
    state.Waiting = failure_;
  }
  // The encoder's failure shows only when no earlier message is waiting, and it is masked like the
  // publisher's own.
  if (const std::string failure = encoder_ ? encoder_->Failure() : std::string();
      state.Waiting.empty() && !failure.empty())
    state.Waiting = MaskSecrets("cannot encode: " + failure, secrets_);
  bool connected = !outputs_.empty();
  for (const StreamSender::State& output : Outputs()) {
    connected = connected && output.Connected;
    // The first unconnected sender's message wins, and Sent and Dropped add up over all senders,
    // on top of the encoder's drops.
    if (state.Waiting.empty() && !output.Connected) state.Waiting = output.Waiting;
    state.Sent += output.Sent;
    state.Dropped += output.Dropped;
  }
  // Connected needs at least one sender, every sender connected and no message waiting.
  state.Connected = connected && state.Waiting.empty();
  return state;
}
