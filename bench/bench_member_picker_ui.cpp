// The member picker on a cooperative of 20,000 members: Show until every member is listed with
// his totals, and how long the window's event loop waits meanwhile.
#include "QtBenchmarkMain.h"
#include "fixtures/FixtureFiles.h"
#include "support/LatencyProbe.h"
#include "support/TestStore.h"
#include "ui/FakeDialogs.h"
#include "ui/LedgerDetails.h"
#include "ui/ReportList.h"
#include "ui/ReportModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// The generated cooperative and the synthetic rows both have this many members. The Show check
// expects six rows more than this.
constexpr int Members = 20'000;
// There is one caption for each of the seven strings in a MemberRows row.
const QStringList Captions = {QStringLiteral("MCode"),  QStringLiteral("Name"),
                              QStringLiteral("Mobile"), QStringLiteral("Debit"),
                              QStringLiteral("Credit"), QStringLiteral("Balance"),
                              QStringLiteral("Status")};

// Twenty thousand rows of the picker's seven columns.
QList<QStringList> MemberRows() {
    // Rows differ only in code, name and mobile. For example, i = 7 gives 10007, "Member 7" and
    // 9860000007, with the same totals for every row.
    QList<QStringList> rows;
    for (int i = 0; i < Members; ++i)
        rows.append({QString::number(10000 + i), QStringLiteral("Member %1").arg(i),
                     QString::number(9860000000LL + i), QStringLiteral("1200.00"),
                     QStringLiteral("3500.25"), QStringLiteral("2300.25"), QStringLiteral("Cr")});
    return rows;
}

void BM_ShowTwentyThousandMembersWithTotals(benchmark::State& state) {
    TestStore store;
    FakeDialogs dialogs;
    const QString books = store.dataDir() + QStringLiteral("/coop.db");
    CooperativeFixtureOptions options;
    options.generatedMembers = Members;
    // The books file is written before the settings name it, so the window opens on the generated
    // members.
    WriteCooperativeFile(books, options);
    store.setSettings(QStringLiteral("Zek"), books, QStringLiteral("Office"),
                      QStringLiteral("SQLite"));
    LedgerDetails window(store.context());
    window.show();
    auto* list = window.findChild<QTreeView*>(QStringLiteral("ListView1"));
    auto* show = window.findChild<QPushButton*>(QStringLiteral("CmdShow"));
    LatencyProbe probe;
    std::chrono::milliseconds worst{0};
    // Each Show runs a local event loop until loaded is emitted or 30 s pass. A timeout is not
    // reported here and shows up only in the row count check after the loop.
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&window, &LedgerDetails::loaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        probe.start();
        show->click();
        loop.exec();
        // Repainting at once counts the painting inside the probed interval.
        window.repaint();
        probe.stop();
        worst = std::max(worst, probe.worst());
    }
    // This is checked once after every iteration, so only the last Show's rows are verified. Any
    // dialog shown also fails the run.
    if (ReportRowCount(list) != Members + 6 || !dialogs.shown.isEmpty())
        state.SkipWithError("not every member was listed");
    state.counters["worst_event_loop_delay_ms"] = static_cast<double>(worst.count());
}
BENCHMARK(BM_ShowTwentyThousandMembersWithTotals)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// What the list's model saves: the same rows as items of a QTreeWidget, and in the model.
void BM_FillTreeWidgetItems(benchmark::State& state) {
    // The rows are built before the loop, so only filling the list is timed.
    const QList<QStringList> rows = MemberRows();
    QTreeWidget list;
    SetUpReportList(&list);
    list.show();
    for (auto _ : state) {
        ResetReportList(&list, Captions);
        QList<QTreeWidgetItem*> items;
        for (const QStringList& row : rows) {
            // The items are gathered first and handed to the list in one addTopLevelItems call.
            auto* item = new QTreeWidgetItem(row);
            // Each item gets a check box in the first column, so its cost is part of the
            // comparison.
            item->setCheckState(0, Qt::Unchecked);
            items.append(item);
        }
        list.addTopLevelItems(items);
        list.repaint();
    }
}
BENCHMARK(BM_FillTreeWidgetItems)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillReportModel(benchmark::State& state) {
    const QList<QStringList> rows = MemberRows();
    QTreeView* list = MakeReportView("ListView1", nullptr);
    list->show();
    for (auto _ : state) {
        ReportModelOf(list)->reset(Captions);
        // Rows go in blocks of 500, so 20,000 rows take 40 append calls. mid clamps a short last
        // block.
        for (qsizetype first = 0; first < rows.size(); first += 500)
            ReportModelOf(list)->append(rows.mid(first, 500));
        list->repaint();
    }
    delete list;
}
BENCHMARK(BM_FillReportModel)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets windows be shown and painted without a display. A platform the
    // caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunQtBenchmarks<QApplication>(argc, argv);
}
