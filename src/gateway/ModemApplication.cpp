/*
 * Launches a program detached; a blank path launches nothing.
 */
#include "gateway/ModemApplication.h"

#include <QProcess>

void StartModemApplication(const QString& path) {
    if (path.trimmed().isEmpty())
        return;
    QProcess::startDetached(path, {});
}
