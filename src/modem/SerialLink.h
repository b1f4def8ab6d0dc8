#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class AppError;

// Which serial port to open: a device name or path wins over the port number.
struct PortChoice {
    qint32 number = 0;
    QString name;
};

// The one serial link to the modem. Operations that need an open port raise AppError 8018 on a
// closed one; received bytes arrive through the signal, never by polling.
class SerialLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialLink() override = default;

    // Opens at 9600 baud, no parity, 8 data bits, 1 stop bit, RTS on. Raises on failure.
    virtual void open(const PortChoice& port) = 0;
    // Closes once what was written has gone out (waiting briefly), so no command reaches the
    // modem cut short.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void write(const QByteArray& bytes) = 0;
    virtual void clearInput() = 0;

signals:
    void received(const QByteArray& bytes);
    // The port went away underneath us (device unplugged, line hung up).
    void lost();
};

// The error every operation on a closed port raises (8018), and what a lost port amounts to.
AppError PortNotOpenError();
