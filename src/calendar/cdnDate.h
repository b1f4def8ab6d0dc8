#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// The Nepali calendar (Bikram Sambat) for BS years 1500 to 5000: month lengths, conversion to and
// from the Gregorian calendar, and the date arithmetic of the loan reports.
//
// A BS date is the text "yyyy/mm/dd": four-digit year, two-digit month 01..12 and day 01..32.
// Because the fields have fixed widths, comparing two such texts orders them by date. A day past
// its month's end counts on into the following months (2068/06/32 is 2068/07/02), as day numbers
// do; every date this module writes is a real date.
//
// Each lookup reads precomputed running day counts, so no operation walks month by month.
// A date outside the table (before 1500/01/01 = Gregorian 1443-04-05, after 5000/12/31 =
// Gregorian 4944-05-31) or a text not of the form above throws AppError(ErrorNumber::Calendar).
namespace cdnDate {

inline constexpr int FirstYear = 1500;
inline constexpr int LastYear = 5000;

// Builds the month-length table on the first call; later calls do nothing. Every function below
// does this itself; calling it at start-up only moves the cost there.
void LoadCalendar();

// The length of a month, 29 to 32 days.
int BsMonthDays(int year, int month);

// The BS date of a Gregorian date.
QString AdToBs(const QDate& gregorian);
// The Gregorian date of a BS date, as text "yyyy/MM/dd".
QString BsToAd(QStringView bs);

// The BS date `days` days later (earlier when negative).
QString AddDays(QStringView bs, int days);

// The BS date `months` months later (earlier when negative), on the same day of the month.
// When the target month is shorter than that day, the day becomes the month's last day:
// 2068/04/32 plus 1 month is 2068/05/31. The result is always a real date, so texts keep sorting
// in date order and what is shown exists. A clamped day stays clamped when the result is stepped
// on again (2068/05/31 plus 1 month is 2068/06/30); to keep a series on its first day, add
// k months to the first date rather than 1 month to the previous one.
QString AddMonths(QStringView bs, int months);

// Days from the earlier to the later date, in either order of the arguments.
int DaysBetween(QStringView a, QStringView b);
// Whole months from the earlier to the later date, in either order: months of the calendar between
// them, less one when the later date's day is below the earlier one's.
int MonthsBetween(QStringView a, QStringView b);

// Normalises what a date box masked "####/##/##" (prompt "_") holds when it loses the focus: month
// and day written as two digits, then limited to 01..12 and to the month's length; a box that is
// empty, zero or outside the table becomes `todayBs`. A partly typed year is kept; its day is then
// limited by the month's length in today's year. Never throws for any box text; `todayBs` must be
// a valid BS date.
QString CheckDateBox(QStringView masked, QStringView todayBs);

// Today's BS date, the value computed once at start-up.
QString TodayBs(const QDate& gregorianToday);

} // namespace cdnDate
