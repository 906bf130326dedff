#include "boards/stream/stream_url.h"

#include <algorithm>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's size, so a text shorter than the prefix compares unequal instead
  // of throwing.
  return text.substr(0, prefix.size()) == prefix;
}

// Takes the "transport=..." parameter out of an address's query; answers its value.
std::string TakeTransport(std::string& address) {
  const auto query = address.find('?');
  if (query == std::string::npos) return {};
  std::string kept;
  std::string transport;
  std::string_view rest = std::string_view(address).substr(query + 1);
  while (!rest.empty()) {
    const auto end = rest.find('&');
    const std::string_view part = rest.substr(0, end);
    if (StartsWith(part, "transport="))
      transport = part.substr(10);
    else if (!part.empty())
      kept += (kept.empty() ? "" : "&") + std::string(part);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // The query is rebuilt from the kept parts only, so when none remain the '?' goes too.
  address.resize(query);
  if (!kept.empty()) address += "?" + kept;
  return transport;
}

constexpr std::string_view kPassphrase = "passphrase=";

// Where an SRT "passphrase=" parameter's value begins in `text` from `from` on, else npos.
size_t PassphraseValue(std::string_view text, size_t from) {
  for (size_t at = text.find(kPassphrase, from); at != std::string_view::npos;
       at = text.find(kPassphrase, at + 1))
    if (at > 0 && (text[at - 1] == '?' || text[at - 1] == '&')) return at + kPassphrase.size();
  return std::string_view::npos;
}

size_t ParameterEnd(std::string_view text, size_t from) {
  // A value ends at a separator, a fragment, a blank, a line end or a quote, or at the end of the
  // text.
  return std::min(text.find_first_of("&# \t\r\n\"'", from), text.size());
}

std::string HidePassphrases(std::string text) {
  for (size_t value = PassphraseValue(text, 0); value != std::string::npos;
       value = PassphraseValue(text, value + 3))
    text.replace(value, ParameterEnd(text, value) - value, "***");
  return text;
}

}  // namespace

std::optional<StreamUrl> StreamUrl::Parse(std::string_view text) {
  StreamUrl url;
  url.address_ = std::string(text);
  if (StartsWith(text, "rtsp://")) {
    url.kind_ = Kind::Rtsp;
    const std::string transport = TakeTransport(url.address_);
    // "udp" chooses UDP, and "tcp" or no parameter leaves TCP; any other transport makes the
    // address invalid.
    if (transport == "udp")
      url.udp_ = true;
    else if (!transport.empty() && transport != "tcp")
      return std::nullopt;
  } else if (StartsWith(text, "http://") || StartsWith(text, "https://")) {
    url.kind_ = Kind::Http;
  } else if (StartsWith(text, "rtmp://")) {
    url.kind_ = Kind::Rtmp;
  } else if (StartsWith(text, "srt://")) {
    url.kind_ = Kind::Srt;
  } else if (StartsWith(text, "/")) {
    url.kind_ = Kind::File;
  } else {
    return std::nullopt;
  }
  // This check runs after the transport parameter is removed, on the very address FFmpeg will
  // open.
  if (url.address_.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  url.shown_ = Redacted(url.address_);
  return url;
}

std::string StreamUrl::Redacted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (auto scheme = text.find("://"); scheme != std::string_view::npos;
       scheme = text.find("://", scheme + 3)) {
    const size_t authority = scheme + 3;
    // The authority ends at the first path, query, blank or quote after the scheme.
    const size_t end = std::min(text.find_first_of("/? \t\r\n\"'", authority), text.size());
    const size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    // An '@' before the authority belongs to earlier text, so this scheme has no user information.
    if (at == std::string_view::npos || at < authority || at >= end) continue;
    const size_t colon = text.find(':', authority);
    // User information without a colon is a user name alone, and nothing is masked.
    if (colon == std::string_view::npos || colon > at) continue;
    out.append(text.substr(done, colon + 1 - done));
    out += "***";
    // done moves to the '@', so the '@' and everything after it are copied by the next append.
    done = at;
  }
  out.append(text.substr(done));
  // Passphrase values are masked after the passwords, on text already free of them.
  return HidePassphrases(out);
}

std::string StreamUrl::WithoutCredentials() const {
  const size_t scheme = address_.find("://");
  // Files and addresses without a scheme are returned unchanged.
  if (kind_ == Kind::File || scheme == std::string::npos) return address_;
  // The user information ends at the authority's last "@", as FFmpeg splits it.
  const size_t authority = scheme + 3;
  const size_t end = std::min(address_.find_first_of("/?#", authority), address_.size());
  const size_t at = address_.rfind('@', end);
  std::string named = address_;
  if (at != std::string::npos && at >= authority && at < end)
    named = address_.substr(0, authority) + address_.substr(at + 1);
  // An SRT passphrase goes with the parameter's separator before it, or after it when it
  // is the first.
  for (size_t value = PassphraseValue(named, 0); value != std::string::npos;
       value = PassphraseValue(named, 0)) {
    const size_t name = value - kPassphrase.size();
    size_t begin = name - 1;
    size_t stop = ParameterEnd(named, value);
    if (named[begin] == '?') {
      ++begin;
      if (stop < named.size() && named[stop] == '&') ++stop;
    }
    named.erase(begin, stop - begin);
    // When the passphrase was the only parameter a bare '?' is left, and it goes too.
    if (!named.empty() && named.back() == '?') named.pop_back();
  }
  return named;
}
