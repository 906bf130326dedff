#pragma once

#include <chrono>
#include <optional>
#include <string>

// "Grabber1-Channel3-2026-12-13T23-40-05.mkv": the file a live window records to, named
// after its board, its input and the local time the recording started.
std::string RecordingFileName(int grabber, int channel, std::chrono::system_clock::time_point when);
// The name to try when `path` is taken: "…T23-40-05-2.mkv" for the second file, "-3" for
// the third, the number before the extension.
std::string NumberedFileName(const std::string& path, int number);
// "Grabber 1, channel 3": the title in the file's metadata, as the window's caption.
std::string RecordingTitle(int grabber, int channel);

// What a name that RecordingFileName or NumberedFileName writes says; nothing for any
// other name.
struct RecordingFileNameParts {
  int Grabber = 0;
  int Channel = 0;
  // "2026-12-13T23-40-05": the local time, which sorts as the text does.
  std::string Time;
  // 1 for the name without a number.
  int Number = 1;
};
std::optional<RecordingFileNameParts> ParseRecordingFileName(const std::string& name);
