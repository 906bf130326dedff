#include "recording/secret_mask.h"

#include <algorithm>

namespace {

std::string MaskAddressPasswords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (auto scheme = text.find("://"); scheme != std::string_view::npos;
       scheme = text.find("://", scheme + 3)) {
    const size_t authority = scheme + 3;
    const size_t end = std::min(text.find_first_of("/? \t\r\n\"'", authority), text.size());
    const size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string_view::npos || at < authority || at >= end || at < done) continue;
    const size_t colon = text.find(':', authority);
    if (colon == std::string_view::npos || colon > at) continue;
    out.append(text.substr(done, colon + 1 - done));
    out += "***";
    done = at;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace

std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets) {
  std::string out = MaskAddressPasswords(text);
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
      out.replace(at, secret.size(), "***");
  }
  return out;
}
