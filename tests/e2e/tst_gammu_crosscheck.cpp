// gsm-sim against an independent AT client: gammu in text mode identifies the modem, sends a
// message through it and reads its stored messages.

#include "support/GsmSim.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The longest a single gammu run may take before it is killed and reported with status -1.
constexpr int GammuTimeoutMs = 30000;

struct Outcome {
    // -1 marks a timeout or an abnormal exit; otherwise this holds the process exit code.
    int status = -1;
    QString output;
};

} // namespace

class TestGammuCrosscheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void identify();
    void sendText();
    void readStored();

private:
    Outcome gammu(const QStringList& arguments);
    // The transcript and gammu's log, for a failure message.
    QString diagnostics() const;

    // Found once in initTestCase; every slot runs gammu from this path.
    QString gammu_;
    // A fresh simulator per test, made in init and destroyed in cleanup, so sent logs and stored
    // messages start empty.
    std::unique_ptr<GsmSim> sim_;
    // Shared by all tests; it holds gammurc and gammu.log.
    QTemporaryDir dir_;
};

void TestGammuCrosscheck::initTestCase() {
    gammu_ = QStandardPaths::findExecutable(QStringLiteral("gammu"));
    // Without gammu the whole test case is skipped rather than failed.
    if (gammu_.isEmpty()) {
        QSKIP("gammu is not installed");
    }
    QVERIFY(dir_.isValid());
}

void TestGammuCrosscheck::init() {
    sim_ = std::make_unique<GsmSim>();
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
    // Rewritten for each test so that the device line names the link of that test's simulator;
    // text mode and a full text log are switched on.
    QFile config(dir_.filePath(QStringLiteral("gammurc")));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(QStringLiteral("[gammu]\n"
                                "device = %1\n"
                                "connection = at\n"
                                "features = USE_SMSTEXTMODE\n"
                                "logfile = %2\n"
                                "logformat = textall\n")
                     .arg(sim_->linkPath(), dir_.filePath(QStringLiteral("gammu.log")))
                     .toUtf8());
}

void TestGammuCrosscheck::cleanup() {
    sim_.reset();
}

Outcome TestGammuCrosscheck::gammu(const QStringList& arguments) {
    // Removing the old log leaves diagnostics with only this run's log.
    QFile::remove(dir_.filePath(QStringLiteral("gammu.log")));
    QProcess process;
    // Merged channels put gammu's error messages into the output as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gammu_,
                  QStringList{QStringLiteral("-c"), dir_.filePath(QStringLiteral("gammurc"))} +
                      arguments);
    if (!process.waitForFinished(GammuTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("gammu timed out")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QString TestGammuCrosscheck::diagnostics() const {
    QFile log(dir_.filePath(QStringLiteral("gammu.log")));
    const QString gammuLog =
        log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    // Only the last 3000 characters of each are kept.
    return QStringLiteral("--- transcript\n") + sim_->transcript().right(3000) +
           QStringLiteral("\n--- gammu log\n") + gammuLog.right(3000);
}

void TestGammuCrosscheck::identify() {
    const Outcome run = gammu({QStringLiteral("identify")});
    QVERIFY2(run.status == 0, qPrintable(run.output + diagnostics()));
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("Manufacturer"), QStringLiteral("Telvora")},
        {QStringLiteral("Model"), QStringLiteral(".*GSM-SIM.*")},
        {QStringLiteral("Firmware"), QStringLiteral("gsm-sim " TELVORA_VERSION)},
        {QStringLiteral("IMEI"), QStringLiteral("490154203237518")},
        {QStringLiteral("SIM IMSI"), QStringLiteral("429011234567890")},
    };
    for (const auto& [field, value] : fields) {
        // The value is a regular expression, so Model may match any text around GSM-SIM; the
        // multiline option anchors ^ and $ at each output line.
        const QRegularExpression line(QStringLiteral("^%1\\s*: %2$").arg(field, value),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(run.output).hasMatch(),
                 qPrintable(field + QStringLiteral(" in\n") + run.output));
    }
}

void TestGammuCrosscheck::sendText() {
    // Extension characters cross-check the GSM alphabet of both sides.
    const QString text = QStringLiteral("Namaste [test] {5} €10 ~ok");
    const Outcome run = gammu({QStringLiteral("sendsms"), QStringLiteral("TEXT"),
                               QStringLiteral("9841000002"), QStringLiteral("-text"), text});
    QVERIFY2(run.status == 0, qPrintable(run.output + diagnostics()));
    // The first send to a fresh simulator gets reference 1.
    QVERIFY2(run.output.contains(QLatin1String("message reference=1")), qPrintable(run.output));

    const QList<GsmSim::Sent> sent = sim_->sentLog();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().number, QStringLiteral("9841000002"));
    QCOMPARE(sent.first().text, text);
}

void TestGammuCrosscheck::readStored() {
    // inject returns the storage place: 1 here, then 2.
    QCOMPARE(sim_->inject(QStringLiteral("+9779841000003"), QStringLiteral("BAL 101")), 1);
    QCOMPARE(sim_->inject(QStringLiteral("9841000004"), QStringLiteral("Line one\nOK line two"),
                          {QStringLiteral("at=24/03/15,10:20:30+23")}),
             2);

    const Outcome run = gammu({QStringLiteral("getallsms")});
    QVERIFY2(run.status == 0, qPrintable(run.output + diagnostics()));
    // gammu must print the injected +23 stamp as +0545, so the offset the simulator writes and
    // gammu's reading of it agree.
    const QStringList expected = {
        QStringLiteral("Location 1, folder \"Inbox\", SIM memory"),
        QStringLiteral("Remote number        : \"+9779841000003\""),
        QStringLiteral("\nBAL 101\n"),
        QStringLiteral("Location 2, folder \"Inbox\", SIM memory"),
        QStringLiteral("Sent                 : Fri Mar 15 10:20:30 2024 +0545"),
        QStringLiteral("Remote number        : \"9841000004\""),
        QStringLiteral("\nLine one\nOK line two\n"),
        QStringLiteral("2 SMS parts in 2 SMS sequences"),
    };
    // Each piece is searched for after the end of the previous one, so the pieces must appear in
    // this order.
    qsizetype from = 0;
    for (const QString& piece : expected) {
        const qsizetype at = run.output.indexOf(piece, from);
        QVERIFY2(at >= 0, qPrintable(piece + QStringLiteral(" (in order) in\n") + run.output));
        from = at + piece.size();
    }

    // Removes the message in place 1; the store dump below checks that place 2 is kept.
    const Outcome removal =
        gammu({QStringLiteral("deletesms"), QStringLiteral("1"), QStringLiteral("1")});
    QVERIFY2(removal.status == 0, qPrintable(removal.output + diagnostics()));
    const GsmSim::Reply store = sim_->control(QStringLiteral("store"));
    QVERIFY(store.ok);
    // The trailing comma stops "index":1 from matching a two-digit index such as 10.
    QVERIFY2(!store.text.contains(QLatin1String("\"index\":1,")) &&
                 store.text.contains(QLatin1String("\"index\":2,")),
             qPrintable(store.text));
}

QTEST_GUILESS_MAIN(TestGammuCrosscheck)
#include "tst_gammu_crosscheck.moc"
