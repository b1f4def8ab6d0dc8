/*
 * Reads a class's subject names with two runs of the subjects statement, ungraded first and then
 * graded, each run finished before the next one starts.
 */
#include "autoreply/Subjects.h"

#include "accounting/ReplyStatements.h"
#include "base/Sql.h"

namespace {

QStringList SubjectNames(const AccountingSession& books, const QString& className, bool graded) {
    QSqlQuery rows = books.run(SubjectsStatement(books.dialect, graded), {className});
    QStringList names;
    while (rows.next())
        names.append(RequireText(rows.value(1)));
    return names;
}

} // namespace

SubjectLists LoadSubjects(const AccountingSession& books, const QString& className) {
    SubjectLists lists;
    lists.ungraded = SubjectNames(books, className, false);
    lists.graded = SubjectNames(books, className, true);
    return lists;
}
