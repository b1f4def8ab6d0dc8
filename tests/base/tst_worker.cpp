#include "base/AppError.h"
#include "base/Sql.h"
#include "base/WorkerCalls.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int WaitMs = 3000;

// What the owner heard of one streamed job.
struct Heard {
    QList<int> rows;
    qsizetype largestBatch = 0;
    qint64 done = -1;
    qint64 total = -1;
    std::optional<JobEnd> end;
    bool rowAfterEnd = false;

    RowCallbacks<int> callbacks() {
        return {[this](const QList<int>& batch) {
                    rowAfterEnd = rowAfterEnd || end.has_value();
                    rows += batch;
                    largestBatch = std::max(largestBatch, batch.size());
                },
                [this](qint64 d, qint64 t) {
                    done = d;
                    total = t;
                },
                [this](const JobEnd& e) { end = e; }};
    }
};

// A fake report: numbers 0, 1, 2, ... up to count (for ever when count is negative), each row
// taking pause, stopping when cancelled.
RowProducer<int> Numbers(int count, std::chrono::microseconds pause = 0us) {
    return [count, pause](JobControl&, RowSink<int>& rows) {
        for (int i = 0; count < 0 || i < count; ++i) {
            if (rows.cancelled())
                return;
            if (pause.count() > 0)
                QThread::usleep(static_cast<unsigned long>(pause.count()));
            rows.add(i);
            rows.progress(i + 1, count);
        }
    };
}

QList<int> Range(int count) {
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all.append(i);
    return all;
}

// A job that waits until released, as a call to a server that does not answer.
struct Gate {
    QSemaphore open;
    std::atomic<bool> left{false};

    std::function<int(JobControl&)> hold(int result) {
        return [this, result](JobControl&) {
            open.acquire();
            left = true;
            return result;
        };
    }
};

} // namespace

class TestWorker : public QObject {
    Q_OBJECT

private slots:
    void rowsArriveInOrderInBatches();
    void cancelStopsTheRowsAtOnce();
    void jobsRunOneAtATimeInOrder();
    void failureEndsOnlyItsJob();
    void overrunningJobIsGivenUpAndTheNextRunsOnAFreshThread();
    void connectionsBelongToTheWorkerThread();
    void threadLeftBehindKeepsItsConnectionNames();
};

// 20,000 rows reach the owner in order, in batches it can take, with the figures of the last
// row, and the end after the last batch.
void TestWorker::rowsArriveInOrderInBatches() {
    Worker worker(QStringLiteral("report"));
    Heard heard;
    StreamOnWorker<int>(worker, Numbers(20000), heard.callbacks());
    QTRY_VERIFY_WITH_TIMEOUT(heard.end.has_value(), WaitMs);
    QCOMPARE(heard.end->kind, JobEnd::Kind::Done);
    QCOMPARE(heard.rows, Range(20000));
    QVERIFY(heard.largestBatch <= BatchLimits{}.rows);
    QVERIFY(!heard.rowAfterEnd);
    QCOMPARE(heard.done, 20000);
    QCOMPARE(heard.total, 20000);
}

// A report that would run for ever: Cancel ends it for the owner within 100 ms with no row
// after it, and the worker is free for the next job soon after.
void TestWorker::cancelStopsTheRowsAtOnce() {
    Worker worker(QStringLiteral("report"));
    Heard heard;
    JobHandle report = StreamOnWorker<int>(worker, Numbers(-1, 200us), heard.callbacks());
    QTRY_VERIFY_WITH_TIMEOUT(heard.rows.size() > 100, WaitMs);
    QElapsedTimer cancelling;
    cancelling.start();
    report.cancel();
    const qsizetype rowsAtCancel = heard.rows.size();
    QTRY_VERIFY_WITH_TIMEOUT(heard.end.has_value(), 100);
    QVERIFY(cancelling.elapsed() < 100);
    QCOMPARE(heard.end->kind, JobEnd::Kind::Cancelled);
    QVERIFY(!report.active());
    QTest::qWait(50);
    QCOMPARE(heard.rows.size(), rowsAtCancel);

    Heard next;
    StreamOnWorker<int>(worker, Numbers(3), next.callbacks());
    QTRY_VERIFY_WITH_TIMEOUT(next.end.has_value(), WaitMs);
    QCOMPARE(next.rows, Range(3));
}

// Three calls: each starts when the one before has ended, and their answers come back in order.
void TestWorker::jobsRunOneAtATimeInOrder() {
    Worker worker(QStringLiteral("replies"));
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    QStringList answers;
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        CallOnWorker<QString>(
            worker,
            [&, text](JobControl&) {
                overlapped = overlapped || ++running > 1;
                QThread::msleep(20);
                --running;
                return text.toUpper();
            },
            [&](QString answer) { answers.append(answer); });
    QTRY_VERIFY_WITH_TIMEOUT(worker.idle(), WaitMs);
    QCOMPARE(answers, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QVERIFY(!overlapped);
}

// A job that raises ends Failed with its error; the next job runs as usual.
void TestWorker::failureEndsOnlyItsJob() {
    Worker worker(QStringLiteral("replies"));
    std::optional<JobEnd> failed;
    CallOnWorker<int>(
        worker,
        [](JobControl&) -> int {
            throw AppError(ErrorNumber::Database, QStringLiteral("server gone"));
        },
        [](int) { QFAIL("a failed job gave an answer"); },
        [&](const JobEnd& end) { failed = end; });
    int answer = 0;
    CallOnWorker<int>(
        worker, [](JobControl&) { return 7; }, [&](int a) { answer = a; });
    QTRY_COMPARE_WITH_TIMEOUT(answer, 7, WaitMs);
    QVERIFY(failed.has_value());
    QCOMPARE(failed->kind, JobEnd::Kind::Failed);
    QCOMPARE(failed->error->text(), QStringLiteral("3146: server gone"));
}

// A job stuck past the time limit ends Failed with a time-out; the job behind it does not wait
// for it but runs on a fresh thread, with its own connection names; when the stuck one comes
// back at last, its answer is dropped.
void TestWorker::overrunningJobIsGivenUpAndTheNextRunsOnAFreshThread() {
    Gate gate;
    {
        Worker worker(QStringLiteral("replies"));
        worker.setTimeLimit(200ms);
        std::optional<JobEnd> stuck;
        QString stuckConnection;
        CallOnWorker<int>(
            worker,
            [&](JobControl& job) {
                job.post([&, name = job.connection(QStringLiteral("books"))] {
                    stuckConnection = name;
                });
                return gate.hold(1)(job);
            },
            [](int) { QFAIL("the answer of a job given up on came through"); },
            [&](const JobEnd& end) { stuck = end; });
        QString nextConnection;
        int answer = 0;
        CallOnWorker<int>(
            worker,
            [&](JobControl& job) {
                nextConnection = job.connection(QStringLiteral("books"));
                return 2;
            },
            [&](int a) { answer = a; });
        QTRY_COMPARE_WITH_TIMEOUT(answer, 2, WaitMs);
        QVERIFY(stuck.has_value());
        QCOMPARE(stuck->kind, JobEnd::Kind::Failed);
        QCOMPARE(stuck->error->number(), ErrorNumber::QueryTimeout);
        QVERIFY(nextConnection != stuckConnection);
        QVERIFY(worker.idle());

        gate.open.release();
        QTRY_VERIFY_WITH_TIMEOUT(gate.left, WaitMs);
        QTest::qWait(50); // its late answer, had it not been dropped, would come now
    }
}

// A job's connection is opened on the worker thread under the name JobControl gives, is still
// open for the next job, and is removed when the worker goes.
void TestWorker::connectionsBelongToTheWorkerThread() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.db"));
    QString name;
    {
        Worker worker(QStringLiteral("books"));
        const auto count = [file](JobControl& job) {
            const QString own = job.connection(QStringLiteral("books"));
            if (!QSqlDatabase::contains(own)) {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), own);
                db.setDatabaseName(file);
                db.open();
                RunStatement(db, QStringLiteral("create table t (x int)"));
            }
            const QSqlDatabase db = NamedConnection(own);
            RunStatement(db, QStringLiteral("insert into t values (1)"));
            QSqlQuery rows = RunQuery(db, QStringLiteral("select count(*) from t"));
            rows.next();
            return std::make_pair(own, rows.value(0).toInt());
        };
        std::pair<QString, int> first;
        std::pair<QString, int> second;
        CallOnWorker<std::pair<QString, int>>(worker, count, [&](auto r) { first = r; });
        CallOnWorker<std::pair<QString, int>>(worker, count, [&](auto r) { second = r; });
        QTRY_VERIFY_WITH_TIMEOUT(worker.idle(), WaitMs);
        QCOMPARE(first.second, 1);
        QCOMPARE(second, std::make_pair(first.first, 2));
        name = first.first;
        QVERIFY(name != QStringLiteral("books"));
        QVERIFY(QSqlDatabase::contains(name));
    }
    QVERIFY(!QSqlDatabase::contains(name));
}

// A window closes while its worker waits on a server, and a new one opens in its place: the new
// worker's connections never take the names of those the thread left behind still uses.
void TestWorker::threadLeftBehindKeepsItsConnectionNames() {
    Gate gate;
    QSemaphore named;
    QString leftBehind; // written before named is released
    {
        Worker worker(QStringLiteral("window"));
        CallOnWorker<int>(worker,
                          [&](JobControl& job) {
                              leftBehind = job.connection(QStringLiteral("books"));
                              named.release();
                              return gate.hold(0)(job);
                          },
                          {});
        QVERIFY(named.tryAcquire(1, WaitMs));
    }
    QString fresh;
    {
        Worker worker(QStringLiteral("window"));
        CallOnWorker<QString>(
            worker, [](JobControl& job) { return job.connection(QStringLiteral("books")); },
            [&](QString name) { fresh = name; });
        QTRY_VERIFY_WITH_TIMEOUT(!fresh.isEmpty(), WaitMs);
    }
    QVERIFY2(fresh != leftBehind, qPrintable(fresh));
    gate.open.release();
    QTRY_VERIFY_WITH_TIMEOUT(gate.left, WaitMs);
}

QTEST_GUILESS_MAIN(TestWorker)
#include "tst_worker.moc"
