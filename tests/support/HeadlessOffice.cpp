#include "support/HeadlessOffice.h"

#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"

HeadlessOffice::HeadlessOffice(const QStringList& simArguments) : sim(simArguments) {}

HeadlessOffice::~HeadlessOffice() {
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
    RunStatement(store.db(), QStringLiteral("update Settings set Exam=2"));
}

bool HeadlessOffice::startGateway() {
    gateway.setProgram(QStringLiteral(TELVORA_BIN));
    gateway.setArguments(
        {QStringLiteral("--headless"), QStringLiteral("--data-dir"), store.dataDir()});
    gateway.setProcessChannelMode(QProcess::MergedChannels);
    gateway.start();
    return gateway.waitForStarted(3000);
}

QString HeadlessOffice::output() {
    seen_ += QString::fromLocal8Bit(gateway.readAll());
    return seen_;
}

bool HeadlessOffice::modemEmpty() {
    const GsmSim::Reply reply = sim.control(QStringLiteral("store"));
    return reply.ok && reply.text == QStringLiteral("[]");
}
