#include "modem/ReceivedMessage.h"

#include <QtTest>

class TestReceivedMessage : public QObject {
    Q_OBJECT
private slots:
    void readAnswer_data();
    void readAnswer();
    void malformedReadAnswer_data();
    void malformedReadAnswer();
    void listAnswer();
    void inboxSender_data();
    void inboxSender();
};

using Lines = QStringList;

void TestReceivedMessage::readAnswer_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("body");
    const QString header =
        QStringLiteral("+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"");
    QTest::newRow("balance request") << Lines{header, "bal 101", ""} << "REC UNREAD"
                                     << "+9779841000001"
                                     << "03/15/12"
                                     << "10:20:30"
                                     << "bal 101";
    QTest::newRow("OK inside the text stays") << Lines{header, "BOOK NOW OK", ""} << "REC UNREAD"
                                              << "+9779841000001"
                                              << "03/15/12"
                                              << "10:20:30"
                                              << "BOOK NOW OK";
    QTest::newRow("two lines keep their break")
        << Lines{header, "first", "second", ""} << "REC UNREAD"
        << "+9779841000001"
        << "03/15/12"
        << "10:20:30"
        << "first\r\nsecond";
    QTest::newRow("named sender with comma")
        << Lines{"", "+CMGR: \"REC READ\",\"9841000002\",\"Ram, B\",\"99/12/31,23:59:59-04\"",
                 "it's", ""}
        << "REC READ"
        << "9841000002"
        << "12/31/99"
        << "23:59:59"
        << "it's";
    QTest::newRow("empty body") << Lines{header, ""} << "REC UNREAD"
                                << "+9779841000001"
                                << "03/15/12"
                                << "10:20:30"
                                << "";
}

void TestReceivedMessage::readAnswer() {
    QFETCH(Lines, lines);
    QFETCH(QString, status);
    QFETCH(QString, sender);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, body);
    const auto message = ParseReadAnswer(lines);
    QVERIFY(message);
    QCOMPARE(message->status, status);
    QCOMPARE(message->sender, sender);
    QCOMPARE(message->date, date);
    QCOMPARE(message->time, time);
    QCOMPARE(message->body, body);
}

void TestReceivedMessage::malformedReadAnswer_data() {
    QTest::addColumn<Lines>("lines");
    QTest::newRow("nothing") << Lines{};
    QTest::newRow("no header") << Lines{"hello", ""};
    QTest::newRow("no time stamp") << Lines{"+CMGR: \"REC READ\",\"9841000001\"", "x"};
    QTest::newRow("broken stamp") << Lines{"+CMGR: \"REC READ\",\"9841000001\",,\"garbage\"", "x"};
}

void TestReceivedMessage::malformedReadAnswer() {
    QFETCH(Lines, lines);
    QVERIFY(!ParseReadAnswer(lines));
}

void TestReceivedMessage::listAnswer() {
    const Lines lines{
        "+CMGL: 1,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"",
        "BAL 101",
        "+CMGL: 4,\"REC UNREAD\",\"9841000002\",,\"12/03/16,08:00:00+23\"",
        "line one",
        "line two",
        "+CMGL: x,\"broken\"",
        "ignored",
        "",
    };
    const QList<ReceivedMessage> messages = ParseListAnswer(lines);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].index, 1);
    QCOMPARE(messages[0].body, QStringLiteral("BAL 101"));
    QCOMPARE(messages[1].index, 4);
    QCOMPARE(messages[1].status, QStringLiteral("REC UNREAD"));
    QCOMPARE(messages[1].date, QStringLiteral("03/16/12"));
    QCOMPARE(messages[1].body, QStringLiteral("line one\r\nline two"));
}

void TestReceivedMessage::inboxSender_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("inbox");
    QTest::newRow("nepal prefix") << "+9779841000001"
                                  << "9841000001";
    QTest::newRow("local") << "9841000001"
                           << "9841000001";
    QTest::newRow("other country") << "+919841000001"
                                   << "+919841000001";
    QTest::newRow("every prefix") << "+977+9779841"
                                  << "9841";
}

void TestReceivedMessage::inboxSender() {
    QFETCH(QString, sender);
    QFETCH(QString, inbox);
    QCOMPARE(InboxSender(sender), inbox);
}

QTEST_GUILESS_MAIN(TestReceivedMessage)
#include "tst_receivedmessage.moc"
