#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The <stat> of a stored message (3GPP TS 27.005), in the order of its numbers 0..3.
enum class MessageStatus { ReceivedUnread, ReceivedRead, StoredUnsent, StoredSent };

// "REC UNREAD", "REC READ", "STO UNSENT" or "STO SENT".
QByteArray StatusName(MessageStatus status);
inline bool IsReceived(MessageStatus status) {
    return status == MessageStatus::ReceivedUnread || status == MessageStatus::ReceivedRead;
}

// Data coding schemes a message is kept in.
inline constexpr int GsmCoding = 0;  // the GSM 7-bit default alphabet
inline constexpr int Ucs2Coding = 8; // UCS2, 16 bits a unit

// A message in a storage: one received (its sender and time stamp) or one stored for sending
// (its recipient, no time stamp).
struct StoredMessage {
    QString number; // the sender of a received message, the recipient of a stored one
    QString text;
    QString timestamp; // of a received message: the service centre's, "yy/MM/dd,hh:mm:ss+zz"
    MessageStatus status = MessageStatus::ReceivedUnread;
    int coding = GsmCoding;
};

// A received message: in the GSM alphabet when the text fits it, else in UCS2, as a sender's
// phone would have coded it.
StoredMessage ReceivedMessage(const QString& sender, const QString& text, const QString& timestamp);
// A message stored for sending, "STO SENT" or "STO UNSENT", coded the same way.
StoredMessage OutgoingMessage(const QString& recipient, const QString& text, bool sent);

// A message the modem accepted for sending.
struct SentMessage {
    int reference = 0; // the message reference of +CMGS
    QString number;
    QString text;
    QDateTime time;
};

// The zone of the service centre's time stamps in quarter hours: Nepal, UTC+05:45.
inline constexpr int TimestampZoneQuarters = 23;

// "yy/MM/dd,hh:mm:ss+zz" of an instant, in the time stamps' zone.
QString ServiceCentreTime(const QDateTime& instant);

// Whether a text has the form of a service centre's time stamp.
bool IsServiceCentreTime(const QString& text);

// An instant as ISO 8601 with milliseconds and its offset from UTC.
QString IsoTime(const QDateTime& instant);
