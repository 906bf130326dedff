#include "recording/time_stamp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "recording/font_file.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}

namespace {

// The band's grey and the text's: near black and near white in the studio range that
// H.264 keeps, so neither turns into something else on the way into the file.
constexpr uint8_t kBandGrey = 16;
constexpr const char* kTextColour = "0xF0F0F0";
// drawtext takes the text from each canvas's metadata, as it is, never expanding it
// further: a caption with '%' or ':' stays what it says.
constexpr const char* kTextKey = "stamp";
constexpr const char* kText = "%{metadata:stamp}";
// The height at which text still reads after H.264 at 320 x 240, and the least any
// picture gets.
constexpr int kLegibleFontSize = 12;
constexpr int kSmallestFontSize = 6;
// Characters of the longest line that fit the width: a caption such as
// "Grabber 4, channel 9 (12)", in a monospaced font whose characters are 0.6 of its height.
constexpr int kLineCharacters = 26;

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace

TimeStamp::~TimeStamp() {
  FreeGraph();
  av_frame_free(&canvas_);
  av_frame_free(&rendered_);
}

std::vector<std::string> TimeStamp::DefaultFonts() {
  return {"monospace:bold", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
}

std::string TimeStamp::Text(std::chrono::system_clock::time_point when,
                            const std::string& caption) {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text + ("\n" + caption);
}

// About a twenty-fourth of the height, so the band covers little of the picture, but never
// below what reads at 320 x 240, unless the width or height cannot take that.
int TimeStamp::FontSize(const RecordedPicture& picture) {
  int size = std::max(kLegibleFontSize, picture.Height / 24);
  size = std::min(size, picture.Width * 10 / (kLineCharacters * 6));
  size = std::min(size, picture.Height / 3);
  return std::max(size, kSmallestFontSize);
}

std::string TimeStamp::Prepare(const RecordedPicture& picture, const std::string& caption,
                               const std::vector<std::string>& fonts) {
  FreeGraph();
  picture_ = picture;
  caption_ = caption;
  const int fontSize = FontSize(picture);
  padding_ = std::max(2, fontSize / 4);
  canvasWidth_ = picture.Width;
  canvasHeight_ = std::min(picture.Height, 2 * padding_ + 3 * fontSize);
  bandBytes_.assign(static_cast<size_t>(canvasWidth_) * canvasHeight_ * picture.BytesPerPixel(),
                    kBandGrey);
  emptyRow_.assign(static_cast<size_t>(canvasWidth_), kBandGrey);
  band_ = {};
  shownSecond_ = std::chrono::system_clock::time_point::min();
  if (!canvas_) canvas_ = av_frame_alloc();
  if (!rendered_) rendered_ = av_frame_alloc();
  if (!canvas_ || !rendered_) return "out of memory";
  if (!avfilter_get_by_name("drawtext")) return "the installed libavfilter has no drawtext filter";
  const std::string font = FindFontFile(fonts);
  if (font.empty()) return "no font was found";
  // What fails reaches the user as a message; the libraries' chatter stays out of stderr.
  av_log_set_level(AV_LOG_ERROR);
  std::string reason = BuildGraph(font);
  if (!reason.empty()) FreeGraph();
  return reason;
}

std::string TimeStamp::BuildGraph(const std::string& fontFile) {
  graph_ = avfilter_graph_alloc();
  if (!graph_) return "out of memory";
  graph_->nb_threads = 1;
  char source[128];
  std::snprintf(source, sizeof source, "video_size=%dx%d:pix_fmt=%d:time_base=1/1:pixel_aspect=1/1",
                canvasWidth_, canvasHeight_, static_cast<int>(AV_PIX_FMT_GRAY8));
  int error = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "canvas",
                                           source, nullptr, graph_);
  if (error < 0) return ErrorText(error);
  error = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "band", nullptr,
                                       nullptr, graph_);
  if (error < 0) return ErrorText(error);
  const AVPixelFormat grey[] = {AV_PIX_FMT_GRAY8, AV_PIX_FMT_NONE};
  error = av_opt_set_int_list(sink_, "pix_fmts", grey, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
  if (error < 0) return ErrorText(error);

  AVFilterContext* text =
      avfilter_graph_alloc_filter(graph_, avfilter_get_by_name("drawtext"), "text");
  if (!text) return "out of memory";
  const int fontSize = FontSize(picture_);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "fontfile", fontFile.c_str(), 0);
  av_dict_set(&options, "text", kText, 0);
  av_dict_set(&options, "fontcolor", kTextColour, 0);
  av_dict_set_int(&options, "fontsize", fontSize, 0);
  av_dict_set_int(&options, "line_spacing", fontSize / 4, 0);
  av_dict_set_int(&options, "x", padding_, 0);
  av_dict_set_int(&options, "y", padding_, 0);
  error = avfilter_init_dict(text, &options);
  av_dict_free(&options);
  if (error < 0) return "the font " + fontFile + " does not load";
  if ((error = avfilter_link(source_, 0, text, 0)) < 0 ||
      (error = avfilter_link(text, 0, sink_, 0)) < 0 ||
      (error = avfilter_graph_config(graph_, nullptr)) < 0)
    return ErrorText(error);
  return {};
}

void TimeStamp::FreeGraph() {
  avfilter_graph_free(&graph_);
  source_ = nullptr;
  sink_ = nullptr;
}

void TimeStamp::Draw(uint8_t* bits, std::chrono::system_clock::time_point grabbed) {
  if (!graph_) return;
  const auto second = std::chrono::floor<std::chrono::seconds>(grabbed);
  if (second != shownSecond_) {
    shownSecond_ = second;
    Render(second);
  }
  const int bytesPerPixel = picture_.BytesPerPixel();
  const size_t bandRowBytes = static_cast<size_t>(canvasWidth_) * bytesPerPixel;
  const size_t copied = static_cast<size_t>(band_.Width) * bytesPerPixel;
  const ptrdiff_t rowBytes = picture_.RowBytes();
  // The picture's top row is the buffer's last.
  uint8_t* row = bits + rowBytes * (picture_.Height - 1);
  for (int y = 0; y < band_.Height; ++y, row -= rowBytes)
    std::memcpy(row, bandBytes_.data() + bandRowBytes * y, copied);
}

// Runs once a second of frames: what it allocates is freed before the next.
void TimeStamp::Render(std::chrono::system_clock::time_point second) {
  band_ = {};
  canvas_->format = AV_PIX_FMT_GRAY8;
  canvas_->width = canvasWidth_;
  canvas_->height = canvasHeight_;
  if (av_frame_get_buffer(canvas_, 0) < 0) return;
  for (int y = 0; y < canvasHeight_; ++y)
    std::memset(canvas_->data[0] + static_cast<ptrdiff_t>(canvas_->linesize[0]) * y, kBandGrey,
                static_cast<size_t>(canvasWidth_));
  av_dict_set(&canvas_->metadata, kTextKey, Text(second, caption_).c_str(), 0);
  canvas_->pts = static_cast<int64_t>(renders_);
  ++renders_;
  // The source takes the canvas's reference, so drawtext draws on it in place.
  const bool rendered = av_buffersrc_add_frame(source_, canvas_) >= 0 &&
                        av_buffersink_get_frame(sink_, rendered_) >= 0;
  av_frame_unref(canvas_);
  if (!rendered) return;
  TakeBand(*rendered_);
  av_frame_unref(rendered_);
}

// The band reaches a padding beyond the text's last column and line, and no further than
// the picture does.
void TimeStamp::TakeBand(const AVFrame& rendered) {
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < canvasHeight_; ++y) {
    const uint8_t* row = rendered.data[0] + static_cast<ptrdiff_t>(rendered.linesize[0]) * y;
    if (std::memcmp(row, emptyRow_.data(), emptyRow_.size()) == 0) continue;
    bottom = y;
    for (int x = canvasWidth_ - 1; x > right; --x)
      if (row[x] != kBandGrey) right = x;
  }
  if (bottom < 0) return;
  band_ = {std::min(canvasWidth_, right + 1 + padding_),
           std::min(canvasHeight_, bottom + 1 + padding_)};
  const int bytesPerPixel = picture_.BytesPerPixel();
  const size_t bandRowBytes = static_cast<size_t>(canvasWidth_) * bytesPerPixel;
  for (int y = 0; y < band_.Height; ++y) {
    const uint8_t* from = rendered.data[0] + static_cast<ptrdiff_t>(rendered.linesize[0]) * y;
    uint8_t* to = bandBytes_.data() + bandRowBytes * y;
    if (bytesPerPixel == 1) {
      std::memcpy(to, from, static_cast<size_t>(band_.Width));
      continue;
    }
    for (int x = 0; x < band_.Width; ++x, to += 3) to[0] = to[1] = to[2] = from[x];
  }
}
