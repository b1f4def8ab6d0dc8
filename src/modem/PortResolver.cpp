/*
 * Turns a port choice into a device to open: a non-blank name, trimmed, wins over the number, and
 * no match gives an empty string.
 */
#include "modem/PortResolver.h"

#include <QFile>

QString ResolvePortDevice(const PortChoice& port) {
    if (!port.name.trimmed().isEmpty())
        return port.name.trimmed();
    if (port.number <= 0)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM") + QString::number(port.number);
#else
    // Ports count from 1 and devices from 0, so port 2 tries /dev/ttyUSB1 first.
    const QString index = QString::number(port.number - 1);
    for (const char* stem : {"/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyS"}) {
        const QString device = QString::fromLatin1(stem) + index;
        if (QFile::exists(device))
            return device;
    }
    return {};
#endif
}
