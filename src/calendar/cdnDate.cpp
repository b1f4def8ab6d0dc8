/*
 * Implements the public calendar calls on top of the month table. BS text is parsed to a day
 * number, arithmetic runs on day numbers or month indices, and results are written back with
 * FormatDate after a range check. Conversions to and from Gregorian dates offset the day number by
 * the Julian day of the table's first day.
 */
#include "calendar/cdnDate.h"

#include "base/AppError.h"
#include "calendar/BsDateText.h"
#include "calendar/BsMonthTable.h"

#include <algorithm>
#include <cstdlib>

namespace cdnDate {

using detail::DateOfDay;
using detail::DayCount;
using detail::FormatDate;
using detail::ParseDate;
using detail::Table;
using detail::ThrowOutOfRange;
using detail::Ymd;

void LoadCalendar() {
    // Called only to build the table; the returned reference is discarded.
    Table();
}

int BsMonthDays(int year, int month) {
    if (year < FirstYear || year > LastYear || month < 1 || month > 12)
        ThrowOutOfRange(QStringLiteral("year %1, month %2").arg(year).arg(month));
    return Table().monthDays[static_cast<size_t>(year - FirstYear)][static_cast<size_t>(month - 1)];
}

QString AdToBs(const QDate& gregorian) {
    if (!gregorian.isValid())
        throw AppError(ErrorNumber::Calendar, QStringLiteral("Not a valid Gregorian date"));
    // Day numbers start at 1 on the table's first day: Gregorian 1443-04-05 gives its own Julian
    // day, minus itself, plus 1, which is 1.
    const qint64 dayNumber = gregorian.toJulianDay() - Table().firstJulianDay + 1;
    if (dayNumber < 1 || dayNumber > DayCount())
        throw AppError(ErrorNumber::Calendar,
                       QStringLiteral("Date out of range: Gregorian %1 (the calendar covers "
                                      "1443/04/05 to 4944/05/31)")
                           .arg(gregorian.toString(QStringLiteral("yyyy/MM/dd"))));
    return FormatDate(DateOfDay(dayNumber));
}

QString BsToAd(QStringView bs) {
    // ParseDate keeps a day past its month's end in the day number, so such a date converts as the
    // real day it counts on to.
    const QDate gregorian =
        QDate::fromJulianDay(Table().firstJulianDay + ParseDate(bs).dayNumber - 1);
    int year = 0;
    int month = 0;
    int day = 0;
    gregorian.getDate(&year, &month, &day);
    // FormatDate writes the Gregorian year in two pairs too; the table's range keeps that year at
    // four digits.
    return FormatDate({year, month, day});
}

QString AddDays(QStringView bs, int days) {
    // The addition widens days to qint64, so no int overflow can happen before the range check.
    const qint64 dayNumber = ParseDate(bs).dayNumber + days;
    if (dayNumber < 1 || dayNumber > DayCount())
        ThrowOutOfRange(QStringLiteral("%1 + %2 day(s)").arg(bs).arg(days));
    return FormatDate(DateOfDay(dayNumber));
}

QString AddMonths(QStringView bs, int months) {
    const Ymd from = ParseDate(bs).date;
    // Months counted from month 1 of the table's first year, checked before it is divided.
    const qint64 index = qint64{from.year - FirstYear} * 12 + from.month - 1 + months;
    if (index < 0 || index >= detail::MonthCount)
        ThrowOutOfRange(QStringLiteral("%1 + %2 month(s)").arg(bs).arg(months));
    Ymd to{FirstYear + static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, 0};
    // The day is limited by the target month's length: day 32 into a 31-day month becomes 31.
    to.day = std::min(from.day, BsMonthDays(to.year, to.month));
    return FormatDate(to);
}

int DaysBetween(QStringView a, QStringView b) {
    return static_cast<int>(std::llabs(ParseDate(a).dayNumber - ParseDate(b).dayNumber));
}

int MonthsBetween(QStringView a, QStringView b) {
    Ymd early = ParseDate(a).date;
    Ymd late = ParseDate(b).date;
    // Packs a date as yyyymmdd, so 2068/03/10 becomes 20680310 and integer order follows date
    // order.
    const auto key = [](const Ymd& d) { return (d.year * 100 + d.month) * 100 + d.day; };
    if (key(late) < key(early))
        std::swap(early, late);
    const int months = (late.year - early.year) * 12 + late.month - early.month;
    // For example, 2068/01/15 to 2068/03/10 spans 2 calendar months, less one because day 10 is
    // below 15, giving 1.
    return late.day < early.day ? months - 1 : months;
}

QString TodayBs(const QDate& gregorianToday) {
    return AdToBs(gregorianToday);
}

} // namespace cdnDate
