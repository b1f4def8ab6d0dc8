/*
 * Picks the data folder and claims it for this process: the folder is made if missing, checked for
 * writing and locked through a lock file inside it, raising AppError at whichever step fails.
 */
#include "gateway/DataFolder.h"

#include "base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ChooseDataFolder(const QString& fromCommandLine) {
    if (!fromCommandLine.isEmpty())
        return QDir(fromCommandLine).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("TELVORA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {

[[noreturn]] void CannotWrite(const QString& dataDir) {
    throw AppError(ErrorNumber::DataFolderAccess,
                   QStringLiteral("Cannot write in the data folder ") +
                       QDir::toNativeSeparators(dataDir));
}

} // namespace

// A folder made here is its owner's alone; one that was there keeps its permissions.
DataFolderLock::DataFolderLock(const QString& dataDir) {
    // This is checked before mkpath, which also succeeds on an existing folder, so permissions are
    // narrowed only on a folder made here.
    const bool existed = QFileInfo(dataDir).isDir();
    if (!QDir().mkpath(dataDir))
        throw AppError(ErrorNumber::DataFolderAccess,
                       QStringLiteral("Cannot create the data folder ") +
                           QDir::toNativeSeparators(dataDir));
    if (!existed)
        QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo(dataDir).isWritable())
        CannotWrite(dataDir);
    lock_ = std::make_unique<QLockFile>(QDir(dataDir).filePath(QStringLiteral("telvora.lock")));
    lock_->setStaleLockTime(0);
    // tryLock(0) returns at once instead of waiting for the holder.
    if (lock_->tryLock(0))
        return;
    // Any failure other than another holder, such as a lock file that cannot be made, is reported
    // as an unwritable folder.
    if (lock_->error() != QLockFile::LockFailedError)
        CannotWrite(dataDir);
    throw AppError(ErrorNumber::DataFolderInUse,
                   QStringLiteral("Another Telvora is already running on the data folder ") +
                       QDir::toNativeSeparators(dataDir));
}
