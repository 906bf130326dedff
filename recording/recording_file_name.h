#pragma once

#include <chrono>
#include <string>

// "Grabber1-Channel3-2026-12-13T23-40-05.mkv": the file a live window records to, named
// after its board, its input and the local time the recording started.
std::string RecordingFileName(int grabber, int channel, std::chrono::system_clock::time_point when);
// "Grabber 1, channel 3": the title in the file's metadata, as the window's caption.
std::string RecordingTitle(int grabber, int channel);
