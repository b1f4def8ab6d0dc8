#pragma once

#include "base/AppError.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <optional>

// What a job ended with: its result, or the error it raised.
template <typename Result> struct JobOutcome {
    std::optional<Result> value;
    std::optional<AppError> error;
};

// Runs work on a pool thread and hands its outcome to done on the owner's (the interface) thread.
// When the owner is gone before the job ends, done is not called. work must not touch widgets
// or the owner; a job that needs a database opens a connection of its own in its thread and
// removes it before it returns.
template <typename Result>
void RunInBackground(QObject* owner, std::function<Result()> work,
                     std::function<void(const JobOutcome<Result>&)> done) {
    auto* watcher = new QFutureWatcher<JobOutcome<Result>>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done] {
        const JobOutcome<Result> outcome = watcher->result();
        watcher->deleteLater();
        done(outcome);
    });
    watcher->setFuture(QtConcurrent::run([work]() -> JobOutcome<Result> {
        try {
            return {work(), std::nullopt};
        } catch (const AppError& error) {
            return {std::nullopt, error};
        } catch (const std::exception& error) {
            return {std::nullopt,
                    AppError(ErrorNumber::Database, QString::fromLocal8Bit(error.what()))};
        }
    }));
}
