#include "store/StoreSchema.h"

#include "base/AppError.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

namespace {

const QString KeyPersonTable =
    QStringLiteral("Create Table KeyPerson (SN int,[Name] Varchar(50),Post Varchar(50),Mobile "
                   "varchar(12),Used bit)");
const QString RechargeTable =
    QStringLiteral("Create Table Recharge (SN int,Serial Varchar(30),Rate Float,Comm Float,"
                   "Status Varchar(10),Used bit,Mobile Varchar(12))");

// The tables the store always had.
const char* const BaseTables[] = {
    "create table if not exists Send (SN integer primary key, Mobile double, Msg text, "
    "[Date] text, [Time] text, [Name] text, Send integer not null default 0, Status text, "
    "ReceiveID integer)",
    "create index if not exists SendWaiting on Send (Send, Status)",
    "create table if not exists Receive (SN integer primary key, Mobile double, Msg text, "
    "[Date] text, [Time] text, [Name] text, SendID integer)",
    "create table if not exists PortSetting (Port integer, Device text, App text)",
    "create table if not exists Settings (Login text, Server text, [Database] text, "
    "UserName text, Password text, Office varchar(30), Exam integer)",
};

// Columns of ours, added to any store that lacks them.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* statement;
};
const AddedColumn OurColumns[] = {
    {"PortSetting", "PortName", "Alter Table PortSetting Add column PortName Text"},
    {"Settings", "Engine", "Alter Table Settings Add column Engine Text"},
    {"Send", "Pieces", "Alter Table Send Add column Pieces integer"},
    {"PortSetting", "Pin", "Alter Table PortSetting Add column Pin Text"},
};

// Indexes of ours: a received message is looked up by its time stamp before it is stored.
const char* const OurIndexes[] = {
    "create index if not exists ReceiveStamp on Receive ([Date], [Time])",
};

void Run(const QSqlDatabase& db, const char* statement) {
    RunStatement(db, QString::fromLatin1(statement));
}

// The file is made here, readable and writable by its owner only, before the database engine
// opens it; the engine gives its journal files the same permissions.
void CreateOwnerOnlyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw AppError(ErrorNumber::Database, file.errorString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void AddMissing(const QSqlDatabase& db) {
    if (!HasColumn(db, QStringLiteral("PortSetting"), QStringLiteral("App"))) {
        RunStatement(db, QStringLiteral("Alter Table PortSetting Add column [App] Text(255)"));
        RunStatement(db, QStringLiteral("Update PortSetting Set [App]=''"));
    }
    if (!TableExists(db, QStringLiteral("Recharge")))
        RunStatement(db, RechargeTable);
    if (!TableExists(db, QStringLiteral("KeyPerson")))
        RunStatement(db, KeyPersonTable);
    for (const AddedColumn& added : OurColumns)
        if (!HasColumn(db, QString::fromLatin1(added.table), QString::fromLatin1(added.column)))
            Run(db, added.statement);
    for (const char* statement : OurIndexes)
        Run(db, statement);
}

} // namespace

QString StorePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("SMSData.db"));
}

AppError StoreFault(const QString& what, const QString& path, const QString& reason, int number) {
    return AppError(number, QStringLiteral("Local store cannot be ") + what + QStringLiteral(" (") +
                                QDir::toNativeSeparators(path) + QStringLiteral("): ") + reason);
}

// A store that is missing, or empty as a failed copy or a full disk leaves it, is made anew; any
// other file is opened as it is and never written over, whatever it holds.
void OpenStore(const QString& dataDir, const QString& connection,
               std::chrono::milliseconds busyWait) {
    const QString path = StorePath(dataDir);
    const bool fresh = QFileInfo(path).size() == 0;
    try {
        if (!QFileInfo::exists(path))
            CreateOwnerOnlyFile(path);
        if (QSqlDatabase::contains(connection))
            QSqlDatabase::removeDatabase(connection);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            RaiseSqlError(db.lastError());
        RunStatement(db, QStringLiteral("pragma journal_mode=wal"));
        RunStatement(db,
                     QStringLiteral("pragma busy_timeout=") + QString::number(busyWait.count()));
        if (fresh)
            CreateStoreTables(db);
    } catch (const AppError& error) {
        throw StoreFault(QStringLiteral("opened"), path, error.description());
    }
}

void CreateStoreTables(const QSqlDatabase& db) {
    InTransaction(db, [&] {
        for (const char* statement : BaseTables)
            Run(db, statement);
    });
}

void UpgradeStore(const QSqlDatabase& db) {
    try {
        AddMissing(db);
    } catch (const AppError& error) {
        throw StoreFault(QStringLiteral("opened"), db.databaseName(), error.description());
    }
}
