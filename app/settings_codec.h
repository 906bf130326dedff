#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/remembered_settings.h"

// The settings file's entries: a key ("Group/Name") and its text.
using SettingsValues = std::map<std::string, std::string>;

// What a file's entries give: every value that a dialog could have written, and the keys
// of those that no dialog could have written (a wrong type, a number out of the dialog's
// range), which keep their defaults.
struct DecodedSettings {
  RememberedSettings Settings;
  std::vector<std::string> BadKeys;
};

SettingsValues EncodeSettings(const RememberedSettings& settings);
// Every value the entries do not give, or give as no dialog could, keeps its value in
// `defaults`; an empty recording folder is the default folder, as in its dialog.
DecodedSettings DecodeSettings(const SettingsValues& values,
                               const RememberedSettings& defaults = {});
