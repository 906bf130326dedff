#include "boards/stream/ffmpeg_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "boards/stream/repeated_messages.h"
#include "boards/stream/stream_url.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

std::mutex logMutex;
// Whether the next message begins a line, as FFmpeg's own callback keeps it.
int printPrefix = 1;
RepeatedMessages repeats;

void Write(const std::string& text) {
  if (!text.empty()) std::fputs(StreamUrl::Redacted(text).c_str(), stderr);
}

void RedactingCallback(void* context, int level, const char* format, va_list arguments) {
  if (level > av_log_get_level()) return;
  const std::lock_guard lock(logMutex);
  const bool startsLine = printPrefix != 0;
  char line[1024];
  av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
  const std::string_view text(line);
  // Only whole lines are counted: one FFmpeg writes in pieces goes out as it comes.
  if (startsLine && !text.empty() && text.back() == '\n')
    Write(repeats.Arrive(context, format, text, RepeatedMessages::Clock::now()));
  else
    Write(std::string(text));
}

}  // namespace

void ffmpeg_log::InstallRedaction() {
  av_log_set_callback(RedactingCallback);
}

void ffmpeg_log::Settle() {
  const std::lock_guard lock(logMutex);
  Write(repeats.Settle(RepeatedMessages::Clock::now()));
}

void ffmpeg_log::Forget(const void* context) {
  const std::lock_guard lock(logMutex);
  Write(repeats.Forget(context));
}
