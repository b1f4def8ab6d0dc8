// The cost of one send exchange (preparation, AT+CMGS, text, result, row marked sent), back to
// back without the tick's pacing, against gsm-sim with no latency on a real pseudo-terminal.
//
// "Time" is the wall time per message, the simulator's work and the line included; "CPU" is
// this program's own overhead per message (its thread's CPU time): parsing, the store's update
// and the event loop. The in-process run on the scripted link shows the same overhead without
// a line at all.
#include "QtBenchmarkMain.h"
#include "gateway/AttemptRecord.h"
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/QtSerialLink.h"
#include "modem/SendExchange.h"
#include "support/GsmSim.h"
#include "support/ScriptedLink.h"
#include "support/TestStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString Number = QStringLiteral("9841000001");
const QString Text = QStringLiteral("Balance of account 101 is Rs 12345.50\r\nFrom: Bank");

// Sends one message and runs the event loop until its outcome is in.
bool SendOne(ExchangeRunner& runner, TestStore& store, int sn) {
    QEventLoop loop;
    bool sent = false;
    runner.enqueue(FunctSendSMS(
        Number, Text, sn,
        [&](const SendOutcome& outcome) {
            RecordAttempt(store.db(), outcome);
            sent = outcome.kind == SendOutcome::Kind::Sent;
            loop.quit();
        },
        store.context().clock));
    loop.exec();
    return sent;
}

void Run(benchmark::State& state, SerialLink& link) {
    TestStore store;
    const int sn = store.insertSend(Number, QStringLiteral("Balance"));
    AtChannel channel(link);
    ExchangeRunner runner(channel);
    for (auto _ : state)
        if (!SendOne(runner, store, sn)) {
            state.SkipWithError("a message was not accepted");
            break;
        }
    state.SetItemsProcessed(state.iterations());
}

void SendThroughSimulator(benchmark::State& state) {
    GsmSim sim;
    if (!sim.start() || !sim.setLatency(0, 0)) {
        state.SkipWithError(qPrintable(sim.errorString()));
        return;
    }
    QtSerialLink link;
    link.open(PortChoice{0, sim.linkPath()});
    Run(state, link);
}
BENCHMARK(SendThroughSimulator)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void SendThroughScriptedModem(benchmark::State& state) {
    ScriptedLink link;
    link.setEcho(true);
    link.behaveLikeModem();
    Run(state, link);
}
BENCHMARK(SendThroughScriptedModem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
