// Messages per minute with 1, 2, 4 and 8 modems working one queue: the whole gateway, its main
// timer at its start-up interval (200 ms a tick, so the pause after five messages is 40 s), each
// modem a gsm-sim that takes 3 s from a message's Ctrl-Z to its result, as a real network does.
//
// Each run queues TELVORA_BENCH_ROWS_PER_MODEM rows per modem (50 unless set: 400 rows for eight
// modems), starts the gateway and runs until every row is sent. Every modem then sends the same
// number of batches, so the runs compare fairly; a run of one modem with 50 rows takes about nine
// minutes. "msgs_per_min" is the rows over the wall time from start-up to the last row sent.
#include "QtBenchmarkMain.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"
#include "support/GsmSim.h"
#include "support/TestStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int SendLatencyMs = 3000;

int RowsPerModem() {
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("TELVORA_BENCH_ROWS_PER_MODEM", &ok);
    return ok && rows > 0 ? rows : 50;
}

qint64 SentRows(const QSqlDatabase& store) {
    QSqlQuery query = RunQuery(store, QStringLiteral("select count(*) from Send where Send=1"));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// A store whose PortSetting names each simulator's line, with rows queued.
bool Prepare(TestStore& store, const std::vector<std::unique_ptr<GsmSim>>& sims, int rows) {
    RunStatement(store.db(), QStringLiteral("delete from PortSetting"));
    for (const auto& sim : sims) {
        if (!sim->start() || !sim->setLatency(0, SendLatencyMs))
            return false;
        RunStatement(store.db(),
                     QStringLiteral("insert into PortSetting (Port, Device, App, PortName) values "
                                    "(0, 'GSM', '', ?)"),
                     {sim->linkPath()});
    }
    for (int i = 1; i <= rows; ++i)
        store.insertSend(QStringLiteral("98420%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("Notice %1: the annual meeting is on Saturday").arg(i));
    return true;
}

void SendThroughModems(benchmark::State& state) {
    const int modems = static_cast<int>(state.range(0));
    const int rows = modems * RowsPerModem();
    for (auto _ : state) {
        TestStore store;
        std::vector<std::unique_ptr<GsmSim>> sims;
        for (int i = 0; i < modems; ++i)
            sims.push_back(std::make_unique<GsmSim>());
        if (!Prepare(store, sims, rows)) {
            state.SkipWithError("a simulator did not start");
            return;
        }
        Gateway gateway(store.context(), std::make_unique<QtSerialLink>());
        QElapsedTimer took;
        took.start();
        gateway.StartUp();
        // One modem alone needs about a minute per ten rows: an hour at most for a run.
        const bool done =
            QTest::qWaitFor([&] { return SentRows(store.db()) >= rows; }, 3600 * 1000);
        const double minutes = static_cast<double>(took.elapsed()) / 60000.0;
        state.SetIterationTime(minutes * 60.0);
        if (!done) {
            state.SkipWithError("not every row was sent in time");
            return;
        }
        state.counters["rows"] = rows;
        state.counters["msgs_per_min"] = static_cast<double>(rows) / minutes;
    }
}
BENCHMARK(SendThroughModems)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
