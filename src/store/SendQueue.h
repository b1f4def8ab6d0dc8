#pragma once

#include "base/Clock.h"
#include "store/Inbox.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Composed messages are cut into pieces of this many characters.
inline constexpr qsizetype ComposedPieceSize = 100;

// A message for the queue, as its Send rows hold it.
struct QueuedMessage {
    double mobile = 0; // the number's numeric value
    QString text;      // the pieces of a long text joined by the part separator
    QString date;      // "MM/dd/yy"
    QString time;      // "HH:mm:ss"
    QString name;
    QVariant receiveId; // the Receive row a reply answers; Null for any other message
};

// Queues each non-empty piece of each message, in order, as a waiting Send row with the next
// serial. All rows go in one transaction: a failure queues none.
void QueueMessages(const QSqlDatabase& db, const QList<QueuedMessage>& messages);

// Queues text for each number in turn, cut into pieces of ComposedPieceSize: the number's numeric
// value, the date and time when the number is reached, and sentTo as the name ("..." when empty).
void QueueMessage(const QSqlDatabase& db, const QStringList& numbers, const QString& text,
                  const QString& sentTo, const Clock& clock);

// Queues each non-empty piece of reply (pieces joined by the part separator) to the sender of the
// received message, with its date and time and ReceiveID receiveSn.
void QueueReply(const QSqlDatabase& db, const InboxMessage& message, qint32 receiveSn,
                const QString& reply);
