/*
 * Ensures the service columns exist in the books: all seven on the cooperative's member table, or
 * SMS alone on the student table. MissingColumns probes each wanted column with BooksHaveColumn.
 * ServiceColumnStatements turns only the missing ones into engine-specific Alter statements plus
 * one update that zeroes them. AddServiceColumns runs the definitions through the definition path,
 * then the update as an ordinary statement. Columns already present are neither altered nor reset.
 */
#include "accounting/ServiceColumns.h"

#include "accounting/AccountingConnection.h"
#include "accounting/Dialect.h"

#include <QSqlRecord>

namespace {

const QString Members = QStringLiteral("MasterAc");
const QString Students = QStringLiteral("Details");

// Ours, in the order they are added; the float columns hold rupees.
const char* const MemberColumns[] = {"SMS",    "SMSBal", "SMSMini", "SMSAc",
                                     "PerSMS", "ASMS",   "Recharge"};
const char* const FloatColumns[] = {"PerSMS", "ASMS"};

// Matching ignores case. Every column not in FloatColumns gets the dialect's bit type.
bool IsFloat(const QString& column) {
    for (const char* name : FloatColumns)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Each wanted column is checked with its own query against the table chosen by cooperative.
QStringList MissingColumns(const AccountingSession& session, bool cooperative) {
    QStringList wanted;
    if (cooperative)
        for (const char* name : MemberColumns)
            wanted.append(QString::fromLatin1(name));
    else
        wanted.append(QStringLiteral("SMS"));
    QStringList missing;
    for (const QString& column : std::as_const(wanted))
        if (!BooksHaveColumn(session, cooperative ? Members : Students, column))
            missing.append(column);
    return missing;
}

} // namespace

// For columns SMS and PerSMS on PostgreSQL, this produces "Alter Table T Add SMS <bit>, Add PerSMS
// <float>" followed by "Update T set SMS=0,PerSMS=0". On SQLite the same columns become two
// separate Alter statements before the update.
QStringList ServiceColumnStatements(Engine engine, const QString& table,
                                    const QStringList& columns) {
    const Dialect dialect(engine);
    QStringList definitions;
    QStringList zeros;
    for (const QString& column : columns) {
        definitions.append(column + u' ' +
                           (IsFloat(column) ? dialect.floatType() : dialect.bitType()));
        zeros.append(column + QStringLiteral("=0"));
    }
    const QString alter = QStringLiteral("Alter Table ") + table;
    QStringList statements;
    // SQL Server adds many columns after one Add, PostgreSQL wants an Add before each, SQLite and
    // Access add one column a statement.
    switch (engine) {
    case Engine::SqlServer:
        statements.append(alter + QStringLiteral(" Add ") + definitions.join(u','));
        break;
    case Engine::PostgreSQL:
        statements.append(alter + QStringLiteral(" Add ") +
                          definitions.join(QStringLiteral(", Add ")));
        break;
    case Engine::Access:
    case Engine::SQLite:
        for (const QString& definition : std::as_const(definitions))
            statements.append(alter + QStringLiteral(" Add column ") + definition);
        break;
    }
    // The update always comes last, so existing rows get 0 in the new columns instead of Null.
    statements.append(QStringLiteral("Update ") + table + QStringLiteral(" set ") +
                      zeros.join(u','));
    return statements;
}

bool BooksHaveColumn(const AccountingSession& session, const QString& table,
                     const QString& column) {
    // "Where 1=0" returns no rows, but the record still carries every column name of the
    // dialect-quoted table.
    const QSqlRecord fields = session
                                  .run(QStringLiteral("Select * from ") +
                                       session.dialect.name(table) + QStringLiteral(" Where 1=0"))
                                  .record();
    for (int i = 0; i < fields.count(); ++i)
        if (fields.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// When nothing is missing, no statement runs at all. The loop runs every statement except the
// last, which is the update.
void AddServiceColumns(const AccountingSession& session, bool cooperative) {
    const QStringList missing = MissingColumns(session, cooperative);
    if (missing.isEmpty())
        return;
    const QStringList statements = ServiceColumnStatements(
        session.dialect.engine(), cooperative ? Members : Students, missing);
    // Column definitions go unprepared (PostgreSQL prepares only changes of rows); the update
    // comes last.
    for (qsizetype i = 0; i + 1 < statements.size(); ++i)
        RunAccountingDefinition(session.connection, statements.at(i));
    session.run(statements.last());
}
