/*
 * Runs a loop on its own thread. next() blocks on the wait condition until give() hands over a job
 * or finish() is called, and both set their state under the mutex next() waits on. runJob() turns
 * anything the job raises into a result. The job and that result are then posted to the owner
 * through the shared box.
 */
#include "base/WorkerThread.h"

#include <QMutexLocker>
#include <exception>

WorkerThread::WorkerThread(std::shared_ptr<PostBox> box, const QString& name, Finished finished)
    : box_(std::move(box)),
      connections_(u'@' + name + u'#' + QString::number(reinterpret_cast<quintptr>(this), 16)),
      finished_(std::move(finished)) {}

WorkerThread::~WorkerThread() {
    // finish() must come before wait(): a thread idle in next() would otherwise never wake, and
    // wait() would block forever.
    finish();
    wait();
}

void WorkerThread::give(std::shared_ptr<WorkerJob> job) {
    const QMutexLocker lock(&mutex_);
    next_ = std::move(job);
    wake_.wakeOne();
}

void WorkerThread::finish() {
    const QMutexLocker lock(&mutex_);
    finishing_ = true;
    wake_.wakeOne();
}

void WorkerThread::run() {
    while (const std::shared_ptr<WorkerJob> job = next()) {
        const std::optional<AppError> error = runJob(*job);
        // The lambda captures the job pointer by value, so the job stays alive until the owner's
        // thread has run finished.
        box_->post([finished = finished_, job, error] { finished(job, error); });
    }
    connections_.removeAll();
}

// The next job; none once the thread is to finish.
std::shared_ptr<WorkerJob> WorkerThread::next() {
    QMutexLocker lock(&mutex_);
    while (!next_ && !finishing_)
        wake_.wait(&mutex_);
    // finishing_ is checked before next_, so a job still waiting when finish() is called is never
    // run.
    if (finishing_)
        return nullptr;
    return std::exchange(next_, nullptr);
}

// Nothing may escape a thread: an error becomes the job's failure.
std::optional<AppError> WorkerThread::runJob(WorkerJob& job) {
    JobControl control(job, connections_, *box_);
    try {
        job.run(control);
    } catch (const AppError& error) {
        return error;
    } catch (const std::exception& error) {
        return AppError(ErrorNumber::Internal, QString::fromLocal8Bit(error.what()));
    }
    return std::nullopt;
}
