#pragma once

#include "base/RecordHelpers.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Reading the loan tables' values as the computations need them.

// Column(row, name), found without regard to case, is the base layer's.

// A column's text read by the leading-digits rule, as a 16-bit integer; a Null raises.
qint16 Int16Of(const QVariant& value, const QString& column);
// A number rounded to a whole, as a 16-bit integer; a Null raises.
qint16 RoundedInt16(const QVariant& value, const QString& column);
// A whole number as a 32-bit integer; a Null raises.
qint32 Int32Of(const QVariant& value, const QString& column);

// A value as text, numbers in their shortest decimal form (a double 12.0 is "12").
QString TextOfValue(const QVariant& value);
