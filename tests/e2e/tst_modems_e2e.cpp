// Several modems on one queue, each a gsm-sim on a pseudo-terminal, driven by the gateway in
// this process with a fast main timer.
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"
#include "support/CooperativeAnswers.h"
#include "support/GsmSim.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString Office = QStringLiteral("From: Bank");
constexpr int WaitMs = 10000;
constexpr int FastTickMs = 5;

QString Number(int i) {
    return QStringLiteral("98420000%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString Notice(int i) {
    return QStringLiteral("Notice %1: the office is closed on Saturday").arg(i);
}

QString Signed(const QString& text) {
    return text + QStringLiteral("\r\n") + Office;
}

// An office with three modems on the cooperative's books, key person 9841000010 enabled for the
// daily report.
struct ThreeModemOffice {
    QTemporaryDir books;
    TestStore store;
    GsmSim sims[3];
    std::unique_ptr<Gateway> gateway;

    bool start() {
        for (GsmSim& sim : sims)
            if (!sim.start() || !sim.setLatency(0, 150))
                return false;
        const QString file = books.filePath(QStringLiteral("coop.db"));
        WriteCooperativeFile(file);
        store.setSettings(QStringLiteral("Zek"), file, Office, QStringLiteral("SQLite"));
        RunStatement(store.db(), QStringLiteral("insert into KeyPerson (SN, [Name], Post, Mobile, "
                                                "Used) values (1, 'Shyam', 'Manager', "
                                                "'9841000010', 1)"));
        RunStatement(store.db(), QStringLiteral("delete from PortSetting"));
        for (const GsmSim& sim : sims)
            RunStatement(store.db(),
                         QStringLiteral("insert into PortSetting (Port, Device, App, PortName) "
                                        "values (0, 'GSM', '', ?)"),
                         {sim.linkPath()});
        gateway = std::make_unique<Gateway>(store.context(), std::make_unique<QtSerialLink>());
        gateway->setSendLimits({1s, 500ms, 3s});
        if (!gateway->StartUp())
            return false;
        gateway->SetTimerInterval(0); // the test says when ticks come
        return QTest::qWaitFor([this] { return gateway->modemIdle(); }, WaitMs);
    }

    ModemUnit& modem(int i) { return *gateway->modems().at(i); }

    // How often each text went out, over all the modems' sent logs, as "number|text".
    QMap<QString, int> copies() const {
        QMap<QString, int> count;
        for (const GsmSim& sim : sims)
            for (const GsmSim::Sent& sent : sim.sentLog())
                ++count[sent.number + u'|' + sent.text];
        return count;
    }
    QStringList sentBy(int i) const {
        QStringList out;
        for (const GsmSim::Sent& sent : sims[i].sentLog())
            out.append(sent.number + u'|' + sent.text);
        return out;
    }
    // The texts of the rows waiting, in order.
    QStringList waiting() const {
        return RowTexts(store.db(), QStringLiteral("select Msg from Send where Send=0 and "
                                                   "Status is null order by Msg"));
    }
    QStringList failed() const {
        return RowTexts(store.db(), QStringLiteral("select SN from Send where Status='Error'"));
    }
};

} // namespace

class TestModemsE2e : public QObject {
    Q_OBJECT

private slots:
    void everyRowOnceWhileOneModemFailsAndOneIsUnplugged();
};

// Three modems each receive a request; then one is unplugged and another stops giving the prompt
// after its first message. Every notice and every answer goes out exactly once, through the
// modems that work, and nothing fails; the answer to a request goes out through the modem that
// received it while that one works.
void TestModemsE2e::everyRowOnceWhileOneModemFailsAndOneIsUnplugged() {
    ThreeModemOffice office;
    QVERIFY2(office.start(), qPrintable(office.sims[0].errorString()));
    QStringList ready;
    for (int i = 0; i < 3; ++i)
        ready.append(QStringLiteral("Modem %1 (%2): ready, 0 sent, 0 failed, 0 received")
                         .arg(i + 1)
                         .arg(office.sims[i].linkPath()));
    QCOMPARE(office.gateway->modemLines(), ready);

    const QStringList requests{QStringLiteral("BAL 101"), QStringLiteral("MST 101"),
                               QStringLiteral("DTR 2068.05.01 A")};
    const QStringList senders{QStringLiteral("+9779841000001"), QStringLiteral("+9779841000001"),
                              QStringLiteral("+9779841000010")};
    for (int i = 0; i < 3; ++i)
        QVERIFY(office.sims[i].inject(senders.at(i), requests.at(i)) > 0);
    QStringList answers{Balance101, Statement101, Report0501};
    answers.sort();
    QTRY_COMPARE_WITH_TIMEOUT(office.waiting(), answers, WaitMs);

    QVERIFY(office.sims[2].unplug());
    QTRY_VERIFY_WITH_TIMEOUT(!office.modem(2).link().isOpen(), WaitMs);
    constexpr int Notices = 24;
    for (int i = 1; i <= Notices; ++i)
        office.store.insertSend(Number(i), Notice(i));

    office.gateway->SetTimerInterval(FastTickMs);
    QTRY_VERIFY_WITH_TIMEOUT(!office.sims[1].sentLog().isEmpty(), WaitMs);
    QVERIFY(office.sims[1].fault(QStringLiteral("ignore AT+CMGS 1000")));
    QTRY_COMPARE_WITH_TIMEOUT(office.waiting(), QStringList{}, 60000);
    QVERIFY(QTest::qWaitFor([&] { return office.gateway->modemIdle(); }, WaitMs));

    QMap<QString, int> once;
    for (int i = 1; i <= Notices; ++i)
        once[Number(i) + u'|' + Signed(Notice(i))] = 1;
    const QString balance = QStringLiteral("9841000001|") + Signed(Balance101);
    const QString statement = QStringLiteral("9841000001|") + Signed(Statement101);
    const QString report = QStringLiteral("9841000010|") + Signed(Report0501);
    for (const QString& answer : {balance, statement, report})
        once[answer] = 1;
    QCOMPARE(office.copies(), once);
    QCOMPARE(office.failed(), QStringList{});

    // Each answer through the modem that received its request, while it worked.
    QVERIFY(office.sentBy(0).contains(balance));
    QVERIFY(office.sentBy(1).contains(statement));
    QVERIFY(office.sentBy(0).contains(report));
    QVERIFY(office.sentBy(2).isEmpty());
    QCOMPARE(office.modem(1).state(), ModemUnit::State::NotAnswering);
    QCOMPARE(office.modem(2).state(), ModemUnit::State::NoDevice);
}

QTEST_GUILESS_MAIN(TestModemsE2e)
#include "tst_modems_e2e.moc"
