#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/password_keeper.h"
#include "app/publishing_port.h"

// Publishing without a network: remembers what it was asked, counts the frames each
// stream was offered, and reads back the states a test sets.
class FakePublishingPort final : public PublishingPort {
 public:
  struct Sink final : FrameSink {
    void Offer(const uint8_t* /*bits*/, Clock::time_point /*grabbed*/) override { ++Offered; }
    int Offered = 0;
  };
  struct Stream {
    Target Asked;
    std::shared_ptr<Sink> Publisher;
  };

  void Start(const PublishingOptions& options, const std::string& password,
             Clock::time_point /*start*/) override {
    ++Starts;
    Options = options;
    Password = password;
    publishing_ = true;
  }
  std::shared_ptr<FrameSink> Add(const Target& target) override {
    Streams.push_back({target, std::make_shared<Sink>()});
    return Streams.back().Publisher;
  }
  void Remove(const FrameSink* publisher) override {
    ++Removes;
    std::erase_if(Streams, [publisher](const Stream& s) { return s.Publisher.get() == publisher; });
  }
  void Stop() override {
    if (publishing_) ++Stops;
    Streams.clear();
    publishing_ = false;
  }
  bool Publishing() const override { return publishing_; }
  std::vector<State> Read() const override {
    std::vector<State> states;
    for (const Stream& stream : Streams) {
      State state{stream.Asked.Caption, stream.Asked.ShownAddress, Connected, Waiting};
      states.push_back(state);
    }
    return states;
  }

  int Starts = 0;
  int Stops = 0;
  int Removes = 0;
  PublishingOptions Options;
  std::string Password;
  std::vector<Stream> Streams;
  // What every stream reads as.
  bool Connected = true;
  std::string Waiting;

 private:
  bool publishing_ = false;
};

// A keyring in memory that answers at once, or once a test lets it.
class FakePasswordKeeper final : public PasswordKeeper {
 public:
  void Read(std::function<void(const Kept&)> done) override {
    ++Reads;
    const Kept kept{Password, InKeyring};
    Answer([done = std::move(done), kept] { done(kept); });
  }
  void Write(const std::string& password, std::function<void(bool)> done) override {
    Writes.push_back(password);
    if (InKeyring) Password = password;
    Answer([done = std::move(done), kept = InKeyring] { done(kept); });
  }
  // Gives the answers held back while AnswerAtOnce was false.
  void AnswerNow() {
    for (const std::function<void()>& answer : std::exchange(held_, {})) answer();
  }

  std::string Password;
  bool InKeyring = true;
  bool AnswerAtOnce = true;
  int Reads = 0;
  std::vector<std::string> Writes;

 private:
  void Answer(std::function<void()> answer) {
    if (AnswerAtOnce) {
      answer();
    } else {
      held_.push_back(std::move(answer));
    }
  }
  std::vector<std::function<void()>> held_;
};
