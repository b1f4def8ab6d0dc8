#pragma once

#include <QString>

// Another program holding a store: a connection of its own in an exclusive transaction, so that
// no one else can write until it is released (or the object ends).
class StoreLock {
public:
    explicit StoreLock(const QString& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return held_; }
    void release();

private:
    QString connection_;
    bool held_ = false;
};
