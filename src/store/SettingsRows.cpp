/*
 * Reads and writes the Settings row and the PortSetting rows of the store. Passwords pass through
 * SecretBox: ReadSettingsRow reveals the stored password, SaveSettings protects a non-blank one,
 * and ReadSimPin reveals a stored PIN. Each save deletes the table's rows and inserts the new ones
 * in one transaction, so a failed insert leaves the old rows in place.
 */
#include "store/SettingsRows.h"

#include "base/Sql.h"
#include "store/SecretBox.h"

#include <QSqlRecord>

namespace {

// Columns are looked up by name in the row's record, so Select * works whatever the column order
// is.
QString Text(const QSqlQuery& row, const char* column, const QString& ifNull = QString()) {
    return TextOr(row.record().value(QString::fromLatin1(column)), ifNull);
}

// Nothing to hide in a blank password (the "Others" row keeps a single blank).
QString Stored(const QString& password, const QString& dataDir) {
    // A blank password, spaces included, is stored unchanged and without encryption.
    return password.trimmed().isEmpty() ? password : ProtectSecret(password, dataDir);
}

} // namespace

std::optional<SettingsRow> ReadSettingsRow(const QSqlDatabase& store, const QString& dataDir) {
    QSqlQuery row = RunQuery(store, QStringLiteral("Select * from Settings"));
    if (!row.next())
        return std::nullopt;
    // Exam is read from the record by name, and a Null reads as 0.
    const QVariant exam = row.record().value(QStringLiteral("Exam"));
    return SettingsRow{Text(row, "Login"),
                       Text(row, "Server"),
                       Text(row, "Database"),
                       Text(row, "UserName"),
                       RevealSecret(Text(row, "Password"), dataDir),
                       Text(row, "Office", QStringLiteral("...")),
                       exam.isNull() ? 0 : exam.toInt(),
                       Text(row, "Engine")};
}

void SaveSettings(const QSqlDatabase& store, const QString& dataDir, const SettingsRow& row) {
    // Encryption runs before the transaction opens, so a key-file error is raised before the old
    // row is deleted.
    const QString password = Stored(row.password, dataDir);
    InTransaction(store, [&] {
        RunStatement(store, QStringLiteral("Delete from Settings"));
        RunStatement(store,
                     QStringLiteral("Insert into Settings([Login],[Server],[Database],[UserName],"
                                    "[Password],Office,Exam,Engine) values (?,?,?,?,?,?,?,?)"),
                     {row.login, row.server, row.database, row.userName, password, row.office,
                      row.exam, row.engine});
    });
}

void SavePortSetting(const QSqlDatabase& store, const PortSettingRow& row) {
    // Saves a list of one, so every other PortSetting row is deleted.
    SavePortSettingRows(store, {row});
}

QList<PortSettingRow> ReadPortSettingRows(const QSqlDatabase& store) {
    QSqlQuery query = RunQuery(
        store,
        QStringLiteral("Select Port,Device,[App],PortName,Pin from PortSetting Order by rowid"));
    QList<PortSettingRow> rows;
    while (query.next())
        rows.append({query.value(0).isNull() ? 0 : query.value(0).toDouble(),
                     TextOr(query.value(1), QString()), TextOr(query.value(2), QString()),
                     TextOr(query.value(3), QString()), TextOr(query.value(4), QString())});
    return rows;
}

void SavePortSettingRows(const QSqlDatabase& store, const QList<PortSettingRow>& rows) {
    InTransaction(store, [&] {
        RunStatement(store, QStringLiteral("Delete from PortSetting"));
        for (const PortSettingRow& row : rows)
            RunStatement(store,
                         QStringLiteral("Insert into PortSetting(Port,Device,App,PortName,Pin) "
                                        "Values (?,?,?,?,?)"),
                         {row.port, row.device, row.app, row.portName, row.pin});
    });
}

QString StoredSimPin(const QSqlDatabase& store, int row) {
    QSqlQuery query = RunQuery(
        store, QStringLiteral("Select Pin from PortSetting Order by rowid Limit 1 Offset ?"),
        {row});
    return query.next() ? TextOr(query.value(0), QString()) : QString();
}

QString ReadSimPin(const QSqlDatabase& store, const QString& dataDir, int row) {
    const QString stored = StoredSimPin(store, row);
    // An empty stored PIN is returned at once, without touching the key file.
    return stored.isEmpty() ? QString() : RevealSecret(stored, dataDir);
}
