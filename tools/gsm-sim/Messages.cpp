#include "Messages.h"

#include <QRegularExpression>
#include <cstdlib>

QString ServiceCentreTime(const QDateTime& instant) {
    const int offsetSeconds = TimestampZoneQuarters * 15 * 60;
    const QDateTime local = instant.toOffsetFromUtc(offsetSeconds);
    const QChar sign = TimestampZoneQuarters < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return local.toString(QStringLiteral("yy/MM/dd,hh:mm:ss")) + sign +
           QString::number(std::abs(TimestampZoneQuarters)).rightJustified(2, QLatin1Char('0'));
}

bool IsServiceCentreTime(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\d\d/\d\d/\d\d,\d\d:\d\d:\d\d[+-]\d\d$)"));
    return form.match(text).hasMatch();
}

QString IsoTime(const QDateTime& instant) {
    return instant.toOffsetFromUtc(instant.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
