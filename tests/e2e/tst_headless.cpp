#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// telvora --headless as an operator starts it: its own process, its own data folder.
class TestHeadless : public QObject {
    Q_OBJECT
private slots:
    void createsTheStoreAndReportsNoModem();
    void secondProgramOnTheSameFolderRefuses();
    void endsCleanlyOnTerminate();
    void helpAndVersion();
};

namespace {

void Start(QProcess& process, const QString& dataDir) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(TELVORA_BIN, {"--headless", "--data-dir", dataDir});
    QVERIFY(process.waitForStarted(3000));
}

void Stop(QProcess& process) {
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

} // namespace

void TestHeadless::createsTheStoreAndReportsNoModem() {
    QTemporaryDir dir;
    QProcess telvora;
    Start(telvora, dir.path());
    QByteArray out;
    // 50 ticks of 200 ms, then the status line says no device was found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (out += telvora.readAllStandardOutput()).contains("Searching Device for connection.\n"),
        15000);
    QVERIFY(out.startsWith("Invalid port number.\n8002: Invalid port number\n"));
    QVERIFY(QFile::exists(dir.filePath("SMSData.db")));
    Stop(telvora);
}

void TestHeadless::secondProgramOnTheSameFolderRefuses() {
    QTemporaryDir dir;
    QProcess first;
    Start(first, dir.path());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("SMSData.db")), 5000);
    QProcess second;
    Start(second, dir.path());
    QVERIFY(second.waitForFinished(5000));
    QVERIFY(second.exitCode() != 0);
    QVERIFY2(second.readAllStandardError().contains("already running"), "no clear message");
    QCOMPARE(first.state(), QProcess::Running);
    Stop(first);
    // The folder is free again once the first program has ended.
    QProcess third;
    Start(third, dir.path());
    QTest::qWait(300);
    QCOMPARE(third.state(), QProcess::Running);
    Stop(third);
}

void TestHeadless::endsCleanlyOnTerminate() {
    QTemporaryDir dir;
    QProcess telvora;
    Start(telvora, dir.path());
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += telvora.readAllStandardOutput()).contains("8002"), 5000);
    Stop(telvora);
    QVERIFY(!QFile::exists(dir.filePath("telvora.lock")));
}

void TestHeadless::helpAndVersion() {
    QProcess help;
    help.start(TELVORA_BIN, {"--help"});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    QVERIFY(text.contains("--headless"));
    QVERIFY(text.contains("--data-dir"));
    QProcess version;
    version.start(TELVORA_BIN, {"--headless", "--version"});
    QVERIFY(version.waitForFinished(5000));
    QCOMPARE(version.exitCode(), 0);
    QVERIFY(version.readAllStandardOutput().contains(TELVORA_VERSION));
}

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
