/*
 * Opens a SQLite connection of its own, named "lock " plus the store path, and begins an exclusive
 * transaction on it. release rolls that transaction back, and the destructor releases it before
 * removing the connection.
 */
#include "support/StoreLock.h"

#include "base/Sql.h"

StoreLock::StoreLock(const QString& storePath) : connection_(QStringLiteral("lock ") + storePath) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(storePath);
    if (!db.open())
        return;
    QSqlQuery begin(db);
    // held_ stays false when the open or the begin fails, and release then does nothing.
    held_ = begin.exec(QStringLiteral("begin exclusive"));
}

StoreLock::~StoreLock() {
    release();
    QSqlDatabase::removeDatabase(connection_);
}

void StoreLock::release() {
    if (!held_)
        return;
    QSqlQuery(NamedConnection(connection_)).exec(QStringLiteral("rollback"));
    held_ = false;
}
