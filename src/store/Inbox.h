#pragma once

#include <QSqlDatabase>
#include <QString>

// A received message as the inbox keeps it.
struct InboxMessage {
    QString sender; // as the inbox keeps it: every "+977" removed
    QString date;   // "MM/dd/yy", as the modem stamped it
    QString time;   // "HH:mm:ss"
    QString body;   // as sent, line breaks kept
};

// Stores the message in Receive as sent (its line breaks and every "OK" in it kept): Name the
// sender, Mobile that sender's numeric value, the modem's date and time, SendID 0. Gives the new
// row's SN.
qint32 StoreReceived(const QSqlDatabase& db, const InboxMessage& message);

// Whether Receive already holds the message: the same sender, date, time and text. A modem never
// stamps two arrivals from one sender with the same second and text, so this is the message read
// again (its deletion failed, or the program stopped before it), to be deleted and nothing more.
bool IsStoredAlready(const QSqlDatabase& db, const InboxMessage& message);
