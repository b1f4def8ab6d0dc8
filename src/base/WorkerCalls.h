#pragma once

#include "base/Worker.h"

#include <QElapsedTimer>
#include <QList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The two ways windows and the gateway run work on a Worker.
//
// One answer:
//
//     CallOnWorker<QString>(worker,
//         [config = ctx.config, name = ctx.accountingConnection](JobControl& job) {
//             return WithAccounting(config, job.connection(name), ...);   // worker thread
//         },
//         [this](QString text) { show(text); },                          // owner's thread
//         [this](const JobEnd& end) { report(end); });                   // failed or cancelled
//
// Rows as they are produced, with progress and Cancel:
//
//     handle_ = StreamOnWorker<ReportRow>(worker,
//         [=](JobControl& job, RowSink<ReportRow>& rows) {
//             for (...) {                            // worker thread
//                 if (rows.cancelled()) return;      // checked between rows
//                 rows.add(ComputeRow(...));
//                 rows.progress(done, total);
//             }
//         },
//         {[this](const QList<ReportRow>& batch) { append(batch); },
//          [this](qint64 done, qint64 total) { bar->setValue(...); },
//          [this](const JobEnd& end) { finish(end); }});
//     ...
//     handle_.cancel();   // Cancel: no row after this, the end (Cancelled) follows at once

// How rows travel to the owner: a batch goes when it holds `rows` rows, or when `interval` has
// passed since the last one went, so a long run neither floods the owner's event loop nor keeps
// it waiting.
struct BatchLimits {
    qsizetype rows = 500;
    std::chrono::milliseconds interval{50};
};

template <typename Row> struct RowCallbacks {
    std::function<void(const QList<Row>&)> rows;             // each batch, in order
    std::function<void(qint64 done, qint64 total)> progress; // the latest figures only
    std::function<void(const JobEnd&)> ended;                // once, after the last batch
};

template <typename Row> class RowJob;

// What a row producer hands its rows to, on the worker thread.
template <typename Row> class RowSink {
public:
    RowSink(JobControl& control, std::shared_ptr<RowJob<Row>> job, BatchLimits limits)
        : control_(control), job_(std::move(job)), limits_(limits) {
        sent_.start();
    }

    bool cancelled() const { return control_.cancelled(); }
    void add(Row row) {
        batch_.append(std::move(row));
        if (batch_.size() >= limits_.rows ||
            sent_.hasExpired(std::chrono::milliseconds(limits_.interval).count()))
            flush();
    }
    // The figures replace those reported before; the owner sees the latest when it gets round.
    void progress(qint64 done, qint64 total) { job_->reportProgress(control_, done, total); }
    // Sends what is batched now.
    void flush() {
        sent_.restart();
        if (batch_.isEmpty())
            return;
        control_.post([job = job_, batch = std::exchange(batch_, {})] { job->deliver(batch); });
    }

private:
    JobControl& control_;
    std::shared_ptr<RowJob<Row>> job_;
    BatchLimits limits_;
    QList<Row> batch_;
    QElapsedTimer sent_;
};

template <typename Row> using RowProducer = std::function<void(JobControl&, RowSink<Row>&)>;

template <typename Row> class RowJob : public WorkerJob {
public:
    RowJob(RowProducer<Row> produce, RowCallbacks<Row> callbacks, BatchLimits limits)
        : produce_(std::move(produce)), callbacks_(std::move(callbacks)), limits_(limits) {}

    void run(JobControl& control) override {
        RowSink<Row> sink(control, std::static_pointer_cast<RowJob>(shared_from_this()), limits_);
        produce_(control, sink);
        sink.flush();
    }
    void ended(const JobEnd& end) override {
        if (callbacks_.ended)
            callbacks_.ended(end);
    }

    // On the owner's thread.
    void deliver(const QList<Row>& batch) {
        if (!hasEnded() && callbacks_.rows)
            callbacks_.rows(batch);
    }

    // On the worker thread: at most one delivery of the figures waits in the owner's queue.
    void reportProgress(JobControl& control, qint64 done, qint64 total) {
        done_ = done;
        total_ = total;
        if (progressWaiting_.exchange(true))
            return;
        control.post([job = std::static_pointer_cast<RowJob>(shared_from_this())] {
            job->progressWaiting_ = false;
            if (!job->hasEnded() && job->callbacks_.progress)
                job->callbacks_.progress(job->done_, job->total_);
        });
    }

private:
    RowProducer<Row> produce_;
    RowCallbacks<Row> callbacks_;
    BatchLimits limits_;
    std::atomic<qint64> done_{0};
    std::atomic<qint64> total_{0};
    std::atomic<bool> progressWaiting_{false};
};

// Runs produce on the worker; its rows come to callbacks.rows in batches, in order.
template <typename Row>
JobHandle StreamOnWorker(Worker& worker, RowProducer<Row> produce, RowCallbacks<Row> callbacks,
                         BatchLimits limits = {}) {
    return worker.submit(
        std::make_shared<RowJob<Row>>(std::move(produce), std::move(callbacks), limits));
}

template <typename Result> class CallJob : public WorkerJob {
public:
    CallJob(std::function<Result(JobControl&)> work, std::function<void(Result)> done,
            std::function<void(const JobEnd&)> otherwise)
        : work_(std::move(work)), done_(std::move(done)), otherwise_(std::move(otherwise)) {}

    void run(JobControl& control) override { result_ = work_(control); }
    // The result was written on the worker thread before the end was posted from it.
    void ended(const JobEnd& end) override {
        if (end.kind == JobEnd::Kind::Done) {
            if (done_)
                done_(std::move(*result_));
        } else if (otherwise_) {
            otherwise_(end);
        }
    }

private:
    std::function<Result(JobControl&)> work_;
    std::function<void(Result)> done_;
    std::function<void(const JobEnd&)> otherwise_;
    std::optional<Result> result_;
};

// Runs work on the worker; its result goes to done, a failure or a cancel to otherwise.
template <typename Result>
JobHandle CallOnWorker(Worker& worker, std::function<Result(JobControl&)> work,
                       std::function<void(Result)> done,
                       std::function<void(const JobEnd&)> otherwise = {}) {
    return worker.submit(
        std::make_shared<CallJob<Result>>(std::move(work), std::move(done), std::move(otherwise)));
}
