/*
 * Converts between the table calendar's yyyy/MM/dd text and Gregorian dates, and adds or counts
 * days, by walking the month-length table one month at a time. Read and Write split and join the
 * fixed-width text, and NextMonth carries month 13 into the next year. The Gregorian conversions
 * pin 1500/01/01 to 1443-04-05 and go through AddDays or DaysBetween.
 */
#pragma once

#include "base/Numbers.h"
#include "calendar/cdnDate.h"

#include <QDate>
#include <QString>
#include <QStringView>

// The calendar computed the slow, obvious way: walking the month-length table month by month.
// The tests compare the lookup version against it and the benchmark measures both.
namespace monthwalk {

struct Date {
    int year;
    int month;
    int day;
};

inline Date Read(QStringView text) {
    return {static_cast<int>(LeadingDigits(text.sliced(0, 4))),
            static_cast<int>(LeadingDigits(text.sliced(5, 2))),
            static_cast<int>(LeadingDigits(text.right(2)))};
}

inline QString Write(const Date& d) {
    return QStringLiteral("%1/%2/%3")
        .arg(d.year)
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

inline void NextMonth(int& year, int& month) {
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

inline QString AddDays(QStringView bs, int n) {
    const Date from = Read(bs);
    int year = from.year;
    int month = from.month;
    // A running count that drops by each month's length in turn; the month where it reaches zero
    // or below holds the result. For 2068/12/30 plus 1: 31 minus 30 leaves 1, then 1 minus 31
    // gives -30 in 2069/01, so the day is 1.
    int a = from.day + n;
    for (;;) {
        const int length = cdnDate::BsMonthDays(year, month);
        a -= length;
        if (a <= 0)
            return Write({year, month, a + length});
        NextMonth(year, month);
    }
}

inline int DaysBetween(QStringView x, QStringView y) {
    // Text order equals date order only because every field is zero-padded to a fixed width.
    const bool inOrder = x.compare(y) <= 0;
    const Date early = Read(inOrder ? x : y);
    const Date late = Read(inOrder ? y : x);
    if (early.year == late.year && early.month == late.month)
        return late.day - early.day;
    int days = cdnDate::BsMonthDays(early.year, early.month) - early.day;
    int year = early.year;
    int month = early.month;
    NextMonth(year, month);
    while (year != late.year || month != late.month) {
        days += cdnDate::BsMonthDays(year, month);
        NextMonth(year, month);
    }
    return days + late.day;
}

inline QDate FirstGregorian() {
    return QDate(1443, 4, 5);
}

inline QString AdToBs(const QDate& gregorian) {
    const auto n = static_cast<int>(qAbs(gregorian.daysTo(FirstGregorian())));
    return AddDays(u"1500/01/01", n);
}

inline QString BsToAd(QStringView bs) {
    return FirstGregorian()
        .addDays(DaysBetween(bs, u"1500/01/01"))
        .toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace monthwalk
