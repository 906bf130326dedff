#include "app/new_publishing_port.h"

#include "recording/publishing_session.h"

namespace {

// The publishing engine of the recording floor behind the command's port: the session's
// publishers are the sinks the live windows hand their frames to.
class SessionPort final : public PublishingPort {
 public:
  explicit SessionPort(std::shared_ptr<WindowEncoders> encoders)
      : session_(StreamSender::Timing{}, std::move(encoders)) {}

  void Start(const PublishingOptions& options, const std::string& password,
             Clock::time_point start) override {
    session_.Start(options, password, {}, start);
  }
  std::shared_ptr<FrameSink> Add(const Target& target) override { return session_.Add(target); }
  void Remove(const FrameSink* publisher) override {
    session_.Remove(dynamic_cast<const FramePublisher*>(publisher));
  }
  void Stop() override { session_.Stop(); }
  bool Publishing() const override { return session_.Publishing(); }
  std::vector<State> Read() const override { return session_.Read(); }

 private:
  PublishingSession session_;
};

}  // namespace

std::unique_ptr<PublishingPort> NewPublishingPort(std::shared_ptr<WindowEncoders> encoders) {
  return std::make_unique<SessionPort>(std::move(encoders));
}
