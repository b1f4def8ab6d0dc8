// How long the interface thread's event loop stalls while members' BAL requests arrive through
// gsm-sim and the accounting database answers slowly or not at all.
//
// The whole gateway runs in this program on gsm-sim (no latency, a real pseudo-terminal); a
// probe timer on the same thread fires every 5 ms and records how much later than due it came.
// A helper thread texts three "BAL 101" requests half a second apart, and the loop runs until
// every request has been stored and its answer queued, or its failure is certain (the login time
// limit has passed since the server took the last login). Each run is one iteration; its
// counters:
//   worst_ms  the longest the event loop was held up (the figure that matters; goal < 50 ms)
//   received  the requests stored in the inbox
//   answered  the answers queued
//
// The books:
//   Silent/SqlServer  SQL Server through FreeTDS, a listener that accepts and never answers
//   Silent/Postgres   PostgreSQL, the same silent listener
//   SlowPostgresQuery PostgreSQL with the cooperative's books, every statement on Master held up
//                     two seconds by pg_sleep
#include "QtBenchmarkMain.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"
#include "support/AccountingFixtures.h"
#include "support/HeadlessOffice.h"
#include "support/LatencyProbe.h"
#include "support/SilentServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int Requests = 3;
constexpr auto RequestGap = 500ms;
constexpr auto LongestRun = 60s;
// The accounting connection's login time limit, and a little more.
constexpr auto LoginGiveUp = 5500ms;

qint64 Count(const QSqlDatabase& store, const QString& table) {
    QSqlQuery query = RunQuery(store, QStringLiteral("select count(*) from ") + table);
    return query.next() ? query.value(0).toLongLong() : -1;
}

void WriteSettings(const QSqlDatabase& store, const QString& server, const QString& database,
                   const QString& engine) {
    RunStatement(store, QStringLiteral("delete from Settings"));
    RunStatement(store,
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam, Engine) values ('Zek', ?, ?, 'sa', 'pw', "
                                "'Bench', 0, ?)"),
                 {server, database, engine});
}

// Every request settled: stored, and answered or sure to have failed.
using Settled = std::function<bool(const QSqlDatabase& store)>;

// Settled once the silent server has taken a login for every request and the last one has run
// out of time.
Settled LoginsTimedOut(const SilentServer& server) {
    auto since = std::make_shared<QElapsedTimer>();
    return [&server, since](const QSqlDatabase& store) {
        if (server.accepted() < Requests || Count(store, QStringLiteral("Receive")) < Requests)
            return false;
        if (!since->isValid())
            since->start();
        return since->hasExpired(std::chrono::milliseconds(LoginGiveUp).count());
    };
}

Settled AllAnswered() {
    return
        [](const QSqlDatabase& store) { return Count(store, QStringLiteral("Send")) >= Requests; };
}

// Texts the requests from another thread, so that the measured loop never waits on the simulator.
std::thread TextRequests(GsmSim& sim) {
    return std::thread([&sim] {
        for (int i = 0; i < Requests; ++i) {
            sim.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101"));
            std::this_thread::sleep_for(RequestGap);
        }
    });
}

// The office is prepared and its Settings point at the books; runs the gateway until settled.
void Measure(benchmark::State& state, HeadlessOffice& office, const Settled& settled) {
    GsmSim& sim = office.sim;
    if (!sim.setLatency(0, 0)) {
        state.SkipWithError("the simulator does not answer");
        return;
    }
    Gateway gateway(office.store.context(), std::make_unique<QtSerialLink>());
    if (!gateway.StartUp()) {
        state.SkipWithError(qPrintable(gateway.status()));
        return;
    }
    const QSqlDatabase store = office.store.db();
    for (auto _ : state) {
        LatencyProbe probe;
        probe.start();
        std::thread texting = TextRequests(sim);
        QEventLoop loop;
        QTimer check;
        QElapsedTimer wall;
        wall.start();
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (settled(store) || wall.hasExpired(std::chrono::milliseconds(LongestRun).count()))
                loop.quit();
        });
        check.start(20);
        loop.exec();
        texting.join();
        probe.stop();
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) / 1e9);
        state.counters["worst_ms"] = static_cast<double>(probe.worst().count());
        state.counters["received"] = static_cast<double>(Count(store, QStringLiteral("Receive")));
        state.counters["answered"] = static_cast<double>(Count(store, QStringLiteral("Send")));
    }
}

// The books on a server that takes the login and never answers; engine as Settings.Engine names it.
void Silent(benchmark::State& state, const QString& engine) {
    SilentServer server;
    HeadlessOffice office;
    if (!server.listening() || !office.prepare(QStringLiteral("Zek"), QStringLiteral("Bench"))) {
        state.SkipWithError("no listener or no simulator");
        return;
    }
    WriteSettings(office.store.db(), server.server(engine), QStringLiteral("acc"), engine);
    Measure(state, office, LoginsTimedOut(server));
}
BENCHMARK_CAPTURE(Silent, SqlServer, QString())
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Silent, Postgres, QStringLiteral("PostgreSQL"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Master becomes a view that sleeps once per statement before giving the rows.
void SlowDownMaster(const AccountingFixtures& fixtures) {
    const QString admin = QStringLiteral("bench-admin");
    {
        const QSqlDatabase db = fixtures.postgres().open(
            AccountingFixtures::postgresDatabase(AccountingFixtures::Books::Cooperative), admin);
        // Definitions cannot be prepared on PostgreSQL: run as they are.
        QSqlQuery define(db);
        define.exec(QStringLiteral("alter table master rename to master_rows"));
        define.exec(QStringLiteral("create view master as with pause as materialized (select "
                                   "pg_sleep(2)) select m.* from master_rows m, pause"));
    }
    QSqlDatabase::removeDatabase(admin);
}

void SlowPostgresQuery(benchmark::State& state) {
    AccountingFixtures fixtures;
    HeadlessOffice office;
    if (!fixtures.ready() || !office.prepare(QStringLiteral("Zek"), QStringLiteral("Bench"))) {
        state.SkipWithError(fixtures.ready() ? "no simulator" : qPrintable(fixtures.error()));
        return;
    }
    SlowDownMaster(fixtures);
    fixtures.use(office.store.db(), QStringLiteral("PostgreSQL"),
                 AccountingFixtures::Books::Cooperative, QStringLiteral("Zek"));
    Measure(state, office, AllAnswered());
}
BENCHMARK(SlowPostgresQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
