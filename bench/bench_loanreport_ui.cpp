// The loan report window on a cooperative with 5,000 generated loans (tools/fixtures/LoanFixture.h)
// on SQLite: how long the report takes to list its rows, how late the interface thread's event
// loop gets meanwhile, and how soon Cancel ends a report that is running.
#include "QtBenchmarkMain.h"
#include "base/AppError.h"
#include "fixtures/LoanFixture.h"
#include "gateway/Gateway.h"
#include "support/IdleLink.h"
#include "support/LatencyProbe.h"
#include "support/TestStore.h"
#include "ui/FakeDialogs.h"
#include "ui/LoanAgeingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int GeneratedLoans = 5000;

// The books, written once for the whole run.
class Books {
public:
    Books() : path_(dir_.filePath(QStringLiteral("loans.db"))) {
        const QString name = QStringLiteral("bench books");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path_);
            if (!db.open())
                throw AppError(ErrorNumber::Database, QStringLiteral("cannot open the books"));
            CreateLoanFixture(db, GeneratedLoans);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

const QString& BooksFile() {
    static const Books books;
    return books.path();
}

// An office whose books are the generated loans, with the loan report window open on them.
struct Office {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway{store.context(), std::make_unique<IdleLink>()};
    std::unique_ptr<LoanAgeingForm> window;

    Office() {
        store.context().StrToday = QStringLiteral("2069/03/15");
        store.setSettings(QStringLiteral("Zek"), BooksFile(), QStringLiteral("Office"),
                          QStringLiteral("SQLite"));
        window = std::make_unique<LoanAgeingForm>(store.context(), gateway);
        QSignalSpy loaded(window.get(), &LoanAgeingForm::loaded);
        window->load();
        loaded.wait(30000);
        window->show();
        window->findChild<QLineEdit*>(QStringLiteral("TxtCDate"))
            ->setText(QStringLiteral("2069/03/15"));
    }

    int rows() const {
        return window->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
    }
};

// Show to the end of the report, with the list painted as rows come in.
void BM_ReportOfFiveThousandLoans(benchmark::State& state) {
    Office office;
    LatencyProbe probe(std::chrono::milliseconds(5));
    qint64 worst = 0;
    for (auto _ : state) {
        QSignalSpy ended(office.window.get(), &LoanAgeingForm::reportEnded);
        probe.start();
        office.window->CmdShow_Click();
        if (!ended.wait(60000))
            state.SkipWithError("the report did not end");
        probe.stop();
        worst = std::max<qint64>(worst, probe.worst().count());
    }
    state.counters["rows"] = office.rows();
    state.counters["worst_event_loop_delay_ms"] = static_cast<double>(worst);
    if (!office.dialogs.log().isEmpty())
        state.SkipWithError(qPrintable(office.dialogs.log().join(u'\n')));
}
BENCHMARK(BM_ReportOfFiveThousandLoans)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// From Cancel to the report's end, a second into a report.
void BM_CancelARunningReport(benchmark::State& state) {
    Office office;
    int rowsWhenCancelled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QSignalSpy ended(office.window.get(), &LoanAgeingForm::reportEnded);
        office.window->CmdShow_Click();
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!office.window->running())
            state.SkipWithError("the report ended before it was cancelled");
        rowsWhenCancelled = office.rows();
        state.ResumeTiming();
        office.window->CmdCancel_Click();
        if (ended.isEmpty() && !ended.wait(1000))
            state.SkipWithError("the cancelled report did not end");
    }
    state.counters["rows_when_cancelled"] = rowsWhenCancelled;
}
BENCHMARK(BM_CancelARunningReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks<QApplication>(argc, argv);
}
