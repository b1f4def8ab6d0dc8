#pragma once

#include "accounting/AccountingConnection.h"
#include "base/Sql.h"
#include "base/WorkerCalls.h"
#include "gateway/AppContext.h"

#include <functional>

// How a window reads the accounting database: on its own worker, through the worker thread's own
// accounting connection, with the configuration read afresh from the store when the job is given.
// Without a stored configuration the job fails as on a closed connection.

// What a job is given: the configuration (a copy), and the connection's name in the context.
struct BooksAccess {
    bool configured = false;
    Configuration config;
    QString connection;
};

// Reads the settings now (on the interface thread: the local store); raises as ReadSettings does.
inline BooksAccess CurrentBooks(AppContext& ctx) {
    const bool configured = ctx.readSettings();
    return {configured, ctx.config, ctx.accountingConnection};
}

// Runs fn(session) on the worker thread with the books open.
template <typename Fn> auto OnBooks(const BooksAccess& books, JobControl& job, Fn&& fn) {
    if (!books.configured)
        RequireOpen(QSqlDatabase()); // raises what a closed connection gives
    return WithAccounting(books.config, job.connection(books.connection), std::forward<Fn>(fn));
}

// One answer from the books: done on the owner's thread, or the failure (a cancel says nothing).
template <typename Result>
JobHandle CallOnBooks(Worker& worker, const BooksAccess& books,
                      std::function<Result(const AccountingSession&)> work,
                      std::function<void(Result)> done,
                      std::function<void(const AppError&)> failed) {
    return CallOnWorker<Result>(
        worker,
        [books, work = std::move(work)](JobControl& job) { return OnBooks(books, job, work); },
        std::move(done),
        [failed = std::move(failed)](const JobEnd& end) {
            if (end.error && failed)
                failed(*end.error);
        });
}
