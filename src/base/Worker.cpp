/*
 * Runs submitted jobs one at a time on a WorkerThread started with the first job. The Worker, on
 * the owner's thread, keeps the queue, the running job and an optional deadline timer. submit
 * queues a job and calls dispatch, which hands over the next job only when none is running. The
 * thread reports back through onFinished, which is checked against threadNumber_ and running_ so
 * reports from an abandoned thread are ignored. ended_ is set before a job's ended() is called or
 * posted, and end() checks it, so a job already cancelled or timed out is not reported a second
 * time.
 */
#include "base/Worker.h"

#include "base/WorkerThread.h"

#include <algorithm>

namespace {

// How long the owner waits for an idle or cancelled thread to end when the worker goes; a thread
// stuck in a call is not waited for.
constexpr unsigned long EndGraceMs = 100;

} // namespace

void JobHandle::cancel() {
    // The lock fails once the job has been freed, and the QPointer is null once the Worker is
    // gone; either makes cancel do nothing.
    const std::shared_ptr<WorkerJob> job = job_.lock();
    if (worker_ && job)
        worker_->cancel(job);
}

bool JobHandle::active() const {
    const std::shared_ptr<WorkerJob> job = job_.lock();
    return worker_ && job && !job->hasEnded();
}

Worker::Worker(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), box_(std::make_shared<PostBox>(this)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &Worker::onOverrun);
}

Worker::~Worker() {
    box_->close();
    for (const std::shared_ptr<WorkerJob>& job : queue_)
        job->cancelled_ = true;
    if (running_)
        running_->cancelled_ = true;
    if (thread_ == nullptr)
        return;
    thread_->finish();
    // A thread that does not end within the grace period is not deleted here. The
    // finished-to-deleteLater connection made in dispatch frees it once it ends.
    if (thread_->wait(EndGraceMs))
        delete thread_;
}

JobHandle Worker::submit(std::shared_ptr<WorkerJob> job) {
    JobHandle handle(this, job);
    queue_.push_back(std::move(job));
    // Dispatch runs at once, so a job submitted to an idle worker is handed to the thread before
    // submit returns.
    dispatch();
    return handle;
}

void Worker::cancel(const std::shared_ptr<WorkerJob>& job) {
    if (job->ended_)
        return;
    job->cancelled_ = true;
    job->ended_ = true;
    // A running job is not in the queue and stays in running_. When its thread finishes,
    // onFinished reaches end(), which finds ended_ already set and reports nothing more.
    queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
    // The Cancelled end is queued, so the owner's ended callback never runs inside its own call to
    // cancel.
    QMetaObject::invokeMethod(
        this,
        [job] {
            job->ended({JobEnd::Kind::Cancelled, std::nullopt});
        },
        Qt::QueuedConnection);
}

void Worker::dispatch() {
    if (running_ || queue_.empty())
        return;
    running_ = queue_.front();
    queue_.pop_front();
    if (thread_ == nullptr) {
        // Each new thread gets a fresh number, captured by its callback, so onFinished can tell
        // the current thread's reports from those of a thread left behind.
        const int number = ++threadNumber_;
        thread_ = new WorkerThread(box_, name_,
                                   [this, number](const std::shared_ptr<WorkerJob>& job,
                                                  const std::optional<AppError>& error) {
                                       onFinished(number, job, error);
                                   });
        // A thread given up on or left behind goes once it has ended by itself.
        connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        thread_->start();
    }
    thread_->give(running_);
    // The timer restarts for every job, so each job is timed from its own hand-off. A zero limit
    // starts no timer.
    if (limit_.count() > 0)
        deadline_.start(limit_);
}

void Worker::onFinished(int thread, const std::shared_ptr<WorkerJob>& job,
                        const std::optional<AppError>& error) {
    if (thread != threadNumber_ || job != running_)
        return; // a thread given up on: its job has ended already
    deadline_.stop();
    // running_ is cleared before dispatch so the next queued job can start.
    running_.reset();
    dispatch();
    // Last: the owner may submit, cancel or even destroy the worker from here.
    if (error)
        end(job, {JobEnd::Kind::Failed, error});
    else
        end(job, {JobEnd::Kind::Done, std::nullopt});
}

void Worker::onOverrun() {
    // Clearing running_ means a late onFinished for this job also fails the job-is-running check.
    const std::shared_ptr<WorkerJob> job = std::exchange(running_, nullptr);
    if (!job)
        return;
    job->cancelled_ = true;
    // The old thread is told to finish and is then forgotten. Raising threadNumber_ marks its
    // later reports stale, and dispatch starts a fresh thread for the next job.
    thread_->finish();
    thread_ = nullptr;
    ++threadNumber_;
    dispatch();
    // The message shows the limit in seconds: a limit of 2500 ms gives "Query timeout expired (2.5
    // s)".
    const double seconds = std::chrono::duration<double>(limit_).count();
    end(job,
        {JobEnd::Kind::Failed, AppError(ErrorNumber::QueryTimeout,
                                        QStringLiteral("Query timeout expired (") +
                                            QString::number(seconds) + QStringLiteral(" s)"))});
}

void Worker::end(const std::shared_ptr<WorkerJob>& job, const JobEnd& how) {
    // The guard makes end() a no-op for a job already ended by cancel or by a timeout.
    if (job->ended_)
        return;
    job->ended_ = true;
    job->ended(how);
}
