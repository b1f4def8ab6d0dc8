/*
 * Tests the SQL Server browser code in two ways. First, ParseBrowserAnswer is given datagrams and
 * its instance names are compared with the expected lists. Second, DiscoverSqlServers is run
 * against a loopback BrowserResponder and against a port where nothing answers. Discover returns
 * the sentinel entry "still waiting" if discovery outlasts its wait by more than two seconds, so a
 * hang shows up as a failed comparison rather than a stuck test.
 */
#include "accounting/ServerBrowser.h"
#include "support/BrowserResponder.h"

#include <QTest>
#include <QUdpSocket>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Frames the text the way the responder sends it, including a stated length. Bytes appended
// afterwards therefore fall outside that length.
QByteArray Answer(const QByteArray& text) {
    return BrowserResponder::answer(text);
}

QStringList Discover(quint16 port, int waitMs) {
    const BrowserQuery query{QHostAddress(QHostAddress::LocalHost), port, waitMs};
    // The query is captured by value, so the pool thread works on its own copy.
    QFuture<QStringList> future = QtConcurrent::run([query] { return DiscoverSqlServers(query); });
    // The responder answers on this thread while the question waits on another.
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, waitMs + 2000))
        return {QStringLiteral("still waiting")};
    return future.result();
}

} // namespace

class TestServerBrowser : public QObject {
    Q_OBJECT

private slots:
    void answersAsServersSendThem_data();
    void answersAsServersSendThem();
    void instancesOfALoopbackResponder();
    void nobodyAnswering();
};

void TestServerBrowser::answersAsServersSendThem_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("names");
    // The default instance MSSQLSERVER is reported by the server name alone, while named instances
    // are reported as server\instance.
    QTest::newRow("default instance")
        << Answer("ServerName;ACCOUNTS;InstanceName;MSSQLSERVER;IsClustered;No;Version;"
                  "15.0.2000.5;tcp;1433;np;\\\\ACCOUNTS\\pipe\\sql\\query;;")
        << QStringList{"ACCOUNTS"};
    QTest::newRow("named instances of one host")
        << Answer("ServerName;BRANCH-PC;InstanceName;SQLEXPRESS;IsClustered;No;Version;"
                  "10.50.1600.1;tcp;49172;;ServerName;BRANCH-PC;InstanceName;ZEK2008;"
                  "IsClustered;No;Version;10.0.1600.22;tcp;1434;;")
        << QStringList{"BRANCH-PC\\SQLEXPRESS", "BRANCH-PC\\ZEK2008"};
    // A final record without the closing ";;" is still taken.
    QTest::newRow("last record without its closing")
        << Answer("ServerName;HQ;InstanceName;SQL2019;IsClustered;No;Version;15.0;tcp;1500")
        << QStringList{"HQ\\SQL2019"};
    // Bytes past the stated length are ignored, so the appended X\Y record must not appear.
    QTest::newRow("length shorter than the datagram")
        << Answer("ServerName;HQ;InstanceName;A;;").append("ServerName;X;InstanceName;Y;;")
        << QStringList{"HQ\\A"};
    // Raw bytes not framed by Answer yield no names, and so does an empty datagram.
    QTest::newRow("not an answer") << QByteArray("\x04ServerName;HQ;;") << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestServerBrowser::answersAsServersSendThem() {
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, names);
    QCOMPARE(ParseBrowserAnswer(datagram), names);
}

// One host is asked with CLNT_UCAST_EX; the answer comes back at once.
void TestServerBrowser::instancesOfALoopbackResponder() {
    BrowserResponder responder(
        "ServerName;LOCALBOX;InstanceName;MSSQLSERVER;IsClustered;No;Version;"
        "16.0.1000.6;tcp;1433;;ServerName;LOCALBOX;InstanceName;ZEK;IsClustered;"
        "No;Version;16.0.1000.6;tcp;50123;;");
    QVERIFY(responder.listening());
    QElapsedTimer took;
    took.start();
    // Both records of one answer come back, in the order the responder sent them.
    QCOMPARE(Discover(responder.port(), 3000), (QStringList{"LOCALBOX", "LOCALBOX\\ZEK"}));
    // The wait is 3000 ms, so finishing under 2000 ms shows that discovery returns as soon as it
    // has an answer.
    QVERIFY2(took.elapsed() < 2000, "an answered question does not wait for the time to pass");
    // The responder recorded exactly one single-byte question, so discovery asked once.
    QCOMPARE(responder.questions(), QByteArray(1, '\x03'));
}

void TestServerBrowser::nobodyAnswering() {
    // When nothing answers, discovery uses up its 500 ms and returns an empty list rather than the
    // sentinel.
    QCOMPARE(Discover(BrowserResponder::silentPort(), 500), QStringList{});
}

QTEST_GUILESS_MAIN(TestServerBrowser)
#include "tst_serverbrowser.moc"
