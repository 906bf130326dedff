#pragma once

#include <QString>
#include <string>

#include "app/remembered_settings.h"

// The settings file: one INI file through QSettings, by default at the XDG config place
// ($XDG_CONFIG_HOME/grabber-demo/grabber-demo.conf). Its name is the bytes the
// environment gives, UTF-8 or not. A file that cannot be used never stops the program:
// what cannot be read keeps its default, the file as it was is kept beside it as .bad, and
// a one-line note says so. QSettings locks the file while it reads and writes it and
// replaces it whole, so two programs at once do not corrupt it. A link is followed and the
// file it leads to is written, the link kept; a name that leads to anything but a regular
// file (a device, a FIFO, a folder) is never written.
class SettingsStore {
 public:
  struct Loaded {
    RememberedSettings Settings;
    // One line for the status bar; empty when the file was fine or missing.
    QString Note;
  };

  explicit SettingsStore(std::string path = DefaultPath());

  // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config, as bytes.
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  // What the file gives; whatever it does not give, or gives unusable, is `defaults`'.
  Loaded Load(const RememberedSettings& defaults = {});
  // Writes every remembered value. Answers the note to show when this write was not made
  // and none before had said so: that this run's settings will not be kept is said once.
  QString Save(const RememberedSettings& settings);

 private:
  // Keeps the file as it was beside it and answers the note that says so.
  QString KeepBadCopy(const std::string& target, const QString& what) const;
  // The note that this run's settings will not be kept, the first time only.
  QString NotKept(const QString& why);

  std::string path_;
  QString shown_;
  bool notKeptSaid_ = false;
};
