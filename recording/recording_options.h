#pragma once

#include <string>

enum class RecordingCodec { H264, FFV1 };

// "Record": "Always", or "On motion", around each window's motion events.
enum class RecordWhen { Always, OnMotion };

// What the recording options dialog chooses: where the files go, how they are encoded,
// whether each frame carries its grab time, when a new file starts and how much of the disk
// is kept free; whether a window records always or around its motion, and how much
// motion counts.
struct RecordingOptions {
  static constexpr int kLongestSplitMinutes = 1440;
  static constexpr double kMostKeepFreeGB = 1e6;
  static constexpr int kMostPreMotionSeconds = 30;
  static constexpr int kLeastPostMotionSeconds = 1;
  static constexpr int kMostPostMotionSeconds = 300;
  static constexpr int kLeastMotionSensitivity = 1;
  static constexpr int kMostMotionSensitivity = 100;

  std::string Folder;
  RecordingCodec Codec = RecordingCodec::H264;
  // A new file at every multiple of this many minutes since local midnight; 0 is one file
  // for the whole recording.
  int SplitMinutes = 60;
  // The program's oldest recordings in the folder are deleted while its file system has
  // less free than this many gigabytes (10^9 bytes); 0 deletes nothing.
  double KeepFreeGB = 5;
  bool TimeStamp = true;
  RecordWhen When = RecordWhen::Always;
  // On motion: a window's file starts this many seconds before the motion, and goes on
  // this many after it ends; motion again within them joins the event.
  int PreMotionSeconds = 5;
  int PostMotionSeconds = 10;
  // "Motion sensitivity", 1 to 100: how much of a live window's picture must move
  // (MotionDetector::RequiredCells).
  int MotionSensitivity = 50;

  bool operator==(const RecordingOptions&) const = default;
};

// The libavcodec encoder that writes a codec.
inline const char* EncoderName(RecordingCodec codec) {
  return codec == RecordingCodec::FFV1 ? "ffv1" : "libx264";
}
