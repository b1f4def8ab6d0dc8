#include "gateway/LocalSettings.h"

#include "gateway/AppState.h"

#include <QDir>
#include <QSettings>

void ReadLocalSettings(const QString& dataDir) {
    const QSettings ini(QDir(dataDir).filePath(QStringLiteral("telvora.ini")),
                        QSettings::IniFormat);
    App().supportNumber =
        ini.value(QStringLiteral("Help/SupportNumber"), App().supportNumber).toString();
}
