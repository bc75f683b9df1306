// Formatting and parsing of distances and angles as a CAD host does it (rtos, angtos, distof).
// Independent of the C locale: the decimal separator is always '.'.
#pragma once

#include <optional>
#include <string>

namespace qvhost {

// Distance units (LUNITS values).
enum : int { UNIT_SCIENTIFIC = 1, UNIT_DECIMAL = 2, UNIT_ENGINEERING = 3, UNIT_ARCHITECTURAL = 4,
             UNIT_FRACTIONAL = 5 };
// Angle units (AUNITS values).
enum : int { ANG_DEGREES = 0, ANG_DMS = 1, ANG_GRADS = 2, ANG_RADIANS = 3, ANG_SURVEYOR = 4 };

// DIMZIN bits honoured by rtos/angtos.
enum : int { DIMZIN_NO_LEADING_ZERO = 4, DIMZIN_NO_TRAILING_ZEROS = 8 };

// Formats a distance.
//   1 scientific     15 -> "1.5000E+01"
//   2 decimal        15 -> "15.0000"
//   3 engineering    15.5 -> "1'-3.50\""   (feet and decimal inches; the value is in inches)
//   4 architectural  15.5 -> "1'-3 1/2\""  (prec p: fractions of 1/2^p inch)
//   5 fractional     15.5 -> "15 1/2"      (prec p: fractions of 1/2^p)
// prec is clamped to 0..8. Another unit gives an empty string.
// Rounding is exact decimal rounding of the double's true value (2.675 is stored as
// 2.67499999..., so rtos(2.675, 2, 2) gives "2.67"); a value exactly half-way (0.125 at 2
// decimals) rounds away from zero ("0.13"). A result that rounds to zero has no minus sign.
// dimzin: bit 8 drops trailing zeros of the decimals (and a bare point), bit 4 the zero before
// the point ("0.50" -> ".50"). For units 3 and 4 the low two bits choose what is shown of zero
// feet and zero inches: 0 drops zero feet and zero inches, 1 keeps both, 2 keeps zero feet and
// drops zero inches, 3 keeps zero inches and drops zero feet. A value of zero always shows
// something ("0\"" or "0'").
// Infinite and NaN values give "inf", "-inf", "nan".
std::wstring rtos(double value, int unit, int prec, int dimzin = 0);

// Formats an angle given in radians; it is first brought into [0, 2pi).
//   0 degrees        "45.5000"
//   1 deg/min/sec    prec 0 "45d", 1-2 "45d30'", 3-4 "45d30'0\"", 5-8 seconds with prec-4 decimals
//   2 grads          "50.0000g"
//   3 radians        "0.7854r"
//   4 surveyor's     "N 45d0'0\" E" (bearing from north or south towards east or west; the
//                    angle part as in unit 1; a due direction is just "N", "E", "S" or "W")
// A value that rounds up to the full circle prints as zero. dimzin bits 4 and 8 apply to the
// decimals of units 0, 2 and 3. Another unit gives an empty string.
std::wstring angtos(double radians, int unit, int prec, int dimzin = 0);

// Parses a distance as the user types it or rtos prints it: plain and scientific numbers
// ("15", "-2.5", ".5", "1.5E+01"), fractions ("1/2", "15 1/2", "15-1/2"); with unit 3 or 4 also
// feet and inches ("1'-3.50\"", "1'-3 1/2\"", "1'3\"", "2'", "6\"", "-1'-6\"") in inches.
// Surrounding spaces are allowed; anything else left over makes it fail.
std::optional<double> distof(const std::wstring& text, int unit);

// Strict number parsing for typed reals: optional sign, digits with an optional point and
// exponent; also fractions ("1/2", "1 1/2") and feet-inch forms ("1'-2\"", in inches).
// "abc", "12abc", "", "." and "1/0" are nullopt; surrounding spaces are allowed.
std::optional<double> parse_real(const std::wstring& text);

}  // namespace qvhost
