#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QStringView>

// The three mailboxes of the messaging window.
enum class Mailbox { Received, Sent, Drafts };

// The list columns of a mailbox: SN, Mobile No, Message, Date, Time, and Status for drafts.
QStringList MailboxCaptions(Mailbox box);

// One list row per message, in serial order. The date is shown with its four-digit year; a
// draft's Null status shows as "Draft".
QList<QStringList> ReadMailbox(const QSqlDatabase& db, Mailbox box);

// The table a mailbox's messages are read from: Receive, or Send.
QString MailboxTable(Mailbox box);

// A stored "mm/dd/yy" date as "mm/dd/yyyy", years 00 to 99 being 2000 to 2099; a text that is not
// such a date is shown as it is.
QString DisplayDate(QStringView stored);
