#include "base/Numbers.h"
#include "calendar/BsDateText.h"
#include "calendar/cdnDate.h"

#include <algorithm>

namespace cdnDate {

QString CheckDateBox(QStringView masked, QStringView todayBs) {
    // The mask keeps the text at ten characters with its separators; anything else is brought to
    // that shape first.
    QString text = masked.first(std::min<qsizetype>(masked.size(), 10)).toString();
    text.resize(10, u'_');
    text[4] = u'/';
    text[7] = u'/';

    // Untyped fields ("_") read as 0.
    const int year = static_cast<int>(LeadingDigits(QStringView(text).first(4)));
    const int month = static_cast<int>(LeadingDigits(QStringView(text).sliced(5, 2)));
    const int day = static_cast<int>(LeadingDigits(QStringView(text).sliced(8, 2)));
    detail::PutTwoDigits(text, 5, month);
    detail::PutTwoDigits(text, 8, day);

    // "_" sorts after every digit, so an empty box lands past the last date, a zero one before
    // the first.
    const QStringView box(text);
    if (box.compare(u"1500/01/01") < 0 || box.compare(u"5000/12/31") > 0)
        return todayBs.toString();

    const int knownMonth = std::clamp(month, 1, 12);
    detail::PutTwoDigits(text, 5, knownMonth);
    // A year still being typed ("20__") borrows today's year for the month's length only.
    const int lengthYear =
        year >= FirstYear && year <= LastYear ? year : detail::ParseDate(todayBs).date.year;
    const int length = BsMonthDays(lengthYear, knownMonth);
    detail::PutTwoDigits(text, 8, std::clamp(day, 1, length));
    return text;
}

} // namespace cdnDate
