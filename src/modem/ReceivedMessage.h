#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One stored message as the modem reports it in text mode, taken apart for the inbox.
struct ReceivedMessage {
    int index = 0;  // position in the modem's storage (listings only)
    QString status; // "REC UNREAD", "REC READ", ...
    QString sender; // as the modem wrote it
    QString date;   // "MM/dd/yy"
    QString time;   // "hh:mm:ss"
    QString body;   // as sent, line breaks kept
};

// The sender as the inbox keeps it: every "+977" removed.
QString InboxSender(const QString& sender);

// The fields of a "+CMGR:" or "+CMGL:" header, quotes removed: "a","b",,"c,d" gives a, b, "", c,d.
QStringList HeaderFields(const QString& header);

// The answer lines to AT+CMGR=<i> (without the final result): the header, then the body.
std::optional<ReceivedMessage> ParseReadAnswer(const QStringList& lines);

// The answer lines to AT+CMGL: every listed message with its index.
QList<ReceivedMessage> ParseListAnswer(const QStringList& lines);
