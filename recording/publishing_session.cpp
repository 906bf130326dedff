/*
 * Owns the session's publishers and gives each the options, secrets, start time and timing kept at
 * Start, plus a shared encoder when one applies. Publishers are started as they are added and
 * stopped one at a time by Remove or all together by Stop.
 */
#include "recording/publishing_session.h"

#include <algorithm>

#include "recording/publish_log.h"

void PublishingSession::Start(const PublishingOptions& options, const std::string& password,
                              const std::vector<PublishTarget>& targets, Clock::time_point start) {
  // A second Start first ends the publishers still running.
  Stop();
  options_ = options;
  secrets_.clear();
  if (!password.empty()) secrets_.push_back(password);
  // Called even with an empty password, which routes FFmpeg's messages through the masking
  // callback anyway.
  publish_log::Hide(password);
  start_ = start;
  publishing_ = true;
  for (const PublishTarget& target : targets) Add(target);
}

std::shared_ptr<FramePublisher> PublishingSession::Add(const PublishTarget& target) {
  if (!publishing_) return nullptr;
  std::shared_ptr<WindowEncoder> shared;
  // Only when the session has encoders and the target names a window; otherwise the publisher gets
  // a null encoder.
  if (encoders_ && target.Window)
    shared = encoders_->For(target.Window, target.Picture, "libx264", start_);
  auto publisher =
      std::make_shared<FramePublisher>(target, options_, secrets_, start_, timing_, shared);
  publisher->Start();
  publishers_.push_back(publisher);
  return publisher;
}

void PublishingSession::Remove(const FramePublisher* publisher) {
  const auto found =
      std::find_if(publishers_.begin(), publishers_.end(),
                   [publisher](const auto& kept) { return kept.get() == publisher; });
  if (found == publishers_.end()) return;
  (*found)->Stop();
  publishers_.erase(found);
}

void PublishingSession::Stop() {
  // All asked first, then all awaited: the closings run side by side.
  for (const auto& publisher : publishers_) publisher->RequestStop();
  for (const auto& publisher : publishers_) publisher->Join();
  publishers_.clear();
  publishing_ = false;
}

std::vector<PublishState> PublishingSession::Read() const {
  std::vector<PublishState> states;
  states.reserve(publishers_.size());
  for (const auto& publisher : publishers_) states.push_back(publisher->Read());
  return states;
}
