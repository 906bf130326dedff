/*
 * Trims blanks and takes the sign by hand, checks the exact grammar with IsUnsignedDecimal, then
 * converts with std::from_chars. When from_chars reports the value out of range, DecimalMagnitude
 * works out its power of ten. That decides between infinity and zero, so overflow and underflow
 * still read as numbers instead of failing.
 */
#include "controls/number_text.h"

#include <charconv>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional point, then an optional exponent, and nothing after.
bool IsUnsignedDecimal(std::string_view text) {
  size_t i = 0;
  size_t mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++mantissaDigits;
  }
  // At least one mantissa digit is needed, so "." and "e5" fail while "5." and ".5" pass.
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    // An exponent marker needs digits after it: "1e" and "1e+" fail.
    if (exponentDigits == 0) return false;
  }
  // Anything left over fails; blanks were already trimmed by ReadNumber.
  return i == text.size();
}

// The power of ten of the leading significant digit, for a text too large or too small
// for a double: positive means far too large, negative far too small.
long DecimalMagnitude(std::string_view text) {
  long magnitude = 0;
  bool seenSignificant = false;
  bool afterPoint = false;
  size_t i = 0;
  // Counts the places from the leading significant digit to the point. For "12345e400", the four
  // digits after the 1 give 4, plus 400 makes 404. For "0.00123e-400", the zeros after the point
  // and the 1 give -3, minus 400 makes -403.
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      afterPoint = true;
    } else if (!seenSignificant) {
      if (afterPoint) --magnitude;
      if (text[i] != '0') seenSignificant = true;
    } else if (!afterPoint) {
      ++magnitude;
    }
  }
  long exponent = 0;
  // The text passed IsUnsignedDecimal, so anything after the digits is an exponent; substr(i + 1)
  // skips its 'e'.
  if (i < text.size()) {
    const std::string_view digits = text.substr(i + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    // A sign is skipped as a non-digit. Accumulation stops once the exponent reaches 100000, so a
    // long run of digits cannot overflow `long`.
    for (char c : digits)
      if (IsDigit(c) && exponent < 100000) exponent = exponent * 10 + (c - '0');
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign was already removed, so a second sign, as in "--5", fails here.
  if (!IsUnsignedDecimal(text)) return std::nullopt;

  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The sign is applied afterwards, so "-1e999" reads as minus infinity and "-1e-999" reads as
  // -0.0.
  if (error == std::errc::result_out_of_range) {
    value = DecimalMagnitude(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string IntegerText(long long value) { return std::to_string(value); }
