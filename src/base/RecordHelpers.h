#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Small record helpers over a Qt SQL connection. Table and column names are the program's own
// constants; values are always bound.

// Whether the connection holds a table of that name, compared without regard to case.
bool TableExists(const QSqlDatabase& db, const QString& table);

// Whether the table has a column of that name, compared without regard to case. Works on the local
// store and on any accounting engine alike.
bool HasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

// The value of a row's column by name, compared without regard to case (engines that fold unquoted
// names to lower case return "f24" for F24). A column the row lacks raises ItemNotFound.
QVariant Column(const QSqlRecord& row, const QString& name);

// The column's highest value plus one; 1 for an empty table.
qint32 NextSerial(const QSqlDatabase& db, const QString& table, const QString& column);

// One column of the row whose key column equals key: a numeric key compares by its numeric value
// ("0012" finds 12), any other as text. Empty when there is no such row or the value is Null.
QString LookupValue(const QSqlDatabase& db, const QString& table, const QString& column,
                    const QString& keyColumn, const QString& key, bool numericKey);
