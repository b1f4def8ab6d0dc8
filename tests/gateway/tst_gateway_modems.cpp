#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "gateway/Gateway.h"
#include "support/CooperativeAnswers.h"
#include "support/SendingGateway.h"
#include "support/StoreRows.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The messages whose texts the link was given, by their number in SendingGateway's scheme.
QList<int> TextsOn(const ScriptedLink& link) {
    QList<int> out;
    for (const QByteArray& bytes : link.writes())
        for (int i = 1; i <= 40; ++i)
            if (bytes == SendingGateway::TextLine(i))
                out.append(i);
    return out;
}

const QByteArray BalanceRequest =
    "\r\n+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\nBAL 101\r\n"
    "\r\nOK\r\n";

// A gateway on scripted modems: the first one the gateway was made with, further ones opened
// as the device settings window's Connect opens them.
struct Modems : SendingGateway {
    QList<ScriptedLink*> links;
    QTemporaryDir books;

    explicit Modems(int count) {
        link.behaveLikeModem();
        links.append(&link);
        gateway.setLinkMaker([this] {
            auto made = std::make_unique<ScriptedLink>();
            made->close();
            made->behaveLikeModem();
            links.append(made.get());
            return made;
        });
        gateway.setReceiveLimits({60ms, 150ms, 150ms, 60ms});
        for (int i = 1; i < count; ++i)
            gateway.OpenModemPort(PortChoice{i + 1, {}}, i);
        for (ModemUnit* modem : gateway.modems())
            modem->channel().setQuietPeriod(40ms);
    }
    bool settled() {
        return QTest::qWaitFor([this] { return gateway.modemIdle(); }, WaitMs);
    }
    void useCooperative() {
        const QString file = books.filePath(QStringLiteral("coop.db"));
        WriteCooperativeFile(file);
        store.setSettings(QStringLiteral("Zek"), file, Office, QStringLiteral("SQLite"));
    }
    // A balance request arrives at modem i and is answered into the queue.
    bool request(int i) {
        links.at(i)->on("AT+CMGR=4\r").answer(BalanceRequest).once();
        links.at(i)->inject("\r\n+CMTI: \"SM\",4\r\n");
        return QTest::qWaitFor(
            [this] {
                return gateway.modemIdle() && gateway.replies().idle() &&
                       !RowTexts(store.db(), QStringLiteral("select SN from Send")).isEmpty();
            },
            WaitMs);
    }
    bool pauseOver() { return ticks(Gateway::PauseTicks); }
    QByteArray reply() const {
        return (Balance101 + QStringLiteral("\r\n") + Office).toLatin1() + '\x1A';
    }
};

} // namespace

class TestGatewayModems : public QObject {
    Q_OBJECT

private slots:
    void rowsGoInOrderEachThroughOneModem();
    void eachModemPausesAfterItsOwnBatch();
    void aReplyGoesThroughTheModemThatReceivedTheRequest_data();
    void aReplyGoesThroughTheModemThatReceivedTheRequest();
    void aModemThatGivesNoPromptGivesItsRowBack_data();
    void aModemThatGivesNoPromptGivesItsRowBack();
    void aClosedModemLeavesTheRowsToTheOthers();
    void modemLinesShowStateAndCounts();
    void savedRowsAddAndRemoveModems();
};

// One tick hands five rows to each free modem in SN order; no row is given to two modems.
void TestGatewayModems::rowsGoInOrderEachThroughOneModem() {
    Modems bench(3);
    QVERIFY(bench.settled());
    bench.queue(1, 12);
    QVERIFY(bench.tick());
    QCOMPARE(TextsOn(*bench.links.at(0)), Range(1, 5));
    QCOMPARE(TextsOn(*bench.links.at(1)), Range(6, 10));
    QCOMPARE(TextsOn(*bench.links.at(2)), Range(11, 12));
    QCOMPARE(bench.sent(), Range(1, 12));
}

// Each modem counts its own batch and pause: the second, with two sent, takes up to five more
// while the first pauses; a row that comes while both pause waits for the first pause to end.
void TestGatewayModems::eachModemPausesAfterItsOwnBatch() {
    Modems bench(2);
    QVERIFY(bench.settled());
    bench.queue(1, 7);
    QVERIFY(bench.tick());
    bench.queue(8, 13);
    QVERIFY(bench.tick());
    QCOMPARE(TextsOn(*bench.links.at(0)), Range(1, 5));
    QCOMPARE(TextsOn(*bench.links.at(1)), Range(6, 12));
    QVERIFY(bench.ticks(Gateway::PauseTicks - 1));
    QCOMPARE(bench.waiting(), QList<int>{13});
    QVERIFY(bench.tick());
    QCOMPARE(TextsOn(*bench.links.at(0)), (QList<int>{1, 2, 3, 4, 5, 13}));
}

void TestGatewayModems::aReplyGoesThroughTheModemThatReceivedTheRequest_data() {
    QTest::addColumn<bool>("receiverOpen");
    QTest::addColumn<int>("through");
    QTest::newRow("the receiving modem works") << true << 1;
    QTest::newRow("the receiving modem's port is gone") << false << 0;
}

void TestGatewayModems::aReplyGoesThroughTheModemThatReceivedTheRequest() {
    QFETCH(bool, receiverOpen);
    QFETCH(int, through);
    Modems bench(2);
    QVERIFY(bench.settled());
    bench.useCooperative();
    QVERIFY(bench.request(1));
    if (!receiverOpen)
        bench.links.at(1)->drop();
    QVERIFY(bench.tick());
    QVERIFY(bench.links.at(through)->writes().contains(bench.reply()));
    QVERIFY(!bench.links.at(1 - through)->writes().contains(bench.reply()));
}

// A modem that gives no prompt fails the row when it is the only one, as it always did; with
// another modem the row goes through that one, and the silent one rests.
void TestGatewayModems::aModemThatGivesNoPromptGivesItsRowBack_data() {
    QTest::addColumn<int>("modems");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QString>("failed");
    QTest::newRow("one modem") << 1 << QList<int>{2, 3} << "1";
    QTest::newRow("two modems") << 2 << QList<int>{1, 2, 3} << "";
}

void TestGatewayModems::aModemThatGivesNoPromptGivesItsRowBack() {
    QFETCH(int, modems);
    QFETCH(QList<int>, sent);
    QFETCH(QString, failed);
    Modems bench(modems);
    QVERIFY(bench.settled());
    bench.link.on(SendingGateway::SubmitLine(1)).answer(QByteArray());
    bench.queue(1, 3);
    QVERIFY(bench.ticks(2));
    QVERIFY(bench.pauseOver());
    QCOMPARE(bench.sent(), sent);
    QCOMPARE(RowTexts(bench.store.db(), QStringLiteral("select SN from Send where Status='Error'"))
                 .join(u','),
             failed);
    if (modems > 1) {
        QCOMPARE(TextsOn(*bench.links.at(1)), Range(1, 3));
        QCOMPARE(bench.gateway.modems().at(0)->state(), ModemUnit::State::NotAnswering);
    }
}

// A modem whose port is gone and will not open again takes nothing: the others send, and the
// status line shows no port error while they do.
void TestGatewayModems::aClosedModemLeavesTheRowsToTheOthers() {
    Modems bench(2);
    QVERIFY(bench.settled());
    bench.link.drop();
    bench.link.refuseOpen(true);
    bench.queue(1, 3);
    bench.gateway.LngTick = Gateway::StatusTicks - 1;
    QSignalSpy status(&bench.gateway, &Gateway::statusChanged);
    QVERIFY(bench.tick());
    QCOMPARE(TextsOn(*bench.links.at(1)), Range(1, 3));
    QVERIFY(!bench.link.isOpen());
    QStringList shown;
    for (const QList<QVariant>& change : status)
        shown.append(change.at(0).toString());
    QVERIFY2(!shown.contains(QStringLiteral("Operation valid only when the port is open.")),
             qPrintable(shown.join(u'/')));
    QCOMPARE(shown.last(), QStringLiteral("1 Message sent to user."));
}

void TestGatewayModems::modemLinesShowStateAndCounts() {
    Modems bench(2);
    QVERIFY(bench.settled());
    bench.useCooperative();
    QVERIFY(bench.request(1));
    bench.links.at(1)->on(SendingGateway::SubmitLine(2)).answer("\r\n+CMS ERROR: 500\r\n");
    bench.links.at(0)->drop();
    bench.queue(1, 2);
    QVERIFY(bench.tick());
    QCOMPARE(bench.gateway.modemLines(),
             (QStringList{"Modem 1 (port 0): no device, 0 sent, 0 failed, 0 received",
                          "Modem 2 (port 2): ready, 2 sent, 1 failed, 1 received"}));
}

// Saved rows bring a modem for each new row, opened at once on its port; a modem whose row is
// gone finishes, closes and goes; the first modem stays.
void TestGatewayModems::savedRowsAddAndRemoveModems() {
    Modems bench(1);
    QVERIFY(bench.settled());
    bench.store.setPort(3);
    RunStatement(bench.store.db(), QStringLiteral("insert into PortSetting (Port, Device, App, "
                                                  "PortName) values (0, 'GSM', '', '/dev/pts/4')"));
    bench.gateway.PortSettingsChanged();
    QVERIFY(bench.settled());
    QCOMPARE(bench.gateway.modemLines(),
             (QStringList{"Modem 1 (port 0): ready, 0 sent, 0 failed, 0 received",
                          "Modem 2 (/dev/pts/4): ready, 0 sent, 0 failed, 0 received"}));
    QCOMPARE(bench.links.at(1)->openedPort().name, QStringLiteral("/dev/pts/4"));

    bench.store.setPort(3);
    bench.gateway.PortSettingsChanged();
    QVERIFY(!bench.links.at(1)->isOpen());
    QVERIFY(bench.tick());
    QCOMPARE(bench.gateway.modemLines(),
             QStringList{"Modem 1 (port 0): ready, 0 sent, 0 failed, 0 received"});
}

QTEST_GUILESS_MAIN(TestGatewayModems)
#include "tst_gateway_modems.moc"
