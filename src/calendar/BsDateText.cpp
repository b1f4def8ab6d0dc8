/*
 * Reads and writes the fixed-width "yyyy/mm/dd" text. ParseDate checks the shape, reads the three
 * fields and bounds the month, day and year. It then turns the date into a day number through the
 * month table and checks it against the table's end. FormatDate and PutTwoDigits write digits in
 * place, and ThrowOutOfRange raises the shared range error.
 */
#include "calendar/BsDateText.h"

#include "base/AppError.h"
#include "base/Numbers.h"

namespace cdnDate::detail {
namespace {

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Exactly "dddd/dd/dd": a shorter or padded text would be read from the wrong positions.
bool HasDateShape(QStringView text) {
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/')
        return false;
    for (qsizetype i = 0; i < 10; ++i)
        if (i != 4 && i != 7 && !IsAsciiDigit(text[i]))
            return false;
    return true;
}

int Field(QStringView text, qsizetype from, qsizetype length) {
    return static_cast<int>(LeadingDigits(text.sliced(from, length)));
}

QChar Digit(int value) {
    // Writes only the last digit: PutTwoDigits passes value / 10 and then value, so 7 gives "07"
    // and 123 gives "23".
    return QChar(u'0' + value % 10);
}

} // namespace

BsDate ParseDate(QStringView text) {
    if (!HasDateShape(text))
        throw AppError(ErrorNumber::Calendar,
                       QStringLiteral("Not a date: \"%1\" (expected yyyy/mm/dd)").arg(text));
    const Ymd date{Field(text, 0, 4), Field(text, 5, 2), Field(text, 8, 2)};
    // Day 32 passes in any month; a day past the month's end counts on through the day number.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 32)
        throw AppError(ErrorNumber::Calendar, QStringLiteral("Not a valid date: %1").arg(text));
    // The year is checked before DayNumber, which indexes the table by year and would read outside
    // it otherwise.
    if (date.year < FirstYear || date.year > LastYear)
        ThrowOutOfRange(text.toString());
    const qint64 dayNumber = DayNumber(date);
    if (dayNumber > DayCount()) // 5000/12/32 runs past the table
        ThrowOutOfRange(text.toString());
    return {date, dayNumber};
}

QString FormatDate(const Ymd& date) {
    QString text(10, u'/');
    // The year is written in two pairs: 2068 puts "20" at 0 and "68" at 2.
    PutTwoDigits(text, 0, date.year / 100);
    PutTwoDigits(text, 2, date.year % 100);
    PutTwoDigits(text, 5, date.month);
    PutTwoDigits(text, 8, date.day);
    return text;
}

void PutTwoDigits(QString& text, qsizetype at, int value) {
    text[at] = Digit(value / 10);
    text[at + 1] = Digit(value);
}

void ThrowOutOfRange(const QString& what) {
    throw AppError(ErrorNumber::Calendar,
                   QStringLiteral("Date out of range: %1 (the calendar covers 1500/01/01 to "
                                  "5000/12/31)")
                       .arg(what));
}

} // namespace cdnDate::detail
