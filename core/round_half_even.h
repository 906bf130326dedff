#pragma once

#include <cstdint>

// The one conversion from an operator's number or a settings value to an integer:
// the nearest integer, a tie going to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Driver arguments take the 16-bit result, buffer sizes the 32-bit one.
int16_t RoundHalfEven16(double value);
int32_t RoundHalfEven32(double value);

// The same rule on a plain double, for values that stay in double arithmetic.
double RoundHalfEven(double value);
