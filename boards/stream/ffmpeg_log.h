#pragma once

// FFmpeg's own messages, as this library lets them out: unchanged but for the password of
// any address in them, which shows as "***".
namespace ffmpeg_log {

// Routes FFmpeg's messages through the redaction, for the whole process: FFmpeg has one
// message callback. Messages keep FFmpeg's level and go to stderr.
void InstallRedaction();

}  // namespace ffmpeg_log
