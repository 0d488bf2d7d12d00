/*
 * Checks that ViewStream writes numbers in the classic notation while the global locale uses a
 * decimal comma and a thousands dot. As the cases show, doubles get six significant digits.
 */
#include "core/ViewStream.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

// A locale like German's number format: decimal comma, thousands dot.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

TEST(ViewStream, WritesNumbersInTheClassicNotationWhateverTheGlobalLocale)
{
    // EXPECTs are non-fatal, so the restore of the previous global locale at the end is reached
    // even after a mismatch.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    struct Case {
        double value;
        const char *text;
    };
    // 123456.789 rounds to 123457 at six significant digits. 1234567.0 needs seven digits, so it
    // switches to exponent form.
    const Case cases[] = {
        {-40000 / 1000.0, "-40"},      {45500 / 1000.0, "45.5"}, {123456789 / 1000.0, "123457"},
        {0 / 1000.0, "0"},             {1 / 1000.0, "0.001"},    {-500 / 1000.0, "-0.5"},
        {0.00001, "1e-05"},            {1234567.0, "1.23457e+06"},
    };
    for (const Case &c : cases) {
        ViewStream out;
        out << c.value;
        EXPECT_EQ(out.str(), c.text);
    }
    ViewStream out;
    // Integers, including an unsigned char widened to unsigned, must also come out without
    // grouping dots.
    out << 1234567 << " " << static_cast<unsigned>(static_cast<unsigned char>(200));
    EXPECT_EQ(out.str(), "1234567 200");
    std::locale::global(previous);
}
