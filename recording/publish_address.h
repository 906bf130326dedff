#pragma once

#include <string>

// The address one live window publishes to, made from the options' template: the full
// address to open, with the password or stream key in it, and the same address as it may
// be shown, with "***" in the password's place.
struct PublishAddress {
  std::string Address;
  std::string Shown;

  bool operator==(const PublishAddress&) const = default;
};

// The schemes publishing speaks, as the messages list them.
inline constexpr const char* kPublishSchemes = "rtsp://, rtmp:// or srt://";

// Expands {grabber}, {channel} and {key} in `addressTemplate`. The key is the password,
// percent-encoded so that it cannot change what the address says. A template without
// {key} carries a password as the password of the address's user information, keeping
// the user name the template gives.
PublishAddress ExpandPublishAddress(const std::string& addressTemplate, int grabber, int channel,
                                    const std::string& password);

// Empty when publishing can use the template, else the message that refuses it: a scheme
// other than rtsp://, rtmp:// or srt://, no server named, or a password written into the
// address itself (it belongs in the password field, which is never written in clear).
std::string PublishAddressProblem(const std::string& addressTemplate);

// `text` with every occurrence of the password, as typed and as percent-encoded, replaced
// by "***", for messages, status texts and traces that may quote an address.
std::string MaskPassword(const std::string& text, const std::string& password);

// The password as it goes into an address: every byte but letters, digits and "-._~"
// percent-encoded.
std::string PercentEncoded(const std::string& text);
