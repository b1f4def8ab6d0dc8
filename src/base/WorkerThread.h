#pragma once

#include "base/WorkerJob.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <functional>
#include <memory>
#include <optional>

// The thread of a Worker: runs the jobs it is given, one at a time, and reports each end through
// the post box. Its Qt SQL connections are its own and are removed on it when it ends.
class WorkerThread : public QThread {
public:
    // finished is posted with each job and the error it raised, if any.
    using Finished =
        std::function<void(const std::shared_ptr<WorkerJob>&, const std::optional<AppError>&)>;

    // name tells the worker's connections from those of the others; the thread's own address
    // makes them unique while the thread lives, which is as long as they do.
    WorkerThread(std::shared_ptr<PostBox> box, const QString& name, Finished finished);
    ~WorkerThread() override;

    // From the owner's thread, while the thread has no job.
    void give(std::shared_ptr<WorkerJob> job);
    // The thread ends once its job (if any) is over; it takes no more.
    void finish();

protected:
    void run() override;

private:
    std::shared_ptr<WorkerJob> next();
    std::optional<AppError> runJob(WorkerJob& job);

    std::shared_ptr<PostBox> box_;
    ThreadConnections connections_; // used on the thread only
    Finished finished_;
    QMutex mutex_;
    QWaitCondition wake_;
    std::shared_ptr<WorkerJob> next_;
    bool finishing_ = false;
};
