#pragma once

#include <string>
#include <string_view>

namespace nadavex {

// Plain number text of a single-precision value, as messages and labels
// show it: " " before a number that is not negative (including -0), "-"
// before a negative one; the float's exact binary value rounded to seven
// significant digits (an exact tie goes to the even digit, as printf's %.7g
// does), no trailing zeros, no trailing point, "." as the decimal point in
// every locale. Examples: 164.8f -> " 164.8", 196 -> " 196", -3 -> "-3",
// 0.5 -> " 0.5".
// When the rounded magnitude lies from 0.0001 up to 10 000 000 the number
// is written in full; outside that range (and never for 0) it takes an
// exponent: up to seven significant digits, "E", the exponent's sign and at
// least two exponent digits (" 1.234568E+07", " 1E-05"). Not-a-number and
// infinities are written as " NaN", " Infinity" and "-Infinity".
std::string PlainNumberText(float value);

// Pattern text: value rounded to the decimals of a digit pattern and written
// with the given decimal separator (the user's locale's, which the window
// passes in; it may be several bytes of UTF-8).
// The pattern is made of digit positions "0" (always written) and "#"
// (written only when it carries a significant digit) with at most one "."
// marking the separator; other characters are ignored. Before the separator
// every position from the pattern's leftmost "0" onward is always written
// ("0#.00": at least two digits, 2.7306 -> "02.73"); after it, the number of
// positions is the number of decimals, and positions up to the last "0" are
// always written. A pattern with "." writes the separator even when no
// decimals follow. Rounding is to the nearest, an exact tie of the binary
// value away from zero (2.125 with "0.00" -> "2.13"), as a reader of
// decimal text expects. A result whose digits are all zero carries no sign.
// Not-a-number and infinities are written as "NaN", "Infinity" and
// "-Infinity".
std::string PatternText(double value, std::string_view pattern, std::string_view decimalSeparator);

// A decimal text with "." as the point read as a double, in every locale:
// leading blanks, an optional sign, digits and at most one point are taken;
// reading stops at the first other character. No digits, or a number too
// large for a double, read as 0.
double ReadDecimal(std::string_view text);

}  // namespace nadavex
