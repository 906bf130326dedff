#pragma once

#include <string>

// FFmpeg's messages while streams are published: unchanged but for the passwords and
// stream keys of the publishing sessions, which show as "***". FFmpeg has one message
// callback for the whole process; this one also hides the password of any address, as
// the network streams library's does, so either serves both.
namespace publish_log {

// Hides `secret` in every message from now on, and routes FFmpeg's messages through the
// hiding. Messages keep FFmpeg's level and go to stderr.
void Hide(const std::string& secret);

}  // namespace publish_log
