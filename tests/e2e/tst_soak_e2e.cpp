// Many balance requests through gsm-sim while the faults of an office strike at random moments:
// the modem unplugged and plugged back, the gateway killed at the prompt and started again, a
// read, a deletion or a preparation command ignored, an announcement dropped. At the end every
// request is stored once and answered once, no answer went out twice or failed, the modem's
// storage is empty, and nobody had to lend a hand.
//
// The answers go out five at a time with a pause of 200 ticks (40 seconds) after each batch, so a
// run does not wait for all of them: those not sent yet are waiting rows. TELVORA_SOAK_DRAIN=1
// waits until every answer has gone out. TELVORA_SOAK_REQUESTS sets the number of requests (20 by
// default, well under a minute; the faults grow with it) and TELVORA_SOAK_SEED the random choices
// (printed, to repeat a run). Qt Test ends a test function after five minutes: a longer run needs
// QTEST_FUNCTION_TIMEOUT (milliseconds) set as well.
#include "support/CooperativeAnswers.h"
#include "support/ReceivingOffice.h"
#include "support/StoreRows.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace {

const QString Member = QStringLiteral("9841000001");
const QString Reply = Member + u'|' + Balance101 + QStringLiteral("\r\nTest Office");

int EnvironmentNumber(const char* name, int standard) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : standard;
}

// The faults of one run, each at a request of its own, drawn from the seed: per twenty requests
// one unplug, one kill at the prompt, one ignored read, one ignored deletion, two ignored
// preparation commands and two dropped announcements. The first kill and the first unplug come
// within the first batch of answers: a kill needs an answer going out, and a port lost during the
// pause after a batch is opened again only once the pause is over, 40 seconds later, which a
// longer run shows.
QMap<int, QString> DrawFaults(int requests, QRandomGenerator& random) {
    QMap<int, QString> faults;
    QList<int> early;
    for (int i = 1; i < std::min(requests, 5); ++i)
        early.append(i);
    std::shuffle(early.begin(), early.end(), random);
    for (const char* kind : {"kill", "unplug"})
        if (!early.isEmpty())
            faults.insert(early.takeFirst(), QString::fromLatin1(kind));
    const QList<QPair<QString, int>> kinds{
        {QStringLiteral("unplug"), 1},           {QStringLiteral("kill"), 1},
        {QStringLiteral("ignore AT+CMGR 1"), 1}, {QStringLiteral("ignore AT+CMGD 1"), 1},
        {QStringLiteral("ignore AT+CSMP 1"), 2}, {QStringLiteral("drop-announce 1"), 2},
    };
    QList<int> places;
    for (int i = 1; i < requests; ++i)
        if (!faults.contains(i))
            places.append(i);
    std::shuffle(places.begin(), places.end(), random);
    const int rounds = std::max(1, requests / 20);
    for (const auto& [kind, perRound] : kinds) {
        const qsizetype already = faults.values().count(kind);
        for (qsizetype n = already; n < perRound * rounds && !places.isEmpty(); ++n)
            faults.insert(places.takeFirst(), kind);
    }
    return faults;
}

// The gateway under faults, with the counts the note reports.
struct Soak : ReceivingOffice {
    QRandomGenerator random;
    bool killArmed = false;
    QMap<QString, int> struck;

    explicit Soak(quint32 seed) : random(seed) {}

    bool atThePrompt() { return textEntry().value(QStringLiteral("active")).toBool(); }
    QJsonObject textEntry() { return sim.status().value(QStringLiteral("textEntry")).toObject(); }
    bool noPromptPending() {
        return sim.status()
                   .value(QStringLiteral("faults"))
                   .toObject()
                   .value(QStringLiteral("noPrompt"))
                   .toInt() > 0;
    }
    // Waits, killing and restarting the gateway the moment the modem waits for a text (the
    // gateway left at the prompt by a fault), when a kill is armed.
    bool pause(int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            if (killArmed && atThePrompt()) {
                killArmed = false;
                if (!killGateway() || !HeadlessOffice::startGateway())
                    return false;
                ++struck[QStringLiteral("kill at the prompt")];
            } else if (killArmed && !noPromptPending()) {
                // The send it was meant for went with an unplugged line: wait for the next.
                sim.fault(QStringLiteral("no-prompt 1"));
            }
            QTest::qWait(20);
        }
        return true;
    }
    bool strike(const QString& fault) {
        if (fault == QStringLiteral("kill")) {
            if (killArmed)
                return true; // one kill at a time
            killArmed = true;
            return sim.fault(QStringLiteral("no-prompt 1"));
        }
        ++struck[fault];
        if (fault != QStringLiteral("unplug"))
            return sim.fault(fault);
        return sim.unplug(static_cast<int>(random.bounded(200, 1500)));
    }
    // The network holds messages back while the SIM is nearly full, as it does for a real one
    // (the gateway may be away for the 50 ticks after an unplug).
    bool roomInTheSim() {
        for (int waited = 0; waited < 60000; waited += 100) {
            const QJsonObject stored = sim.status().value(QStringLiteral("storedIn")).toObject();
            if (stored.value(QStringLiteral("SM")).toInt() < 20)
                return true;
            if (!pause(100))
                return false;
        }
        return false;
    }
    // Every request stored and its answer queued.
    bool allAnswered(int requests) const {
        return inbox().size() == requests && replies().size() == requests;
    }
    bool allSent(int requests) const { return sent().size() == requests; }
};

} // namespace

class TestSoakE2e : public QObject {
    Q_OBJECT

private slots:
    void requestsSurviveFaults();
};

void TestSoakE2e::requestsSurviveFaults() {
    const int requests = EnvironmentNumber("TELVORA_SOAK_REQUESTS", 20);
    const auto seed = static_cast<quint32>(EnvironmentNumber(
        "TELVORA_SOAK_SEED", static_cast<int>(QRandomGenerator::global()->bounded(1, 1 << 30))));
    qInfo("soak: seed %u, %d requests", seed, requests);
    Soak soak(seed);
    const QMap<int, QString> faults = DrawFaults(requests, soak.random);
    QVERIFY2(soak.prepare(), qPrintable(soak.sim.errorString()));
    soak.setLocalSetting(QStringLiteral("Modem/ListStorageSeconds"), 2);
    QVERIFY(soak.startGateway());
    QElapsedTimer run;
    run.start();
    const QDateTime first(QDate(2012, 3, 15), QTime(10, 0));
    for (int i = 0; i < requests; ++i) {
        if (faults.contains(i))
            QVERIFY2(soak.strike(faults.value(i)), qPrintable(faults.value(i)));
        QVERIFY(soak.roomInTheSim());
        const QString at = first.addSecs(i).toString(QStringLiteral("'at='yy/MM/dd,HH:mm:ss'+23'"));
        const int place =
            soak.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101"), {at});
        QVERIFY2(place > 0, qPrintable(soak.sim.control(QStringLiteral("status")).text));
        QVERIFY(soak.pause(static_cast<int>(soak.random.bounded(0, 400))));
    }
    const bool drain = qEnvironmentVariableIsSet("TELVORA_SOAK_DRAIN");
    QElapsedTimer waited;
    waited.start();
    const qint64 patience = drain ? qint64(requests) * 10000 + 60000 : 60000;
    while (!(soak.allAnswered(requests) && (!drain || soak.allSent(requests))) &&
           waited.elapsed() < patience)
        QVERIFY(soak.pause(100));
    QVERIFY(soak.pause(2000)); // anything stored or sent twice would show by now
    QStringList struck;
    for (auto it = soak.struck.cbegin(); it != soak.struck.cend(); ++it)
        struck.append(it.key() + u' ' + QString::number(it.value()));
    qInfo("soak: seed %u, %d requests in %lld ms, %lld answers sent; faults: %s", seed, requests,
          static_cast<long long>(run.elapsed()), static_cast<long long>(soak.sent().size()),
          qPrintable(struck.join(QStringLiteral(", "))));

    QTRY_VERIFY_WITH_TIMEOUT(soak.modemEmpty(), ReceivingOffice::WaitMs);
    const QStringList inbox = soak.inbox();
    QCOMPARE(inbox.size(), requests);
    QCOMPARE(QSet<QString>(inbox.begin(), inbox.end()).size(), requests);
    const QStringList replies = soak.replies();
    QCOMPARE(replies.size(), requests);
    QCOMPARE(QSet<QString>(replies.begin(), replies.end()).size(), requests);
    // Each answer that went out went out once, none failed, the rest wait their turn.
    const QStringList sent = soak.sent();
    QCOMPARE(sent, QStringList(sent.size(), Reply));
    QCOMPARE(SendSerials(soak.store.db(), QStringLiteral("Send=1")).size(), sent.size());
    QCOMPARE(SendSerials(soak.store.db(), QStringLiteral("Send=0 and Status is null")).size(),
             requests - sent.size());
    if (drain)
        QCOMPARE(sent.size(), requests);
    QVERIFY2(!soak.killArmed, "the kill at the prompt never came");
    QCOMPARE(soak.gateway.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSoakE2e)
#include "tst_soak_e2e.moc"
