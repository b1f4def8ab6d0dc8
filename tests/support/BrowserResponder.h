#pragma once

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>

// A SQL Server Browser of the test's own on the loopback address: it answers every question from
// the loopback address with its records (SVR_RESP) and keeps the questions it got. Nothing is
// ever sent to any other address.
class BrowserResponder : public QObject {
public:
    explicit BrowserResponder(QByteArray records);

    bool listening() const { return socket_.state() == QAbstractSocket::BoundState; }
    quint16 port() const { return socket_.localPort(); }
    const QByteArray& questions() const { return questions_; }

    // An answer as the Browser sends it: SVR_RESP, the text's length low byte first, the text.
    static QByteArray answer(const QByteArray& records);
    // A port on the loopback address that was free a moment ago: nobody answers there.
    static quint16 silentPort();

private:
    void answerAll();

    QUdpSocket socket_;
    QByteArray records_;
    QByteArray questions_;
};
