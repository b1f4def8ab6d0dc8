#include "modem/QtSerialLink.h"

#include "base/AppError.h"
#include "modem/PortResolver.h"

#include <QDeadlineTimer>
#include <chrono>

namespace {

// A command or a message's text is a few hundred bytes: at 9600 baud well under a second.
constexpr std::chrono::milliseconds FlushLimit{2000};

} // namespace

QtSerialLink::QtSerialLink(QObject* parent) : SerialLink(parent) {
    connect(&port_, &QSerialPort::readyRead, this, [this] { emit received(port_.readAll()); });
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialLink::onError);
}

QtSerialLink::~QtSerialLink() {
    close();
}

void QtSerialLink::open(const PortChoice& choice) {
    if (port_.isOpen())
        return;
    const QString device = ResolvePortDevice(choice);
    if (device.isEmpty())
        throw AppError(ErrorNumber::PortOpenFailed, QStringLiteral("Invalid port number"));
    port_.setPortName(device);
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setParity(QSerialPort::NoParity);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite))
        throw AppError(ErrorNumber::PortOpenFailed, port_.errorString());
    // A pseudo-terminal has no RTS line and refuses it; that is not a fault of the port.
    port_.setRequestToSend(true);
    port_.clearError();
}

// QSerialPort writes from the event loop and drops what it still holds when closed.
void QtSerialLink::close() {
    if (!port_.isOpen())
        return;
    const QDeadlineTimer deadline(FlushLimit);
    while (port_.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            break;
    port_.close();
}

bool QtSerialLink::isOpen() const {
    return port_.isOpen();
}

void QtSerialLink::requireOpen() const {
    if (!port_.isOpen())
        throw PortNotOpenError();
}

void QtSerialLink::write(const QByteArray& bytes) {
    requireOpen();
    if (port_.write(bytes) != bytes.size())
        throw AppError(ErrorNumber::PortNotOpen, port_.errorString());
}

void QtSerialLink::clearInput() {
    requireOpen();
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

// A device unplugged, or a line hung up, fails every read (end of file, over and over) and write
// from then on: the port is closed at once, so nothing spins on it, and reported lost.
void QtSerialLink::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        if (port_.isOpen()) {
            port_.close();
            emit lost();
        }
        break;
    default:
        break;
    }
}
