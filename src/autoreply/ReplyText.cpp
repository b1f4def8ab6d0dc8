#include "autoreply/ReplyText.h"

#include "base/AppError.h"
#include "base/Numbers.h"
#include "base/Sql.h"

namespace {

// The error number of a column that a row lacks ("item not found in the collection").
constexpr int ItemNotFound = 3265;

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
    return IsNumber(value) ? value.toDouble() : NumericValue(value.toString());
}

QVariant Column(const QSqlRecord& row, const QString& name) {
    const int at = row.indexOf(name);
    if (at < 0)
        throw AppError(ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the "
                                      "requested name or ordinal: ") +
                           name);
    return row.value(at);
}

int CompareAmounts(double a, double b) {
    const double left = RoundHalfEven2(a);
    const double right = RoundHalfEven2(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

QString FromThirdCharacter(const QString& date) {
    return date.mid(2);
}
