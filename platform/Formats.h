#pragma once
// The number formats the programs set at start: decimal comma, no thousands
// separator. Independent of the process locale.

#include <QString>
#include <optional>

namespace tavo {

constexpr QChar kDecimalSeparator = u',';

// FormatFloat as the class library has it, for the patterns the programs use: '0' digit,
// '#' optional digit, '.' decimal point, ',' grouping (written without a
// separator: these programs never group), e.g. "#,##0.###", "0.00", "0".
QString FormatFloat(const QString& pattern, double value);

// Fixed number of decimals ("12,50" for 12.5 with 2).
QString FormatFixed(double value, int decimals);

// The shortest general form with up to 15 significant digits ("0,1", "12",
// "1,5E-7"), as FloatToStr writes it.
QString FloatToStr(double value);

// Parses a number written with a decimal comma, or also a decimal point
// where acceptPoint is true; surrounding blanks are allowed.
std::optional<double> ParseFloat(const QString& text, bool acceptPoint = true);

// Whole numbers: decimal, or hex with a leading '$' or "0x" as the class
// library accepts them; anything else gives the default.
int StrToIntDef(const QString& text, int def);
// The same rules; nothing when the text is no whole number.
std::optional<int> TryStrToInt(const QString& text);

}  // namespace tavo
