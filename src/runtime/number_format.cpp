/*
 * Prints a number by rounding it to 7 significant digits, dropping trailing zeros and then placing
 * the point by the exponent. Plain notation is used where the digits and the zeros around them
 * stay within the limits, scientific notation elsewhere.
 */
#include "runtime/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vx {

namespace {

constexpr int kSignificantDigits = 7;

// Scientific exponents: a sign and two digits, three from 100 on.
std::string exponentText(int exponent) {
  std::string text(1, exponent < 0 ? '-' : '+');
  if (std::abs(exponent) < 10) text += '0';
  return text.append(std::to_string(std::abs(exponent)));
}

}  // namespace

Big5Text numberText(Single value) {
  std::string text = value < 0 ? "-" : " ";
  // Zero leaves here because stripping its zeros below would leave no digits. Negative zero is not
  // below 0, so it gets the blank sign.
  if (value == 0) return Big5Text(text + "0 ");

  // The magnitude rounded to 7 significant digits, as "d.dddddde+xx".
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                              std::chars_format::scientific, kSignificantDigits - 1);
  std::string rounded(buffer, result.ptr);
  std::size_t mark = rounded.find('e');
  std::string digits = rounded.substr(0, 1) + rounded.substr(2, mark - 2);
  int leadExponent = std::stoi(rounded.substr(mark + 1));
  digits.erase(digits.find_last_not_of('0') + 1);

  // The value is digits x 10^e.
  int k = static_cast<int>(digits.size());
  // For 1.5 the digits are "15" and the lead exponent is 0, so e is -1.
  int e = leadExponent - (k - 1);
  // 1234567 stays plain with k + e = 7, while ten million has k + e = 8 and prints as 1E+07.
  if (std::abs(e) <= kSignificantDigits && k + e <= kSignificantDigits) {
    if (e >= 0) {
      text.append(digits).append(e, '0');
    } else if (k + e > 0) {
      text.append(digits, 0, k + e).append(1, '.').append(digits, k + e);
    } else {
      // No zero is written before the point: 0.01 has k = 1 and e = -2, so one zero is added and
      // it prints as .01.
      text.append(1, '.').append(-(k + e), '0').append(digits);
    }
  } else {
    text.append(digits, 0, 1);
    if (k > 1) text.append(1, '.').append(digits, 1);
    text.append(1, 'E').append(exponentText(leadExponent));
  }
  return Big5Text(text.append(1, ' '));
}

}  // namespace vx
