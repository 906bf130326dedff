#pragma once

#include <string>

enum class RecordingCodec { H264, FFV1 };

// What the recording options dialog chooses: where the files go, how they are encoded,
// whether each frame carries its grab time, when a new file starts and how much of the disk
// is kept free.
struct RecordingOptions {
  static constexpr int kLongestSplitMinutes = 1440;
  static constexpr double kMostKeepFreeGB = 1e6;

  std::string Folder;
  RecordingCodec Codec = RecordingCodec::H264;
  // A new file at every multiple of this many minutes since local midnight; 0 is one file
  // for the whole recording.
  int SplitMinutes = 60;
  // The program's oldest recordings in the folder are deleted while its file system has
  // less free than this many gigabytes (10^9 bytes); 0 deletes nothing.
  double KeepFreeGB = 5;
  bool TimeStamp = true;

  bool operator==(const RecordingOptions&) const = default;
};

// The libavcodec encoder that writes a codec.
inline const char* EncoderName(RecordingCodec codec) {
  return codec == RecordingCodec::FFV1 ? "ffv1" : "libx264";
}
