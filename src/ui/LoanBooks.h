#pragma once

#include "accounting/AccountingConnection.h"
#include "base/Sql.h"
#include "base/WorkerJob.h"
#include "gateway/AppContext.h"
#include "loans/LoanContext.h"

#include <utility>

// How the loan report window reaches the books from its workers: the configuration read from the
// store on the interface thread, copied into each job, and a connection of the worker thread's
// own. Without a stored configuration a job fails as on a closed connection.
struct LoanBooksAccess {
    bool configured = false;
    Configuration config;
    QString connection;
    QString today; // StrToday, the fallback date of the loan computations
};

// Reads the settings now; raises as ReadSettings does.
inline LoanBooksAccess CurrentLoanBooks(AppContext& ctx) {
    const bool configured = ctx.readSettings();
    return {configured, ctx.config, ctx.accountingConnection, ctx.StrToday};
}

// Runs fn(LoanContext&) on the worker thread with the books open and the loan state given.
template <typename Fn>
auto OnLoanBooks(const LoanBooksAccess& books, JobControl& job, LoanState& state, Fn&& fn) {
    if (!books.configured)
        RequireOpen(QSqlDatabase()); // raises what a closed connection gives
    return WithAccounting(
        books.config, job.connection(books.connection), [&](const AccountingSession& session) {
            LoanContext ctx(session.dialect, state, session.connection, books.today);
            return std::forward<Fn>(fn)(ctx);
        });
}
