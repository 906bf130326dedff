#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "recording/recorded_picture.h"

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

// Writes the time a frame was grabbed, to the second, and its window's caption into the
// frame's top left corner: light text on a dark band, sized to the picture's height and
// cut off at its edges. The text is rendered by libavfilter's drawtext once per second of
// the frames' times and kept as a band in the frames' own layout, which each frame of that
// second gets copied into it; between set-up and the end nothing is allocated per frame.
// Used by one thread, a recorder's worker.
class TimeStamp {
 public:
  // Where the band lies, counted from the picture's top left corner.
  struct Band {
    int Width = 0;
    int Height = 0;
  };

  TimeStamp() = default;
  ~TimeStamp();
  TimeStamp(const TimeStamp&) = delete;
  TimeStamp& operator=(const TimeStamp&) = delete;

  // The fonts looked for in turn (FindFontFile): the system's monospaced bold, then
  // DejaVu's file, which the package depends on.
  static std::vector<std::string> DefaultFonts();

  // Sets up the renderer for frames of `picture` carrying `caption`. Returns why frames
  // cannot be stamped (no font is found or loads, no drawtext filter), else an empty
  // string; Draw then leaves frames as they are.
  std::string Prepare(const RecordedPicture& picture, const std::string& caption,
                      const std::vector<std::string>& fonts = DefaultFonts());
  bool Prepared() const { return graph_ != nullptr; }

  // Stamps a frame in the picture buffer's layout (rows bottom-up, so its top left corner
  // is at the end of `bits`) grabbed at `grabbed`.
  void Draw(uint8_t* bits, std::chrono::system_clock::time_point grabbed);

  // The band the last Draw wrote; none before the first.
  Band Area() const { return band_; }
  // How many times the text has been rendered.
  uint64_t Renders() const { return renders_; }

  // The stamp's two lines: the local date and time, "2026-12-14 23:05:07", and the caption.
  static std::string Text(std::chrono::system_clock::time_point when, const std::string& caption);
  // The font's height in pixels for a picture.
  static int FontSize(const RecordedPicture& picture);

 private:
  std::string BuildGraph(const std::string& fontFile);
  void FreeGraph();
  // Renders the stamp of the second starting at `second` into the band.
  void Render(std::chrono::system_clock::time_point second);
  // Takes the band that the rendered text covers, in the frames' layout.
  void TakeBand(const AVFrame& rendered);

  RecordedPicture picture_;
  std::string caption_;
  int padding_ = 0;
  // The canvas the text is rendered on: the picture's width, and as high as two lines.
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* canvas_ = nullptr;
  AVFrame* rendered_ = nullptr;
  // The band's rows, top first, at the canvas's size in the frames' bytes per pixel.
  std::vector<uint8_t> bandBytes_;
  // A canvas row without text.
  std::vector<uint8_t> emptyRow_;
  Band band_;
  std::chrono::system_clock::time_point shownSecond_{std::chrono::system_clock::time_point::min()};
  uint64_t renders_ = 0;
};
