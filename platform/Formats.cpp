/*
 * Formats doubles with a decimal comma by turning each finite value into a Decimal, a string of at
 * most 15 significant digits with a point position, rounding that string half away from zero, and
 * assembling integer and fraction parts from it; NaN and infinities become NAN, INF and -INF
 * first. It also parses decimal numbers with either separator and whole numbers in decimal or hex.
 */
#include "platform/Formats.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tavo {
namespace {

// A finite value as decimal digits with the decimal point after `point`
// digits (point may be <= 0 or > digits.size()), rounded first to 15
// significant digits as the class library's formatting does.
struct Decimal {
    QByteArray digits;  // no leading zeros, empty for zero
    // Digits before the decimal point: digits "125" with point 2 is 12.5, with point -1 it is
    // 0.0125.
    int point = 0;
    bool negative = false;
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value) && value != 0.0;
    char buf[40];
    // "%.14e" rounds to 15 significant digits; 12.5 gives "1.25000000000000e+01", which becomes
    // digits "125" and point 2.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]XX
    QByteArray s(buf);
    const int e = s.indexOf('e');
    QByteArray mant = s.left(e);
    mant.remove(1, 1);  // drop '.'
    const int exp10 = s.mid(e + 1).toInt();
    // For zero every mantissa digit is chopped, so the empty check catches it and clears the sign:
    // -0.0 prints without a minus.
    while (mant.endsWith('0'))
        mant.chop(1);
    if (mant.isEmpty() || mant == "0") {
        d.negative = false;
        return d;
    }
    d.digits = mant;
    d.point = exp10 + 1;
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void roundTo(Decimal& d, int decimals)
{
    // keep counts the digits that stay; with no digit past them there is nothing to round, and
    // below zero the value rounds to zero.
    const int keep = d.point + decimals;
    if (keep >= d.digits.size())
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    // A carry through all nines adds a leading 1 and moves the point: 9.96 to one decimal gives
    // "100" with point 2, chopped to "1", which intPart writes as 10.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            d.point += 1;
        } else {
            d.digits[i] = static_cast<char>(d.digits[i] + 1);
        }
    }
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
}

QString intPart(const Decimal& d, int minDigits)
{
    QString out;
    for (int i = 0; i < d.point; ++i)
        out += i < d.digits.size() ? QChar(d.digits[i]) : QChar(u'0');
    while (out.size() < minDigits)
        out.prepend(u'0');
    return out;
}

QString fracPart(const Decimal& d, int minDigits, int maxDigits)
{
    QString out;
    for (int i = 0; i < maxDigits; ++i) {
        const int idx = d.point + i;
        // Negative indexes are the zeros between the point and the first digit; trailing zeros are
        // then trimmed only down to minDigits.
        out += (idx >= 0 && idx < d.digits.size()) ? QChar(d.digits[idx]) : QChar(u'0');
    }
    while (out.size() > minDigits && out.endsWith(u'0'))
        out.chop(1);
    return out;
}

QString special(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

}  // namespace

QString FormatFloat(const QString& pattern, double value)
{
    if (!std::isfinite(value))
        return special(value);
    // Only the first section of a "pos;neg;zero" pattern is used.
    QString section = pattern.section(u';', 0, 0);
    if (section.isEmpty())
        return FloatToStr(value);

    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // The placeholders span from the first to the last of these characters; text around them
        // is copied as prefix and suffix, and ',' inside writes nothing.
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section;  // no digit placeholders: the literal text
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);

    const int dot = body.indexOf(u'.');
    const QString intPat = dot < 0 ? body : body.left(dot);
    const QString decPat = dot < 0 ? QString() : body.mid(dot + 1);
    const int minInt = static_cast<int>(intPat.count(u'0'));
    // Example "#,##0.###": minInt 1 from the single '0', maxDec 3, minDec 0, so 3.14159 becomes
    // "3,142".
    const int maxDec = static_cast<int>(decPat.count(u'0') + decPat.count(u'#'));
    int minDec = 0;
    for (QChar c : decPat) {
        if (c == u'0')
            ++minDec;
        else if (c == u'#')
            break;
    }

    Decimal d = toDecimal(value);
    roundTo(d, maxDec);
    QString out = intPart(d, minInt);
    const QString frac = fracPart(d, minDec, maxDec);
    if (!frac.isEmpty())
        out += kDecimalSeparator + frac;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // The sign is dropped when rounding left no digits, so -0.001 with "0.00" gives "0,00".
    if (d.negative && !d.digits.isEmpty())
        out.prepend(u'-');
    return prefix + out + suffix;
}

QString FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return special(value);
    Decimal d = toDecimal(value);
    roundTo(d, decimals);
    QString out = intPart(d, 1);
    if (decimals > 0)
        out += kDecimalSeparator + fracPart(d, decimals, decimals);
    if (d.negative && !d.digits.isEmpty())
        out.prepend(u'-');
    return out;
}

QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return special(value);
    Decimal d = toDecimal(value);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    // Fixed notation covers up to 15 integer digits and down to three zeros after the point:
    // 0.0001 (point -3) stays "0,0001", while 0.00001 (point -4) becomes "1E-5".
    if (d.point >= -3 && d.point <= 15) {
        out = intPart(d, 1);
        const int decimals = static_cast<int>(d.digits.size()) - d.point;
        if (decimals > 0)
            out += kDecimalSeparator + fracPart(d, 0, decimals);
    } else {
        out = QChar(d.digits[0]);
        if (d.digits.size() > 1)
            out += kDecimalSeparator + QString::fromLatin1(d.digits.mid(1));
        // One digit stands before the separator, so the exponent is point minus one: 1.5e-7 has
        // digits "15", point -6.
        out += u'E' + QString::number(d.point - 1);
    }
    if (d.negative)
        out.prepend(u'-');
    return out;
}

std::optional<double> ParseFloat(const QString& text, bool acceptPoint)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!acceptPoint && t.contains(u'.'))
        return std::nullopt;
    // Comma and point together count as one separator, so a text with two of either, such as
    // grouped thousands, gives nothing.
    if (t.count(u',') + t.count(u'.') > 1)
        return std::nullopt;
    t.replace(u',', u'.');
    for (QChar c : t) {
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> TryStrToInt(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    // One sign is taken before the hex prefix, so "-$10" is -16; a second sign fails the digit
    // check.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (!(base == 16 ? (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')) : c.isDigit()))
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong s = negative ? -v : v;
    // Hex from $80000000 to $FFFFFFFF without a minus wraps to the negative int with the same 32
    // bits.
    if (base == 16 && !negative && s <= 0xFFFFFFFFLL && s > std::numeric_limits<int>::max())
        return static_cast<int>(static_cast<quint32>(s));  // "$FFFFFFFF" is -1, as in the class library
    // Decimal values outside int, such as 2147483648, give nothing.
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(s);
}

int StrToIntDef(const QString& text, int def)
{
    return TryStrToInt(text).value_or(def);
}

}  // namespace tavo
