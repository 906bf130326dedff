#pragma once

#include <string>

enum class RecordingCodec { H264, FFV1 };

// What the recording options dialog chooses: where the files go, how they are encoded and
// whether each frame carries its grab time.
struct RecordingOptions {
  std::string Folder;
  RecordingCodec Codec = RecordingCodec::H264;
  bool TimeStamp = true;

  bool operator==(const RecordingOptions&) const = default;
};

// The libavcodec encoder that writes a codec.
inline const char* EncoderName(RecordingCodec codec) {
  return codec == RecordingCodec::FFV1 ? "ffv1" : "libx264";
}
