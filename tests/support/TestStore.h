#pragma once

#include "autoreply/ReplyContext.h"
#include "base/Clock.h"
#include "gateway/AppContext.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

// A fresh data folder with an open local store, a context of its own (an empty configuration, a
// fixed clock, connection names no other store uses), for the life of one test.
class TestStore {
public:
    explicit TestStore(const QDateTime& now = QDateTime(QDate(2012, 3, 15), QTime(10, 20, 30)));
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    AppContext& context() { return context_; }
    const AppContext& context() const { return context_; }
    Configuration& config() { return context_.config; }
    QSqlDatabase db() const;
    // The accounting connection of the context (closed, or invalid, when none is open).
    QSqlDatabase accounting() const;
    QString dataDir() const { return dir_.path(); }
    FixedClock& clock() { return *clock_; }

    // What the reply builders work with, on this store.
    ReplyContext replies() { return context_.replies(); }
    // The accounting connection as the messaging window opens it: from the stored Settings.
    void openAccounting();

    // Convenience rows.
    void setSettings(const QString& login, const QString& database, const QString& office,
                     const QString& engine = QString());
    void setPort(int port, const QString& portName = QString(), const QString& app = QString());
    int insertSend(const QString& mobile, const QString& msg, bool sent = false,
                   const QVariant& status = QVariant());

private:
    QTemporaryDir dir_;
    std::shared_ptr<FixedClock> clock_;
    AppContext context_;
};
