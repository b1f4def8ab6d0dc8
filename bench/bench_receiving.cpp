// The time from a message's arrival to its answer being queued: the whole gateway on gsm-sim with
// no latency on a real pseudo-terminal, on the cooperative's SQLite books.
//
// Each iteration injects a request into the simulator, which announces it with +CMTI at once,
// and runs the event loop until the gateway reports "1 Message Received." and, for a request,
// its answer is queued: by then the message has been read (preparation, AT+CMGR, its text
// delimited by the length the modem gives), stored and deleted (three more commands), and the
// answer built from the books on the replies' worker thread and queued. "Time" is wall time (the
// manual timing of each iteration), simulator included; "CPU" is this process's own. Each request
// has a time stamp of its own, as real ones do: the same sender, second and text would be the same
// message. The "hello" run needs no books and shows the read alone.
#include "QtBenchmarkMain.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"
#include "support/HeadlessOffice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString Received = QStringLiteral("1 Message Received.");

qint64 QueuedReplies(const QSqlDatabase& store) {
    QSqlQuery query = RunQuery(store, QStringLiteral("select count(*) from Send"));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Runs the event loop until the gateway has taken a message and queued as many answers as
// wanted, or for two seconds at most.
bool AwaitReceived(Gateway& gateway, const QSqlDatabase& store, qint64 answers) {
    QEventLoop loop;
    bool received = false;
    const auto done = [&] {
        if (received && QueuedReplies(store) >= answers)
            loop.quit();
    };
    const auto connection =
        QObject::connect(&gateway, &Gateway::statusChanged, &loop, [&](const QString& text, int) {
            received = received || text == Received;
            done();
        });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, done);
    poll.start(1);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return received && QueuedReplies(store) >= answers;
}

// Lets the gateway finish what it is doing (the listing at the port's opening).
void AwaitIdle(Gateway& gateway) {
    QElapsedTimer waited;
    waited.start();
    while (!gateway.modemIdle() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void Receive(benchmark::State& state, const QString& text, bool answered) {
    HeadlessOffice office; // its gateway is this program's own, not a separate one
    if (!office.prepare(QStringLiteral("Zek"), QStringLiteral("Bench"),
                        HeadlessOffice::Books::Cooperative) ||
        !office.sim.setLatency(0, 0)) {
        state.SkipWithError(qPrintable(office.errorString()));
        return;
    }
    GsmSim& sim = office.sim;
    office.store.config().StrPortName = sim.linkPath();
    Gateway gateway(office.store.context(), std::make_unique<QtSerialLink>());
    gateway.OpenModemPort(0);
    AwaitIdle(gateway);
    const qint64 before = QueuedReplies(office.store.db());
    qint64 wanted = before;
    QDateTime stamp(QDate(2012, 3, 15), QTime(10, 0));
    for (auto _ : state) {
        stamp = stamp.addSecs(1);
        const QString at = stamp.toString(QStringLiteral("'at='yy/MM/dd,HH:mm:ss'+23'"));
        QElapsedTimer elapsed;
        elapsed.start();
        wanted += answered ? 1 : 0;
        if (sim.inject(QStringLiteral("+9779841000001"), text, {at}) < 0 ||
            !AwaitReceived(gateway, office.store.db(), wanted)) {
            state.SkipWithError("a message was not taken");
            break;
        }
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    }
    const qint64 expected = answered ? static_cast<qint64>(state.iterations()) : 0;
    if (QueuedReplies(office.store.db()) - before != expected)
        state.SkipWithError("the answers queued do not match the requests");
    state.SetItemsProcessed(state.iterations());
}

void BalanceRequest(benchmark::State& state) {
    Receive(state, QStringLiteral("BAL 101"), true);
}
BENCHMARK(BalanceRequest)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

void PlainMessage(benchmark::State& state) {
    Receive(state, QStringLiteral("hello"), false);
}
BENCHMARK(PlainMessage)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
