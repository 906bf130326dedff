#include "app/new_publishing_port.h"

#include <algorithm>

namespace {

// Stands in until the publishing engine is linked in: every stream is shown waiting, and
// its frames are taken and let go.
class NoEnginePort final : public PublishingPort {
 public:
  void Start(const PublishingOptions& /*options*/, const std::string& /*password*/,
             Clock::time_point /*start*/) override {
    publishing_ = true;
  }
  std::shared_ptr<FrameSink> Add(const Target& target) override {
    auto sink = std::make_shared<Dropping>();
    streams_.push_back({sink, {target.Caption, target.ShownAddress, false, kWhy, 0, 0}});
    return sink;
  }
  void Remove(const FrameSink* publisher) override {
    std::erase_if(streams_, [publisher](const Stream& s) { return s.Sink.get() == publisher; });
  }
  void Stop() override {
    streams_.clear();
    publishing_ = false;
  }
  bool Publishing() const override { return publishing_; }
  std::vector<State> Read() const override {
    std::vector<State> states;
    for (const Stream& stream : streams_) states.push_back(stream.Shown);
    return states;
  }

 private:
  static constexpr const char* kWhy = "this build has no publishing engine";
  struct Dropping final : FrameSink {
    void Offer(const uint8_t* /*bits*/, Clock::time_point /*grabbed*/) override {}
  };
  struct Stream {
    std::shared_ptr<FrameSink> Sink;
    State Shown;
  };
  bool publishing_ = false;
  std::vector<Stream> streams_;
};

}  // namespace

std::unique_ptr<PublishingPort> NewPublishingPort() {
  return std::make_unique<NoEnginePort>();
}
