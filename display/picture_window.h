#pragma once

#include <QImage>

class FrameRateMeter;

// What a child window keeps of its client area: the picture it repaints from, which
// snapshots copy and Save writes. `Grey` tells a picture of grey levels from a colour one,
// so it is saved at the depth it was grabbed with.
struct KeptPicture {
  QImage Image;
  bool Grey = false;
};

// A child window of the main window that keeps a picture: live and snapshot windows.
class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  virtual const KeptPicture& PersistentImage() const = 0;
  // The times its frames were shown, for a window that shows a live picture; else null.
  virtual const FrameRateMeter* FrameRate() const { return nullptr; }
  // The live display that shows its frames, by its number among the live loop's starts
  // (ProgramState::LiveLoopStarts); 0 before one has served it.
  virtual int LiveDisplay() const { return 0; }
};
