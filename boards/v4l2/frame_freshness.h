#pragma once

#include <cstdint>
#include <limits>
#include <optional>

// Whether a frame taken from the device began late enough: after an input switch, a
// change of test pattern or the start of streaming, and the settle time that follows; and
// how recently it can be said to have ended. Judged only from what the library itself
// knows: when it handed each buffer to the device (a device writes a frame into a buffer
// that was queued when the frame began), when it last found no frame filled (a frame taken
// later ended later), and how many frames the device counted since an earlier frame
// (frame n + k began, and ended, at least k frame times after frame n; the count may
// wrap). The device's time stamps are never compared with the library's clock: they may
// come from another clock, lie far ahead, or wrap.
class FrameFreshness {
 public:
  // Frames must begin at `micros` or later, on the library's clock.
  void RequireBeginAfter(int64_t micros);
  // Streaming starts anew: the device counts its frames from a new number.
  void StreamStarted();
  // The device had no filled buffer when the library asked at `micros`: every frame taken
  // from it later ended later.
  void FoundNone(int64_t micros);
  // Judges the frames in the order they are taken: answers whether the one numbered
  // `sequence`, in a buffer queued at `queuedAt`, began at the required time or later.
  bool Fresh(uint32_t sequence, int64_t queuedAt, int64_t framePeriodMicros);
  // The earliest the frame judged last can have ended, on the library's clock.
  int64_t EndedBy() const { return last_ ? last_->EndedBy : kLongAgo; }

 private:
  static constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::min() / 4;

  // The earliest a frame taken before can have begun and ended.
  struct Earlier {
    uint32_t Sequence = 0;
    int64_t BeganBy = 0;
    int64_t EndedBy = 0;
  };

  std::optional<Earlier> last_;
  int64_t required_ = kLongAgo;
  int64_t foundNoneAt_ = kLongAgo;
};
