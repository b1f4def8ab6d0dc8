#include "support/HeadlessOffice.h"
#include "support/StoreRows.h"
#include "support/UnitFile.h"

#include <QFile>
#include <QTest>
#include <signal.h>
#include <sys/stat.h>

// telvora.service without systemd: the unit's own command line and the environment systemd
// gives a service (its user's variables, the state folder, the umask, standard output on the
// journal's stream), against gsm-sim. The state folder /var/lib/telvora is a temporary folder
// here, the program this build's.
class TestService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runsAndStopsAsTheUnitSays();
    void stopLetsTheModemFinishAMessage();
    void secondStopLeavesTheModemAtCommands();
    void startupFailureIsAnErrorInTheJournal_data();
    void startupFailureIsAnErrorInTheJournal();
};

namespace {

const QString Signature = QStringLiteral("From: Bank");
const QString StateRoot = QStringLiteral("/var/lib/");
constexpr int StartMs = 10000;

UnitFile Unit() {
    return UnitFile::read(
        QStringLiteral(TELVORA_SOURCE_DIR "/packaging/systemd/system/telvora.service"));
}

QString ServiceValue(const QString& key) {
    return Unit().value(QStringLiteral("Service"), key);
}

// One run of the service's command on a state folder, its output in a file that plays the
// journal's stream.
class ServiceRun {
public:
    ServiceRun(const QString& stateDir, bool journal) : stateDir_(stateDir), journal_(journal) {}
    ~ServiceRun() {
        process_.kill();
        process_.waitForFinished(3000);
    }

    bool start() {
        QStringList command = QProcess::splitCommand(ServiceValue(QStringLiteral("ExecStart")));
        const QString state = StateRoot + ServiceValue(QStringLiteral("StateDirectory"));
        for (QString& word : command)
            word.replace(state, stateDir_);
        if (command.value(0) != QStringLiteral("/usr/bin/telvora"))
            return false;
        process_.setProgram(QStringLiteral(TELVORA_BIN));
        process_.setArguments(command.mid(1));
        process_.setWorkingDirectory(QStringLiteral("/"));
        process_.setStandardInputFile(QProcess::nullDevice());
        QFile(out_.fileName()).open(QIODevice::WriteOnly);
        process_.setStandardOutputFile(out_.fileName(), QIODevice::Append);
        process_.setStandardErrorFile(out_.fileName(), QIODevice::Append);
        process_.setProcessEnvironment(environment());
        const mode_t umask =
            static_cast<mode_t>(ServiceValue(QStringLiteral("UMask")).toUInt(nullptr, 8));
        process_.setChildProcessModifier([umask] { ::umask(umask); });
        process_.start();
        return process_.waitForStarted(3000);
    }

    QString output() const {
        QFile file(out_.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
    bool said(const QString& line) const { return output().split(u'\n').contains(line); }

    void signal(int number) {
        const auto pid = static_cast<pid_t>(process_.processId());
        if (process_.state() == QProcess::Running && pid > 0) // never 0: that is our own group
            ::kill(pid, number);
    }
    // Ended by itself with status 0 within the time.
    bool endsCleanly(int timeoutMs) {
        return process_.waitForFinished(timeoutMs) &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    // What systemd gives a service of User=telvora: the user's variables with the state folder
    // as home, a fixed PATH, and JOURNAL_STREAM naming the stream its output goes to.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        const QString user = ServiceValue(QStringLiteral("User"));
        env.insert(QStringLiteral("PATH"),
                   QStringLiteral("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin"));
        env.insert(QStringLiteral("USER"), user);
        env.insert(QStringLiteral("LOGNAME"), user);
        env.insert(QStringLiteral("HOME"), stateDir_);
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/usr/sbin/nologin"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const QString& assignment :
             Unit().values(QStringLiteral("Service"), QStringLiteral("Environment")))
            env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        struct stat status {};
        if (journal_ && ::stat(QFile::encodeName(out_.fileName()).constData(), &status) == 0)
            env.insert(QStringLiteral("JOURNAL_STREAM"),
                       QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino));
        return env;
    }

    QString stateDir_;
    bool journal_;
    QTemporaryDir outDir_;
    QFile out_{outDir_.filePath(QStringLiteral("journal"))};
    QProcess process_;
};

struct ServiceOffice : HeadlessOffice {
    bool prepare() { return HeadlessOffice::prepare(QStringLiteral("N/A"), Signature); }
    QList<int> sent() const { return SendSerials(store.db(), QStringLiteral("Send=1")); }
    QStringList numbersSent() const {
        QStringList numbers;
        for (const GsmSim::Sent& message : sim.sentLog())
            numbers << message.number;
        return numbers;
    }
};

} // namespace

void TestService::initTestCase() {
    QVERIFY(!ServiceValue(QStringLiteral("ExecStart")).isEmpty());
}

// Started as the unit says, the gateway opens the modem and sends what is queued, its lines
// carrying their priority; SIGTERM ends it with status 0 and the lock released, and the service
// starts again on the same folder.
void TestService::runsAndStopsAsTheUnitSays() {
    ServiceOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    office.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("Meeting at 3"));
    const QString stateDir = office.store.dataDir();
    {
        ServiceRun service(stateDir, true);
        QVERIFY(service.start());
        QTRY_VERIFY_WITH_TIMEOUT(service.said(QStringLiteral("<6>Connection Ready.")), StartMs);
        QTRY_COMPARE_WITH_TIMEOUT(office.sent(), QList<int>{1}, StartMs);
        QTRY_VERIFY_WITH_TIMEOUT(service.said(QStringLiteral("<6>1 Message sent to user.")), 3000);
        service.signal(SIGTERM);
        QVERIFY2(service.endsCleanly(5000), qPrintable(service.output()));
        QVERIFY(!QFile::exists(stateDir + QStringLiteral("/telvora.lock")));
        QCOMPARE(QFile::permissions(stateDir + QStringLiteral("/SMSData.db")) &
                     (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }
    office.store.insertSend(QStringLiteral("9841000002"), QStringLiteral("Meeting at 4"));
    ServiceRun again(stateDir, true);
    QVERIFY(again.start());
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(), QList<int>({1, 2}), StartMs);
    QCOMPARE(office.numbersSent(), QStringList({"9841000001", "9841000002"}));
    again.signal(SIGTERM);
    QVERIFY2(again.endsCleanly(5000), qPrintable(again.output()));
}

// systemctl stop while the modem holds a message's text and waits for the network: the stop
// waits for the answer, so the message is recorded as sent and never goes out a second time.
void TestService::stopLetsTheModemFinishAMessage() {
    ServiceOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.sim.setLatency(0, 1500));
    office.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("Meeting at 3"));
    const QString stateDir = office.store.dataDir();
    {
        ServiceRun service(stateDir, true);
        QVERIFY(service.start());
        QTRY_COMPARE_WITH_TIMEOUT(office.numbersSent(), QStringList{"9841000001"}, StartMs);
        service.signal(SIGTERM);
        QVERIFY2(service.endsCleanly(5000), qPrintable(service.output()));
        QCOMPARE(office.sent(), QList<int>{1});
    }
    QVERIFY(office.sim.setLatency(0, 0));
    ServiceRun again(stateDir, true);
    QVERIFY(again.start());
    QTRY_VERIFY_WITH_TIMEOUT(again.said(QStringLiteral("<6>Connection Ready.")), StartMs);
    QTest::qWait(1500); // a few ticks: nothing is waiting to go out
    QCOMPARE(office.numbersSent(), QStringList{"9841000001"});
    again.signal(SIGTERM);
    QVERIFY2(again.endsCleanly(5000), qPrintable(again.output()));
}

// The modem never gives the prompt for the text and the operator does not wait: a second signal
// ends the gateway at once, with ESC sent, so the next start finds the modem at commands and the
// message goes out then.
void TestService::secondStopLeavesTheModemAtCommands() {
    ServiceOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.sim.fault(QStringLiteral("no-prompt 1")));
    office.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("Meeting at 3"));
    const QString stateDir = office.store.dataDir();
    {
        ServiceRun service(stateDir, true);
        QVERIFY(service.start());
        QTRY_VERIFY_WITH_TIMEOUT(
            office.sim.transcript().contains(QStringLiteral("program> AT+CMGS=\"9841000001\"")),
            StartMs);
        service.signal(SIGTERM);
        QTest::qWait(200);
        service.signal(SIGTERM);
        QVERIFY2(service.endsCleanly(2000), qPrintable(service.output()));
        QTRY_VERIFY_WITH_TIMEOUT(office.sim.transcript().contains(QStringLiteral("program> \\x1b")),
                                 2000);
        QVERIFY(office.sent().isEmpty());
    }
    ServiceRun again(stateDir, true);
    QVERIFY(again.start());
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(), QList<int>{1}, StartMs);
    QCOMPARE(office.numbersSent(), QStringList{"9841000001"});
    again.signal(SIGTERM);
    QVERIFY2(again.endsCleanly(5000), qPrintable(again.output()));
}

void TestService::startupFailureIsAnErrorInTheJournal_data() {
    QTest::addColumn<bool>("journal");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("journal") << true << "<3>Invalid port number."
                             << "<3>8002: Invalid port number";
    // Started from a terminal, the same lines read plainly.
    QTest::newRow("terminal") << false << "Invalid port number."
                              << "8002: Invalid port number";
}

// A port that cannot be opened is an error for the journal; the service keeps running and
// looking for its modem.
void TestService::startupFailureIsAnErrorInTheJournal() {
    QFETCH(bool, journal);
    QFETCH(QString, status);
    QFETCH(QString, error);
    TestStore store;
    ServiceRun service(store.dataDir(), journal);
    QVERIFY(service.start());
    QTRY_VERIFY_WITH_TIMEOUT(service.said(error), StartMs);
    QVERIFY2(service.said(status), qPrintable(service.output()));
    service.signal(SIGTERM);
    QVERIFY2(service.endsCleanly(5000), qPrintable(service.output()));
}

QTEST_GUILESS_MAIN(TestService)
#include "tst_service.moc"
