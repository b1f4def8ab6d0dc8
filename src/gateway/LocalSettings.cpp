/*
 * Fills the context from the installation's ini file; a missing file or key keeps the support
 * number the context already had.
 */
#include "gateway/LocalSettings.h"

#include <QDir>
#include <QSettings>

void ReadLocalSettings(AppContext& ctx) {
    const QSettings ini(QDir(ctx.dataDir).filePath(QStringLiteral("telvora.ini")),
                        QSettings::IniFormat);
    ctx.supportNumber =
        ini.value(QStringLiteral("Help/SupportNumber"), ctx.supportNumber).toString();
    const qint64 seconds = ini.value(QStringLiteral("Modem/ListStorageSeconds"), 0).toLongLong();
    // Zero, negative or unreadable seconds keep the current listing interval.
    if (seconds > 0)
        ctx.storageListing = std::chrono::seconds(seconds);
}
