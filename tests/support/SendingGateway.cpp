/*
 * Numbers the test messages so a test can predict every line the gateway writes: message i goes to
 * Number(i) with Body(i), submitted by SubmitLine(i) and sent as TextLine(i). The helpers that
 * read state take the store's serials by status or the link's recorded writes, and tick() runs the
 * gateway one step and then waits for the modem.
 */
#include "support/SendingGateway.h"

#include "support/StoreRows.h"

#include <QTest>

const QString SendingGateway::Office = QStringLiteral("From: Bank");
const QByteArray SendingGateway::Accepted = "\r\n+CMGS: 1\r\n\r\nOK\r\n";

QString SendingGateway::Number(int i) {
    // Zero-padded to two digits: 7 gives "9841000007"; 100 and up give a longer number.
    return QStringLiteral("98410000%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString SendingGateway::Body(int i) {
    return QStringLiteral("m%1").arg(i);
}

QByteArray SendingGateway::TextLine(int i) {
    // For 3: "m3", a line break, the office signature and Ctrl-Z.
    return (Body(i) + QStringLiteral("\r\n") + Office).toLatin1() + '\x1A';
}

QByteArray SendingGateway::SubmitLine(int i) {
    return "AT+CMGS=\"" + Number(i).toLatin1() + "\"\r";
}

void SendingGateway::queue(int from, int to) {
    for (int i = from; i <= to; ++i)
        store.insertSend(Number(i), Body(i));
}

QList<int> SendingGateway::sent() const {
    return SendSerials(store.db(), QStringLiteral("Send=1"));
}

QList<int> SendingGateway::waiting() const {
    return SendSerials(store.db(), QStringLiteral("Send=0 and Status is null"));
}

QList<QByteArray> SendingGateway::texts() const {
    QList<QByteArray> out;
    // The writes that end in Ctrl-Z are the message texts.
    for (const QByteArray& bytes : link.writes())
        if (bytes.endsWith('\x1A'))
            out.append(bytes);
    return out;
}

bool SendingGateway::tick() {
    gateway.tick();
    // False if the modem is not idle within WaitMs.
    return QTest::qWaitFor([this] { return gateway.modemIdle(); }, WaitMs);
}

bool SendingGateway::ticks(int count) {
    // Stops at the first tick that times out.
    for (int i = 0; i < count; ++i)
        if (!tick())
            return false;
    return true;
}
