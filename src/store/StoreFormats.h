#pragma once

#include <QDateTime>
#include <QString>

// How the store writes the date and time of a Send or Receive row: "MM/dd/yy" and "HH:mm:ss".
inline QString StoreDate(const QDateTime& at) {
    return at.toString(QStringLiteral("MM/dd/yy"));
}

inline QString StoreTime(const QDateTime& at) {
    return at.toString(QStringLiteral("HH:mm:ss"));
}
