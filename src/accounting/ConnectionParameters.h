#pragma once

#include "base/Configuration.h"

#include <QSqlDatabase>
#include <QString>

// Everything a Qt SQL connection is opened with. Equal parameters reach the same database as the
// same user, which is what lets an open connection be reused.
struct ConnectionParameters {
    QString driver;       // QODBC, QSQLITE or QPSQL
    QString databaseName; // the file, the database's name, or the whole ODBC connection text
    QString hostName;
    int port = -1;
    QString userName;
    QString password; // never printed
    QString options;

    bool operator==(const ConnectionParameters&) const = default;
};

// The parameters of the configuration's accounting database, for its engine.
ConnectionParameters ParametersFor(const Configuration& config);

// The parameters an existing connection was made with.
ConnectionParameters ParametersOf(const QSqlDatabase& db);

// Adds (does not open) a Qt SQL connection named name with the parameters.
QSqlDatabase AddDatabase(const ConnectionParameters& parameters, const QString& name);

// The ODBC connection text for a SQL Server database: the driver of the platform (FreeTDS on
// Linux), server, port, database, user and password, each value brace-quoted, ending with ';'.
QString SqlServerConnectionText(const Configuration& config);
