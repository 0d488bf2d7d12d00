#pragma once
// Date-times as days since 30.12.1899 (local wall clock, no time-zone shift),
// one second = 1/86400.

#include <QDateTime>
#include <QString>

namespace tavo {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kOneSecond = 1.0 / kSecondsPerDay;

double ToDays(const QDateTime& dt);
QDateTime FromDays(double days);

// The class library's date-time pattern: d dd m mm yy yyyy h hh n nn s ss z zzz, "text"
// and 'text' copied, other characters copied. "hh:nn:ss", "dd.mm.yyyy".
QString FormatDays(const QString& pattern, double days);
QString DateToStr(double days);   // "dd.mm.yyyy"
QString TimeToStr(double days);   // "hh:nn:ss"
QString DateTimeToStr(double days);  // "dd.mm.yyyy hh:nn:ss"

// Parses "dd.mm.yyyy", "hh:nn:ss" or both separated by a blank.
bool ParseDays(const QString& text, double& days);

}  // namespace tavo
