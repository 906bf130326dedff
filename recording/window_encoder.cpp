/*
 * Runs one encoder thread per window. On the main thread, Offer pushes frames into a FrameRing.
 * Work pops them, applies queued rate changes and keyframe requests, draws the time stamp,
 * encodes, and hands each packet under mutex_ to every attached output. The first Attach after a
 * successful Open starts the thread. The last Leave closes the ring, joins the thread and sets
 * ended_, so the thread is never restarted.
 */
#include "recording/window_encoder.h"

#include <algorithm>
#include <utility>

#include "recording/time_stamp.h"

WindowEncoder::WindowEncoder(RecordedPicture picture, std::string encoder, Clock::time_point origin)
    : picture_(picture),
      encoderName_(std::move(encoder)),
      origin_(origin),
      ring_(kQueueSlots, picture.FrameBytes()) {}

WindowEncoder::~WindowEncoder() {
  // discard_ is set before the ring closes, so Work, woken by the close, stops without encoding
  // the queue or draining the encoder.
  discard_ = true;
  ring_.Close();
  if (thread_.joinable()) thread_.join();
}

std::string WindowEncoder::Open(const VideoEncoder::Rate& limits) {
  // A second Open keeps the encoder and its rate; a later output's rate reaches it through
  // newLimits_ in Attach.
  if (opened_) return {};
  const std::string reason = encoder_.Open({picture_, encoderName_, limits});
  opened_ = reason.empty();
  return reason;
}

void WindowEncoder::Attach(PacketSink& output, std::optional<VideoEncoder::Rate> publishing) {
  {
    const std::lock_guard lock(mutex_);
    const VideoEncoder::Rate before = WantedLimits();
    outputs_.push_back({&output, publishing});
    // Before the thread runs, limits are always queued so the first frame uses them. After that
    // only a change in the wanted rate is queued: a recorder joining a published stream leaves the
    // stream's rate in force.
    if (!thread_.joinable() || WantedLimits() != before) newLimits_ = WantedLimits();
  }
  // No thread starts before Open succeeded, or after a last Leave ended it.
  if (!thread_.joinable() && opened_ && !ended_) thread_ = std::thread([this] { Work(); });
}

void WindowEncoder::Leave(PacketSink& output, bool encodeQueued) {
  {
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(outputs_.begin(), outputs_.end(),
                                    [&output](const Output& kept) { return kept.Sink == &output; });
    // An output that is not attached, or was already removed, is ignored.
    if (found == outputs_.end()) return;
    if (outputs_.size() > 1) {
      const VideoEncoder::Rate before = WantedLimits();
      outputs_.erase(found);
      if (WantedLimits() != before) newLimits_ = WantedLimits();
      return;
    }
  }
  // The last output: it gets what is still queued, if it wants it, before it goes.
  discard_ = !encodeQueued;
  ring_.Close();
  if (thread_.joinable()) thread_.join();
  ended_ = true;
  const std::lock_guard lock(mutex_);
  outputs_.clear();
}

void WindowEncoder::Stamp(std::shared_ptr<TimeStamp> stamp,
                          std::chrono::system_clock::time_point wallAtOrigin) {
  const std::lock_guard lock(mutex_);
  stamp_ = std::move(stamp);
  wallAtOrigin_ = wallAtOrigin;
}

void WindowEncoder::Offer(const uint8_t* bits, Clock::time_point grabbed) {
  // Only the last offered grab is compared, so a repeat is dropped only when it follows directly.
  if (grabbed == lastOffered_) return;
  lastOffered_ = grabbed;
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(grabbed - origin_);
  ring_.Push(bits, milliseconds.count());
}

std::string WindowEncoder::Failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

// The most recently attached publishing output wins; with none, the default Rate applies.
VideoEncoder::Rate WindowEncoder::WantedLimits() const {
  for (auto output = outputs_.rbegin(); output != outputs_.rend(); ++output)
    if (output->Publishing) return *output->Publishing;
  return {};
}

void WindowEncoder::Hand(const AVPacket& packet) {
  const std::lock_guard lock(mutex_);
  for (const Output& output : outputs_) output.Sink->Take(packet);
}

void WindowEncoder::Work() {
  const auto hand = [this](const AVPacket& packet) { Hand(packet); };
  // Time stamps must rise: two frames within one millisecond are a millisecond apart.
  int64_t last = -1;
  for (;;) {
    ring_.WaitForFrame();
    FrameRing::Slot* slot = ring_.Front();
    // Work stops when the wait yields no frame, or when the ring was closed with discard_ set,
    // which drops what is still queued.
    if (!slot || (discard_ && ring_.Closed())) break;
    // Slots at 40, 40 and 41 ms are encoded at 40, 41 and 42.
    last = std::max(slot->Milliseconds, last + 1);
    std::shared_ptr<TimeStamp> stamp;
    std::chrono::system_clock::time_point wallAtOrigin;
    {
      const std::lock_guard lock(mutex_);
      // std::exchange empties newLimits_, so each change is applied once.
      if (newLimits_) encoder_.Limit(*std::exchange(newLimits_, std::nullopt));
      // Every output is asked, as asking takes the request.
      for (const Output& output : outputs_)
        if (output.Sink->TakeKeyframeRequest(last)) encoder_.ForceKeyframe();
      // Copied under the lock so Stamp can replace them meanwhile; the shared_ptr keeps the old
      // stamp alive while it draws.
      stamp = stamp_;
      wallAtOrigin = wallAtOrigin_;
    }
    if (stamp)
      stamp->Draw(slot->Bytes.data(), wallAtOrigin + std::chrono::milliseconds(slot->Milliseconds));
    const std::string reason = encoder_.Encode(slot->Bytes.data(), last, hand);
    // The slot is popped only after encoding, because the encoder reads its bytes in place.
    ring_.Pop();
    if (!reason.empty()) return Fail(reason);
    encoded_.fetch_add(1, std::memory_order_relaxed);
  }
  // The encoder's held packets are handed out only when the last output asked for the queue.
  if (!discard_) {
    const std::string reason = encoder_.Drain(hand);
    if (!reason.empty()) Fail(reason);
  }
}

// Closing the ring ends the queuing; a non-empty failure_ makes WindowEncoders give the window a
// new encoder.
void WindowEncoder::Fail(const std::string& reason) {
  ring_.Close();
  const std::lock_guard lock(mutex_);
  failure_ = reason;
}
