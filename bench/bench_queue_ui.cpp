// Queueing one message to many numbers, and opening a mailbox that holds a year of messages.
#include "QtBenchmarkMain.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "store/SendQueue.h"
#include "support/IdleLink.h"
#include "support/TestStore.h"
#include "ui/FakeDialogs.h"
#include "ui/SMS.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The numbers are consecutive from 9841000000. For example, Numbers(3) gives 9841000000,
// 9841000001 and 9841000002.
QStringList Numbers(int count) {
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 0; i < count; ++i)
        numbers.append(QString::number(9841000000LL + i));
    return numbers;
}

// Members are built in declaration order, so the gateway exists before the window that takes it.
struct Office {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway{store.context(), std::make_unique<IdleLink>()};
    SMS window{store.context(), gateway};

    Office() {
        gateway.SetTimerInterval(Gateway::StartInterval);
        window.load();
        window.show();
    }
    // findChild looks up the control by object name and returns null if there is none.
    template <typename Control> Control* find(const char* name) {
        return window.findChild<Control*>(QString::fromLatin1(name));
    }
};

void BM_QueueOneMessageToTenThousandNumbers(benchmark::State& state) {
    // The 10,000 numbers are joined with commas as the mobile field's text.
    const QString mobiles = Numbers(10'000).join(u',');
    for (auto _ : state) {
        // The Office is built with timing paused. Each iteration therefore queues into a new
        // store, and only CmdSend_Click is timed.
        state.PauseTiming();
        Office office;
        office.find<QLineEdit>("TxtMobile")->setText(mobiles);
        office.find<QPlainTextEdit>("TxtMsg")->setPlainText(
            QStringLiteral("Dear member, the annual general meeting is on Saturday at 11."));
        state.ResumeTiming();
        office.window.CmdSend_Click();
        state.PauseTiming();
        // The queue is counted with timing paused. The first shortfall ends the run.
        QSqlQuery count = RunQuery(office.store.db(), QStringLiteral("select count(*) from Send"));
        count.next();
        if (count.value(0).toInt() != 10'000) {
            state.SkipWithError("not every number was queued");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueOneMessageToTenThousandNumbers)->Unit(benchmark::kMillisecond)->Iterations(5);

// Switching to the Draft tab: read 50,000 rows, fill the list, paint the window.
void BM_OpenMailboxOfFiftyThousandRows(benchmark::State& state) {
    Office office;
    // The 50,000 rows are queued once, before the loop, so every iteration reads the same mailbox.
    QueueMessage(office.store.db(), Numbers(50'000),
                 QStringLiteral("Your loan instalment of Rs 4500.00 is due on 2069/01/15."),
                 QStringLiteral("Borrowers"), office.store.clock());
    auto* tabs = office.find<QTabWidget>("XTab1");
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setCurrentIndex(2); // Sent: empty, and clears the drafts
        QApplication::processEvents();
        state.ResumeTiming();
        // Only the switch to the fourth tab, the repaint and the events it queued are timed.
        tabs->setCurrentIndex(3);
        office.window.repaint();
        QApplication::processEvents();
    }
    // The list is checked once, after the last iteration.
    if (office.find<QTreeWidget>("ListView3")->topLevelItemCount() != 50'000)
        state.SkipWithError("the list does not hold every row");
}
BENCHMARK(BM_OpenMailboxOfFiftyThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// Switching away from it again: the full list is emptied.
void BM_LeaveMailboxOfFiftyThousandRows(benchmark::State& state) {
    Office office;
    // The setup matches the opening benchmark, with a shorter text and an empty fourth argument.
    QueueMessage(office.store.db(), Numbers(50'000), QStringLiteral("Reminder"), QString(),
                 office.store.clock());
    auto* tabs = office.find<QTabWidget>("XTab1");
    for (auto _ : state) {
        state.PauseTiming();
        // The mailbox is entered with timing paused, so each timed switch starts from the full
        // list.
        tabs->setCurrentIndex(3);
        QApplication::processEvents();
        state.ResumeTiming();
        // The timed part is leaving for the second tab, together with the repaint and event
        // processing that follow.
        tabs->setCurrentIndex(1);
        office.window.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LeaveMailboxOfFiftyThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunQtBenchmarks<QApplication>(argc, argv);
}
