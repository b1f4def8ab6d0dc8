#include "autoreply/ExaminationRow.h"

#include "accounting/AccountingConnection.h"
#include "accounting/ReplyStatements.h"

std::optional<QSqlRecord> ReadExaminationRow(const Dialect& dialect, double studentId,
                                             qint32 exam) {
    QSqlQuery row = RunAccountingQuery(ExaminationStatement(dialect), {studentId, exam});
    if (!row.next() || row.value(0).isNull())
        return std::nullopt;
    return row.record();
}
