#pragma once

#include "gateway/AppState.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

// A fresh data folder with an open local store, the application's configuration cleared and a
// fixed clock, for the life of one test. Restores nothing global on purpose: each test makes one.
class TestStore {
public:
    explicit TestStore(const QDateTime& now = QDateTime(QDate(2012, 3, 15), QTime(10, 20, 30)));
    ~TestStore();

    QSqlDatabase db() const;
    QString dataDir() const { return dir_.path(); }
    FixedClock& clock() { return *clock_; }

    // Convenience rows.
    void setSettings(const QString& login, const QString& database, const QString& office,
                     const QString& engine = QString());
    void setPort(int port, const QString& portName = QString(), const QString& app = QString());
    int insertSend(const QString& mobile, const QString& msg, bool sent = false,
                   const QVariant& status = QVariant());

private:
    QTemporaryDir dir_;
    std::shared_ptr<FixedClock> clock_;
};
