/*
 * Sets up an office for end-to-end tests. It has a local store with Settings and optional SQLite
 * books, a gsm-sim whose link becomes the store's port 1, and the gateway program run headless on
 * the store's data folder. prepare() comes before startGateway(), so the gateway starts with its
 * settings and port already written.
 */
#include "support/HeadlessOffice.h"

#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <unistd.h>

HeadlessOffice::HeadlessOffice(const QStringList& simArguments) : sim(simArguments) {}

HeadlessOffice::~HeadlessOffice() {
    // Asks the gateway to end, and kills it if it has not finished within 3 s.
    gateway.terminate();
    if (!gateway.waitForFinished(3000))
        gateway.kill();
}

bool HeadlessOffice::prepare(const QString& login, const QString& office, Books books) {
    if (books == Books::None)
        store.setSettings(login, QStringLiteral(""), office);
    else
        useBooks(books, login, office);
    if (!sim.start())
        return false;
    store.setPort(1, sim.linkPath());
    return true;
}

void HeadlessOffice::useBooks(Books books, const QString& login, const QString& office) {
    const bool school = books == Books::School;
    const QString file =
        dir.filePath(school ? QStringLiteral("school.db") : QStringLiteral("coop.db"));
    if (school)
        WriteSchoolFile(file);
    else
        WriteCooperativeFile(file);
    store.setSettings(login, file, office, QStringLiteral("SQLite"));
    // Every Settings row gets Exam 2.
    RunStatement(store.db(), QStringLiteral("update Settings set Exam=2"));
}

bool HeadlessOffice::startGateway() {
    gateway.setProgram(QStringLiteral(TELVORA_BIN));
    gateway.setArguments(
        {QStringLiteral("--headless"), QStringLiteral("--data-dir"), store.dataDir()});
    // Merged channels let output() collect stdout and stderr together.
    gateway.setProcessChannelMode(QProcess::MergedChannels);
    gateway.start();
    return gateway.waitForStarted(3000);
}

bool HeadlessOffice::killGateway() {
    gateway.kill();
    return gateway.waitForFinished(3000);
}

qint64 HeadlessOffice::gatewayCpuMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(gateway.processId()));
    if (gateway.processId() <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QByteArray text = stat.readAll();
    // The command name may hold spaces or parentheses, so the fields start after the last ')' and
    // the space after it. For example, 250 user plus 50 system ticks at 100 ticks per second give
    // 3000 ms.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

void HeadlessOffice::setLocalSetting(const QString& key, const QVariant& value) {
    QSettings ini(QDir(store.dataDir()).filePath(QStringLiteral("telvora.ini")),
                  QSettings::IniFormat);
    ini.setValue(key, value);
}

QString HeadlessOffice::output() {
    // readAll consumes what it returns, so the output is kept here and each call returns
    // everything seen since start.
    seen_ += QString::fromLocal8Bit(gateway.readAll());
    return seen_;
}

bool HeadlessOffice::modemEmpty() {
    const GsmSim::Reply reply = sim.control(QStringLiteral("store"));
    // A failed reply also counts as not empty.
    return reply.ok && reply.text == QStringLiteral("[]");
}
