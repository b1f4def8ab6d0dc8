#pragma once

#include "calendar/BsMonthTable.h"

#include <QString>
#include <QStringView>

// Reading and writing the text form "yyyy/mm/dd". Internal to the calendar module.
namespace cdnDate::detail {

// A BS date read from its text, with its day number.
struct BsDate {
    Ymd date;
    qint64 dayNumber = 0;
};

// Reads a BS date text; throws AppError for a malformed text or a date outside the table.
BsDate ParseDate(QStringView text);

// "yyyy/mm/dd" of a four-digit year, month and day.
QString FormatDate(const Ymd& date);

// Writes a number 0..99 as two digits at text[at], text[at + 1].
void PutTwoDigits(QString& text, qsizetype at, int value);

// Throws AppError(ErrorNumber::Calendar, "Date out of range: <what>").
[[noreturn]] void ThrowOutOfRange(const QString& what);

} // namespace cdnDate::detail
