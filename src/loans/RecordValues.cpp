/*
 * Converts column values of loan rows into the integer widths and the text the computations need.
 * A value that does not fit raises an overflow error naming the column.
 */
#include "loans/RecordValues.h"

#include "base/Numbers.h"
#include "base/Sql.h"
#include "loans/LoanErrors.h"

#include <limits>

namespace {

template <typename Int> Int Checked(qint64 value, const QString& column) {
    // The range is checked in 64 bits before narrowing, so 40000 for a qint16 raises overflow
    // instead of wrapping.
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        LoanError::ThrowOverflow(column, QString::number(value));
    return static_cast<Int>(value);
}

} // namespace

qint16 Int16Of(const QVariant& value, const QString& column) {
    return Checked<qint16>(LeadingDigits(RequireText(value)), column);
}

qint16 RoundedInt16(const QVariant& value, const QString& column) {
    const double rounded = RoundHalfEven(RequireNumber(value));
    // The range test is negated so that a NaN, which fails both comparisons, raises as well.
    if (!(rounded >= std::numeric_limits<qint16>::min() &&
          rounded <= std::numeric_limits<qint16>::max()))
        LoanError::ThrowOverflow(column, QString::number(rounded));
    return static_cast<qint16>(rounded);
}

qint32 Int32Of(const QVariant& value, const QString& column) {
    return Checked<qint32>(RequireInteger(value), column);
}

QString TextOfValue(const QVariant& value) {
    // Other types use QVariant::toString.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return ShortestDecimal(value.toDouble());
    return value.toString();
}
