#pragma once

#include "base/WorkerJob.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>

class Worker;
class WorkerThread;

// A job handed to a worker, for its owner to cancel.
class JobHandle {
public:
    JobHandle() = default;
    JobHandle(Worker* worker, std::weak_ptr<WorkerJob> job)
        : worker_(worker), job_(std::move(job)) {}

    // Ends the job for its owner at once: nothing more of it is delivered, and its end (Cancelled)
    // follows from the event loop. The job itself stops at its next check of cancelled(); a job
    // still waiting its turn never starts. Nothing happens once the job has ended.
    void cancel();
    // Not ended yet.
    bool active() const;

private:
    QPointer<Worker> worker_;
    std::weak_ptr<WorkerJob> job_;
};

// Runs jobs off the thread that owns it (the interface thread), one at a time in the order they
// were submitted, on a thread of its own that starts with the first job. Whatever a job delivers,
// and its end, come back on the owner's thread as queued calls, in order.
//
// Threading rules:
// - A job opens its Qt SQL connections on the worker thread, under the names
//   JobControl::connection() gives; they stay open for the next job on that thread and are
//   removed when the thread ends. Never use a connection of another thread.
// - A job shares nothing with the owner but what it captured by value, its own atomics and what
//   it posts.
// - With a time limit, a job that overruns it ends Failed; its thread is left to finish the job
//   alone (whatever it still delivers is dropped) and the jobs behind it run on a fresh thread
//   with fresh connections, so a server that hangs cannot hold the others up for ever.
// - Destroying the worker cancels its jobs; a thread stuck in a call is left to end by itself.
class Worker : public QObject {
    Q_OBJECT
public:
    // name tells this worker's connections apart from those of the others.
    explicit Worker(QString name, QObject* parent = nullptr);
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The longest a job may run; zero (the default) for no limit.
    void setTimeLimit(std::chrono::milliseconds limit) { limit_ = limit; }

    // Queues the job behind those submitted before.
    JobHandle submit(std::shared_ptr<WorkerJob> job);
    // No job running or waiting.
    bool idle() const { return !running_ && queue_.empty(); }

private:
    friend class JobHandle;

    void cancel(const std::shared_ptr<WorkerJob>& job);
    void dispatch();
    void onFinished(int thread, const std::shared_ptr<WorkerJob>& job,
                    const std::optional<AppError>& error);
    void onOverrun();
    static void end(const std::shared_ptr<WorkerJob>& job, const JobEnd& how);

    QString name_;
    std::chrono::milliseconds limit_{0};
    std::shared_ptr<PostBox> box_;
    std::deque<std::shared_ptr<WorkerJob>> queue_;
    std::shared_ptr<WorkerJob> running_;
    WorkerThread* thread_ = nullptr;
    int threadNumber_ = 0; // of thread_; a finished job of any other thread is stale
    QTimer deadline_;
};
