/*
 * Builds the Debian packages once with cpack into a temporary folder, then checks them from
 * several sides: listings from `dpkg-deb -c`, control fields from `dpkg-deb -f`, and files read
 * from unpacked copies. initTestCase has to succeed first, since it fills debs_ (package name to
 * .deb path) and unpacks both packages under root-<package>; every later test starts from those.
 * The free helpers wrap dpkg-deb runs and parse their text. Only installsAndRemovesWithApt touches
 * the machine, and only when MayInstall holds; it deletes the service user only if this run
 * created it.
 */
#include "support/ProgramRun.h"
#include "support/UnitFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// The Debian packages as cpack builds them from this build: what they hold and depend on, that
// what they hold works, and, where the machine may be changed for it (TELVORA_TRY_INSTALL=1, as
// root on Debian), that apt installs and removes them.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void holds_data();
    void holds();
    void holdsOnlyFilesUnderUsrOwnedByRoot();
    void dependsOn_data();
    void dependsOn();
    void versionAndChangelogAgree();
    void unitsAndDesktopEntryStartTheProgramItHolds();
    void programsRunFromThePackage();
    void manPageIsTheProgramsHelp();
    void maintainerScriptsAreExecutable();
    void installsAndRemovesWithApt();

private:
    QString deb(const QString& package) const;
    QString extracted(const QString& package) const;

    // Holds the cpack output and both unpacked trees; QTemporaryDir removes it all when the test
    // object goes.
    QTemporaryDir dir_;
    // Keyed by each file's Package control field rather than its file name, so the tests ask for
    // "telvora" whatever cpack named the file; deb() gives an empty path for a name not found.
    QMap<QString, QString> debs_; // package name -> .deb file
};

namespace {

const QString Program = QStringLiteral("telvora");
const QString Simulator = QStringLiteral("telvora-gsm-sim");
// The Debian revision "-1" follows the build's version; both the Version field and the changelog's
// first line must carry exactly this string.
const QString Version = QStringLiteral(TELVORA_VERSION "-1");
// One limit shared by the cpack, dpkg-deb and gzip runs; the program runs and apt use their own
// limits.
constexpr int ToolTimeout = 120000;

ProgramRun DpkgDeb(const QStringList& arguments) {
    return RunProgram(QStringLiteral("dpkg-deb"), arguments, ToolTimeout);
}

// One entry of `dpkg-deb -c`: "-rwxr-xr-x root/root 445520 2026-12-13 04:57 ./usr/bin/telvora".
struct Entry {
    QString mode;
    QString owner;
    QString path;
};

// Runs dpkg-deb once per call, so each test row lists the package afresh.
QList<Entry> Contents(const QString& deb) {
    const ProgramRun listing = DpkgDeb({QStringLiteral("-c"), deb});
    QList<Entry> entries;
    const QStringList lines = QString::fromUtf8(listing.out).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // simplified() folds the padding between columns, so the fields come out as mode, owner,
        // size, date, time, path; index 5 is the path, and anything after it, such as a link's
        // target, is ignored.
        const QStringList fields = line.simplified().split(u' ');
        // Lines with fewer than six fields are dropped rather than read at wrong indexes.
        if (fields.size() >= 6)
            entries.append({fields.at(0), fields.at(1), fields.at(5)});
    }
    return entries;
}

// dpkg-deb prints the value followed by a newline, which trimmed() removes; a field the package
// lacks, or a failed run, gives an empty string.
QString Field(const QString& deb, const QString& field) {
    return QString::fromUtf8(DpkgDeb({QStringLiteral("-f"), deb, field}).out).trimmed();
}

// The package names a Depends field asks for, versions and alternatives aside.
QStringList DependencyNames(const QString& depends) {
    QStringList names;
    // Example: "libc6 (>= 2.34), libssl3 | libssl1.1" splits at commas into two clauses, then at
    // '|' into alternatives; each is trimmed and cut at the first space and then at '(', giving
    // libc6, libssl3, libssl1.1. The cut at '(' also covers a clause written without a space, as
    // "libc6(>=2.34)".
    const QStringList clauses = depends.split(u',', Qt::SkipEmptyParts);
    for (const QString& clause : clauses) {
        const QStringList alternatives = clause.split(u'|');
        for (const QString& alternative : alternatives)
            names << alternative.trimmed().section(u' ', 0, 0).section(u'(', 0, 0);
    }
    return names;
}

// All three must hold: the variable set to exactly "1" (not "yes" or "true"), an effective user id
// of root, and /etc/debian_version present.
bool MayInstall() {
    return qEnvironmentVariable("TELVORA_TRY_INSTALL") == QStringLiteral("1") && ::geteuid() == 0 &&
           QFile::exists(QStringLiteral("/etc/debian_version"));
}

} // namespace

void TestPackage::initTestCase() {
    QVERIFY(dir_.isValid());
    // A skip in initTestCase skips every test of this class, since none can run without dpkg-deb.
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
        QSKIP("dpkg-deb is not installed (scripts/deps installs it)");
    // Packs with this build's own CPack configuration and sends the packages to dir_ with -B, so
    // the build folder's earlier packages play no part.
    const ProgramRun cpack = RunProgram(QStringLiteral(CPACK_BIN),
                                        {QStringLiteral("--config"),
                                         QStringLiteral(TELVORA_BUILD_DIR "/CPackConfig.cmake"),
                                         QStringLiteral("-B"), dir_.path()},
                                        ToolTimeout);
    QVERIFY2(cpack.ok(), qPrintable(cpack.describe()));
    const QStringList files = QDir(dir_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    for (const QString& file : files) {
        const QString path = dir_.filePath(file);
        // If two files named the same package, the later one in the listing replaces the earlier.
        debs_.insert(Field(path, QStringLiteral("Package")), path);
    }
    // On failure the message lists the .deb files that were found, to show what cpack produced.
    QVERIFY2(debs_.contains(Program) && debs_.contains(Simulator), qPrintable(files.join(u' ')));
    for (const QString& package : {Program, Simulator}) {
        // Unpacks without installing, e.g. the program's package into <dir>/root-telvora; the file
        // tests read from there, never from the machine's /usr.
        const ProgramRun unpack = DpkgDeb({QStringLiteral("-x"), deb(package), extracted(package)});
        QVERIFY2(unpack.ok(), qPrintable(unpack.describe()));
    }
}

QString TestPackage::deb(const QString& package) const {
    return debs_.value(package);
}

// Only builds the path; nothing here checks that the folder exists.
QString TestPackage::extracted(const QString& package) const {
    return dir_.filePath(QStringLiteral("root-") + package);
}

void TestPackage::holds_data() {
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    // Modes as `dpkg-deb -c` prints them: the leading '-' marks a regular file, so a directory or
    // link at one of these paths fails the comparison.
    const QString program = QStringLiteral("-rwxr-xr-x");
    const QString data = QStringLiteral("-rw-r--r--");
    const QList<std::tuple<QString, QString, QString>> rows = {
        {Program, QStringLiteral("/usr/bin/telvora"), program},
        {Program, QStringLiteral("/usr/share/applications/telvora.desktop"), data},
        {Program, QStringLiteral("/usr/share/icons/hicolor/scalable/apps/telvora.svg"), data},
        {Program, QStringLiteral("/usr/share/man/man1/telvora.1.gz"), data},
        {Program, QStringLiteral("/usr/share/doc/telvora/copyright"), data},
        {Program, QStringLiteral("/usr/share/doc/telvora/changelog.Debian.gz"), data},
        {Program, QStringLiteral("/usr/share/doc/telvora/examples/telvora.ini"), data},
        {Program, QStringLiteral("/usr/lib/systemd/system/telvora.service"), data},
        {Program, QStringLiteral("/usr/lib/systemd/user/telvora.service"), data},
        {Program, QStringLiteral("/usr/lib/modules-load.d/telvora.conf"), data},
        {Simulator, QStringLiteral("/usr/bin/gsm-sim"), program},
        {Simulator, QStringLiteral("/usr/share/man/man1/gsm-sim.1.gz"), data},
        {Simulator, QStringLiteral("/usr/share/doc/telvora-gsm-sim/copyright"), data},
        {Simulator, QStringLiteral("/usr/share/doc/telvora-gsm-sim/changelog.Debian.gz"), data},
    };
    // Each row is named by its path, which also tells which package's file is missing when a row
    // fails.
    for (const auto& [package, path, mode] : rows)
        QTest::newRow(qPrintable(path)) << package << path << mode;
}

void TestPackage::holds() {
    QFETCH(QString, package);
    QFETCH(QString, path);
    QFETCH(QString, mode);
    const QList<Entry> entries = Contents(deb(package));
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.path == u'.' + path; });
    QVERIFY2(found != entries.end(), qPrintable(path + QStringLiteral(" is not in ") + package));
    QCOMPARE(found->mode, mode);
}

void TestPackage::holdsOnlyFilesUnderUsrOwnedByRoot() {
    for (const QString& package : {Program, Simulator}) {
        const QList<Entry> entries = Contents(deb(package));
        // An empty listing would let the loop below pass without checking anything.
        QVERIFY(!entries.isEmpty());
        for (const Entry& entry : entries) {
            // Besides the archive's root entry "./", every entry, directories included, must sit
            // under /usr.
            QVERIFY2(entry.path.startsWith(QStringLiteral("./usr/")) ||
                         entry.path == QStringLiteral("./"),
                     qPrintable(entry.path));
            QCOMPARE(entry.owner, QStringLiteral("root/root"));
        }
    }
}

void TestPackage::dependsOn_data() {
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("dependency");
    // Loaded by Qt at run time, so no linker sees them: the SQL drivers, the windows' platform
    // plugins, the ODBC driver manager and FreeTDS's driver; adduser for the service's user.
    for (const char* name : {"libqt6sql6-sqlite", "libqt6sql6-psql", "libqt6sql6-odbc", "unixodbc",
                             "tdsodbc", "qt6-qpa-plugins", "adduser"})
        QTest::newRow(name) << Program << QString::fromLatin1(name);
    // Linked, found by dpkg-shlibdeps.
    for (const char* name :
         {"libqt6core6", "libqt6widgets6", "libqt6sql6", "libqt6serialport6", "libssl3", "libc6"})
        QTest::newRow(name) << Program << QString::fromLatin1(name);
    // These rows are named with a "gsm-sim " prefix to keep them apart from the program's rows for
    // the same libraries.
    for (const char* name : {"libqt6core6", "libqt6network6", "libc6"})
        QTest::newRow(qPrintable(QStringLiteral("gsm-sim ") + QString::fromLatin1(name)))
            << Simulator << QString::fromLatin1(name);
}

void TestPackage::dependsOn() {
    QFETCH(QString, package);
    QFETCH(QString, dependency);
    const QString depends = Field(deb(package), QStringLiteral("Depends"));
    // Only the names are compared, so any version bound or alternative the field adds does not
    // matter; a failure prints the whole field.
    QVERIFY2(DependencyNames(depends).contains(dependency), qPrintable(depends));
}

void TestPackage::versionAndChangelogAgree() {
    for (const QString& package : {Program, Simulator}) {
        QCOMPARE(Field(deb(package), QStringLiteral("Version")), Version);
        // The changelog sits under each package's own doc folder, e.g.
        // root-telvora-gsm-sim/usr/share/doc/telvora-gsm-sim/changelog.Debian.gz.
        const QString changelog = extracted(package) + QStringLiteral("/usr/share/doc/") + package +
                                  QStringLiteral("/changelog.Debian.gz");
        const ProgramRun text =
            RunProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), changelog}, ToolTimeout);
        QVERIFY2(text.ok(), qPrintable(text.describe()));
        // Both packages' changelogs must open with the name "telvora", the simulator's included,
        // followed by the version in parentheses and a space.
        QVERIFY2(text.out.startsWith("telvora (" + Version.toUtf8() + ") "), text.out.constData());
    }
}

void TestPackage::unitsAndDesktopEntryStartTheProgramItHolds() {
    const QString root = extracted(Program);
    QStringList commands;
    for (const char* unit :
         {"/usr/lib/systemd/system/telvora.service", "/usr/lib/systemd/user/telvora.service"})
        commands << UnitFile::read(root + QString::fromLatin1(unit))
                        .value(QStringLiteral("Service"), QStringLiteral("ExecStart"));
    const QString exec =
        UnitFile::read(root + QStringLiteral("/usr/share/applications/telvora.desktop"))
            .value(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    // The desktop entry's Exec is taken as a name relative to /usr/bin, so it gets that prefix
    // before facing the same checks as the units' ExecStart values.
    commands << QStringLiteral("/usr/bin/") + exec;
    for (const QString& command : commands) {
        // The first word of the command is the program; an empty or missing value gives an empty
        // string, which then fails the check for a leading '/'.
        const QString program = QProcess::splitCommand(command).value(0);
        QVERIFY2(program.startsWith(u'/'), qPrintable(command));
        // The absolute path is looked up inside the unpacked tree, so the check passes only for a
        // program this package holds and marks executable.
        QVERIFY2(QFileInfo(root + program).isExecutable(), qPrintable(command));
    }
}

void TestPackage::programsRunFromThePackage() {
    const QList<std::pair<QString, QString>> programs = {
        {Program, QStringLiteral("/usr/bin/telvora")},
        {Simulator, QStringLiteral("/usr/bin/gsm-sim")}};
    for (const auto& [package, program] : programs) {
        const ProgramRun version =
            RunProgram(extracted(package) + program, {QStringLiteral("--version")}, 10000);
        QVERIFY2(version.ok(), qPrintable(version.describe()));
        QVERIFY2(version.out.contains(TELVORA_VERSION), version.out.constData());
    }
}

void TestPackage::manPageIsTheProgramsHelp() {
    const ProgramRun page =
        RunProgram(QStringLiteral("gzip"),
                   {QStringLiteral("-dc"),
                    extracted(Program) + QStringLiteral("/usr/share/man/man1/telvora.1.gz")},
                   ToolTimeout);
    QVERIFY2(page.ok(), qPrintable(page.describe()));
    // The roff NAME section must open with the program's name followed by the escaped dash that
    // starts its one-line summary.
    QVERIFY(page.out.contains(".SH NAME\ntelvora \\-"));
    // roff escapes hyphens, so "--data-dir" appears as "\-\-data\-dir" after the bold font switch;
    // each option must be present in that form.
    for (const char* option : {"headless", "data\\-dir"})
        QVERIFY2(page.out.contains(QByteArray("\\fB\\-\\-") + option), option);
    QVERIFY(page.out.contains("/var/lib/telvora"));
}

void TestPackage::maintainerScriptsAreExecutable() {
    // `dpkg-deb -I` describes every control member, one line each, with the size, the line count,
    // a star for executables, the name and its interpreter line.
    const QString info = QString::fromUtf8(DpkgDeb({QStringLiteral("-I"), deb(Program)}).out);
    for (const char* script : {"postinst", "prerm", "postrm"}) {
        // "992 bytes,    26 lines   *  postinst             #!/bin/sh": the star marks it
        // executable.
        const QRegularExpression line(QStringLiteral("lines\\s+\\*\\s+") +
                                      QString::fromLatin1(script) +
                                      QStringLiteral("\\s+#!/bin/sh"));
        QVERIFY2(line.match(info).hasMatch(), qPrintable(info));
    }
}

void TestPackage::installsAndRemovesWithApt() {
    if (!MayInstall())
        QSKIP("installs for real only with TELVORA_TRY_INSTALL=1, as root, on Debian");
    // Whether a telvora account existed before the install decides whether cleanup may delete it
    // afterwards.
    const bool hadUser = RunProgram(QStringLiteral("getent"),
                                    {QStringLiteral("passwd"), QStringLiteral("telvora")}, 10000)
                             .ok();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps debconf from asking questions, which would hang a run with no terminal.
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    // Passing the .deb paths lets apt fetch their dependencies, and with --no-install-recommends
    // only what Depends names is pulled in.
    const ProgramRun install =
        RunProgram(QStringLiteral("apt-get"),
                   {QStringLiteral("install"), QStringLiteral("-y"),
                    QStringLiteral("--no-install-recommends"), deb(Program), deb(Simulator)},
                   240000, environment);
    QVERIFY2(install.ok(), qPrintable(install.describe()));

    // The service's user, in the modem's group, and its data folder for it alone.
    const ProgramRun groups =
        RunProgram(QStringLiteral("id"), {QStringLiteral("-nG"), QStringLiteral("telvora")}, 10000);
    QVERIFY2(groups.ok(), qPrintable(groups.describe()));
    // `id -nG` prints the group names separated by whitespace; dialout must be among them.
    QVERIFY2(QString::fromUtf8(groups.out)
                 .split(QRegularExpression(QStringLiteral("\\s+")))
                 .contains(QStringLiteral("dialout")),
             groups.out.constData());
    const QFileInfo data(QStringLiteral("/var/lib/telvora"));
    QCOMPARE(data.owner(), QStringLiteral("telvora"));
    // Masks the group and other read bits; both must be clear, so the result equals empty
    // Permissions.
    QCOMPARE(data.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const ProgramRun version =
        RunProgram(QStringLiteral("/usr/bin/telvora"), {QStringLiteral("--version")}, 10000);
    QVERIFY2(version.out.contains(TELVORA_VERSION), qPrintable(version.describe()));

    // Purge also removes configuration files; the program must be gone afterwards while the data
    // folder stays.
    const ProgramRun purge = RunProgram(
        QStringLiteral("apt-get"),
        {QStringLiteral("purge"), QStringLiteral("-y"), Program, Simulator}, 240000, environment);
    QVERIFY2(purge.ok(), qPrintable(purge.describe()));
    QVERIFY(!QFile::exists(QStringLiteral("/usr/bin/telvora")));
    // The office's messages outlive the package.
    QVERIFY(QFileInfo::exists(QStringLiteral("/var/lib/telvora")));
    // Removes the user and the data folder only when this run created them, so an existing
    // installation keeps both; deluser's result is not checked.
    if (!hadUser) {
        RunProgram(QStringLiteral("deluser"),
                   {QStringLiteral("--quiet"), QStringLiteral("telvora")}, 30000);
        QDir(QStringLiteral("/var/lib/telvora")).removeRecursively();
    }
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
