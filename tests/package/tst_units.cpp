#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The systemd units as systemd itself reads them. `systemd-analyze verify` needs no running
// systemd; it says "exit 0" even for an option it does not know or a value it cannot parse, so
// whatever it prints counts as a failure. The units name the installed /usr/bin/telvora; here
// they are checked on this build's program instead (the package test checks the installed path).
class TestUnits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verifies_data();
    void verifies();
    void systemServiceIsWellConfined();

private:
    QString copyOf(const QString& unit, const QString& extraServiceLine = QString());

    QTemporaryDir dir_;
    QString analyze_;
};

namespace {

const QString SystemUnit = QStringLiteral("systemd/system/telvora.service");
const QString UserUnit = QStringLiteral("systemd/user/telvora.service");

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TestUnits::initTestCase() {
    QVERIFY(dir_.isValid());
    analyze_ = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze_.isEmpty())
        QSKIP("systemd-analyze is not installed (scripts/deps installs systemd)");
}

// A copy of the unit under its own name in a folder of its own, on this build's program.
QString TestUnits::copyOf(const QString& unit, const QString& extraServiceLine) {
    QString text = ReadAll(QStringLiteral(TELVORA_SOURCE_DIR "/packaging/") + unit);
    text.replace(QStringLiteral("/usr/bin/telvora"), QStringLiteral(TELVORA_BIN));
    if (!extraServiceLine.isEmpty())
        text.replace(QStringLiteral("[Service]\n"),
                     QStringLiteral("[Service]\n") + extraServiceLine + u'\n');
    const QString folder = dir_.filePath(QString::number(qHash(unit + extraServiceLine)));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/telvora.service");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return path;
}

void TestUnits::verifies_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("user");
    QTest::addColumn<QString>("extraLine");
    QTest::addColumn<bool>("clean");
    QTest::newRow("system unit") << SystemUnit << false << QString() << true;
    QTest::newRow("user unit") << UserUnit << true << QString() << true;
    // The check itself: systemd-analyze exits 0 on these, only its words give them away.
    QTest::newRow("a misspelt option is caught")
        << SystemUnit << false << QStringLiteral("ProtectSytem=strict") << false;
    QTest::newRow("a wrong value is caught")
        << SystemUnit << false << QStringLiteral("DevicePolicy=shut") << false;
}

void TestUnits::verifies() {
    QFETCH(QString, unit);
    QFETCH(bool, user);
    QFETCH(QString, extraLine);
    QFETCH(bool, clean);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A user manager needs its runtime folder even to read a unit.
    const QString runtime = dir_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Documentation=man:telvora(1) is looked up with man, among this build's man pages.
    const bool haveMan = !QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty();
    environment.insert(QStringLiteral("MANPATH"),
                       QStringLiteral(TELVORA_BUILD_DIR "/packaging/man"));
    QStringList arguments;
    if (user)
        arguments << QStringLiteral("--user");
    arguments << QStringLiteral("verify")
              << (haveMan ? QStringLiteral("--man=yes") : QStringLiteral("--man=no"))
              << copyOf(unit, extraLine);
    const ProgramRun verify = RunProgram(analyze_, arguments, 60000, environment);
    const bool passed =
        verify.ok() && verify.out.trimmed().isEmpty() && verify.err.trimmed().isEmpty();
    QVERIFY2(passed == clean, qPrintable(verify.describe()));
}

// systemd's own measure of what the service could reach: 0 is fully confined, 10 not at all.
// A serial port and a network database keep it above 0; it stays well inside "OK".
void TestUnits::systemServiceIsWellConfined() {
    const ProgramRun security = RunProgram(
        analyze_,
        {QStringLiteral("security"), QStringLiteral("--offline=true"), copyOf(SystemUnit)}, 60000);
    QVERIFY2(security.ok(), qPrintable(security.describe()));
    const QRegularExpressionMatch level =
        QRegularExpression(QStringLiteral("Overall exposure level for telvora.service: ([0-9.]+)"))
            .match(QString::fromUtf8(security.out));
    QVERIFY2(level.hasMatch(), security.out.constData());
    QVERIFY2(level.captured(1).toDouble() <= 2.5, qPrintable(level.captured(0)));
}

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
