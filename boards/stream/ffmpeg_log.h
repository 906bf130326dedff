#pragma once

// FFmpeg's own messages, as this library lets them out: unchanged but for the password of
// any address in them, which shows as "***", and for their repeats, which are counted
// rather than written (RepeatedMessages): a camera whose pictures fail to decode says so
// once, then "… 250 more: …".
namespace ffmpeg_log {

// Routes FFmpeg's messages through the redaction, for the whole process: FFmpeg has one
// message callback. Messages keep FFmpeg's level and go to stderr.
void InstallRedaction();
// Writes the counts of repeats whose period has ended: called as a source's packets come,
// so that a count is written though no message follows it.
void Settle();
// Writes the counts of the repeated messages of `context` (a decoder, a demuxer) before
// it is freed.
void Forget(const void* context);

}  // namespace ffmpeg_log
