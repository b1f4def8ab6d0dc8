#include "gateway/DataFolder.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString ChooseDataFolder(const QString& fromCommandLine) {
    if (!fromCommandLine.isEmpty())
        return QDir(fromCommandLine).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("TELVORA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DataFolderLock::DataFolderLock(const QString& dataDir) {
    if (!QDir().mkpath(dataDir))
        throw AppError(ErrorNumber::DataFolderInUse,
                       QStringLiteral("Cannot create the data folder ") + dataDir);
    QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    lock_ = std::make_unique<QLockFile>(QDir(dataDir).filePath(QStringLiteral("telvora.lock")));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0))
        throw AppError(ErrorNumber::DataFolderInUse,
                       QStringLiteral("Another Telvora is already running on the data folder ") +
                           dataDir);
}
