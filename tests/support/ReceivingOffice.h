#pragma once

#include "support/HeadlessOffice.h"

#include <QString>
#include <QStringList>

// An office on the cooperative's books (or the school's, under the login "SMS") with two key
// persons, Shyam (9841000010, enabled for the daily report) and Laxmi (9841000011, not), for
// end-to-end tests of receiving: the gateway counts as started once its first listing of the
// modem is over.
struct ReceivingOffice : HeadlessOffice {
    static constexpr int WaitMs = 8000;

    using HeadlessOffice::HeadlessOffice;

    bool prepare(const QString& login = QStringLiteral("Zek"),
                 const QString& office = QStringLiteral("Test Office"));
    bool startGateway();
    // The port is open and the first listing is over.
    bool ready();
    // The inbox: Mobile|Msg|Date|Time|Name|SendID.
    QStringList inbox() const;
    // The replies queued: Mobile|Msg|Name|ReceiveID.
    QStringList replies() const;
    // What the modem sent: number|text.
    QStringList sent() const;
    // A message arrives, stamped 15 March 2012 10:20:30 unless the options give another "at=".
    int inject(const QString& sender, const QString& text, QStringList options = {});
};
