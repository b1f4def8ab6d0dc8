/*
 * Listens on a local socket path and runs each complete line a client sends as a control command,
 * answering with exactly one reply line. accept hooks every new connection so that later readyRead
 * signals call serve, and it also calls serve at once for lines that arrived with the connection.
 * A reply marked quit is written and flushed before quitRequested is emitted, and any lines still
 * buffered on that socket are left unread.
 */
#include "ControlServer.h"

#include "ControlCommands.h"

#include <QFileInfo>
#include <QLocalSocket>

ControlServer::ControlServer(Simulator& simulator, QObject* parent)
    : QObject(parent), simulator_(simulator) {
    connect(&server_, &QLocalServer::newConnection, this, &ControlServer::accept);
}

bool ControlServer::listen(const QString& name, QString* error) {
    // A bare name would land in the temporary folder; the path is meant as given.
    const QString path = QFileInfo(name).absoluteFilePath();
    // Without removing the leftover socket file, listen would fail on a path that still exists
    // from a run that did not clean up.
    QLocalServer::removeServer(path); // a socket file left by an earlier run
    if (!server_.listen(path)) {
        *error = path + QStringLiteral(": ") + server_.errorString();
        return false;
    }
    return true;
}

void ControlServer::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // Each socket is deleted on its own disconnect, so serve is never called for it
        // afterwards.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        serve(socket);
    }
}

void ControlServer::serve(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        QString line = QString::fromUtf8(socket->readLine());
        // Strips every trailing CR and LF, so both "status\n" and "status\r\n" reach RunControl as
        // "status".
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const ControlReply reply = RunControl(simulator_, line);
        socket->write((reply.line() + QLatin1Char('\n')).toUtf8());
        socket->flush();
        if (reply.quit) {
            emit quitRequested();
            return;
        }
    }
}
