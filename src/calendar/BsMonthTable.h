#pragma once

#include "calendar/cdnDate.h"

#include <QtGlobal>
#include <array>

// The month-length table and the running day counts behind every calendar operation.
// Internal to the calendar module; the rest of the system uses cdnDate.h.
namespace cdnDate::detail {

inline constexpr int YearCount = LastYear - FirstYear + 1;
inline constexpr int MonthCount = YearCount * 12;

struct MonthTable {
    // monthDays[year - FirstYear][month - 1]: the month's length, 29 to 32.
    std::array<std::array<quint8, 12>, YearCount> monthDays{};
    // daysBefore[k]: days of the table before month k, k = (year - FirstYear) * 12 + month - 1.
    // daysBefore[MonthCount] is the number of days in the whole table.
    std::array<qint32, MonthCount + 1> daysBefore{};
    // Julian day of the table's first day, 1500/01/01 (Gregorian 1443-04-05).
    qint64 firstJulianDay = 0;
};

// The table, built on the first call (thread-safe) and never changed afterwards.
const MonthTable& Table();

constexpr size_t MonthIndex(int year, int month) {
    return static_cast<size_t>((year - FirstYear) * 12 + month - 1);
}

// A date as numbers; the day may run past the month's end.
struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Day numbers count the table's days from 1 (1500/01/01) to DayCount() (5000/12/31).
inline qint32 DayCount() {
    return Table().daysBefore[MonthCount];
}
// The day number of a date whose year and month are in the table.
inline qint64 DayNumber(const Ymd& date) {
    return Table().daysBefore[MonthIndex(date.year, date.month)] + date.day;
}
// The date of a day number from 1 to DayCount().
Ymd DateOfDay(qint64 dayNumber);

} // namespace cdnDate::detail
