#pragma once

#include <string>

// `text` with every `placeholder` replaced by `value`: table cases name the folders a
// test makes only when it runs.
inline std::string Replaced(std::string text, const std::string& placeholder,
                            const std::string& value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}
