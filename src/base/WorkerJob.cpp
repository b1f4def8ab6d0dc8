/*
 * Delivers functions from worker threads to an owner's thread, guarded by a lock that close()
 * shares, and records a thread's suffixed Qt SQL connection names so removeAll() can drop them on
 * that thread.
 */
#include "base/WorkerJob.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QSqlDatabase>

void PostBox::post(std::function<void()> fn) {
    // Under the lock the owner cannot go between the check and the posting.
    const QMutexLocker lock(&mutex_);
    if (owner_ != nullptr)
        QMetaObject::invokeMethod(owner_, std::move(fn), Qt::QueuedConnection);
}

void PostBox::close() {
    const QMutexLocker lock(&mutex_);
    owner_ = nullptr;
}

QString ThreadConnections::named(const QString& name) {
    QString own = name + suffix_;
    // Recorded so removeAll() finds it; a name asked for twice is held once in the set.
    names_.insert(own);
    return own;
}

void ThreadConnections::removeAll() {
    for (const QString& name : std::as_const(names_))
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    names_.clear();
}
