/*
 * Finds or creates a window's shared WindowEncoder. The map holds only weak references, so an
 * encoder dies with the last recorder or publisher holding it.
 */
#include "recording/window_encoders.h"

#include <iterator>

namespace {

// Width, height, grey and scan must all match for two users to share one encoder.
bool SameLayout(const RecordedPicture& a, const RecordedPicture& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Grey == b.Grey && a.Scan == b.Scan;
}

}  // namespace

std::shared_ptr<WindowEncoder> WindowEncoders::For(const void* window,
                                                   const RecordedPicture& picture,
                                                   const std::string& encoder,
                                                   WindowEncoder::Clock::time_point origin) {
  // Expired entries are swept first, so the lock below never yields null.
  for (auto entry = encoders_.begin(); entry != encoders_.end();)
    entry = entry->second.expired() ? encoders_.erase(entry) : std::next(entry);
  if (const auto found = encoders_.find(window); found != encoders_.end()) {
    std::shared_ptr<WindowEncoder> running = found->second.lock();
    if (!running->Ended() && running->Failure().empty() && running->Encoder() == encoder &&
        SameLayout(running->Picture(), picture))
      return running;
  }
  // A stale, failed or mismatched encoder is replaced in the map; its current holders keep it
  // until they let it go.
  auto made = std::make_shared<WindowEncoder>(picture, encoder, origin);
  encoders_[window] = made;
  return made;
}
