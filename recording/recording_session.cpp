#include "recording/recording_session.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "recording/recording_file_name.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

std::vector<std::string> RecordingSession::Start(const RecordingOptions& options,
                                                 const std::vector<RecordingTarget>& targets,
                                                 Clock::time_point start,
                                                 std::chrono::system_clock::time_point now) {
  Stop();
  const std::string encoder = EncoderName(options.Codec);
  if (!avcodec_find_encoder_by_name(encoder.c_str()))
    return {"Cannot record: the installed libavcodec has no " + encoder + " encoder."};
  std::error_code error;
  std::filesystem::create_directories(options.Folder, error);
  if (error)
    return {"Cannot create the recording folder \"" + options.Folder + "\": " + error.message() +
            "."};
  std::vector<std::string> messages;
  std::string timeStampFailure;
  start_ = start;
  keeper_ = options.KeepFreeGB > 0
                ? std::make_shared<SpaceKeeper>(options.Folder, options.KeepFreeGB)
                : nullptr;
  for (const RecordingTarget& target : targets) {
    const auto pathAt = [folder = options.Folder,
                         target](std::chrono::system_clock::time_point when) {
      return (std::filesystem::path(folder) /
              RecordingFileName(target.Grabber, target.Channel, when))
          .string();
    };
    // FFV1 is for the file alone; an H.264 window shares its encoder with its stream.
    std::shared_ptr<WindowEncoder> shared;
    if (encoders_ && target.Window && options.Codec == RecordingCodec::H264)
      shared = encoders_->For(target.Window, target.Picture, encoder, start);
    auto recorder = std::make_shared<FrameRecorder>(
        VideoFile::Description{pathAt(now), target.Picture, encoder,
                               RecordingTitle(target.Grabber, target.Channel), now},
        start, FrameRecorder::Cutting{options.SplitMinutes, pathAt, keeper_},
        options.TimeStamp ? std::optional(target.Caption) : std::nullopt, std::move(shared));
    std::string message = recorder->Start();
    if (message.empty()) {
      recording_ = true;
      if (timeStampFailure.empty()) timeStampFailure = recorder->TimeStampFailure();
    } else {
      messages.push_back(std::move(message));
      recorder.reset();
    }
    recorders_.push_back(std::move(recorder));
    reported_.push_back(false);
  }
  if (!recording_) {
    recorders_.clear();
    keeper_.reset();
  }
  if (!timeStampFailure.empty()) messages.push_back(NoTimeStampMessage(timeStampFailure));
  return messages;
}

std::vector<std::string> RecordingSession::Stop() {
  std::vector<std::string> messages = TakeFailures();
  for (const auto& recorder : recorders_) {
    if (!recorder || recorder->Failed()) continue;
    std::string message = recorder->Stop();
    if (!message.empty()) messages.push_back(std::move(message));
  }
  recorders_.clear();
  reported_.clear();
  keeper_.reset();
  recording_ = false;
  return messages;
}

bool RecordingSession::AllFailed() const {
  return recording_ && std::all_of(recorders_.begin(), recorders_.end(), [](const auto& recorder) {
           return !recorder || recorder->Failed();
         });
}

RecordingSession::Figures RecordingSession::Read(Clock::time_point now) const {
  Figures figures;
  if (!recording_) return figures;
  figures.Elapsed = now - start_;
  for (const auto& recorder : recorders_) {
    if (!recorder) continue;
    const FrameRecorder::Figures file = recorder->Read();
    figures.Bytes += file.Bytes;
    figures.Dropped += file.Dropped;
  }
  return figures;
}

std::vector<std::string> RecordingSession::TakeFailures() {
  std::vector<std::string> messages;
  for (size_t index = 0; index < recorders_.size(); ++index) {
    if (!recorders_[index] || reported_[index] || !recorders_[index]->Failed()) continue;
    reported_[index] = true;
    messages.push_back(recorders_[index]->Failure());
  }
  return messages;
}

std::vector<std::string> RecordingSession::TakeDeletions() {
  return keeper_ ? keeper_->TakeDeletions() : std::vector<std::string>{};
}

std::string NoTimeStampMessage(const std::string& reason) {
  return "Recording without the time stamp in the picture: " + reason + ".";
}

std::string RecordingStatusText(const RecordingSession::Figures& figures) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(figures.Elapsed).count();
  char text[96];
  std::snprintf(text, sizeof text, "REC %02lld:%02lld:%02lld \u00b7 %.1f MB \u00b7 %llu dropped",
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60), static_cast<double>(figures.Bytes) / 1e6,
                static_cast<unsigned long long>(figures.Dropped));
  return text;
}
