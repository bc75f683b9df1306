/*
 * Formats reals and angles as text in the CAD unit modes and parses lengths back. rtos and angtos
 * work on the magnitude, rounding it with round_fixed or round_scientific, which use std::to_chars
 * but round exact decimal ties away from zero. They then apply the DIMZIN zero rules and, for feet
 * and inches, feet_inches. Angles are reduced into one turn, and DMS and surveyor units count
 * integer ticks so carries between seconds, minutes and degrees stay exact. distof and parse_real
 * share one scanner that accepts decimals, fractions, mixed numbers and, where allowed, feet and
 * inches, and that fails unless the whole trimmed text is consumed.
 */
#include "session/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace qvhost {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// std::to_chars is locale-independent and prints the exact, correctly rounded value
// (ties at the exact binary value go to even, which round_fixed corrects below).
std::string to_chars_str(double v, std::chars_format fmt, int prec) {
    // 1600 chars hold the 1100-decimal fixed form that is_exact asks for, plus the up to 309
    // integer digits of any finite double; a failed conversion yields "0".
    std::array<char, 1600> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, prec);
    if (r.ec != std::errc{}) return "0";
    return std::string(buf.data(), r.ptr);
}

// Adds one unit in the last place to an unsigned decimal digit string ("2.69" -> "2.70",
// "9.9" -> "10.0"). Only digits and at most one '.'.
std::string increment_digits(std::string s) {
    // Walks from the right, skipping the point: a 9 becomes 0 and carries on. A carry out of the
    // first digit prepends a 1, so "99" gives "100".
    for (size_t i = s.size(); i > 0; --i) {
        char& c = s[i - 1];
        if (c == '.') continue;
        if (c < '9') {
            ++c;
            return s;
        }
        c = '0';
    }
    return "1" + s;
}

// True when the exact value of a (>= 0) is exactly the decimal text `digits` (to_chars form).
bool is_exact(double a, const std::string& digits, std::chars_format fmt) {
    // 1100 decimals are enough to print any double exactly, so the comparison sees the true binary
    // value rather than a rounded one.
    std::string full = to_chars_str(a, fmt, 1100);
    if (fmt == std::chars_format::fixed) {
        // In fixed form the exact text must start with digits and hold nothing but zeros after
        // them.
        if (full.compare(0, digits.size(), digits) != 0) return false;
        return full.find_first_not_of('0', digits.size()) == std::string::npos;
    }
    // scientific: compare mantissas, the exponents must agree
    size_t e1 = digits.find('e'), e2 = full.find('e');
    // In scientific form digits has fewer mantissa digits than full. The exponents must match, its
    // mantissa must be a prefix of full's, and full's extra mantissa digits must all be 0.
    if (digits.substr(e1) != full.substr(e2)) return false;
    if (full.compare(0, e1, digits, 0, e1) != 0) return false;
    for (size_t i = e1; i < e2; ++i)
        if (full[i] != '0') return false;
    return true;
}

// |value| with prec decimals, exact decimal rounding, exact ties away from zero.
std::string round_fixed(double a, int prec) {
    a = std::fabs(a);
    // One extra decimal shows whether the value sits on a tie. 2.5 at prec 0 prints "2.5", which
    // is exact, so the 5 is dropped and "2" becomes "3", where to_chars alone gives "2". 2.675 at
    // prec 2 also ends in 5, but the double lies just below it, so it is not exact and to_chars's
    // "2.67" stands.
    std::string finer = to_chars_str(a, std::chars_format::fixed, prec + 1);
    if (finer.back() == '5' && is_exact(a, finer, std::chars_format::fixed)) {
        finer.pop_back();
        if (finer.back() == '.') finer.pop_back();
        return increment_digits(finer);
    }
    return to_chars_str(a, std::chars_format::fixed, prec);
}

// |value| in scientific form "d.dddE+xx", rounded as round_fixed does.
std::string round_scientific(double a, int prec) {
    a = std::fabs(a);
    std::string finer = to_chars_str(a, std::chars_format::scientific, prec + 1);
    size_t e = finer.find('e');
    std::string mant, expo;
    // This is the same tie test on the mantissa's last digit. A carry can lengthen the mantissa:
    // 9.5 at prec 0 becomes "10", which is renormalised to "1" with the exponent raised, giving
    // "1E+01".
    if (finer[e - 1] == '5' && is_exact(a, finer, std::chars_format::scientific)) {
        mant = finer.substr(0, e - 1);
        if (mant.back() == '.') mant.pop_back();
        mant = increment_digits(mant);
        int ex = std::atoi(finer.c_str() + e + 1);
        if (mant.size() > 1 && mant[1] != '.') {  // 9.99 -> 10.00: renormalise to 1.00 and E+1
            std::string d;
            for (char c : mant)
                if (c != '.') d += c;
            d.pop_back();
            mant = prec > 0 ? d.substr(0, 1) + "." + d.substr(1) : d;
            ++ex;
        }
        // Rebuilds the exponent with a sign and at least two digits, matching the form to_chars
        // gives in the other branch.
        char eb[16];
        auto r = std::to_chars(eb, eb + sizeof eb, ex < 0 ? -ex : ex);
        std::string digits(eb, r.ptr);
        if (digits.size() < 2) digits = "0" + digits;
        expo = std::string(ex < 0 ? "-" : "+") + digits;
    } else {
        std::string s = to_chars_str(a, std::chars_format::scientific, prec);
        size_t e2 = s.find('e');
        mant = s.substr(0, e2);
        expo = s.substr(e2 + 1);
    }
    return mant + "E" + expo;
}

// True for text with no nonzero digit, such as "0.000"; rtos uses it to drop the minus sign of a
// value that rounds to zero.
bool all_zero_digits(const std::string& s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
}

// DIMZIN bits 8 (trailing zeros) and 4 (leading zero) on an unsigned decimal text.
std::string suppress_zeros(std::string s, int dimzin) {
    // Trailing zeros are cut only after a point, so "100" is kept, "2.500" becomes "2.5" and
    // "3.00" becomes "3". The leading-zero rule turns "0.5" into ".5".
    if ((dimzin & DIMZIN_NO_TRAILING_ZEROS) && s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if ((dimzin & DIMZIN_NO_LEADING_ZERO) && s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
    if (s.empty()) s = "0";
    return s;
}

std::optional<double> text_to_double(const std::string& s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Rejects partial parses, range errors and non-finite results.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string whole_number(double v) { return to_chars_str(v, std::chars_format::fixed, 0); }

// "W N/D", "N/D" or "W" for `units` sixty-fourths (or whatever den is) of a unit.
std::string fraction_text(double units, int den, bool keep_zero_whole) {
    // units is a whole count of 1/den steps. 13 quarters give rem 1 and whole 3, so "3 1/4"; 20
    // eighths give rem 4, which gcd 4 reduces to "2 1/2". A zero numerator prints only the whole
    // number.
    double rem = std::fmod(units, double(den));  // exact, in [0, den)
    double whole = (units - rem) / den;
    int num = int(rem);
    if (num == 0) return whole_number(whole);
    int g = std::gcd(num, den);
    std::string frac = std::to_string(num / g) + "/" + std::to_string(den / g);
    if (whole == 0 && !keep_zero_whole) return frac;
    return whole_number(whole) + " " + frac;
}

// Joins feet and inches text by the DIMZIN rules of units 3 and 4.
std::string feet_inches(double feet, bool zero_inches, const std::string& inches, int dimzin) {
    // DIMZIN & 3 picks the rule: 0 hides zero feet and zero inches, 1 shows both, 2 hides only
    // zero inches, and 3 hides only zero feet. When both would vanish the inches stay, so zero
    // prints as 0".
    int z = dimzin & 3;
    bool show_feet = feet != 0 || z == 1 || z == 2;
    bool show_inches = !zero_inches || z == 1 || z == 3;
    if (!show_feet && !show_inches) show_inches = true;
    std::string out;
    if (show_feet) out = whole_number(feet) + "'";
    if (show_feet && show_inches) out += "-";
    if (show_inches) out += inches + "\"";
    return out;
}

// Precision is held to 0..8, which also bounds 1 << prec below at 256.
int clamp_prec(int prec) { return prec < 0 ? 0 : (prec > 8 ? 8 : prec); }

}  // namespace

std::wstring rtos(double value, int unit, int prec, int dimzin) {
    // Unknown units give an empty string, and NaN and infinities print as words before any
    // rounding.
    if (unit < UNIT_SCIENTIFIC || unit > UNIT_FRACTIONAL) return L"";
    if (std::isnan(value)) return L"nan";
    if (std::isinf(value)) return value < 0 ? L"-inf" : L"inf";
    prec = clamp_prec(prec);
    const double a = std::fabs(value);
    std::string body;
    switch (unit) {
    case UNIT_SCIENTIFIC: {
        body = round_scientific(a, prec);
        // Only the mantissa loses trailing zeros, so "1.500E+03" becomes "1.5E+03"; the
        // leading-zero bit does not apply here.
        if (dimzin & DIMZIN_NO_TRAILING_ZEROS) {
            size_t e = body.find('E');
            body = suppress_zeros(body.substr(0, e), DIMZIN_NO_TRAILING_ZEROS) + body.substr(e);
        }
        break;
    }
    case UNIT_DECIMAL:
        body = suppress_zeros(round_fixed(a, prec), dimzin);
        break;
    case UNIT_ENGINEERING: {
        // Splits into whole feet and remaining inches and rounds only the inches; inches that
        // round up to 12 carry into the feet. 23.999 at prec 2 gives 1 foot and "12.00", which
        // becomes 2 feet and "0.00".
        double feet = std::floor(a / 12.0);
        double inches = std::fmod(a, 12.0);
        std::string in = round_fixed(inches, prec);
        if (text_to_double(in).value_or(0) >= 12.0) {
            feet += 1;
            in = round_fixed(0.0, prec);
        }
        // Zero inches are judged on the rounded text, before zero suppression reshapes it.
        bool zero_in = all_zero_digits(in);
        body = feet_inches(feet, zero_in, suppress_zeros(in, dimzin), dimzin);
        break;
    }
    case UNIT_ARCHITECTURAL: {
        // Counts whole 1/2^prec inch steps. Take 14.25 at prec 2: den is 4, units 57, per_foot 48,
        // rem 9 and feet 1, and fraction_text(9, 4) gives "2 1/4", so the result is 1'-2 1/4".
        const int den = a < 1e15 ? 1 << prec : 1;  // beyond that a double holds no fractions
        double units = std::round(a * den);  // exact: den is a power of two; halves go away from zero
        double per_foot = 12.0 * den;
        double rem = std::fmod(units, per_foot);
        double feet = (units - rem) / per_foot;
        int z = dimzin & 3;
        // When feet are shown, a whole of zero is kept, giving 1'-0 1/2" rather than 1'-1/2".
        bool feet_shown = feet != 0 || z == 1 || z == 2;
        body = feet_inches(feet, rem == 0, fraction_text(rem, den, feet_shown), dimzin);
        break;
    }
    case UNIT_FRACTIONAL: {
        const int den = a < 1e15 ? 1 << prec : 1;
        // 2.375 at prec 3 is 19 eighths, printed "2 3/8".
        body = fraction_text(std::round(a * den), den, false);
        break;
    }
    }
    // The sign is added only when the printed digits (the mantissa, for scientific) hold a nonzero
    // digit, so -0.001 at prec 2 prints "0.00".
    bool negative = value < 0 && !all_zero_digits(body.substr(0, body.find('E')));
    return widen(negative ? "-" + body : body);
}

namespace {

// d°m's" text of a tick count (ticks_per_degree as chosen by prec).
std::string dms_text(int64_t ticks, int prec) {
    // Prec 0 prints whole degrees, 1 and 2 add minutes, 3 and 4 add whole seconds, and higher
    // precisions add prec-4 decimals of a second. Each tick is the smallest step shown.
    if (prec == 0) return std::to_string(ticks) + "d";
    if (prec <= 2) return std::to_string(ticks / 60) + "d" + std::to_string(ticks % 60) + "'";
    int64_t scale = 1;
    for (int i = 4; i < prec; ++i) scale *= 10;
    int64_t per_min = 60 * scale, per_deg = 3600 * scale;
    std::string s = std::to_string(ticks / per_deg) + "d" + std::to_string((ticks / per_min) % 60) + "'";
    int64_t sec = ticks % per_min;
    s += std::to_string(sec / scale);
    if (scale > 1) {
        std::string frac = std::to_string(sec % scale);
        // Pads the fraction to prec-4 digits, so at prec 6 (scale 100) a remainder of 5 prints as
        // .05.
        s += "." + std::string(size_t(prec - 4) - frac.size(), '0') + frac;
    }
    return s + "\"";
}

// Must match the tick size that dms_text assumes for the same prec.
int64_t ticks_per_degree(int prec) {
    if (prec == 0) return 1;
    if (prec <= 2) return 60;
    int64_t t = 3600;
    for (int i = 4; i < prec; ++i) t *= 10;
    return t;
}

// Decimal angle text in [0, full): a value that rounds up to full prints as zero.
std::string circle_decimal(double v, double full, int prec, int dimzin) {
    // Compares against the rounded full circle, so 359.9999 degrees at prec 2 rounds to "360.00"
    // and prints "0.00".
    std::string s = round_fixed(v, prec);
    if (s == round_fixed(full, prec) || text_to_double(s).value_or(0) >= full) s = round_fixed(0.0, prec);
    return suppress_zeros(s, dimzin);
}

}  // namespace

std::wstring angtos(double radians, int unit, int prec, int dimzin) {
    if (unit < ANG_DEGREES || unit > ANG_SURVEYOR) return L"";
    if (!std::isfinite(radians)) return L"nan";
    prec = clamp_prec(prec);
    // fmod keeps the sign of its argument, so negatives are shifted up a turn. A tiny negative can
    // round to exactly 2 pi after that addition, hence the reset to 0.
    double a = std::fmod(radians, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    if (a >= 2 * kPi) a = 0;
    double deg = a * 180.0 / kPi;
    switch (unit) {
    case ANG_DEGREES: return widen(circle_decimal(deg, 360.0, prec, dimzin));
    case ANG_GRADS: return widen(circle_decimal(a * 200.0 / kPi, 400.0, prec, dimzin) + "g");
    case ANG_RADIANS: return widen(circle_decimal(a, 2 * kPi, prec, dimzin) + "r");
    case ANG_DMS: {
        int64_t per = ticks_per_degree(prec), full = 360 * per;
        // Rounding to ticks before splitting lets carries propagate: 29.99999 degrees at prec 2
        // rounds to 1800 minute ticks, which prints as 30d0'.
        int64_t ticks = std::llround(deg * double(per));
        if (ticks >= full) ticks = 0;
        return widen(dms_text(ticks, prec));
    }
    case ANG_SURVEYOR: {
        // Gives the azimuth clockwise from north: east (0 degrees) maps to 90 and north to 0.
        double az = std::fmod(450.0 - deg, 360.0);  // clockwise from north
        int64_t per = ticks_per_degree(prec), full = 360 * per, q = 90 * per;
        int64_t t = std::llround(az * double(per));
        if (t >= full) t = 0;
        if (t == 0) return L"N";
        if (t == q) return L"E";
        if (t == 2 * q) return L"S";
        if (t == 3 * q) return L"W";
        std::string s;
        // Bearings are measured from north or south toward east or west, so an azimuth of 150 at
        // prec 0 gives S 30d E.
        if (t < q) s = "N " + dms_text(t, prec) + " E";
        else if (t < 2 * q) s = "S " + dms_text(2 * q - t, prec) + " E";
        else if (t < 3 * q) s = "S " + dms_text(t - 2 * q, prec) + " W";
        else s = "N " + dms_text(full - t, prec) + " W";
        return widen(s);
    }
    }
    return L"";
}

// ------------------------------------------------------------------ parsing

namespace {

// A cursor over a borrowed string, which must outlive the Scan. peek returns 0 past the end, and
// no test accepts 0.
struct Scan {
    const std::wstring& s;
    size_t i = 0;
    wchar_t peek(size_t k = 0) const { return i + k < s.size() ? s[i + k] : 0; }
    bool end() const { return i >= s.size(); }
};

bool digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// digits [. digits] [E [+-] digits]; at least one digit. *integer: no point, no exponent.
std::optional<double> scan_decimal(Scan& sc, bool* integer) {
    size_t start = sc.i;
    std::string buf;
    size_t digits = 0;
    bool point = false, exponent = false;
    while (digit(sc.peek())) { buf += char(sc.peek()); ++sc.i; ++digits; }
    if (sc.peek() == L'.') {
        point = true;
        buf += '.';
        ++sc.i;
        while (digit(sc.peek())) { buf += char(sc.peek()); ++sc.i; ++digits; }
    }
    // Either side of the point may be empty but not both: "5." and ".5" pass, while "." fails and
    // restores the cursor.
    if (digits == 0) { sc.i = start; return std::nullopt; }
    // An e or E with no digits after it is left unread, so in "2e" the e stays for the caller to
    // reject.
    if (sc.peek() == L'e' || sc.peek() == L'E') {
        size_t save = sc.i;
        std::string e = "e";
        ++sc.i;
        if (sc.peek() == L'+' || sc.peek() == L'-') { e += char(sc.peek()); ++sc.i; }
        size_t ed = 0;
        while (digit(sc.peek())) { e += char(sc.peek()); ++sc.i; ++ed; }
        if (ed == 0) sc.i = save;
        else { buf += e; exponent = true; }
    }
    if (integer) *integer = !point && !exponent;
    auto v = text_to_double(buf);
    if (!v) sc.i = start;
    return v;
}

// decimal | int/int | int (spaces|-) int/int
std::optional<double> scan_number(Scan& sc) {
    bool integer = false;
    auto a = scan_decimal(sc, &integer);
    // Only a plain integer can start a fraction or a mixed number, so "1.5/2" stops after 1.5.
    if (!a || !integer) return a;
    if (sc.peek() == L'/') {
        ++sc.i;
        bool int2 = false;
        auto d = scan_decimal(sc, &int2);
        // A zero or non-integer denominator fails the whole number instead of falling back.
        if (!d || !int2 || *d == 0) return std::nullopt;
        return *a / *d;
    }
    // Reads mixed numbers: "1-3/4" and "1 3/4" give 1.75. If no valid fraction follows, the cursor
    // goes back to just after the integer.
    size_t save = sc.i;
    if (sc.peek() == L'-') ++sc.i;
    else while (sc.peek() == L' ') ++sc.i;
    if (sc.i > save && digit(sc.peek())) {
        bool i1 = false, i2 = false;
        auto n = scan_decimal(sc, &i1);
        if (n && i1 && sc.peek() == L'/') {
            ++sc.i;
            auto d = scan_decimal(sc, &i2);
            if (d && i2 && *d != 0) return *a + *n / *d;
        }
    }
    sc.i = save;
    return a;
}

// number | number' [(-|spaces) number ["]] | number"
std::optional<double> scan_length(Scan& sc, bool feet_ok) {
    auto n = scan_number(sc);
    if (!n || !feet_ok) return n;
    // A number with an inch mark is taken as inches. After a foot mark an inch part may follow
    // directly, after '-' or after spaces: "5'-6"", "5'6" and "5' 6 1/2"" give 66, 66 and 66.5
    // inches, and "5'" alone gives 60.
    if (sc.peek() == L'"') { ++sc.i; return n; }
    if (sc.peek() != L'\'') return n;
    ++sc.i;
    double total = *n * 12.0;
    size_t save = sc.i;
    if (sc.peek() == L'-') ++sc.i;
    else while (sc.peek() == L' ') ++sc.i;
    auto in = scan_number(sc);
    // With no inch number, the cursor goes back to just after the foot mark, so a dangling '-'
    // makes parse_whole fail.
    if (!in) { sc.i = save; return total; }
    if (sc.peek() == L'"') ++sc.i;
    return total + *in;
}

std::optional<double> parse_whole(const std::wstring& text, bool feet_ok) {
    // Trims spaces and tabs, accepts one sign, and needs the scan to end exactly at the end of the
    // text.
    size_t a = text.find_first_not_of(L" \t");
    if (a == std::wstring::npos) return std::nullopt;
    size_t b = text.find_last_not_of(L" \t");
    std::wstring t = text.substr(a, b - a + 1);
    Scan sc{t};
    bool negative = false;
    if (sc.peek() == L'+' || sc.peek() == L'-') { negative = sc.peek() == L'-'; ++sc.i; }
    auto v = scan_length(sc, feet_ok);
    if (!v || !sc.end() || !std::isfinite(*v)) return std::nullopt;
    return negative ? -*v : *v;
}

}  // namespace

std::optional<double> distof(const std::wstring& text, int unit) {
    if (unit < UNIT_SCIENTIFIC || unit > UNIT_FRACTIONAL) return std::nullopt;
    // Feet and inches are accepted only in engineering and architectural units; parse_real always
    // accepts them.
    return parse_whole(text, unit == UNIT_ENGINEERING || unit == UNIT_ARCHITECTURAL);
}

std::optional<double> parse_real(const std::wstring& text) { return parse_whole(text, true); }

}  // namespace qvhost
