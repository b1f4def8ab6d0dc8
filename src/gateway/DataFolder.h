#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// The data folder: --data-dir, else TELVORA_DATA_DIR, else the per-user application data folder.
QString ChooseDataFolder(const QString& fromCommandLine);

// Holds the data folder for this program alone: a second program on the same folder would
// double-allocate serials and fight over the modem. Makes the folder when it is missing. Raises
// when it cannot be made or written in, or when another program holds it.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString& dataDir);

private:
    std::unique_ptr<QLockFile> lock_;
};
