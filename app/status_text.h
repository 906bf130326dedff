#pragma once

#include <chrono>
#include <string>

// What the status bar tells of the active child window.
struct ActiveWindowFigures {
  std::string Caption;
  bool Live = false;
  // A live window's figures.
  double FramesPerSecond = 0.0;
  std::chrono::steady_clock::duration LastPass{};
  // A snapshot window's picture.
  int Width = 0;
  int Height = 0;
  bool Grey = false;
  // A live window once the live display has stopped: its figures no longer change.
  bool Stopped = false;
};

// "Grabber 1, channel 1 | 24.9 frames/s | last pass 40 ms" for a live window (the pass
// left out until there is one; "| live display stopped" once it has), "#2 | 720 x 576 |
// grey" for a snapshot window. Numbers have a decimal point whatever the locale.
std::string StatusText(const ActiveWindowFigures& figures);

// How many live windows show motion: "motion in 2"; empty when none does.
std::string MotionStatusText(int windows);
