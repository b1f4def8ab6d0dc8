/*
 * Small helpers that query a Qt SQL connection: whether a table or column exists, the next serial
 * number, one looked-up value, and a named column of a fetched row. Identifiers are quoted through
 * the connection's driver, and every statement goes through RunQuery, so a closed connection or a
 * failing statement raises an AppError. Name comparisons fold both sides to upper case.
 */
#include "base/RecordHelpers.h"

#include "base/AppError.h"
#include "base/Numbers.h"
#include "base/Sql.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QStringList>

namespace {

QString Quoted(const QSqlDatabase& db, const QString& identifier) {
    // escapeIdentifier quotes in the driver's own style, so a name with blanks or a reserved word
    // is still read as one identifier.
    return db.driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
}

QString QuotedTable(const QSqlDatabase& db, const QString& table) {
    return db.driver()->escapeIdentifier(table, QSqlDriver::TableName);
}

} // namespace

bool TableExists(const QSqlDatabase& db, const QString& table) {
    const QString wanted = table.toUpper();
    // AllTables also lists views and system tables, so a view of that name also counts.
    const QStringList tables = db.tables(QSql::AllTables);
    for (const QString& name : tables)
        if (name.toUpper() == wanted)
            return true;
    return false;
}

bool HasColumn(const QSqlDatabase& db, const QString& table, const QString& column) {
    // A statement that returns the table's fields and none of its rows, on every engine.
    QSqlQuery query = RunQuery(db, QStringLiteral("select * from ") + QuotedTable(db, table) +
                                       QStringLiteral(" where 1=0"));
    // The record of the executed select carries the field names even though no row comes back.
    const QSqlRecord fields = query.record();
    const QString wanted = column.toUpper();
    for (int i = 0; i < fields.count(); ++i)
        if (fields.fieldName(i).toUpper() == wanted)
            return true;
    return false;
}

qint32 NextSerial(const QSqlDatabase& db, const QString& table, const QString& column) {
    QSqlQuery query = RunQuery(db, QStringLiteral("select max(") + Quoted(db, column) +
                                       QStringLiteral(") from ") + QuotedTable(db, table));
    // max over an empty table is Null, so both no row and Null give 1. A highest value of 41 gives
    // 42.
    if (!query.next() || query.value(0).isNull())
        return 1;
    return static_cast<qint32>(query.value(0).toLongLong() + 1);
}

QString LookupValue(const QSqlDatabase& db, const QString& table, const QString& column,
                    const QString& keyColumn, const QString& key, bool numericKey) {
    // A numeric key is bound as a double so the engine compares numbers: "0012" binds 12.0, and
    // text with no leading number binds 0.
    const QVariant bound = numericKey ? QVariant(NumericValue(key)) : QVariant(key);
    QSqlQuery query =
        RunQuery(db,
                 QStringLiteral("select ") + Quoted(db, column) + QStringLiteral(" from ") +
                     QuotedTable(db, table) + QStringLiteral(" where ") + Quoted(db, keyColumn) +
                     QStringLiteral("=?"),
                 {bound});
    if (!query.next() || query.value(0).isNull())
        return {};
    return query.value(0).toString();
}

QVariant Column(const QSqlRecord& row, const QString& name) {
    // A negative index means the name is absent. The error message carries the missing name so the
    // caller can tell which column was wanted.
    const int at = row.indexOf(name);
    if (at < 0)
        throw AppError(ErrorNumber::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the "
                                      "requested name or ordinal: ") +
                           name);
    return row.value(at);
}
