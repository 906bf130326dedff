#include "boards/stream/ffmpeg_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "boards/stream/stream_url.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

std::mutex logMutex;
// Whether the next message begins a line, as FFmpeg's own callback keeps it.
int printPrefix = 1;

void RedactingCallback(void* context, int level, const char* format, va_list arguments) {
  if (level > av_log_get_level()) return;
  const std::lock_guard lock(logMutex);
  char line[1024];
  av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
  std::fputs(StreamUrl::Redacted(line).c_str(), stderr);
}

}  // namespace

void ffmpeg_log::InstallRedaction() {
  av_log_set_callback(RedactingCallback);
}
