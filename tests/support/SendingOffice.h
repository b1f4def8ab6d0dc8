#pragma once

#include "support/HeadlessOffice.h"

#include <QList>
#include <QMap>
#include <QString>

// `telvora --headless` on an office without books, its modem a gsm-sim, with messages to queue:
// message i goes to Number(i) with Body(i), signed with Office.
struct SendingOffice : HeadlessOffice {
    static const QString Office;
    static QString Number(int i);
    static QString Body(int i);

    bool prepare();
    void queue(int from, int to);
    QList<int> serials(const QString& where) const;
    // How many times the modem sent to each number, by its sent log.
    QMap<QString, int> copies() const;
};
