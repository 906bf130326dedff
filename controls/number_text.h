#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one reader of numbers the operator types, for every text field of the program:
// optional blanks around an optional sign, digits with an optional decimal point, and an
// optional exponent ("300.5", " -2.5e1 ", ".5"). Nothing else reads as a number: no hex,
// no "inf" or "nan", no thousands separators. The decimal point is always '.', whatever
// the system's locale. A number beyond the range of double reads as +/- infinity, so it
// compares above or below every bound.
std::optional<double> ReadNumber(std::string_view text);

// An integer as a text box shows it: plain decimal, "-" for negatives.
std::string IntegerText(long long value);
