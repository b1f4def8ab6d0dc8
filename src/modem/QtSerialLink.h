/*
 * Declares the link over a QSerialPort held by value. Its signals are wired in the constructor,
 * and onError closes it on resource, permission, read or write errors.
 */
#pragma once

#include "modem/SerialLink.h"

#include <QSerialPort>

// The serial link over QSerialPort.
class QtSerialLink : public SerialLink {
    Q_OBJECT
public:
    explicit QtSerialLink(QObject* parent = nullptr);
    ~QtSerialLink() override;

    void open(const PortChoice& port) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& bytes) override;
    void clearInput() override;

private:
    void onError(QSerialPort::SerialPortError error);
    void requireOpen() const;

    QSerialPort port_;
};
