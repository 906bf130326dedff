#pragma once

#include <memory>
#include <string>

class DrawingSurface;

// A live window as the live loop sees it.
class LiveWindowPort {
 public:
  virtual ~LiveWindowPort() = default;
  // Off: the device context draws onto the screen. On: into the window's kept picture.
  virtual void SetPersistentDrawing(bool on) = 0;
  // The device context for the current setting; null once the window has closed, so a
  // pass never draws into a window closed under it.
  virtual DrawingSurface* DeviceContext() = 0;
};

// Opens live windows for live start.
class LiveWindowFactory {
 public:
  virtual ~LiveWindowFactory() = default;
  // Creates a live window (its opening rules run), sets its caption, sizes its client
  // area to width x height and shows it as a child of the main window.
  virtual std::shared_ptr<LiveWindowPort> OpenLiveWindow(const std::string& caption, int width,
                                                         int height) = 0;
};
