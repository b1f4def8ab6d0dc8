/*
 * Asks QSerialPortInfo for the available ports and copies each port's device name, description,
 * manufacturer and serial number into a row, in the order returned.
 */
#include "ui/SerialPorts.h"

#include <QSerialPortInfo>

QList<SerialPortRow> SerialPortRows() {
    QList<SerialPortRow> rows;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports) {
#ifdef Q_OS_WIN
        const QString device = port.portName();
#else
        const QString device = port.systemLocation();
#endif
        rows.append({device, port.description(), port.manufacturer(), port.serialNumber()});
    }
    return rows;
}
