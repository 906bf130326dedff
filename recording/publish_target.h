#pragma once

#include <cstdint>
#include <string>

#include "recording/recorded_picture.h"

// One live window to publish: its board and input, its frames' layout and where it goes.
struct PublishTarget {
  int Grabber = 0;
  int Channel = 0;
  RecordedPicture Picture;   // the frame layout, as RecordingTarget's
  std::string Address;       // the full address to open, password included
  std::string ShownAddress;  // the same with the password as ***
  std::string Caption;       // the window's caption, for the tooltip
  // Stands for the live window, so that its published stream and its recording share one
  // encoder; none has an encoder of its own.
  const void* Window = nullptr;
};

// How one destination fares, as the status bar shows it.
struct PublishState {
  std::string Caption;
  std::string ShownAddress;
  bool Connected = false;
  // Why it is not connected ("connection refused", "not authorised", ...), masked; empty
  // when connected.
  std::string Waiting;
  uint64_t Sent = 0;
  uint64_t Dropped = 0;
};
