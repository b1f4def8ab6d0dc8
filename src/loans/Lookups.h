#pragma once

#include "loans/LoanContext.h"

#include <QString>

// The id of the first row of `table` with this name, 0 when none (or its id is Null). A name
// holding " ƒ " (U+0192, the separator the loan lists put between a name and its alias) is matched
// against Name, " ƒ " and Alias together; any other name against Name alone. The name is bound.
qint32 GetIdByName(LoanContext& ctx, const QString& name, const QString& table,
                   const QString& idColumn);

// `column` of the row of `table` whose `keyColumn` equals key: empty without a query when key is 0,
// a single blank when the value is Null, empty when no row has the key. Table and column names are
// the program's own; the key is bound.
QString GetFieldValue(LoanContext& ctx, qint64 key, const QString& table, const QString& column,
                      const QString& keyColumn);

// Acc code of the income account "Interest from Loan A/C", looked up once per context.
qint64 InterestAccount(LoanContext& ctx);
