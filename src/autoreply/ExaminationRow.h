#pragma once

#include "accounting/AccountingSession.h"

#include <QSqlRecord>
#include <optional>

// The student's row of the examination, read whole so that the next statement may run on the
// connection (SQL Server connections allow one open result at a time). Nothing when there is no
// row or its first column is Null.
std::optional<QSqlRecord> ReadExaminationRow(const AccountingSession& books, double studentId,
                                             qint32 exam);
