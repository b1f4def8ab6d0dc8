/*
 * Runs the examination statement for a student and exam and copies the row into a record, treating
 * a missing row or a Null first column alike as absent.
 */
#include "autoreply/ExaminationRow.h"

#include "accounting/ReplyStatements.h"

std::optional<QSqlRecord> ReadExaminationRow(const AccountingSession& books, double studentId,
                                             qint32 exam) {
    QSqlQuery row = books.run(ExaminationStatement(books.dialect), {studentId, exam});
    if (!row.next() || row.value(0).isNull())
        return std::nullopt;
    return row.record();
}
