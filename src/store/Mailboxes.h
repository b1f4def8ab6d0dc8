#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>

// The three mailboxes of the messaging window: the Receive rows, the sent Send rows, and the Send
// rows not sent (waiting or failed).
enum class Mailbox { Received, Sent, Drafts };

// One list row per message, in serial order: SN, Mobile No, Message, Date, Time, and for drafts
// Status. The date is shown with its four-digit year; a draft's Null status shows as "Draft".
// With a serial above 0, only the rows whose serial is higher (what arrived since).
QList<QStringList> ReadMailbox(const QSqlDatabase& db, Mailbox box, qint32 after = 0);

// One column of the mailbox's row with that serial; empty when there is none or it is Null.
QString MailboxValue(const QSqlDatabase& db, Mailbox box, const QString& column, qint32 sn);

// Deletes the Send row with that serial.
void DeleteDraft(const QSqlDatabase& db, qint32 sn);

// The messages received, and those sent.
qint64 ReceivedCount(const QSqlDatabase& db);
qint64 SentCount(const QSqlDatabase& db);

// What the operator watches of the queue: rows waiting and failed, and the messages sent and
// received on the day given ("MM/dd/yy", as the rows store it).
struct QueueCounts {
    qint64 waiting = 0;
    qint64 failed = 0;
    qint64 sentToday = 0;
    qint64 receivedToday = 0;
    friend bool operator==(const QueueCounts&, const QueueCounts&) = default;
};
QueueCounts ReadQueueCounts(const QSqlDatabase& db, const QString& today);

// A stored "mm/dd/yy" date as "mm/dd/yyyy", years 00 to 99 being 2000 to 2099; a text that is not
// such a date is shown as it is.
QString DisplayDate(QStringView stored);
