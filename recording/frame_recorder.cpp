#include "recording/frame_recorder.h"

#include <algorithm>
#include <utility>

#include "recording/split_schedule.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace {

enum OpenState : int { kOpening, kOpened, kNotOpened };

// How long the worker waits for a packet before it looks whether the recording ends.
constexpr std::chrono::milliseconds kPacketWait{100};

}  // namespace

std::string CannotRecordMessage(const std::string& path, const std::string& reason) {
  return "Cannot record to \"" + path + "\": " + reason + ".";
}

std::string RecordingEndedMessage(const std::string& path, const std::string& reason) {
  return "Recording to \"" + path + "\" ended: " + reason + ".";
}

FrameRecorder::FrameRecorder(VideoFile::Description description, Clock::time_point start,
                             Cutting cutting, std::optional<std::string> timeStampCaption,
                             std::shared_ptr<WindowEncoder> shared)
    : description_(std::move(description)),
      start_(start),
      cutting_(std::move(cutting)),
      timeStampCaption_(std::move(timeStampCaption)),
      encoder_(std::move(shared)),
      file_(std::make_unique<VideoFile>()),
      path_(description_.Path) {}

FrameRecorder::FrameRecorder(VideoFile::Description description, Clock::time_point start)
    : FrameRecorder(std::move(description), start, Cutting{}) {}

FrameRecorder::~FrameRecorder() {
  Stop();
}

std::string FrameRecorder::Start() {
  if (!encoder_)
    encoder_ = std::make_shared<WindowEncoder>(description_.Picture, description_.Encoder, start_);
  offset_ =
      std::chrono::duration_cast<std::chrono::milliseconds>(start_ - encoder_->Origin()).count();
  openFailure_ = encoder_->Open({});
  if (!openFailure_.empty()) {
    encoder_.reset();
    return CannotRecordMessage(Path(), openFailure_);
  }
  if (timeStampCaption_) {
    timeStamp_ = std::make_shared<TimeStamp>();
    timeStampFailure_ = timeStamp_->Prepare(description_.Picture, *timeStampCaption_);
    if (!timeStampFailure_.empty()) timeStamp_.reset();
  }
  if (cutting_.SplitMinutes > 0)
    keyframeCut_ = MillisecondsAt(NextSplit(description_.Created, cutting_.SplitMinutes)) + offset_;
  std::atomic<int> opened{kOpening};
  worker_ = std::thread([this, &opened] { Work(opened); });
  opened.wait(kOpening, std::memory_order_acquire);
  if (opened.load(std::memory_order_acquire) != kOpened) {
    worker_.join();
    encoder_.reset();
    return CannotRecordMessage(Path(), openFailure_);
  }
  packets_.Open();
  if (timeStamp_)
    encoder_->Stamp(timeStamp_, description_.Created - std::chrono::milliseconds(offset_));
  encoder_->Attach(*this);
  return {};
}

void FrameRecorder::Offer(const uint8_t* bits, Clock::time_point grabbed) {
  if (!encoder_ || Failed()) return;
  encoder_->Offer(bits, grabbed);
}

std::string FrameRecorder::Stop() {
  if (!worker_.joinable()) return {};
  encoder_->Leave(*this, true);
  if (timeStamp_) encoder_->Stamp(nullptr, {});
  ending_.store(true, std::memory_order_release);
  packets_.Wake();
  worker_.join();
  encoder_.reset();
  return Failed() ? failure_ : std::string();
}

const std::string& FrameRecorder::Failure() const {
  static const std::string kNone;
  return Failed() ? failure_ : kNone;
}

FrameRecorder::Figures FrameRecorder::Read() const {
  const uint64_t queued = encoder_ ? encoder_->Dropped() : 0;
  return {bytes_.load(std::memory_order_relaxed), frames_.load(std::memory_order_relaxed),
          queued + packets_.Dropped()};
}

std::string FrameRecorder::Path() const {
  const std::lock_guard lock(pathMutex_);
  return path_;
}

bool FrameRecorder::TakeKeyframeRequest(int64_t milliseconds) {
  if (std::exchange(keyframeWanted_, false)) return true;
  if (milliseconds < keyframeCut_) return false;
  const auto when = description_.Created + std::chrono::milliseconds(milliseconds - offset_);
  keyframeCut_ = MillisecondsAt(NextSplit(when, cutting_.SplitMinutes)) + offset_;
  return true;
}

void FrameRecorder::Work(std::atomic<int>& opened) {
  openFailure_ = OpenFile(description_);
  const bool ok = openFailure_.empty();
  opened.store(ok ? kOpened : kNotOpened, std::memory_order_release);
  opened.notify_one();
  if (!ok) return;
  if (cutting_.SplitMinutes > 0)
    nextCut_ = MillisecondsAt(NextSplit(description_.Created, cutting_.SplitMinutes));
  WritePackets();
  if (Failed()) {
    packets_.Shut();
    return;
  }
  const std::string reason = FinishFile();
  if (!reason.empty()) Fail(reason);
}

void FrameRecorder::WritePackets() {
  AVPacket* packet = av_packet_alloc();
  if (!packet) return Fail("out of memory");
  // A player needs rising time stamps within each file.
  int64_t last = -1;
  for (;;) {
    // Once the recorder ends, the encoder hands nothing more: an empty queue is the end.
    const bool ending = ending_.load(std::memory_order_acquire);
    if (!packets_.Pop(packet, kPacketWait)) {
      if (ending) break;
      if (const std::string failure = encoder_->Failure(); !failure.empty()) {
        Fail("cannot encode: " + failure);
        break;
      }
      continue;
    }
    const int64_t milliseconds = packet->pts - offset_;
    if (milliseconds >= nextCut_ && (packet->flags & AV_PKT_FLAG_KEY)) {
      const std::string reason = Cut(milliseconds);
      if (!reason.empty()) {
        Fail(reason);
        break;
      }
      last = -1;
    }
    last = std::max(milliseconds - fileMilliseconds_, last + 1);
    const std::string reason = file_->Write(*packet, last);
    av_packet_unref(packet);
    bytes_.store(finishedBytes_ + file_->Bytes(), std::memory_order_relaxed);
    if (!reason.empty()) {
      CloseFile();
      Fail(reason);
      break;
    }
    frames_.fetch_add(1, std::memory_order_relaxed);
    if (cutting_.Keeper)
      cutting_.Keeper->CheckIfDue(start_ + std::chrono::milliseconds(milliseconds));
  }
  av_packet_free(&packet);
}

// The keeper frees space before the file is created and counts it as being written from
// then on.
std::string FrameRecorder::OpenFile(const VideoFile::Description& description) {
  file_ = std::make_unique<VideoFile>();
  std::string reason;
  const auto create = [&] {
    reason = file_->Open(description, encoder_->Parameters());
    return reason.empty() ? file_->Path() : std::string();
  };
  if (cutting_.Keeper)
    cutting_.Keeper->CreateFile(create);
  else
    create();
  {
    const std::lock_guard lock(pathMutex_);
    path_ = file_->Path();
  }
  fileStart_ = description.Created;
  fileMilliseconds_ = MillisecondsAt(description.Created);
  bytes_.store(finishedBytes_ + file_->Bytes(), std::memory_order_relaxed);
  return reason;
}

std::string FrameRecorder::FinishFile() {
  std::string reason = file_->Finish();
  finishedBytes_ += file_->Bytes();
  bytes_.store(finishedBytes_, std::memory_order_relaxed);
  if (cutting_.Keeper) cutting_.Keeper->Done(file_->Path());
  return reason;
}

void FrameRecorder::CloseFile() {
  file_->Close();
  if (cutting_.Keeper) cutting_.Keeper->Done(file_->Path());
}

// A frame after a long gap (the live display held up) may pass several cuts: its file
// starts at the last of them, as no frame belongs to the ones between.
std::string FrameRecorder::Cut(int64_t milliseconds) {
  const auto when = description_.Created + std::chrono::milliseconds(milliseconds);
  const auto cut =
      SplitAtOrBefore(NextSplit(fileStart_, cutting_.SplitMinutes), when, cutting_.SplitMinutes);
  std::string reason = FinishFile();
  if (!reason.empty()) return reason;
  VideoFile::Description next = description_;
  next.Path = cutting_.PathAt(cut);
  next.Created = cut;
  reason = OpenFile(next);
  if (!reason.empty()) return reason;
  nextCut_ = MillisecondsAt(NextSplit(cut, cutting_.SplitMinutes));
  return {};
}

int64_t FrameRecorder::MillisecondsAt(std::chrono::system_clock::time_point when) const {
  const auto since = when - description_.Created;
  return std::chrono::ceil<std::chrono::milliseconds>(since).count();
}

void FrameRecorder::Fail(const std::string& reason) {
  failure_ = RecordingEndedMessage(file_->Path(), reason);
  failed_.store(true, std::memory_order_release);
}
