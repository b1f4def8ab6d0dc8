#pragma once

#include "accounting/Dialect.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// An open accounting connection, by its Qt SQL name (so that no connection object outlives its
// removal), and the dialect of its engine: what the reply builders run their statements through.
struct AccountingSession {
    QString connection;
    Dialect dialect;

    // A statement on the connection with its values bound in order, positioned before its first
    // row. A failure raises AppError.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}) const;
};
