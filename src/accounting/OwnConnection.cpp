/*
 * Opens a uniquely named accounting connection for the constructing thread and releases it when
 * the object is destroyed.
 */
#include "accounting/OwnConnection.h"

#include "accounting/AccountingConnection.h"
#include "base/Engine.h"

#include <QUuid>

namespace {

QString UniqueName() {
    return QStringLiteral("own ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

OwnConnection::OwnConnection(const Configuration& config)
    : session_{UniqueName(), Dialect(EngineFor(config))} {
    // A throwing constructor never reaches the destructor, so the half-made connection is released
    // here before rethrowing.
    try {
        ConnectAccounting(config, session_.connection);
    } catch (...) {
        ReleaseAccountingConnection(session_.connection);
        throw;
    }
}

OwnConnection::~OwnConnection() {
    ReleaseAccountingConnection(session_.connection);
}
