#pragma once

#include <QDateTime>
#include <QString>

// A received message as the SIM card's storage holds it.
struct StoredMessage {
    QString sender;
    QString text;
    QString timestamp; // the service centre's time stamp, "yy/MM/dd,hh:mm:ss+zz"
    bool read = false;
};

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
