/*
 * Records frames on a worker thread. Start launches Work and blocks on an atomic until the first
 * file is open or has failed. Offer pushes frames into the FrameRing, and Stop closes the ring so
 * the worker drains it, finishes the last file and ends. Only the worker touches file_ and the
 * timing fields, while the owner reads progress through atomics and the path under pathMutex_.
 * With splitting, Work finishes one file and opens the next at each cut.
 */
#include "recording/frame_recorder.h"

#include <algorithm>

#include "recording/split_schedule.h"

namespace {

// kOpening holds while the worker is still creating the first file.
enum OpenState : int { kOpening, kOpened, kNotOpened };

}  // namespace

std::string CannotRecordMessage(const std::string& path, const std::string& reason) {
  return "Cannot record to \"" + path + "\": " + reason + ".";
}

std::string RecordingEndedMessage(const std::string& path, const std::string& reason) {
  return "Recording to \"" + path + "\" ended: " + reason + ".";
}

FrameRecorder::FrameRecorder(VideoFile::Description description, Clock::time_point start,
                             Cutting cutting, std::optional<std::string> timeStampCaption)
    : description_(std::move(description)),
      start_(start),
      cutting_(std::move(cutting)),
      timeStampCaption_(std::move(timeStampCaption)),
      ring_(kQueueSlots, description_.Picture.FrameBytes()),
      file_(std::make_unique<VideoFile>()),
      path_(description_.Path) {}

FrameRecorder::FrameRecorder(VideoFile::Description description, Clock::time_point start)
    : FrameRecorder(std::move(description), start, Cutting{}) {}

FrameRecorder::~FrameRecorder() {
  Stop();
}

std::string FrameRecorder::Start() {
  std::atomic<int> opened{kOpening};
  worker_ = std::thread([this, &opened] { Work(opened); });
  // Blocks until the worker stores kOpened or kNotOpened; the acquire pairs with the worker's
  // release, so openFailure_ can be read afterwards.
  opened.wait(kOpening, std::memory_order_acquire);
  if (opened.load(std::memory_order_acquire) == kOpened) return {};
  // On failure the worker has already returned, so this join does not wait on work, and a later
  // Stop finds no joinable thread.
  worker_.join();
  return CannotRecordMessage(Path(), openFailure_);
}

void FrameRecorder::Offer(const uint8_t* bits, Clock::time_point grabbed) {
  // After a failure the worker no longer drains the ring, so frames are not queued.
  if (Failed()) return;
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(grabbed - start_);
  ring_.Push(bits, milliseconds.count());
}

std::string FrameRecorder::Stop() {
  // A second Stop, or a Stop after a failed Start, returns empty.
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
  return {bytes_.load(std::memory_order_relaxed), frames_.load(std::memory_order_relaxed),
          ring_.Dropped()};
}

std::string FrameRecorder::Path() const {
  const std::lock_guard lock(pathMutex_);
  return path_;
}

void FrameRecorder::Work(std::atomic<int>& opened) {
  if (timeStampCaption_)
    timeStampFailure_ = timeStamp_.Prepare(description_.Picture, *timeStampCaption_);
  openFailure_ = OpenFile(description_);
  const bool ok = openFailure_.empty();
  opened.store(ok ? kOpened : kNotOpened, std::memory_order_release);
  opened.notify_one();
  if (!ok) return;
  // Without splitting, nextCut_ stays INT64_MAX and no frame ever triggers a cut.
  if (cutting_.SplitMinutes > 0)
    nextCut_ = MillisecondsAt(NextSplit(description_.Created, cutting_.SplitMinutes));
  // A player needs rising time stamps: two frames within one millisecond are a
  // millisecond apart.
  int64_t last = -1;
  for (;;) {
    ring_.WaitForFrame();
    FrameRing::Slot* slot = ring_.Front();
    // A null slot ends the loop, and the last file is then finished.
    if (!slot) break;
    if (slot->Milliseconds >= nextCut_) {
      const std::string reason = Cut(slot->Milliseconds);
      if (!reason.empty()) return Fail(reason);
      last = -1;
    }
    timeStamp_.Draw(slot->Bytes.data(),
                    description_.Created + std::chrono::milliseconds(slot->Milliseconds));
    // Time counts from the current file's start: with fileMilliseconds_ at 60000 and frames at
    // 60000, 60000 and 60040, the stamps are 0, 1 and 40.
    last = std::max(slot->Milliseconds - fileMilliseconds_, last + 1);
    const std::string reason = file_->Write(slot->Bytes.data(), last);
    // Computed before Pop, after which the slot may be reused.
    const Clock::time_point grabbed = start_ + std::chrono::milliseconds(slot->Milliseconds);
    ring_.Pop();
    bytes_.store(finishedBytes_ + file_->Bytes(), std::memory_order_relaxed);
    if (!reason.empty()) {
      // A failed write closes the file without finishing it, and its bytes are not added to
      // finishedBytes_.
      CloseFile();
      return Fail(reason);
    }
    frames_.fetch_add(1, std::memory_order_relaxed);
    if (cutting_.Keeper) cutting_.Keeper->CheckIfDue(grabbed);
  }
  const std::string reason = FinishFile();
  if (!reason.empty()) Fail(reason);
}

// The keeper frees space before the file is created and counts it as being written from
// then on.
std::string FrameRecorder::OpenFile(const VideoFile::Description& description) {
  file_ = std::make_unique<VideoFile>();
  std::string reason;
  // Returns the new path only when the file opened, so the keeper is handed an empty path when
  // opening failed.
  const auto create = [&] {
    reason = file_->Open(description);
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
  // This is 0 for the first file; for a later file it is its cut's offset from the recording's
  // start.
  fileMilliseconds_ = MillisecondsAt(description.Created);
  bytes_.store(finishedBytes_ + file_->Bytes(), std::memory_order_relaxed);
  return reason;
}

std::string FrameRecorder::FinishFile() {
  std::string reason = file_->Finish();
  // finishedBytes_ sums the completed files, so bytes_ keeps counting across cuts.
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
  // With 10-minute splits, a file started at 12:00 and a frame at 12:37 give a cut at 12:30, and
  // 12:10 and 12:20 get no file.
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
  // Rounding up puts a cut on the first frame at or after it: 59999.4 ms gives 60000.
  return std::chrono::ceil<std::chrono::milliseconds>(since).count();
}

void FrameRecorder::Fail(const std::string& reason) {
  // failure_ is written before the release store, so a caller that sees Failed() true also sees
  // the message.
  failure_ = RecordingEndedMessage(file_->Path(), reason);
  failed_.store(true, std::memory_order_release);
}
