#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "acquisition/image_options_memory.h"
#include "acquisition/panel_choice.h"
#include "adjust/board_adjustments.h"
#include "core/acquisition_settings.h"
#include "recording/publishing_options.h"
#include "recording/recording_options.h"

// A window's place on the screen or in the main window: its frame's corner and size.
struct WindowPlace {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;

  bool operator==(const WindowPlace&) const = default;
};

// Everything the program remembers from one run for the next. Board values are kept by
// the board's key (the driver and the device it names), so they follow the device rather
// than its number; live windows by the board's key and the input.
struct RememberedSettings {
  // Image options as its last OK left them; empty until there has been one.
  std::optional<ImageOptionsMemory> ImageOptions;
  int16_t ColorSystem = kPAL_BDGHI;
  std::map<std::string, PanelChoice> Panels;
  std::string Delay = "0";
  std::map<std::string, BoardAdjustments> Adjustments;
  // The main window's geometry and its state, as Qt saves them, base64-encoded.
  std::string MainGeometry;
  std::string MainState;
  std::map<std::string, WindowPlace> LiveWindows;
  // The Save dialog's last file: its folder and, by its suffix, its format.
  std::string SaveFileName;
  RecordingOptions Recording;
  // The publishing options; never the password, which only the keyring keeps.
  PublishingOptions Publishing;
  bool StartLiveAtLaunch = false;

  bool operator==(const RememberedSettings&) const = default;
};

// The key of a live window: its board's and its input's.
std::string LiveWindowKey(const std::string& boardKey, int16_t channel);
