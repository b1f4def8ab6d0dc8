/*
 * Builds the PF reply from the student's examination row, or empty text when there is none. The
 * SID and total print in shortest form, the result upper-cased, and the percent through Money.
 */
#include "autoreply/ResultSummary.h"

#include "autoreply/ExaminationRow.h"
#include "autoreply/ReplyText.h"
#include "base/Numbers.h"
#include "base/Sql.h"

QString FunctResultSummary(const AccountingSession& books, double studentId, qint32 exam) {
    const std::optional<QSqlRecord> row = ReadExaminationRow(books, studentId, exam);
    if (!row)
        return {};
    return QStringLiteral("Student ID: ") + StoredText(Column(*row, QStringLiteral("SID"))) + Crlf +
           QStringLiteral("GTotal: ") + StoredText(Column(*row, QStringLiteral("F24"))) + Crlf +
           QStringLiteral("Result: ") +
           RequireText(Column(*row, QStringLiteral("Result"))).toUpper() + Crlf +
           QStringLiteral("Div: ") + RequireText(Column(*row, QStringLiteral("Division"))) + Crlf +
           QStringLiteral("Percent: ") +
           Money(StoredNumber(Column(*row, QStringLiteral("Percent")))) + u'%';
}
