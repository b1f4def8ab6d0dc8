/*
 * Builds the values a storage keeps and writes and checks time stamps: received and outgoing
 * messages share one coding rule, and service-centre stamps are written and recognised in one
 * fixed zone.
 */
#include "Messages.h"

#include "base/TextCoding.h"

#include <QRegularExpression>
#include <array>
#include <cstdlib>

// Indexed by the enum's value, so the order must follow MessageStatus; at() throws for a value
// outside 0..3.
QByteArray StatusName(MessageStatus status) {
    static const std::array<QByteArray, 4> names = {"REC UNREAD", "REC READ", "STO UNSENT",
                                                    "STO SENT"};
    return names.at(static_cast<std::size_t>(status));
}

StoredMessage ReceivedMessage(const QString& sender, const QString& text,
                              const QString& timestamp) {
    const int coding = FitsGsmAlphabet(text) ? GsmCoding : Ucs2Coding;
    return StoredMessage{sender, text, timestamp, MessageStatus::ReceivedUnread, coding};
}

StoredMessage OutgoingMessage(const QString& recipient, const QString& text, bool sent) {
    // Borrows the coding rule and an empty time stamp, then replaces the received status.
    StoredMessage message = ReceivedMessage(recipient, text, QString());
    message.status = sent ? MessageStatus::StoredSent : MessageStatus::StoredUnsent;
    return message;
}

QString ServiceCentreTime(const QDateTime& instant) {
    // 23 quarters give 23 * 15 * 60 = 20700 seconds; the suffix is the quarter count itself,
    // zero-padded: "+23".
    const int offsetSeconds = TimestampZoneQuarters * 15 * 60;
    const QDateTime local = instant.toOffsetFromUtc(offsetSeconds);
    const QChar sign = TimestampZoneQuarters < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return local.toString(QStringLiteral("yy/MM/dd,hh:mm:ss")) + sign +
           QString::number(std::abs(TimestampZoneQuarters)).rightJustified(2, QLatin1Char('0'));
}

bool IsServiceCentreTime(const QString& text) {
    // Checks only the shape: "99/99/99,99:99:99+99" also matches.
    static const QRegularExpression form(
        QStringLiteral(R"(^\d\d/\d\d/\d\d,\d\d:\d\d:\d\d[+-]\d\d$)"));
    return form.match(text).hasMatch();
}

QString IsoTime(const QDateTime& instant) {
    return instant.toOffsetFromUtc(instant.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
