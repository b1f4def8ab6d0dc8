#pragma once

#include "base/AppError.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// How a job ended, as its owner hears it: exactly once per job.
struct JobEnd {
    enum class Kind {
        Done,      // it ran to its end
        Cancelled, // its owner cancelled it
        Failed,    // it raised, or overran the worker's time limit
    };
    Kind kind = Kind::Done;
    std::optional<AppError> error; // why it failed
};

// Hands functions from worker threads to the thread of the object that owns the box, in the order
// they were posted. Once closed, nothing more is delivered: a thread may outlive its owner.
class PostBox {
public:
    explicit PostBox(QObject* owner) : owner_(owner) {}

    // Any thread.
    void post(std::function<void()> fn);
    // The owner's thread, before the owner goes.
    void close();

private:
    QMutex mutex_;
    QObject* owner_;
};

// The Qt SQL connections of one worker thread. A Qt SQL connection belongs to the thread that
// opened it, so each thread has names of its own: the name a job asks for with this thread's
// suffix. They are removed on the thread when it ends.
class ThreadConnections {
public:
    explicit ThreadConnections(QString suffix) : suffix_(std::move(suffix)) {}

    QString named(const QString& name);
    void removeAll();

private:
    QString suffix_;
    QSet<QString> names_;
};

class WorkerJob;

// What a job sees of the worker thread it runs on.
class JobControl {
public:
    JobControl(const WorkerJob& job, ThreadConnections& connections, PostBox& box)
        : job_(job), connections_(connections), box_(box) {}

    // The owner cancelled the job, or the worker gave it up: stop at the next row.
    bool cancelled() const;
    // The name of this thread's own Qt SQL connection for name (open it under this name).
    QString connection(const QString& name) { return connections_.named(name); }
    // Runs fn on the owner's thread, after whatever was posted before.
    void post(std::function<void()> fn) { box_.post(std::move(fn)); }

private:
    const WorkerJob& job_;
    ThreadConnections& connections_;
    PostBox& box_;
};

// A unit of work for a Worker: run() on the worker thread, then ended() on the owner's thread. The
// worker and the owner share it, so either may let go first.
class WorkerJob : public std::enable_shared_from_this<WorkerJob> {
public:
    virtual ~WorkerJob() = default;

    // On the worker thread; raises AppError to fail.
    virtual void run(JobControl& control) = 0;
    // On the owner's thread, once, after everything the job posted for its owner.
    virtual void ended(const JobEnd& end) = 0;

    bool cancelled() const { return cancelled_; }
    // Whether its owner has heard its end; only on the owner's thread. Deliveries of a job that
    // has ended are dropped.
    bool hasEnded() const { return ended_; }

private:
    friend class Worker;
    std::atomic<bool> cancelled_{false};
    bool ended_ = false;
};

inline bool JobControl::cancelled() const {
    return job_.cancelled();
}
