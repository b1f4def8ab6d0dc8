#pragma once

#include "accounting/AccountingSession.h"

#include <QList>
#include <QString>

// An examination of a school's books (ExamType).
struct Examination {
    qint32 sn = 0;
    QString name;
};

// Every examination in serial order.
QList<Examination> ReadExaminations(const AccountingSession& session);

// The name of the examination with that serial; empty when there is none or it is Null.
QString ExaminationName(const AccountingSession& session, qint32 sn);

// The serial of the first examination of that name (compared without regard to case, as the
// school's own database does), 0 when there is none.
qint32 ExaminationSerial(const QList<Examination>& examinations, const QString& name);
