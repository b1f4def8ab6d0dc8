#include "gateway/DataFolder.h"
#include "support/Immutable.h"

#include <QCryptographicHash>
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
    void emptyStoreIsMadeAnew();
    void damagedStoreEndsItWithTheFilesName();
    void dataFolderThatCannotBeCreated();
    void dataFolderThatCannotBeWritten();
    void permissionsOnlyOfWhatItMakes();
    void demoOfficeLeavesARunningDemoAlone();
};

namespace {

void Start(QProcess& process, const QString& dataDir) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(TELVORA_BIN, {"--headless", "--data-dir", dataDir});
    QVERIFY(process.waitForStarted(3000));
}

// Everything the program printed, once it has ended on its own.
QByteArray RunToEnd(QProcess& process, const QString& dataDir) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(TELVORA_BIN, {"--headless", "--data-dir", dataDir});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    return process.readAll();
}

// A file's permissions for its owner, group and others, as chmod gives them.
QFile::Permissions Mode(const QString& path) {
    const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    return QFile::permissions(path) & ~user;
}

QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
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
    // The status is refreshed every 50 ticks; a line that stays is not printed again.
    QTest::qWait(11000);
    out += telvora.readAllStandardOutput();
    QCOMPARE(out.count("Searching Device for connection.\n"), 1);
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

// A 0-byte SMSData.db, as a failed copy or a full disk leaves one, is a missing store.
void TestHeadless::emptyStoreIsMadeAnew() {
    QTemporaryDir dir;
    QFile empty(dir.filePath("SMSData.db"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QProcess telvora;
    Start(telvora, dir.path());
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += telvora.readAllStandardOutput()).contains("8002"), 5000);
    QVERIFY2(!out.contains("Local store"), out.constData());
    QVERIFY(QFileInfo(empty.fileName()).size() > 0);
    Stop(telvora);
}

// A store that is not one is never written over; the program says which file and ends, rather
// than print the same line five times a second.
void TestHeadless::damagedStoreEndsItWithTheFilesName() {
    QTemporaryDir dir;
    const QString path = dir.filePath("SMSData.db");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("Not a database, yet somebody's data.\n").repeated(100));
    file.close();
    const QByteArray before = Digest(path);
    QProcess telvora;
    const QByteArray out = RunToEnd(telvora, dir.path());
    QCOMPARE(telvora.exitStatus(), QProcess::NormalExit);
    QVERIFY(telvora.exitCode() != 0);
    const QByteArray line =
        "Local store cannot be opened (" + path.toLocal8Bit() + "): file is not a database.\n";
    QCOMPARE(out.count(line), 1);
    QVERIFY2(out.contains("3146: Local store cannot be opened (" + path.toLocal8Bit()), out);
    QCOMPARE(Digest(path), before);
}

void TestHeadless::dataFolderThatCannotBeCreated() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("office"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where a folder should be
    blocker.close();
    const QString folder = dir.filePath("office/data");
    QProcess telvora;
    const QByteArray out = RunToEnd(telvora, folder);
    QVERIFY(telvora.exitCode() != 0);
    QVERIFY2(out.contains("70: Cannot create the data folder " + folder.toLocal8Bit()), out);
    QVERIFY(!out.contains("already running"));
}

void TestHeadless::dataFolderThatCannotBeWritten() {
    QTemporaryDir dir;
    Immutable readOnly({dir.path()});
    if (!readOnly.set())
        QSKIP("chattr +i needs root on a file system that has it");
    QProcess telvora;
    const QByteArray out = RunToEnd(telvora, dir.path());
    readOnly.lift();
    QVERIFY(telvora.exitCode() != 0);
    QVERIFY2(out.contains("70: Cannot write in the data folder " + dir.path().toLocal8Bit()), out);
    QVERIFY(!out.contains("already running"));
}

// The program makes what it makes its owner's alone, and leaves the rest as it found it.
void TestHeadless::permissionsOnlyOfWhatItMakes() {
    QTemporaryDir dir;
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto sharedFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    const QString existing = dir.filePath("existing");
    QVERIFY(QDir().mkdir(existing));
    QVERIFY(QFile::setPermissions(existing, shared));
    // Started, and stopped once its start-up is over.
    const auto runOn = [](const QString& folder) {
        QProcess telvora;
        Start(telvora, folder);
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += telvora.readAllStandardOutput()).contains("8002"), 5000);
        Stop(telvora);
    };
    runOn(existing);
    QVERIFY(QFile::setPermissions(existing + "/SMSData.db", sharedFile));
    const QString made = dir.filePath("made");
    runOn(existing);
    runOn(made);
    QCOMPARE(Mode(existing), shared);
    QCOMPARE(Mode(existing + "/SMSData.db"), sharedFile);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QCOMPARE(Mode(made), ownerOnly | QFile::ExeOwner);
    for (const char* file : {"/SMSData.db", "/sending.journal"})
        QCOMPARE(Mode(made + file), ownerOnly);
}

// The demo's preparation on a folder where Telvora runs leaves its store and books alone.
void TestHeadless::demoOfficeLeavesARunningDemoAlone() {
    if (QStringLiteral(DEMO_OFFICE_BIN).isEmpty())
        QSKIP("built without the demo office");
    QTemporaryDir dir;
    QProcess prepare;
    prepare.start(DEMO_OFFICE_BIN, {"--data-dir", dir.path(), "--modem-link", "/dev/null"});
    QVERIFY(prepare.waitForFinished(10000));
    QCOMPARE(prepare.exitCode(), 0);
    const QString store = dir.filePath("SMSData.db");
    const QString books = dir.filePath("demo-accounting.db");
    const QByteArray storeBefore = Digest(store);
    const QByteArray booksBefore = Digest(books);
    const DataFolderLock running(dir.path());
    QProcess again;
    again.start(DEMO_OFFICE_BIN, {"--data-dir", dir.path(), "--modem-link", "/dev/null"});
    QVERIFY(again.waitForFinished(10000));
    QVERIFY(again.exitCode() != 0);
    QVERIFY(again.readAllStandardError().contains("already running"));
    QCOMPARE(Digest(store), storeBefore);
    QCOMPARE(Digest(books), booksBefore);
}

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
