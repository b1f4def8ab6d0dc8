/*
 * Reads the ExamType table through a session: the whole list ordered by sn, or one name by serial.
 * It also looks up a serial in a list already read, ignoring case.
 */
#include "accounting/Examinations.h"

#include "base/Sql.h"

QList<Examination> ReadExaminations(const AccountingSession& session) {
    QSqlQuery rows = session.run(QStringLiteral("Select SN,Exam from ExamType order by sn"));
    QList<Examination> examinations;
    while (rows.next())
        examinations.append({rows.value(0).toInt(), TextOr(rows.value(1), QString())});
    return examinations;
}

QString ExaminationName(const AccountingSession& session, qint32 sn) {
    QSqlQuery row = session.run(QStringLiteral("Select Exam from ExamType Where sn=?"), {sn});
    if (!row.next())
        return {};
    return TextOr(row.value(0), QString());
}

qint32 ExaminationSerial(const QList<Examination>& examinations, const QString& name) {
    for (const Examination& examination : examinations)
        if (examination.name.compare(name, Qt::CaseInsensitive) == 0)
            return examination.sn;
    // Callers can only tell that no name matched by the 0 returned.
    return 0;
}
