#pragma once

#include <optional>
#include <string>
#include <string_view>

// A source's address as the sources file gives it: an RTSP camera, an HTTP(S) stream, a
// stream on an RTMP server or from an SRT listener, or a local file by absolute path. What the
// library opens, and what it shows of it: a password in the address never leaves the library but as
// "***".
class StreamUrl {
 public:
  enum class Kind { Rtsp, Http, Rtmp, Srt, File };

  // The address of `text`, or nothing when it is neither rtsp://, http://, https://,
  // rtmp://, srt:// nor an absolute path. An RTSP address's "transport=udp" query chooses UDP (TCP
  // otherwise) and is not passed on to the camera.
  static std::optional<StreamUrl> Parse(std::string_view text);

  // `text` with the password of every address in it, and the value of every SRT
  // "passphrase=" parameter, replaced by "***".
  static std::string Redacted(std::string_view text);

  Kind Type() const { return kind_; }
  bool Udp() const { return udp_; }
  // What FFmpeg opens.
  const std::string& Address() const { return address_; }
  // What messages and the trace show.
  const std::string& Shown() const { return shown_; }
  // The address without the user and password, or an SRT passphrase, which never leave
  // the library this way:
  // what names the camera across starts. A local file's path as it is.
  std::string WithoutCredentials() const;

 private:
  Kind kind_ = Kind::File;
  bool udp_ = false;
  std::string address_;
  std::string shown_;
};
