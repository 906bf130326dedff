#pragma once

#include <string>

// How live windows are published: the server address template, in which {grabber},
// {channel} and {key} stand for the window's board, input and the password or stream key,
// and the encoder's bit rate and keyframe interval. The password itself is not kept here.
struct PublishingOptions {
  std::string AddressTemplate = "rtsp://localhost:8554/grabber{grabber}/channel{channel}";
  int BitRateKbits = 2000;
  int KeyframeSeconds = 1;

  bool operator==(const PublishingOptions&) const = default;
};
