/*
 * Reads the school's classes and students for the picker. The student statement is built with one
 * placeholder per chosen class, and rows whose phone fails IsValidMobile are dropped while
 * reading, so they never reach the list.
 */
#include "accounting/StudentList.h"

#include "base/Numbers.h"
#include "base/Sql.h"

namespace {

// The dialect joins FName, a space and LName. The parentheses let the same expression serve as the
// Name column and as a sort key.
QString FullName(const Dialect& dialect) {
    return u'(' +
           dialect.concat(
               {QStringLiteral("FName"), QStringLiteral("' '"), QStringLiteral("LName")}) +
           u')';
}

} // namespace

QString ClassesStatement() {
    return QStringLiteral("Select Class from Details Group by class order by Class");
}

QStringList ReadClasses(const AccountingSession& session) {
    QSqlQuery rows = session.run(ClassesStatement());
    QStringList classes;
    while (rows.next())
        classes.append(TextOr(rows.value(0), QString()));
    return classes;
}

// The number of classes sets the placeholder count: three classes give "in(?,?,?)".
QString StudentsStatement(const Dialect& dialect, qsizetype classes) {
    const QStringList marks(classes, QStringLiteral("?"));
    return QStringLiteral("Select SID,Phone,") + FullName(dialect) +
           QStringLiteral(" as Name,Class from Details Where Class in(") + marks.join(u',') +
           QStringLiteral(") order by class,") + FullName(dialect);
}

QList<QStringList> ReadStudents(const AccountingSession& session, const QStringList& classes) {
    QVariantList values;
    for (const QString& name : classes)
        values.append(name);
    // The class names are bound in the caller's order, matching the placeholders. SID is returned
    // as text along with phone, name and class.
    QSqlQuery rows = session.run(StudentsStatement(session.dialect, classes.size()), values);
    QList<QStringList> students;
    while (rows.next()) {
        const QString phone = TextOr(rows.value(1), QString());
        if (!IsValidMobile(phone))
            continue;
        students.append({rows.value(0).toString(), phone, TextOr(rows.value(2), QString()),
                         TextOr(rows.value(3), QString())});
    }
    return students;
}
