#pragma once

#include <string>
#include <string_view>
#include <vector>

// `text` with every occurrence of each secret, and the password of every address in it
// ("scheme://user:password@host"), shown as "***": what the program writes about a
// published stream never carries the password or stream key, wherever in an address it
// stands.
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets);
