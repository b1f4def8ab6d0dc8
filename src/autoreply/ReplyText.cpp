/*
 * Converts database values to reply text and numbers, and compares amounts to the paisa. IsNumber
 * decides whether a value is formatted as a number or taken as text.
 */
#include "autoreply/ReplyText.h"

#include "base/AppError.h"
#include "base/Numbers.h"
#include "base/Sql.h"

namespace {

bool IsNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

QString StoredText(const QVariant& value) {
    if (value.isNull())
        return RequireText(value); // raises
    return IsNumber(value) ? ShortestDecimal(value.toDouble()) : value.toString();
}

double StoredNumber(const QVariant& value) {
    if (value.isNull())
        return RequireNumber(value); // raises
    // Text such as "250.5" goes through NumericValue, so a numeric column that a driver returns as
    // a string still adds up.
    return IsNumber(value) ? value.toDouble() : NumericValue(value.toString());
}

int CompareAmounts(double a, double b) {
    // Both sides are rounded first: 0.1+0.2 gives 0.30000000000000004, which rounds to 0.30, the
    // same as 0.3, so the result is 0.
    const double left = RoundHalfEven2(a);
    const double right = RoundHalfEven2(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

QString FromThirdCharacter(const QString& date) {
    return date.mid(2);
}
