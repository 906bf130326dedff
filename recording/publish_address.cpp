#include "recording/publish_address.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kMask = "***";
constexpr std::array<std::string_view, 3> kSchemes = {"rtsp", "rtmp", "srt"};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position.
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // matched again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// ASCII only, whatever the locale: addresses are not text in the operator's language.
bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Where the parts of "scheme://authority/rest" lie; npos when the text has no "://".
struct AddressParts {
  size_t AuthorityStart = std::string::npos;
  size_t AuthorityEnd = std::string::npos;
  // The '@' that ends the user information, npos without one.
  size_t UserInfoEnd = std::string::npos;
};

AddressParts PartsOf(const std::string& address) {
  AddressParts parts;
  const size_t separator = address.find("://");
  if (separator == std::string::npos) return parts;
  parts.AuthorityStart = separator + 3;
  parts.AuthorityEnd = address.find_first_of("/?#", parts.AuthorityStart);
  if (parts.AuthorityEnd == std::string::npos) parts.AuthorityEnd = address.size();
  // The last '@' before the authority's end; one found before the authority's start lies in the
  // scheme part and is ignored.
  const size_t at = address.rfind('@', parts.AuthorityEnd - 1);
  if (at != std::string::npos && at >= parts.AuthorityStart && parts.AuthorityEnd > 0)
    parts.UserInfoEnd = at;
  return parts;
}

// The template with the password put into its user information, as `key` stands there.
std::string WithUserInfoPassword(const std::string& address, const std::string& key) {
  const AddressParts parts = PartsOf(address);
  if (parts.AuthorityStart == std::string::npos) return address;
  if (parts.UserInfoEnd == std::string::npos)
    return address.substr(0, parts.AuthorityStart) + ":" + key + "@" +
           address.substr(parts.AuthorityStart);
  const std::string userInfo =
      address.substr(parts.AuthorityStart, parts.UserInfoEnd - parts.AuthorityStart);
  const std::string user = userInfo.substr(0, userInfo.find(':'));
  return address.substr(0, parts.AuthorityStart) + user + ":" + key +
         address.substr(parts.UserInfoEnd);
}

// The user information's password, from after its ':' to the '@'; npos when none.
std::pair<size_t, size_t> UserInfoPassword(const std::string& address, const AddressParts& parts) {
  if (parts.UserInfoEnd == std::string::npos) return {std::string::npos, 0};
  const size_t colon = address.find(':', parts.AuthorityStart);
  if (colon == std::string::npos || colon > parts.UserInfoEnd) return {std::string::npos, 0};
  return {colon + 1, parts.UserInfoEnd - colon - 1};
}

// The template as a message may quote it: a password written into it shows as "***".
std::string ShownTemplate(const std::string& addressTemplate) {
  const auto [start, length] = UserInfoPassword(addressTemplate, PartsOf(addressTemplate));
  if (start == std::string::npos) return addressTemplate;
  std::string shown = addressTemplate;
  // A {key} placeholder is shown as it stands; anything else in the password's place is masked.
  if (shown.compare(start, length, "{key}") != 0) shown.replace(start, length, kMask);
  return shown;
}

std::string Expanded(const std::string& addressTemplate, int grabber, int channel,
                     const std::string& key, bool hasPassword) {
  std::string address = addressTemplate;
  // Board and input numbers go in before the key, and the test for {key} looks at the unexpanded
  // template, so no expanded value counts as a placeholder.
  ReplaceAll(address, "{grabber}", std::to_string(grabber));
  ReplaceAll(address, "{channel}", std::to_string(channel));
  if (addressTemplate.find("{key}") != std::string::npos) {
    ReplaceAll(address, "{key}", key);
  } else if (hasPassword) {
    address = WithUserInfoPassword(address, key);
  }
  return address;
}

}  // namespace

std::string PercentEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(c)) {
      encoded += c;
    } else {
      encoded += '%';
      // The byte's high and low nibbles, e.g. ' ' (0x20) gives "%20" and '@' gives "%40".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

PublishAddress ExpandPublishAddress(const std::string& addressTemplate, int grabber, int channel,
                                    const std::string& password) {
  // Without a password the key is empty in both addresses, so {key} is removed and a template
  // without it is left unchanged.
  const bool hasPassword = !password.empty();
  return {Expanded(addressTemplate, grabber, channel, PercentEncoded(password), hasPassword),
          Expanded(addressTemplate, grabber, channel, hasPassword ? kMask : "", hasPassword)};
}

std::string PublishAddressProblem(const std::string& addressTemplate) {
  const AddressParts parts = PartsOf(addressTemplate);
  // No "://" leaves the scheme empty, which matches none of kSchemes, so such a template gets the
  // scheme message.
  const std::string scheme =
      parts.AuthorityStart == std::string::npos
          ? std::string()
          : Lower(std::string_view(addressTemplate).substr(0, parts.AuthorityStart - 3));
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end())
    return "The server address \"" + ShownTemplate(addressTemplate) +
           "\" cannot be published to: it must start with " + kPublishSchemes + ".";
  const size_t hostStart =
      parts.UserInfoEnd == std::string::npos ? parts.AuthorityStart : parts.UserInfoEnd + 1;
  if (hostStart >= parts.AuthorityEnd)
    return "The server address \"" + ShownTemplate(addressTemplate) + "\" names no server.";
  // Only {key} may stand there: the password field is kept in the keyring, the address in
  // the settings file.
  const auto [start, length] = UserInfoPassword(addressTemplate, parts);
  if (start != std::string::npos && addressTemplate.compare(start, length, "{key}") != 0)
    return "The server address holds a password: type it into \"Password or stream key\", "
           "which is kept in the keyring, and leave it out of the address.";
  return {};
}

std::string MaskPassword(const std::string& text, const std::string& password) {
  std::string masked = text;
  // Both forms, since an address holds the encoded one and other text may quote it as typed.
  ReplaceAll(masked, password, kMask);
  ReplaceAll(masked, PercentEncoded(password), kMask);
  return masked;
}
