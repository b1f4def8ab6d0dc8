#pragma once

#include "modem/ReceivedMessage.h"

#include <QSqlDatabase>
#include <QString>

// The rows a received message leaves in the local store.

// Stores the message in Receive as sent (its line breaks and every "OK" in it kept): Name the
// sender with every "+977" removed, Mobile that sender's numeric value, the modem's date and
// time, SendID 0. Gives the new row's SN.
qint32 StoreReceived(const QSqlDatabase& db, const ReceivedMessage& message);

// Queues each non-empty piece of reply (pieces joined by the part separator) as a waiting Send
// row to the sender, with the received message's date and time and ReceiveID receiveSn; all
// pieces in one transaction.
void QueueReply(const QSqlDatabase& db, const ReceivedMessage& message, qint32 receiveSn,
                const QString& reply);
