#pragma once

#include <QList>
#include <QString>

// A serial port the system has, as the device settings window lists it.
struct SerialPortRow {
    QString device; // what PortSetting.PortName holds: the path on Linux, COMn on Windows
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// The serial ports the system has now, in the system's order. Asks the system only; no port is
// opened.
QList<SerialPortRow> SerialPortRows();
