#include "base/Sql.h"
#include "support/CooperativeAnswers.h"
#include "support/HeadlessOffice.h"
#include "support/StoreRows.h"

#include <QTest>

namespace {

constexpr int WaitMs = 8000;
const QString Office = QStringLiteral("Test Office");
const QString Stamp = QStringLiteral("at=12/03/15,10:20:30+23");
const QString Member = QStringLiteral("9841000001");

// What the modem sent: number|text.
QStringList Sent(const GsmSim& sim) {
    QStringList out;
    for (const GsmSim::Sent& message : sim.sentLog())
        out.append(message.number + u'|' + message.text);
    return out;
}

// An office on the cooperative's books (or the school's, under the login "SMS") with two key
// persons, the gateway started only once its first listing of the modem is over.
struct OfficeRig : HeadlessOffice {
    using HeadlessOffice::HeadlessOffice;

    bool prepare(const QString& login = QStringLiteral("Zek"), const QString& office = Office) {
        const bool school = login == QStringLiteral("SMS");
        const bool prepared =
            HeadlessOffice::prepare(login, office, school ? Books::School : Books::Cooperative);
        RunStatement(store.db(),
                     QStringLiteral("insert into KeyPerson (SN, [Name], Post, Mobile, Used) "
                                    "values (1, 'Shyam', 'Manager', '9841000010', 1), "
                                    "(2, 'Laxmi', 'Accountant', '9841000011', 0)"));
        return prepared;
    }
    bool startGateway() { return HeadlessOffice::startGateway() && ready(); }
    // The inbox: Mobile|Msg|Date|Time|Name|SendID.
    QStringList inbox() const {
        return RowTexts(store.db(), QStringLiteral("select Mobile,Msg,[Date],[Time],[Name],SendID "
                                                   "from Receive order by SN"));
    }
    // The replies queued: Mobile|Msg|Name|ReceiveID.
    QStringList replies() const {
        return RowTexts(store.db(),
                        QStringLiteral("select Mobile,Msg,[Name],ReceiveID from Send order by SN"));
    }
    // The port is open and the first listing is over.
    bool ready() {
        return QTest::qWaitFor(
            [this] { return sim.transcript().contains(QStringLiteral("AT+CMGL")) && modemEmpty(); },
            WaitMs);
    }
    int inject(const QString& sender, const QString& text, QStringList options = {}) {
        return sim.inject(sender, text, options << Stamp);
    }
};

QString Stored(const QString& body, const QString& sender = Member) {
    return sender + u'|' + body + QStringLiteral("|03/15/12|10:20:30|") + sender +
           QStringLiteral("|0");
}

QString Queued(const QString& text, int receiveSn, const QString& sender = Member) {
    return sender + u'|' + text + u'|' + sender + u'|' + QString::number(receiveSn);
}

} // namespace

class TestReceivingE2e : public QObject {
    Q_OBJECT

private slots:
    void balanceRequestIsAnswered();
    void dailyReportOnlyForEnabledKeyPersons_data();
    void dailyReportOnlyForEnabledKeyPersons();
    void schoolAnswerGoesOutInPieces();
    void textsAreStoredAsSent_data();
    void textsAreStoredAsSent();
    void announcementDuringASendIsHandledAfterIt();
    void messagesWaitingBeforeStartAreTaken();
    void messageReportedReadAtOnceIsTakenOnce();
    void unreachableBooksLeaveTheRequestUnanswered();
    void callIsRejected();
};

// A member writes "bal 101" from +977 and his number: the inbox keeps the ten digits, the exact
// answer is queued and goes out through the modem with the office's signature.
void TestReceivingE2e::balanceRequestIsAnswered() {
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QCOMPARE(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("bal 101")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(
        Sent(office.sim), QStringList{Member + u'|' + Balance101 + QStringLiteral("\r\n") + Office},
        WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("bal 101"))});
    QCOMPARE(office.replies(), QStringList{Queued(Balance101, 1)});
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("1 Message Received.")), 3000);
    QVERIFY(office.modemEmpty());
}

void TestReceivingE2e::dailyReportOnlyForEnabledKeyPersons_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("replies");
    QTest::newRow("enabled key person") << "9841000010" << QStringList{Report0501};
    QTest::newRow("key person not enabled") << "9841000011" << QStringList{};
    QTest::newRow("member") << "9841000001" << QStringList{};
}

void TestReceivingE2e::dailyReportOnlyForEnabledKeyPersons() {
    QFETCH(QString, sender);
    QFETCH(QStringList, replies);
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(sender, QStringLiteral("DTR 2068.05.01 A")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("DTR 2068.05.01 A"), sender)});
    QStringList queued;
    for (const QString& reply : replies)
        queued.append(Queued(reply, 1, sender));
    QCOMPARE(office.replies(), queued);
}

// The school's marks answer is 156 characters: two messages of at most 150, each signed.
void TestReceivingE2e::schoolAnswerGoesOutInPieces() {
    const QString parent = QStringLiteral("9851000001");
    const QString answer = QStringLiteral(
        "SID=1\r\nEnglish: 78, Nepali: 67.5, Mathematics: 92, Science: 85, Social Studies: 80, "
        "Computer: A, Drawing: B+, Total: 402.5, Div: Distinction, Percent: 80.5%");
    OfficeRig office;
    QVERIFY2(office.prepare(QStringLiteral("SMS"), QStringLiteral("S")),
             qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(parent, QStringLiteral("rd 1")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(Sent(office.sim).size(), 2, WaitMs);
    QCOMPARE(Sent(office.sim), (QStringList{parent + u'|' + answer.left(150) + "\r\nS",
                                            parent + u'|' + answer.mid(150) + "\r\nS"}));
    QCOMPARE(office.replies(), (QStringList{Queued(answer.left(150), 1, parent),
                                            Queued(answer.mid(150), 1, parent)}));
}

void TestReceivingE2e::textsAreStoredAsSent_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("OK inside") << "BOOK NOW";
    QTest::newRow("apostrophe") << "It's me, call back";
    QTest::newRow("two lines") << "two\r\nlines";
    QTest::newRow("a line that reads OK") << "BOOK NOW\r\nOK";
    QTest::newRow("a blank line") << "Dear all,\r\n\r\nsee you";
    QTest::newRow("a line that reads RING") << "phone me\r\nRING";
}

void TestReceivingE2e::textsAreStoredAsSent() {
    QFETCH(QString, text);
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(Member, text) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(text)});
    QCOMPARE(office.replies(), QStringList{});
}

// A request arrives while a batch of three messages goes out slowly: it is read between two of
// them, and its answer follows the batch.
void TestReceivingE2e::announcementDuringASendIsHandledAfterIt() {
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.sim.setLatency(0, 300));
    for (int i = 1; i <= 3; ++i)
        office.store.insertSend(QStringLiteral("984100009%1").arg(i), QStringLiteral("Meeting"));
    QVERIFY(office.startGateway());
    QTRY_VERIFY_WITH_TIMEOUT(office.sim.transcript().contains(QStringLiteral("AT+CMGS=")), WaitMs);
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(Sent(office.sim).size(), 4, WaitMs);
    QCOMPARE(Sent(office.sim).last(), Member + u'|' + Balance101 + QStringLiteral("\r\n") + Office);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101"))});
    const QString transcript = office.sim.transcript();
    const qsizetype read = transcript.indexOf(QStringLiteral("program> AT+CMGR="));
    QVERIFY(transcript.indexOf(QStringLiteral("+CMGS: 1")) < read);
    QVERIFY(read < transcript.indexOf(QStringLiteral("program> AT+CMGS=\"9841000093\"")));
}

// Two requests arrived while the program was not running: taken and answered at start.
void TestReceivingE2e::messagesWaitingBeforeStartAreTaken() {
    OfficeRig office({QStringLiteral("--preload"), QStringLiteral("+9779841000001:BAL 101"),
                      QStringLiteral("--preload"), QStringLiteral("9841000001:MST 101")});
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(Sent(office.sim).size(), 2, WaitMs);
    QCOMPARE(office.replies(), (QStringList{Queued(Balance101, 1), Queued(Statement101, 2)}));
    QStringList bodies;
    for (const QString& row : office.inbox())
        bodies.append(row.section(u'|', 1, 1));
    QCOMPARE(bodies, (QStringList{QStringLiteral("BAL 101"), QStringLiteral("MST 101")}));
    QVERIFY(office.modemEmpty());
}

void TestReceivingE2e::messageReportedReadAtOnceIsTakenOnce() {
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101"),
                          {QStringLiteral("read")}) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(Sent(office.sim).size(), 1, WaitMs);
    QTest::qWait(500);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101"))});
    QCOMPARE(Sent(office.sim).size(), 1);
}

// The books are gone: the request is kept unanswered, the message deleted, and the program
// goes on taking messages.
void TestReceivingE2e::unreachableBooksLeaveTheRequestUnanswered() {
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    RunStatement(office.store.db(), QStringLiteral("update Settings set [Database]=?"),
                 {office.dir.filePath(QStringLiteral("missing.db"))});
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101"))});
    // The operator sees nothing of it; the log has one line.
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral(
                                 "No reply to 9841000001 (inbox 1): 3146: Could not find file")),
                             WaitMs);
    QCOMPARE(office.replies(), QStringList{});
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("hello")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.inbox().size(), 2, WaitMs);
    QCOMPARE(office.gateway.state(), QProcess::Running);
}

void TestReceivingE2e::callIsRejected() {
    OfficeRig office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.sim.ring(3, 300));
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("Call Rejected.")), WaitMs);
    QCOMPARE(office.sim.transcript().count(QStringLiteral("program> AT H")), 1);
}

QTEST_GUILESS_MAIN(TestReceivingE2e)
#include "tst_receiving_e2e.moc"
