#pragma once

#include "accounting/AccountingSession.h"

#include <QList>
#include <QStringList>

// The school's classes and students as the student picker lists them.

// Every class of the students, in order.
QStringList ReadClasses(const AccountingSession& session);

// The students of the classes with a usable phone number (ten characters beginning with "98"),
// by class and name: SID, Phone, Name (first and last name), Class. The class names are bound
// values: any name works, an apostrophe too.
QList<QStringList> ReadStudents(const AccountingSession& session, const QStringList& classes);

QString ClassesStatement();
// The statement for that many classes; binds the class names in order.
QString StudentsStatement(const Dialect& dialect, qsizetype classes);
