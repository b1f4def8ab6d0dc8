#include "autoreply/Subjects.h"

#include "accounting/AccountingConnection.h"
#include "accounting/ReplyStatements.h"
#include "base/Sql.h"

namespace {

QStringList SubjectNames(const Dialect& dialect, const QString& className, bool graded) {
    QSqlQuery rows = RunAccountingQuery(SubjectsStatement(dialect, graded), {className});
    QStringList names;
    while (rows.next())
        names.append(RequireText(rows.value(1)));
    return names;
}

} // namespace

SubjectLists LoadSubjects(const Dialect& dialect, const QString& className) {
    SubjectLists lists;
    lists.ungraded = SubjectNames(dialect, className, false);
    lists.graded = SubjectNames(dialect, className, true);
    return lists;
}
