/*
 * Shared parsing, rounding and formatting helpers for amounts, date fields, phone numbers and
 * plain text. Each is a standalone function over Qt strings and doubles with no shared state.
 */
#include "base/Numbers.h"

#include <algorithm>
#include <cmath>

double NumericValue(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // Only ASCII digits count, so digits of other scripts end the number. A second point also
        // ends it, so "1.2.3" reads as 1.2. A lone "-" or "." has no digits and gives 0.
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0.0;
    return text.mid(start, i - start).toString().toDouble();
}

long long LeadingDigits(QStringView text) {
    long long value = 0;
    // A leading blank or sign stops the loop at once, so " 12" and "+12" give 0.
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1'000'000'000'000'000LL)
            break;
    }
    return value;
}

double RoundHalfEven(double value) {
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

double RoundHalfEven2(double value) {
    // Scale through the shortest decimal text so 1.005 (stored as 1.00499..) rounds as written.
    const double scaled = QString::number(value * 100.0, 'g', 15).toDouble();
    // For example, 2.345 scales to the text "234.5", which rounds half-even to 234 and gives 2.34.
    return std::nearbyint(scaled) / 100.0;
}

QString Money(double value) {
    if (value == 0.0)
        value = 0.0; // no "-0.00"
    QString text = QString::number(value, 'f', 2);
    // A small negative such as -0.001 is not zero, but it still prints as "-0.00" and is caught
    // here.
    if (text == QStringLiteral("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QString ShortestDecimal(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    // integerDigits is the number of digits before the point. For 1234.5 it is 4, leaving 11
    // decimals for 15 significant digits. For 0.05 it is -1, giving 16 decimals.
    const int integerDigits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    QString text = QString::number(value, 'f', std::max(0, 15 - integerDigits));
    // Zeros are stripped only after a point, so 9841000001 keeps its trailing zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

bool IsValidMobile(QStringView text) {
    // Nothing is stripped first, so "98 4100000" fails on its blank and "9841000000" with a
    // trailing blank fails on length.
    return text.size() == 10 && text.startsWith(u"98");
}

QString WithoutBlanks(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ')
            out.append(c);
    return out;
}
