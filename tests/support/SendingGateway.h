#pragma once

#include "support/ScriptedGateway.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A gateway on a scripted modem with messages to queue: message i goes to Number(i) with
// Body(i), signed with Office.
struct SendingGateway : ScriptedGateway {
    static constexpr int WaitMs = 3000;
    static const QString Office;
    // The modem's answer to a text it accepted.
    static const QByteArray Accepted;

    static QString Number(int i);
    static QString Body(int i);
    // What the modem is given for message i: its body, CR LF, the signature and Ctrl-Z.
    static QByteArray TextLine(int i);
    static QByteArray SubmitLine(int i);

    SendingGateway() : ScriptedGateway(Office) {}

    // Rows from..to, message i to Number(i) with Body(i).
    void queue(int from, int to);
    QList<int> sent() const;
    QList<int> waiting() const;
    // The texts given to the modem so far.
    QList<QByteArray> texts() const;
    // One tick, then the exchanges it started run to their end.
    bool tick();
    bool ticks(int count);
};
