/*
 * Plays a SQL Server Browser on a loopback UDP port the system picks. It records each datagram it
 * receives and answers only those from a loopback sender, always with the same response built from
 * records_.
 */
#include "support/BrowserResponder.h"

BrowserResponder::BrowserResponder(QByteArray records) : records_(std::move(records)) {
    socket_.bind(QHostAddress::LocalHost, 0);
    connect(&socket_, &QUdpSocket::readyRead, this, [this] { answerAll(); });
}

QByteArray BrowserResponder::answer(const QByteArray& records) {
    QByteArray datagram(1, '\x05');
    // The length follows in two bytes, low byte first: 300 bytes of records give 0x2C, then 0x01.
    datagram.append(static_cast<char>(records.size() & 0xff));
    datagram.append(static_cast<char>(records.size() >> 8));
    return datagram + records;
}

quint16 BrowserResponder::silentPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

void BrowserResponder::answerAll() {
    while (socket_.hasPendingDatagrams()) {
        QByteArray question(static_cast<qsizetype>(socket_.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 port = 0;
        socket_.readDatagram(question.data(), question.size(), &from, &port);
        questions_ += question;
        if (from.isLoopback())
            socket_.writeDatagram(answer(records_), from, port);
    }
}
