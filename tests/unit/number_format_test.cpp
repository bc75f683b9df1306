/*
 * Table-driven GoogleTest checks for the text formatters rtos and angtos and the parsers distof
 * and parse_real. Each parameterized table holds rows of a small case struct, and a single TEST_P
 * checks every row: it compares the formatted text or parsed value with the expected one.
 * Instantiations group the rows by unit code. Plain tests cover unknown units, non-finite values,
 * a decimal-comma C locale, and a round trip where distof reads back what rtos printed.
 */
#include "session/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace qvhost;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Lets angle rows be written in degrees; deg(180) gives kPi radians, and deg(-90) gives a negative
// angle that the formatter must normalize.
double deg(double d) { return d * kPi / 180.0; }

// One rtos row: the value, the unit code (the suite names pair 1 to 5 with scientific, decimal,
// engineering, architectural and fractional), the precision, a DIMZIN flag value, and the exact
// wide text expected.
struct RtosCase {
    double value;
    int unit, prec, dimzin;
    const wchar_t* expected;
};

class RtosTable : public ::testing::TestWithParam<RtosCase> {};

TEST_P(RtosTable, Formats) {
    const RtosCase& c = GetParam();
    // The streamed message repeats every argument so that a failing row can be told apart from the
    // many rows sharing this test.
    EXPECT_EQ(rtos(c.value, c.unit, c.prec, c.dimzin), c.expected)
        << "rtos(" << c.value << ", " << c.unit << ", " << c.prec << ", dimzin " << c.dimzin << ")";
}

// Decimal rows. DIMZIN 8 drops trailing zeros (precision 6 gives "1234.5678"), 4 drops the leading
// zero (".50"), and 12 does both. Rounding works on the stored binary value: 2.675 sits just below
// the half and gives 2.67, while 0.125 is an exact half and goes away from zero to 0.13. A
// negative value that rounds to zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Decimal, RtosTable,
    ::testing::Values(
        // precision 0..8, DIMZIN 0 and 8
        RtosCase{1234.5678, 2, 0, 0, L"1235"}, RtosCase{1234.5678, 2, 1, 0, L"1234.6"},
        RtosCase{1234.5678, 2, 2, 0, L"1234.57"}, RtosCase{1234.5678, 2, 3, 0, L"1234.568"},
        RtosCase{1234.5678, 2, 4, 0, L"1234.5678"}, RtosCase{1234.5678, 2, 5, 0, L"1234.56780"},
        RtosCase{1234.5678, 2, 6, 0, L"1234.567800"}, RtosCase{1234.5678, 2, 7, 0, L"1234.5678000"},
        RtosCase{1234.5678, 2, 8, 0, L"1234.56780000"},
        RtosCase{1234.5678, 2, 0, 8, L"1235"}, RtosCase{1234.5678, 2, 2, 8, L"1234.57"},
        RtosCase{1234.5678, 2, 6, 8, L"1234.5678"}, RtosCase{1234.5678, 2, 8, 8, L"1234.5678"},
        RtosCase{15.0, 2, 4, 0, L"15.0000"}, RtosCase{15.0, 2, 4, 8, L"15"}, RtosCase{15.2, 2, 2, 8, L"15.2"},
        RtosCase{0.0, 2, 2, 8, L"0"}, RtosCase{1200.0, 2, 0, 8, L"1200"},  // zeros before the point stay
        // precision outside 0..8 is clamped
        RtosCase{1234.5678, 2, 12, 0, L"1234.56780000"}, RtosCase{1234.5678, 2, -1, 0, L"1235"},
        // rounding of the true binary value; exact halves away from zero
        RtosCase{2.675, 2, 2, 0, L"2.67"}, RtosCase{1.005, 2, 2, 0, L"1.00"}, RtosCase{0.125, 2, 2, 0, L"0.13"},
        RtosCase{-0.125, 2, 2, 0, L"-0.13"}, RtosCase{0.5, 2, 0, 0, L"1"}, RtosCase{2.5, 2, 0, 0, L"3"},
        RtosCase{-2.5, 2, 0, 0, L"-3"}, RtosCase{9.995, 2, 2, 0, L"9.99"}, RtosCase{99.5, 2, 0, 0, L"100"},
        RtosCase{0.95, 2, 1, 0, L"0.9"}, RtosCase{5e-9, 2, 8, 0, L"0.00000001"},
        // negatives and negative zero
        RtosCase{-1.5, 2, 2, 0, L"-1.50"}, RtosCase{-0.0, 2, 2, 0, L"0.00"}, RtosCase{-0.004, 2, 2, 0, L"0.00"},
        RtosCase{-0.004, 2, 2, 8, L"0"}, RtosCase{-1e-12, 2, 8, 0, L"0.00000000"},
        // leading zero
        RtosCase{0.5, 2, 2, 4, L".50"}, RtosCase{0.5, 2, 2, 12, L".5"}, RtosCase{-0.25, 2, 2, 12, L"-.25"},
        RtosCase{0.0, 2, 2, 12, L"0"}, RtosCase{12.0, 2, 2, 12, L"12"},
        // large values
        RtosCase{1e15, 2, 2, 0, L"1000000000000000.00"}, RtosCase{123456789012.345, 2, 2, 0, L"123456789012.35"},
        RtosCase{-98765432.1, 2, 1, 0, L"-98765432.1"}));

// Scientific rows. The mantissa rounding can carry into the exponent, as 99.95 at precision 2
// becomes 1.00E+02. The exponent has at least two digits and grows to three for 1e100. DIMZIN 8
// trims mantissa zeros.
INSTANTIATE_TEST_SUITE_P(
    Scientific, RtosTable,
    ::testing::Values(RtosCase{15.0, 1, 4, 0, L"1.5000E+01"}, RtosCase{15.0, 1, 4, 8, L"1.5E+01"},
                      RtosCase{0.00123, 1, 2, 0, L"1.23E-03"}, RtosCase{-15.0, 1, 1, 0, L"-1.5E+01"},
                      RtosCase{0.0, 1, 2, 0, L"0.00E+00"}, RtosCase{1e100, 1, 2, 0, L"1.00E+100"},
                      RtosCase{9.5, 1, 0, 0, L"1E+01"}, RtosCase{2.5, 1, 0, 0, L"3E+00"},
                      RtosCase{99.95, 1, 2, 0, L"1.00E+02"},
                      RtosCase{99.5, 1, 1, 0, L"1.0E+02"}, RtosCase{-0.0, 1, 2, 0, L"0.00E+00"}));

// Engineering rows take a value in inches and split it into feet and inches: 15.5 gives 1 foot and
// 3.50 inches. 11.999 at precision 2 rounds to 12.00 inches and carries into "1'". The 12.0 and
// 6.0 rows show the DIMZIN values. With 0, zero feet and zero inches are both dropped. With 1,
// both are kept. With 2, zero feet is kept and zero inches is dropped. With 3, zero inches is kept
// and zero feet is dropped.
INSTANTIATE_TEST_SUITE_P(
    Engineering, RtosTable,
    ::testing::Values(RtosCase{15.5, 3, 2, 0, L"1'-3.50\""}, RtosCase{15.5, 3, 2, 8, L"1'-3.5\""},
                      RtosCase{-15.5, 3, 2, 0, L"-1'-3.50\""}, RtosCase{11.999, 3, 2, 0, L"1'"},
                      // zero feet / zero inches by DIMZIN 0..3
                      RtosCase{12.0, 3, 2, 0, L"1'"}, RtosCase{12.0, 3, 2, 1, L"1'-0.00\""},
                      RtosCase{12.0, 3, 2, 2, L"1'"}, RtosCase{12.0, 3, 2, 3, L"1'-0.00\""},
                      RtosCase{6.0, 3, 2, 0, L"6.00\""}, RtosCase{6.0, 3, 2, 1, L"0'-6.00\""},
                      RtosCase{6.0, 3, 2, 2, L"0'-6.00\""}, RtosCase{6.0, 3, 2, 3, L"6.00\""},
                      RtosCase{0.0, 3, 2, 0, L"0.00\""}, RtosCase{0.0, 3, 2, 2, L"0'"},
                      RtosCase{0.5, 3, 2, 4, L".50\""}, RtosCase{1200.0, 3, 0, 0, L"100'"}));

// Architectural rows round the inches to the nearest 1/2^prec and reduce the fraction. For
// 15.03125 (15 + 1/32), precision 5 keeps 1/32; at precision 4 it is an exact half of 1/16 and
// goes up to 1/16. At precision 8, 15.75 becomes 192/256, shown as 3/4. -0.2 at precision 0 prints
// unsigned "0\"".
INSTANTIATE_TEST_SUITE_P(
    Architectural, RtosTable,
    ::testing::Values(RtosCase{15.5, 4, 1, 0, L"1'-3 1/2\""}, RtosCase{15.5, 4, 4, 0, L"1'-3 1/2\""},
                      RtosCase{15.03125, 4, 5, 0, L"1'-3 1/32\""}, RtosCase{15.03125, 4, 4, 0, L"1'-3 1/16\""},
                      RtosCase{15.03, 4, 0, 0, L"1'-3\""}, RtosCase{0.5, 4, 1, 0, L"1/2\""},
                      RtosCase{12.5, 4, 1, 0, L"1'-0 1/2\""}, RtosCase{24.0, 4, 2, 0, L"2'"},
                      RtosCase{24.0, 4, 2, 1, L"2'-0\""}, RtosCase{0.5, 4, 1, 1, L"0'-0 1/2\""},
                      RtosCase{-0.5, 4, 1, 0, L"-1/2\""}, RtosCase{-0.2, 4, 0, 0, L"0\""},
                      RtosCase{11.999, 4, 3, 0, L"1'"}, RtosCase{15.75, 4, 8, 0, L"1'-3 3/4\""}));

// Fractional rows use the same binary fractions but no feet. 0.1 at precision 8 is 25.6/256, which
// rounds to 26/256 and prints as 13/128. 15.25 at precision 1 is 30.5 halves and rounds away to 15
// 1/2.
INSTANTIATE_TEST_SUITE_P(
    Fractional, RtosTable,
    ::testing::Values(RtosCase{15.5, 5, 1, 0, L"15 1/2"}, RtosCase{15.75, 5, 3, 0, L"15 3/4"},
                      RtosCase{0.5, 5, 2, 0, L"1/2"}, RtosCase{15.0, 5, 4, 0, L"15"},
                      RtosCase{-15.25, 5, 2, 0, L"-15 1/4"}, RtosCase{15.25, 5, 1, 0, L"15 1/2"},
                      RtosCase{0.1, 5, 8, 0, L"13/128"}, RtosCase{-0.001, 5, 4, 0, L"0"}));

// Any unit outside 1 to 5 yields an empty string instead of a failure; the three-argument calls
// rely on a default DIMZIN.
TEST(Rtos, UnknownUnitGivesEmptyText) {
    EXPECT_EQ(rtos(1.0, 0, 2), L"");
    EXPECT_EQ(rtos(1.0, 6, 2), L"");
    EXPECT_EQ(rtos(1.0, 10, 2), L"");
}

// For every unit 1 to 5, NaN and negative infinity skip unit formatting and print as "nan" and
// "-inf".
TEST(Rtos, NonFiniteValuesDoNotCrash) {
    for (int unit = 1; unit <= 5; ++unit) {
        EXPECT_EQ(rtos(NAN, unit, 2), L"nan");
        EXPECT_EQ(rtos(-INFINITY, unit, 2), L"-inf");
    }
}

TEST(Rtos, IgnoresTheCLocale) {
    // A null locale argument only queries the current setting. The result is copied at once,
    // because the next setlocale call may overwrite the returned string.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the machine has one; the result must not change.
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(rtos(2.5, 2, 2), L"2.50");
        EXPECT_EQ(distof(L"2.5", 2), 2.5);
    }
    // Restores the saved locale so later tests in the same process see the original numeric
    // setting.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(rtos(2.5, 2, 2), L"2.50");
}

// ------------------------------------------------------------------ angtos

struct AngCase {
    double radians;
    int unit, prec, dimzin;
    const wchar_t* expected;
};

class AngtosTable : public ::testing::TestWithParam<AngCase> {};

TEST_P(AngtosTable, Formats) {
    const AngCase& c = GetParam();
    EXPECT_EQ(angtos(c.radians, c.unit, c.prec, c.dimzin), c.expected)
        << "angtos(" << c.radians << ", " << c.unit << ", " << c.prec << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Units, AngtosTable,
    ::testing::Values(
        AngCase{deg(45.5), 0, 4, 0, L"45.5000"}, AngCase{deg(45.5), 0, 4, 8, L"45.5"},
        AngCase{deg(-90), 0, 0, 0, L"270"}, AngCase{deg(450), 0, 1, 0, L"90.0"},
        AngCase{deg(359.9999), 0, 2, 0, L"0.00"}, AngCase{2 * kPi, 0, 3, 0, L"0.000"},
        AngCase{deg(45.5), 1, 4, 0, L"45d30'0\""}, AngCase{deg(45.25), 1, 0, 0, L"45d"},
        AngCase{deg(45.25), 1, 2, 0, L"45d15'"}, AngCase{deg(45.5 + 30.0 / 3600), 1, 4, 0, L"45d30'30\""},
        AngCase{deg(12.3456), 1, 6, 0, L"12d20'44.16\""}, AngCase{deg(12.3456), 1, 8, 0, L"12d20'44.1600\""},
        AngCase{deg(359.99999), 1, 4, 0, L"0d0'0\""}, AngCase{deg(0.5 / 60), 1, 2, 0, L"0d1'"},
        AngCase{deg(90), 2, 4, 0, L"100.0000g"}, AngCase{deg(-90), 2, 0, 0, L"300g"},
        AngCase{1.0, 3, 4, 0, L"1.0000r"}, AngCase{deg(180), 3, 2, 0, L"3.14r"}, AngCase{-1e-12, 3, 2, 0, L"0.00r"},
        // surveyor's bearings
        AngCase{deg(45), 4, 0, 0, L"N 45d E"}, AngCase{deg(30), 4, 4, 0, L"N 60d0'0\" E"},
        AngCase{deg(90), 4, 4, 0, L"N"}, AngCase{0.0, 4, 4, 0, L"E"}, AngCase{deg(180), 4, 4, 0, L"W"},
        AngCase{deg(270), 4, 2, 0, L"S"}, AngCase{deg(135), 4, 0, 0, L"N 45d W"},
        AngCase{deg(225), 4, 0, 0, L"S 45d W"}, AngCase{deg(315), 4, 0, 0, L"S 45d E"},
        AngCase{deg(-60), 4, 2, 0, L"S 30d0' E"},
        // unknown unit
        AngCase{1.0, 5, 2, 0, L""}, AngCase{1.0, -1, 2, 0, L""}));

// ------------------------------------------------------------------ parsing

struct ParseCase {
    const wchar_t* text;
    int unit;
    bool ok;
    double value;
};

class DistofTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DistofTable, Parses) {
    const ParseCase& c = GetParam();
    auto v = distof(c.text, c.unit);
    // ASSERT stops the row before an empty optional would be dereferenced below.
    ASSERT_EQ(v.has_value(), c.ok) << testing::PrintToString(std::wstring(c.text)) << " unit " << c.unit;
    if (c.ok) {
        EXPECT_DOUBLE_EQ(*v, c.value);
    }
}

// In parsing, scientific text is accepted under decimal units too, and fractions are accepted
// under unit 2. Mixed numbers may use a space or a hyphen. Feet and inch marks are accepted only
// for units 3 and 4, though unit 4 also takes a plain decimal. Rows list rejected text: a comma
// separator, trailing letters, division by zero, a dangling hyphen, and unit 9.
INSTANTIATE_TEST_SUITE_P(
    Forms, DistofTable,
    ::testing::Values(
        ParseCase{L"15", 2, true, 15}, ParseCase{L"1.5E+01", 2, true, 15}, ParseCase{L"1.5e+01", 1, true, 15},
        ParseCase{L"1.5000E+01", 1, true, 15}, ParseCase{L"-2.5", 2, true, -2.5}, ParseCase{L".5", 2, true, 0.5},
        ParseCase{L"5.", 2, true, 5}, ParseCase{L"+3", 2, true, 3}, ParseCase{L"  12 ", 2, true, 12},
        ParseCase{L"1/2", 2, true, 0.5}, ParseCase{L"15 1/2", 5, true, 15.5}, ParseCase{L"15-1/2", 5, true, 15.5},
        ParseCase{L"-15 1/4", 5, true, -15.25},
        ParseCase{L"1'-3.50\"", 3, true, 15.5}, ParseCase{L"1'-3 1/2\"", 4, true, 15.5},
        ParseCase{L"1'3\"", 4, true, 15}, ParseCase{L"1' 3\"", 4, true, 15}, ParseCase{L"2'", 4, true, 24},
        ParseCase{L"6\"", 3, true, 6}, ParseCase{L"1/2\"", 4, true, 0.5}, ParseCase{L"-1'-6\"", 4, true, -18},
        ParseCase{L"1'-0 1/2\"", 4, true, 12.5}, ParseCase{L"15.5", 4, true, 15.5},
        // feet and inches only in engineering and architectural units
        ParseCase{L"1'", 2, false, 0}, ParseCase{L"6\"", 5, false, 0},
        // rejected
        ParseCase{L"abc", 2, false, 0}, ParseCase{L"12abc", 2, false, 0}, ParseCase{L"", 2, false, 0},
        ParseCase{L"   ", 2, false, 0}, ParseCase{L".", 2, false, 0}, ParseCase{L"1/0", 5, false, 0},
        ParseCase{L"1e", 2, false, 0}, ParseCase{L"1..2", 2, false, 0}, ParseCase{L"--1", 2, false, 0},
        ParseCase{L"1'-", 4, false, 0}, ParseCase{L"1/2.5", 2, false, 0}, ParseCase{L"1,5", 2, false, 0},
        ParseCase{L"15", 9, false, 0}));

TEST(Distof, ReadsBackWhatRtosPrints) {
    const double values[] = {0.0, 0.5, 15.5, -15.5, 1234.5678, 100.0, 11.75, -0.25};
    for (int unit = 1; unit <= 5; ++unit) {
        for (double v : values) {
            for (int prec : {2, 4}) {
                std::wstring text = rtos(v, unit, prec);
                auto back = distof(text, unit);
                ASSERT_TRUE(back.has_value()) << testing::PrintToString(text) << " unit " << unit;
                // architectural and fractional precision is 1/2^prec, decimal 10^-prec
                double tol = (unit >= 4 ? std::ldexp(1.0, -prec) : std::pow(10.0, -prec)) * 0.5 + 1e-9;
                // Scientific text rounds relative to magnitude: 1234.5678 at precision 2 prints as
                // 1.23E+03, so the error can reach about 5, and the bound scales with |v| (12.35
                // here).
                if (unit == 1) tol = std::fabs(v) * std::pow(10.0, -prec) + 1e-9;
                EXPECT_NEAR(*back, v, tol) << testing::PrintToString(text) << " unit " << unit;
            }
        }
    }
}

// Without a unit argument, parse_real still takes exponents, fractions, mixed numbers and
// feet-inch text. It rejects inf, nan, overflow, hex, a space after the sign, two numbers, and
// chained fractions.
TEST(ParseReal, StrictNumbers) {
    const std::pair<const wchar_t*, double> good[] = {
        {L"12", 12}, {L"-3.5e2", -350}, {L"+0.25", 0.25}, {L"1/2", 0.5}, {L"1 1/2", 1.5}, {L"1'-2\"", 14},
        {L" 7 ", 7}, {L"0", 0}, {L"1E-3", 0.001}};
    for (auto [text, value] : good) {
        auto v = parse_real(text);
        ASSERT_TRUE(v.has_value()) << testing::PrintToString(std::wstring(text));
        EXPECT_DOUBLE_EQ(*v, value);
    }
    for (const wchar_t* bad : {L"abc", L"12abc", L"", L" ", L".", L"1/0", L"1,5", L"inf", L"nan", L"1e999", L"- 5",
                               L"0x10", L"5 5", L"1/2/3"})
        EXPECT_FALSE(parse_real(bad).has_value()) << testing::PrintToString(std::wstring(bad));
}

}  // namespace
