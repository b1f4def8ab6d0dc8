/*
 * Builds the fixed messages of the sending tests and reads back their outcome: Number and Body
 * give message i's mobile and text, queue writes them into the store's Send table, serials reads
 * Send serials, and copies counts what the simulated modem logged.
 */
#include "support/SendingOffice.h"

#include "support/StoreRows.h"

const QString SendingOffice::Office = QStringLiteral("From: Bank");

QString SendingOffice::Number(int i) {
    // The serial is padded to at least two digits: Number(7) gives "9841000007" and Number(12)
    // "9841000012", while 123 would make an eleven-digit number.
    return QStringLiteral("98410000%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString SendingOffice::Body(int i) {
    return QStringLiteral("Balance of account %1 is Rs 1000.00").arg(i);
}

bool SendingOffice::prepare() {
    return HeadlessOffice::prepare(QStringLiteral("N/A"), Office);
}

void SendingOffice::queue(int from, int to) {
    for (int i = from; i <= to; ++i)
        store.insertSend(Number(i), Body(i));
}

QList<int> SendingOffice::serials(const QString& where) const {
    return SendSerials(store.db(), where);
}

QMap<QString, int> SendingOffice::copies() const {
    QMap<QString, int> count;
    // Each entry of the sent log adds one, so a number sent twice maps to 2.
    for (const GsmSim::Sent& message : sim.sentLog())
        ++count[message.number];
    return count;
}
