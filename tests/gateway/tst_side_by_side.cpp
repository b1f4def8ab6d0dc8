#include "fixtures/FixtureFiles.h"
#include "support/CooperativeAnswers.h"
#include "support/ScriptedGateway.h"
#include "support/StoreRows.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int WaitMs = 3000;

// The modem's answer to AT+CMGR=1: a BAL request from +9779841000001.
const QByteArray BalanceRequest =
    "\r\n+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\nBAL "
    "101\r\n\r\nOK\r\n";

// An office of its own: a data folder, store, configuration, clock and gateway on a scripted
// modem, nothing of it shared with another office in the process.
struct Office : ScriptedGateway {
    explicit Office(const QString& signature) : ScriptedGateway(signature) {
        gateway.setReceiveLimits({60ms, 150ms, 150ms, 60ms});
        link.behaveLikeModem();
    }
    QStringList rows(const QString& sql) const { return RowTexts(store.db(), sql); }
    bool idle() { return gateway.modemIdle() && gateway.replies().idle(); }
};

bool BothIdle(Office& a, Office& b) {
    return QTest::qWaitFor([&] { return a.idle() && b.idle(); }, WaitMs);
}

} // namespace

class TestSideBySide : public QObject {
    Q_OBJECT

private slots:
    void eachGatewaySendsItsOwnRowsFromItsOwnStore();
    void eachGatewayAnswersByItsOwnConfiguration();
};

// Two offices, each with one waiting row: each modem is given its own office's message with its
// own signature, and each row is marked sent in its own store, at its own clock's time.
void TestSideBySide::eachGatewaySendsItsOwnRowsFromItsOwnStore() {
    Office first(QStringLiteral("From: First"));
    Office second(QStringLiteral("From: Second"));
    second.store.clock().set(QDateTime(QDate(2013, 4, 16), QTime(11, 22, 33)));
    first.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("first notice"));
    second.store.insertSend(QStringLiteral("9841000002"), QStringLiteral("second notice"));

    first.gateway.tick();
    second.gateway.tick();
    QVERIFY(BothIdle(first, second));

    QVERIFY(first.link.writes().contains("first notice\r\nFrom: First\x1A"));
    QVERIFY(!first.link.written().contains("second notice"));
    QVERIFY(second.link.writes().contains("second notice\r\nFrom: Second\x1A"));
    QVERIFY(!second.link.written().contains("first notice"));
    const QString sql = QStringLiteral("select SN,Mobile,Msg,Send,[Date],[Time] from Send");
    QCOMPARE(first.rows(sql),
             QStringList{QStringLiteral("1|9841000001|first notice|1|03/15/12|10:20:30")});
    QCOMPARE(second.rows(sql),
             QStringList{QStringLiteral("1|9841000002|second notice|1|04/16/13|11:22:33")});
}

// The same request reaches a cooperative on its books and an office without books: each stores
// it in its own inbox, and only the cooperative answers, from its own configuration.
void TestSideBySide::eachGatewayAnswersByItsOwnConfiguration() {
    QTemporaryDir books;
    const QString file = books.filePath(QStringLiteral("coop.db"));
    WriteCooperativeFile(file);
    Office cooperative(QStringLiteral("From: Co-op"));
    Office other(QStringLiteral("From: Other"));
    cooperative.store.setSettings(QStringLiteral("Zek"), file, QStringLiteral("From: Co-op"),
                                  QStringLiteral("SQLite"));
    other.store.setSettings(QStringLiteral("N/A"), QStringLiteral(" "),
                            QStringLiteral("From: Other"));
    for (Office* office : {&cooperative, &other}) {
        office->link.on("AT+CMGR=1\r").answer(BalanceRequest);
        office->link.inject("\r\n+CMTI: \"SM\",1\r\n");
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            return cooperative.link.writes().contains("AT+CMGD=1\r") &&
                   other.link.writes().contains("AT+CMGD=1\r");
        },
        WaitMs));
    QVERIFY(BothIdle(cooperative, other));

    const QString inbox = QStringLiteral("select Mobile,Msg from Receive");
    const QString queue = QStringLiteral("select Mobile,Msg,ReceiveID from Send");
    QCOMPARE(cooperative.rows(inbox), QStringList{QStringLiteral("9841000001|BAL 101")});
    QCOMPARE(other.rows(inbox), QStringList{QStringLiteral("9841000001|BAL 101")});
    QCOMPARE(cooperative.rows(queue),
             QStringList{QStringLiteral("9841000001|") + Balance101 + QStringLiteral("|1")});
    QCOMPARE(other.rows(queue), QStringList{});
    QCOMPARE(cooperative.store.config().StrLogin, QStringLiteral("Zek"));
    QCOMPARE(other.store.config().StrLogin, QStringLiteral("N/A"));
}

QTEST_GUILESS_MAIN(TestSideBySide)
#include "tst_side_by_side.moc"
