#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A row of KeyPerson: someone of the office whose number the system keeps; Used marks one who may
// ask for the daily report.
struct KeyPersonRow {
    qint32 sn = 0;
    QString name;
    QString post;
    QString mobile; // the ten digits, as text
    bool used = false;
};

// Whether the store holds a key person with this mobile number who is enabled for the daily
// report (Used true).
bool IsKeyPerson(const QSqlDatabase& store, const QString& mobile);

// Every key person in serial order, or in name order (the group picker's list).
enum class KeyPersonOrder { Serial, Name };
QList<KeyPersonRow> ReadKeyPersons(const QSqlDatabase& store,
                                   KeyPersonOrder order = KeyPersonOrder::Serial);
// The key person with that serial; none when there is no such row.
std::optional<KeyPersonRow> ReadKeyPerson(const QSqlDatabase& store, qint32 sn);

// Adds the person under the next serial and gives it; person.sn is not looked at.
qint32 AddKeyPerson(const QSqlDatabase& store, const KeyPersonRow& person);
// Rewrites name, post, mobile and Used of the row person.sn.
void UpdateKeyPerson(const QSqlDatabase& store, const KeyPersonRow& person);
void DeleteKeyPerson(const QSqlDatabase& store, qint32 sn);
