#pragma once

#include <QLocalServer>
#include <QObject>

class QLocalSocket;
class Simulator;

// The control interface: a local socket that takes command lines and answers each with one line.
class ControlServer : public QObject {
    Q_OBJECT

public:
    explicit ControlServer(Simulator& simulator, QObject* parent = nullptr);

    bool listen(const QString& path, QString* error);

signals:
    void quitRequested();

private:
    void accept();
    void serve(QLocalSocket* socket);

    Simulator& simulator_;
    QLocalServer server_;
};
