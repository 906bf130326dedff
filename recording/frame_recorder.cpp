#include "recording/frame_recorder.h"

#include <algorithm>

namespace {

enum OpenState : int { kOpening, kOpened, kNotOpened };

}  // namespace

std::string CannotRecordMessage(const std::string& path, const std::string& reason) {
  return "Cannot record to \"" + path + "\": " + reason + ".";
}

std::string RecordingEndedMessage(const std::string& path, const std::string& reason) {
  return "Recording to \"" + path + "\" ended: " + reason + ".";
}

FrameRecorder::FrameRecorder(VideoFile::Description description, Clock::time_point start,
                             std::optional<std::string> timeStampCaption)
    : description_(std::move(description)),
      start_(start),
      timeStampCaption_(std::move(timeStampCaption)),
      ring_(kQueueSlots, description_.Picture.FrameBytes()) {}

FrameRecorder::~FrameRecorder() {
  Stop();
}

std::string FrameRecorder::Start() {
  std::atomic<int> opened{kOpening};
  worker_ = std::thread([this, &opened] { Work(opened); });
  opened.wait(kOpening, std::memory_order_acquire);
  if (opened.load(std::memory_order_acquire) == kOpened) return {};
  worker_.join();
  return CannotRecordMessage(file_.Path(), openFailure_);
}

void FrameRecorder::Offer(const uint8_t* bits, Clock::time_point grabbed) {
  if (Failed()) return;
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(grabbed - start_);
  ring_.Push(bits, milliseconds.count());
}

std::string FrameRecorder::Stop() {
  if (!worker_.joinable()) return {};
  ring_.Close();
  worker_.join();
  return Failed() ? failure_ : std::string();
}

const std::string& FrameRecorder::Failure() const {
  static const std::string kNone;
  return Failed() ? failure_ : kNone;
}

FrameRecorder::Figures FrameRecorder::Read() const {
  return {file_.Bytes(), frames_.load(std::memory_order_relaxed), ring_.Dropped()};
}

void FrameRecorder::Work(std::atomic<int>& opened) {
  if (timeStampCaption_)
    timeStampFailure_ = timeStamp_.Prepare(description_.Picture, *timeStampCaption_);
  openFailure_ = file_.Open(description_);
  const bool ok = openFailure_.empty();
  opened.store(ok ? kOpened : kNotOpened, std::memory_order_release);
  opened.notify_one();
  if (!ok) return;
  // A player needs rising time stamps: two frames within one millisecond are a
  // millisecond apart.
  int64_t last = -1;
  for (;;) {
    ring_.WaitForFrame();
    FrameRing::Slot* slot = ring_.Front();
    if (!slot) break;
    timeStamp_.Draw(slot->Bytes.data(),
                    description_.Created + std::chrono::milliseconds(slot->Milliseconds));
    last = std::max(slot->Milliseconds, last + 1);
    const std::string reason = file_.Write(slot->Bytes.data(), last);
    ring_.Pop();
    if (!reason.empty()) {
      file_.Close();
      return Fail(reason);
    }
    frames_.fetch_add(1, std::memory_order_relaxed);
  }
  const std::string reason = file_.Finish();
  if (!reason.empty()) Fail(reason);
}

void FrameRecorder::Fail(const std::string& reason) {
  failure_ = RecordingEndedMessage(file_.Path(), reason);
  failed_.store(true, std::memory_order_release);
}
