// Ageing every loan of a cooperative with 5,000 generated loans (tools/fixtures/LoanFixture.h) on
// SQLite, as the loan report does for its accounts: the time of one whole report and the
// statements each account costs.
#include "base/AppError.h"
#include "fixtures/LoanFixture.h"
#include "loans/Ageing.h"
#include "loans/LoanContext.h"
#include "loans/LoanSettings.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// The generated accounts are numbered upward from FirstGenerated, so the 5,000 loans are accounts
// 700000 to 704999.
constexpr int GeneratedLoans = 5000;
constexpr qint64 FirstGenerated = 700000;
// Books registers the SQLite file under this connection name, and every LoanContext runs its
// statements through the same name.
const QString Connection = QStringLiteral("bench-loans");
const QString AsOf = QStringLiteral("2069/03/15");

// The books, written once for the whole run.
class Books {
public:
    // The database stays open and registered for the whole run, so each iteration's LoanContext
    // finds it. The file goes only when the static Books and its temporary directory are destroyed
    // at exit.
    Books() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(dir_.filePath(QStringLiteral("loans.db")));
        // The AppError leaves the benchmark and reaches main, which prints its text and returns 1.
        if (!db.open())
            throw AppError(ErrorNumber::Database, QStringLiteral("cannot open the books"));
        CreateLoanFixture(db, GeneratedLoans);
    }

private:
    QTemporaryDir dir_;
};

std::vector<qint64> LoanAccounts() {
    std::vector<qint64> accounts;
    for (qint64 i = 0; i < GeneratedLoans; ++i)
        accounts.push_back(FirstGenerated + i);
    return accounts;
}

void AgeEveryLoan(benchmark::State& state) {
    // The static is built before the timing loop starts, so writing the fixture is never timed.
    static const Books books;
    const std::vector<qint64> accounts = LoanAccounts();
    long long statements = 0;
    long long listed = 0;
    for (auto _ : state) {
        // A fresh LoanState and context each iteration keep one report's loaded state out of the
        // next.
        LoanState loans;
        LoanContext ctx(Dialect(Engine::SQLite), loans, Connection, QStringLiteral("2069/03/15"));
        loans.currentYear = GetCurrentYear(ctx);
        LoadLoanSettings(ctx);
        // Subtracting the statements spent on the year and the settings leaves only those of the
        // ageing. The counter keeps the last iteration's figure.
        const long long opening = ctx.statementsRun;
        listed = 0;
        for (const qint64 account : accounts)
            if (AgeLoan(ctx, account, AsOf))
                ++listed;
        statements = ctx.statementsRun - opening;
    }
    state.counters["accounts"] = static_cast<double>(accounts.size());
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["statements_per_account"] =
        static_cast<double>(statements) / static_cast<double>(accounts.size());
    // The rate is the account count times the iterations over the time, and kInvert turns it into
    // seconds per account. For example, a 2,500 ms report gives 0.5 ms an account.
    state.counters["time_per_account"] = benchmark::Counter(
        static_cast<double>(accounts.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(AgeEveryLoan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
