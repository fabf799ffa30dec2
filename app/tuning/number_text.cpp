/*
 * Turns numbers into text and text into numbers without consulting the locale. Both writers leave
 * the rounding to std::to_chars and then rearrange its digits: PlainNumberText takes the
 * scientific form and chooses between full and exponent notation, while PatternText takes the
 * fixed form and fits it to a digit pattern. ReadDecimal finds the extent of the number itself and
 * passes std::from_chars just that stretch. Non-finite values leave both writers early through a
 * shared helper.
 */
#include "tuning/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace nadavex {

namespace {

constexpr int kSignificantDigits = 7;

std::string NonFiniteText(double value, std::string_view positiveSign) {
  // NaN is tested first because value < 0 is false for it and would report an infinity.
  if (std::isnan(value)) return std::string(positiveSign) + "NaN";
  return value < 0 ? "-Infinity" : std::string(positiveSign) + "Infinity";
}

// Stops at `keep` digits even if zeros remain: "2000" with keep 2 becomes "20".
void TrimTrailingZeros(std::string& digits, std::size_t keep) {
  while (digits.size() > keep && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string PlainNumberText(float value) {
  const double x = value;
  if (!std::isfinite(x)) return NonFiniteText(x, " ");
  const std::string sign = x < 0 ? "-" : " ";
  const double magnitude = std::fabs(x);
  // Zero of either sign leaves here, so the first digit below is never '0'.
  if (magnitude == 0) return " 0";

  // "d.dddddde+XX": the exact value correctly rounded to seven digits.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                 kSignificantDigits - 1);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  digits += sci[0];
  // Skips the point at index 1: "1.648000e+02" gives the digits "1648000" and the exponent 2.
  digits.append(sci.substr(2, e - 2));
  int exponent = 0;
  const char* expBegin = sci.data() + e + 1;
  // std::from_chars accepts a leading minus but not a plus.
  if (*expBegin == '+') ++expBegin;
  std::from_chars(expBegin, sci.data() + sci.size(), exponent);

  // In full from 0.0001 up to 10 000 000 (the one eight-digit value).
  const bool inFull = (exponent >= -4 && exponent <= 6) || (exponent == 7 && digits == "1000000");
  // The test above sees the rounded digits, so 10000001, which rounds to 1.000000e+07, is still
  // written in full as 10000000.
  if (!inFull) {
    std::string rest = digits.substr(1);
    TrimTrailingZeros(rest, 0);
    std::string text = sign + digits[0];
    if (!rest.empty()) text += "." + rest;
    const int absExp = exponent < 0 ? -exponent : exponent;
    text += exponent < 0 ? "E-" : "E+";
    if (absExp < 10) text += '0';
    text += std::to_string(absExp);
    return text;
  }

  std::string whole;
  std::string fraction;
  if (exponent >= 0) {
    const auto wholeLen = static_cast<std::size_t>(exponent) + 1;
    // With seven digits, padding is needed only for exponent 7, where one zero is added. For 164.8
    // the split is "164" and "8000", trimmed later to "8".
    if (wholeLen >= digits.size()) {
      whole = digits + std::string(wholeLen - digits.size(), '0');
    } else {
      whole = digits.substr(0, wholeLen);
      fraction = digits.substr(wholeLen);
    }
  } else {
    whole = "0";
    // For 0.00025 the exponent is -4, so three zeros go before "2500000", and trimming leaves
    // "0.00025".
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  TrimTrailingZeros(fraction, 0);
  return fraction.empty() ? sign + whole : sign + whole + "." + fraction;
}

std::string PatternText(double value, std::string_view pattern, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) return NonFiniteText(value, "");

  const std::size_t point = pattern.find('.');
  const bool hasPoint = point != std::string_view::npos;
  const std::string_view wholePattern = pattern.substr(0, point);
  const std::string_view fractionPattern = hasPoint ? pattern.substr(point + 1) : "";

  // Whole digits always written: the positions from the leftmost "0" on.
  std::size_t minWhole = 0;
  bool seenZero = false;
  for (char c : wholePattern) {
    if (c == '0') seenZero = true;
    // A "#" to the right of a "0" counts as well, so "#0#" asks for at least two whole digits.
    if (seenZero && (c == '0' || c == '#')) ++minWhole;
  }
  // Decimals: every position counts; those up to the last "0" are kept.
  int decimals = 0;
  std::size_t minDecimals = 0;
  for (char c : fractionPattern) {
    if (c == '0' || c == '#') ++decimals;
    // The last "0" wins: "0.0#" gives two decimals, of which one is always kept.
    if (c == '0') minDecimals = static_cast<std::size_t>(decimals);
  }

  double magnitude = std::fabs(value);
  // The magnitude is an exact tie at `decimals` places only when
  // magnitude * 2^(decimals+1) is an odd integer (a decimal tie k + 1/2 over
  // 10^d is a dyadic fraction only in that form). Step just past it so the
  // correctly rounding conversion below rounds away from zero.
  const double scaled = std::ldexp(magnitude, decimals + 1);
  // For 2.125 at two decimals, scaled is 2.125 * 8 = 17, an odd integer, so the value is a tie and
  // is nudged up to give 2.13. If scaling overflows, the magnitude is far too large to have a
  // fraction and needs no nudge.
  if (std::isfinite(scaled) && scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0) {
    magnitude = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
  }

  // The largest double has 309 whole digits, so this leaves room for them, the point and the
  // decimals, and the conversion cannot run out of space.
  std::string buf(static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10) + 8 +
                      static_cast<std::size_t>(decimals),
                  '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::fixed, decimals);
  const std::string_view fixed(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t dot = fixed.find('.');
  std::string whole(fixed.substr(0, dot));
  std::string fraction(dot == std::string_view::npos ? "" : fixed.substr(dot + 1));

  const bool allZero = whole.find_first_not_of('0') == std::string::npos &&
                       fraction.find_first_not_of('0') == std::string::npos;
  // Without a "0" before the separator a lone zero is dropped: 0.5 with "#.00" gives ".50".
  if (whole == "0" && minWhole == 0) whole.clear();
  if (whole.size() < minWhole) whole.insert(0, minWhole - whole.size(), '0');
  TrimTrailingZeros(fraction, minDecimals);

  // The sign is decided after rounding, so -0.001 with "0.00" gives "0.00".
  std::string text = value < 0 && !allZero ? "-" : "";
  text += whole;
  if (hasPoint) {
    text += decimalSeparator;
    text += fraction;
  }
  return text;
}

double ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The number starts after the sign, which is applied at the end because std::from_chars would
  // refuse a "+".
  const std::size_t begin = i;
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0;
  double value = 0.0;
  // The scan has already limited the range to digits and one point, so "12.5 Hz" reads as 12.5 and
  // "1e5" as 1.
  const auto res =
      std::from_chars(text.data() + begin, text.data() + i, value, std::chars_format::fixed);
  if (res.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

}  // namespace nadavex
