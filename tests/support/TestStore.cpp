/*
 * Builds a throwaway store in a temporary folder for one test. The constructor fills the
 * AppContext with the folder, a fixed clock and connection names made from the folder path, then
 * opens and upgrades the store. The destructor releases the accounting connection and removes the
 * store connection. setSettings and setPort replace their tables with one row each, and insertSend
 * appends a Send row.
 */
#include "support/TestStore.h"

#include "accounting/AccountingConnection.h"
#include "base/AppError.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"
#include "store/StoreSchema.h"

TestStore::TestStore(const QDateTime& now) : clock_(std::make_shared<FixedClock>(now)) {
    context_.dataDir = dir_.path();
    context_.clock = clock_;
    // The names carry the folder path, so two TestStores alive together never share a named
    // connection.
    context_.storeConnection = QStringLiteral("store ") + dir_.path();
    context_.accountingConnection = QStringLiteral("accounting ") + dir_.path();
    // The store must be open before UpgradeStore runs on it through db().
    OpenStore(dir_.path(), context_.storeConnection);
    UpgradeStore(db());
}

TestStore::~TestStore() {
    ReleaseAccountingConnection(context_.accountingConnection);
    QSqlDatabase::removeDatabase(context_.storeConnection);
}

QSqlDatabase TestStore::db() const {
    return context_.store();
}

QSqlDatabase TestStore::accounting() const {
    return NamedConnection(context_.accountingConnection);
}

void TestStore::openAccounting() {
    OpenAccountingConnection(context_.settingsReader(), context_.config,
                             context_.accountingConnection);
}

void TestStore::setSettings(const QString& login, const QString& database, const QString& office,
                            const QString& engine) {
    // Every Settings row is deleted first, so exactly one remains, with Server, UserName and
    // Password empty and Exam set to 0.
    RunStatement(db(), QStringLiteral("delete from Settings"));
    RunStatement(
        db(),
        QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                       "Password, Office, Exam, Engine) values (?, '', ?, '', '', ?, 0, ?)"),
        {login, database, office, engine});
}

void TestStore::setPort(int port, const QString& portName, const QString& app) {
    // PortSetting likewise keeps a single row, its Device always 'GSM'.
    RunStatement(db(), QStringLiteral("delete from PortSetting"));
    RunStatement(db(),
                 QStringLiteral("insert into PortSetting (Port, Device, App, PortName) values (?, "
                                "'GSM', ?, ?)"),
                 {port, app, portName});
}

int TestStore::insertSend(const QString& mobile, const QString& msg, bool sent,
                          const QVariant& status) {
    // On an empty Send the first row gets 1 and the next 2, as tst_compose expects.
    const int sn = NextSerial(db(), QStringLiteral("Send"), QStringLiteral("SN"));
    RunStatement(db(),
                 QStringLiteral("insert into Send (SN, Mobile, Msg, [Date], [Time], [Name], Send, "
                                "Status) values (?, ?, ?, '03/15/12', '10:00:00', ?, ?, ?)"),
                 {sn, mobile.toDouble(), msg, mobile, sent ? 1 : 0, status});
    return sn;
}
