#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The Settings row as the database settings window shows and saves it. Reading gives a Null as
// empty text, except a Null office ("...") and a Null examination (0); the password comes in the
// clear. Saving writes a null QString as Null.
struct SettingsRow {
    QString login; // "Zek", "SMS", "Cable", "N/A"; empty when Null
    QString server;
    QString database; // the database's name, or the file
    QString userName;
    QString password;
    QString office;
    qint32 exam = 0;
    QString engine; // empty: the login type's own
};

// The stored row; none when the store holds no row.
std::optional<SettingsRow> ReadSettingsRow(const QSqlDatabase& store, const QString& dataDir);

// Replaces the stored row by this one in one transaction: a failing insert keeps the old row. The
// password is stored protected with the data folder's key unless it is blank.
void SaveSettings(const QSqlDatabase& store, const QString& dataDir, const SettingsRow& row);

// The PortSetting row as the device settings window saves it.
struct PortSettingRow {
    double port = 0;  // the port number as typed, by its numeric value
    QString device;   // the modem kind, "GSM"
    QString app;      // the modem vendor's application
    QString portName; // a device name or path that wins over the number; empty for none
    QString pin;      // the SIM's PIN as stored (ProtectSecret), empty for none
};

// The SIM's PIN of a PortSetting row (counted from 0, in the rows' order) as stored (protected),
// and in the clear; empty for none.
QString StoredSimPin(const QSqlDatabase& store, int row = 0);
QString ReadSimPin(const QSqlDatabase& store, const QString& dataDir, int row = 0);

// Replaces the stored row by this one in one transaction.
void SavePortSetting(const QSqlDatabase& store, const PortSettingRow& row);

// Every modem of the office, one PortSetting row each, in the order they were saved; the first
// is the one start-up has always read. A Null port reads as 0, a Null text as empty.
QList<PortSettingRow> ReadPortSettingRows(const QSqlDatabase& store);

// Replaces the stored rows by these, in this order, in one transaction: a failing insert keeps
// the old rows.
void SavePortSettingRows(const QSqlDatabase& store, const QList<PortSettingRow>& rows);
