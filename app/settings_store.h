#pragma once

#include <QString>

#include "app/remembered_settings.h"

// The settings file: one INI file through QSettings, by default at the XDG config place
// ($XDG_CONFIG_HOME/grabber-demo/grabber-demo.conf). A file that cannot be used never
// stops the program: what cannot be read keeps its default, the file as it was is kept
// beside it as .bad, and a one-line note says so. QSettings locks the file while it reads
// and writes it and replaces it whole, so two programs at once do not corrupt it.
class SettingsStore {
 public:
  struct Loaded {
    RememberedSettings Settings;
    // One line for the status bar; empty when the file was fine or missing.
    QString Note;
  };

  explicit SettingsStore(QString path = DefaultPath());

  static QString DefaultPath();
  const QString& Path() const { return path_; }

  // What the file gives; whatever it does not give, or gives unusable, is `defaults`'.
  Loaded Load(const RememberedSettings& defaults = {}) const;
  // Writes every remembered value. Answers the note to show when this write failed and
  // none before it had: a file that cannot be written is said once.
  QString Save(const RememberedSettings& settings);

 private:
  // Keeps the file as it was beside it and answers the note that says so.
  QString KeepBadCopy(const QString& what) const;

  QString path_;
  bool failed_ = false;
};
