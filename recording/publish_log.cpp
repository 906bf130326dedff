/*
 * Collects the secrets under one mutex and installs a callback that formats each FFmpeg message
 * into a line, masks every collected secret in it and writes it to stderr.
 */
#include "recording/publish_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "recording/secret_mask.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

std::mutex logMutex;
std::vector<std::string> secrets;
// Whether the next message begins a line, as FFmpeg's own callback keeps it.
int printPrefix = 1;

void MaskingCallback(void* context, int level, const char* format, va_list arguments) {
  if (level > av_log_get_level()) return;
  const std::lock_guard lock(logMutex);
  char line[1024];
  // Formatting stays under the lock because printPrefix carries line state between calls; a longer
  // line is cut to the buffer.
  av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
  std::fputs(MaskSecrets(line, secrets).c_str(), stderr);
}

}  // namespace

void publish_log::Hide(const std::string& secret) {
  {
    const std::lock_guard lock(logMutex);
    if (!secret.empty() && std::find(secrets.begin(), secrets.end(), secret) == secrets.end())
      secrets.push_back(secret);
  }
  av_log_set_callback(MaskingCallback);
}
