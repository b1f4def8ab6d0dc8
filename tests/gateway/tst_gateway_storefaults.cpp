#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "store/Mailboxes.h"
#include "store/SendJournal.h"
#include "store/StoreSchema.h"
#include "support/Immutable.h"
#include "support/SendingGateway.h"
#include "support/StoreLock.h"
#include "support/StoreRows.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using Bench = SendingGateway;

namespace {

// What the status line says while the store refuses a write.
QString StoreStatus(const Bench& bench, const QString& reason) {
    return QStringLiteral("Local store cannot be written (") + StorePath(bench.store.dataDir()) +
           QStringLiteral("): ") + reason + u'.';
}

// The store's writes give up at once, whatever the program itself waits.
void ShortWaits(Bench& bench) {
    RunStatement(bench.store.db(), QStringLiteral("pragma busy_timeout=20"));
}

// The row's state as "send|status|pieces".
QString Row(const Bench& bench, int sn) {
    const QStringList rows =
        RowTexts(bench.store.db(),
                 QStringLiteral("select Send, Status, Pieces from Send where SN=%1").arg(sn));
    return rows.isEmpty() ? QStringLiteral("gone") : rows.first();
}

} // namespace

class TestGatewayStoreFaults : public QObject {
    Q_OBJECT

private slots:
    void lockedStoreStopsSending_data();
    void lockedStoreStopsSending();
    void readOnlyStoreStopsSending();
    void journalThatCannotBeWrittenStopsSending_data();
    void journalThatCannotBeWrittenStopsSending();
    void rowDeletedWhileItsBatchIsInFlight();
    void longRow_data();
    void longRow();
    void journalOfAnEarlierRun_data();
    void journalOfAnEarlierRun();
};

void TestGatewayStoreFaults::lockedStoreStopsSending_data() {
    QTest::addColumn<bool>("afterAcceptance");
    // Locked before anything goes: nothing goes.
    QTest::newRow("before the batch") << false;
    // Locked while the modem takes the first message: that message never goes again, and its
    // row is marked once the store is back.
    QTest::newRow("after the modem took a message") << true;
}

// Another program holds the store in an exclusive transaction: sending stops and the status line
// says why, naming the file; once it lets go, every row goes exactly once.
void TestGatewayStoreFaults::lockedStoreStopsSending() {
    QFETCH(bool, afterAcceptance);
    Bench bench;
    ShortWaits(bench);
    if (afterAcceptance)
        bench.link.onEnd(Bench::TextLine(1)).answer(Bench::Accepted).held();
    bench.link.behaveLikeModem();
    bench.queue(1, 3);
    QSignalSpy status(&bench.gateway, &Gateway::statusChanged);
    std::optional<StoreLock> lock;
    if (!afterAcceptance)
        lock.emplace(StorePath(bench.store.dataDir()));
    bench.gateway.tick();
    qsizetype written = 0;
    if (afterAcceptance) {
        QVERIFY(QTest::qWaitFor([&] { return bench.texts().size() == 1; }, Bench::WaitMs));
        lock.emplace(StorePath(bench.store.dataDir()));
        written = bench.link.writes().size();
        bench.link.release();
    }
    QVERIFY(lock->held());
    QVERIFY(QTest::qWaitFor([&] { return bench.gateway.modemIdle(); }, Bench::WaitMs));
    const QString locked = StoreStatus(bench, QStringLiteral("database is locked"));
    QVERIFY(status.contains(
        QVariantList{locked, 10, QVariant::fromValue(Gateway::StatusLevel::Error)}));
    if (!afterAcceptance)
        written = bench.link.writes().size();
    QVERIFY(bench.ticks(Gateway::StatusTicks));
    QCOMPARE(bench.link.writes().size(), written); // not even a preparation once it is known
    QCOMPARE(bench.gateway.status(), locked);
    QCOMPARE(bench.sent(), QList<int>{});
    lock->release();
    QVERIFY(bench.ticks(2));
    QCOMPARE(bench.sent(), Range(1, 3));
    QCOMPARE(bench.texts(),
             (QList<QByteArray>{Bench::TextLine(1), Bench::TextLine(2), Bench::TextLine(3)}));
    QCOMPARE(bench.gateway.status(), QStringLiteral("1 Message sent to user."));
}

// A store file that cannot be written is opened for reading only, and stays so: sending stops
// until the file can be written, then the store is opened afresh and the rows go.
void TestGatewayStoreFaults::readOnlyStoreStopsSending() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.queue(1, 2);
    Immutable readOnly({StorePath(bench.store.dataDir())});
    if (!readOnly.set())
        QSKIP("chattr +i needs root on a file system that has it");
    OpenStore(bench.store.dataDir(), bench.store.context().storeConnection);
    QVERIFY(bench.ticks(3));
    QVERIFY(bench.texts().isEmpty());
    QCOMPARE(bench.gateway.status(),
             StoreStatus(bench, QStringLiteral("attempt to write a readonly database")));
    readOnly.lift();
    QVERIFY(bench.ticks(2));
    QCOMPARE(bench.sent(), Range(1, 2));
    QCOMPARE(bench.texts(), (QList<QByteArray>{Bench::TextLine(1), Bench::TextLine(2)}));
}

void TestGatewayStoreFaults::journalThatCannotBeWrittenStopsSending_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("what");
    QTest::newRow("unreadable at start") << true << "read";
    QTest::newRow("unwritable while sending") << false << "written";
}

// Nothing is typed that the journal could not note first, and nothing before the journal of an
// earlier run has been read.
void TestGatewayStoreFaults::journalThatCannotBeWrittenStopsSending() {
    QFETCH(bool, atStart);
    QFETCH(QString, what);
    Bench bench;
    bench.link.behaveLikeModem();
    const QString journal = SendJournal(bench.store.dataDir()).path();
    std::optional<Immutable> readOnly;
    if (atStart) {
        QVERIFY(QDir().mkdir(journal)); // a folder where the file should be
    } else {
        QVERIFY(bench.tick()); // the journal is read, and kept open
        readOnly.emplace(QStringList{journal});
        if (!readOnly->set())
            QSKIP("chattr +i needs root on a file system that has it");
    }
    bench.queue(1, 2);
    QVERIFY(bench.ticks(3));
    QVERIFY(bench.texts().isEmpty());
    QVERIFY2(bench.gateway.status().startsWith(QStringLiteral("Local store cannot be ") + what +
                                               QStringLiteral(" (") + journal +
                                               QStringLiteral("): ")),
             qPrintable(bench.gateway.status()));
    QCOMPARE(bench.waiting(), Range(1, 2));
    if (atStart)
        QVERIFY(QDir().rmdir(journal));
    else
        readOnly->lift();
    QVERIFY(bench.ticks(2));
    QCOMPARE(bench.sent(), Range(1, 2));
    QCOMPARE(bench.texts().size(), 2);
}

// The operator deletes a waiting row from the drafts while the batch that read it is still
// going out: it is not sent.
void TestGatewayStoreFaults::rowDeletedWhileItsBatchIsInFlight() {
    Bench bench;
    bench.link.onEnd(Bench::TextLine(1)).answer(Bench::Accepted).held();
    bench.link.behaveLikeModem();
    bench.queue(1, 3);
    bench.gateway.tick();
    QVERIFY(QTest::qWaitFor([&] { return bench.texts().size() == 1; }, Bench::WaitMs));
    DeleteDraft(bench.store.db(), 2);
    bench.link.release();
    QVERIFY(QTest::qWaitFor([&] { return bench.gateway.modemIdle(); }, Bench::WaitMs));
    QCOMPARE(bench.texts(), (QList<QByteArray>{Bench::TextLine(1), Bench::TextLine(3)}));
    QCOMPARE(bench.link.writes().count(Bench::SubmitLine(2)), 0);
    QCOMPARE(bench.sent(), (QList<int>{1, 3}));
}

namespace {

const QString LongBody = QString(150, u'r');
const QByteArray FirstPiece = QByteArray(150, 'r') + '\x1A';
const QByteArray SecondPiece = "From: Bank\x1A";

} // namespace

void TestGatewayStoreFaults::longRow_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("row");          // "send|status|pieces" once it settled
    QTest::addColumn<int>("secondPieceTyped"); // times
    // Refused: the row fails, with the piece that went counted.
    QTest::newRow("second piece refused") << "refused"
                                          << "0|Error|1" << 1;
    // The port goes before the second piece is typed: the row waits with one piece gone, and
    // once the port is back only the second goes.
    QTest::newRow("port lost before the second piece") << "lost before"
                                                       << "1|null|2" << 1;
    // The port goes after the second piece was typed: nobody knows whether it went; the row
    // fails rather than send it twice.
    QTest::newRow("port lost after the second piece") << "lost after"
                                                      << "0|Error|1" << 1;
}

// A row cut into two messages, the first taken: whatever befalls the second, the first is never
// typed again, and the row tells how many went.
void TestGatewayStoreFaults::longRow() {
    QFETCH(QString, fault);
    QFETCH(QString, row);
    QFETCH(int, secondPieceTyped);
    Bench bench;
    const QByteArray submit = Bench::SubmitLine(1);
    if (fault == QLatin1String("refused"))
        bench.link.onEnd(SecondPiece).answer("\r\n+CMS ERROR: 500\r\n");
    if (fault == QLatin1String("lost before")) {
        bench.link.on(submit).answer("\r\n> ").once();
        bench.link.on(submit).drops().once();
    }
    if (fault == QLatin1String("lost after"))
        bench.link.onEnd(SecondPiece).drops().once();
    bench.link.behaveLikeModem();
    bench.store.insertSend(Bench::Number(1), LongBody);
    QVERIFY(bench.tick());
    QVERIFY(bench.ticks(Gateway::StatusTicks + 5)); // the port is opened again meanwhile
    QCOMPARE(Row(bench, 1), row);
    QCOMPARE(bench.link.writes().count(FirstPiece), 1);
    QCOMPARE(bench.link.writes().count(SecondPiece), secondPieceTyped);
}

void TestGatewayStoreFaults::journalOfAnEarlierRun_data() {
    QTest::addColumn<QStringList>("lines"); // for row 1, as SendJournal writes them
    QTest::addColumn<QString>("row");       // "send|status|pieces|date|time" after start-up
    QTest::addColumn<int>("typed");         // times row 1's text is typed after start-up
    QTest::newRow("taken, not marked")
        << QStringList{"T", "A"} << "1|null|1|04/16/13|11:22:33" << 0;
    QTest::newRow("typed, no answer") << QStringList{"T"} << "0|Error|0|03/15/12|10:00:00" << 0;
    QTest::newRow("not gone") << QStringList{"T", "N"} << "1|null|1|03/15/12|10:20:30" << 1;
    // A store made anew gave serial 1 to another message: the lines are not its.
    QTest::newRow("another row's lines")
        << QStringList{"T other", "A"} << "1|null|1|03/15/12|10:20:30" << 1;
}

// A program killed with rows in flight left lines in the journal: at the next start each row is
// settled by them before anything is sent, and a message that may have gone is not typed again.
void TestGatewayStoreFaults::journalOfAnEarlierRun() {
    QFETCH(QStringList, lines);
    QFETCH(QString, row);
    QFETCH(int, typed);
    Bench bench;
    bench.link.behaveLikeModem();
    bench.queue(1, 2);
    {
        SendJournal journal(bench.store.dataDir());
        for (const QString& line : lines) {
            if (line.startsWith(u'T'))
                journal.textGoing(1, 1, 1, Bench::Number(1),
                                  line == QLatin1String("T") ? Bench::Body(1) : line.mid(2));
            else if (line == QLatin1String("A"))
                journal.accepted(1, 1, QDateTime(QDate(2013, 4, 16), QTime(11, 22, 33)));
            else
                journal.notGone(1, 1);
        }
    }
    QVERIFY(bench.gateway.StartUp());
    QVERIFY(bench.ticks(2));
    QCOMPARE(RowTexts(bench.store.db(),
                      QStringLiteral("select Send, Status, Pieces, [Date], [Time] from Send where "
                                     "SN=1")),
             QStringList{row});
    QCOMPARE(bench.link.writes().count(Bench::TextLine(1)), typed);
    QCOMPARE(bench.link.writes().count(Bench::TextLine(2)), 1);
    QCOMPARE(QFileInfo(SendJournal(bench.store.dataDir()).path()).size(), 0);
}

QTEST_GUILESS_MAIN(TestGatewayStoreFaults)
#include "tst_gateway_storefaults.moc"
