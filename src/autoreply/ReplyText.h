#pragma once

#include "base/RecordHelpers.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Small pieces every reply builder shares.

// Lines of a reply are separated by CR LF.
inline const QString Crlf = QStringLiteral("\r\n");

// A value as the database holds it, as text: numbers in their shortest decimal form (78, 67.5),
// anything else as it is. A Null raises "Invalid use of Null".
QString StoredText(const QVariant& value);

// A value read as a number: numbers as they are, a text by its numeric value. A Null raises.
double StoredNumber(const QVariant& value);

// Amounts are rupees with paisa: two sums that agree to the paisa are equal, whatever residue
// floating-point addition leaves on an engine that sums in binary.
int CompareAmounts(double a, double b);

// A yyyy/mm/dd date from its third character on: yy/mm/dd.
QString FromThirdCharacter(const QString& date);
