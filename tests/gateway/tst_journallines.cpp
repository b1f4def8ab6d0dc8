/*
 * Checks how the gateway writes status lines for the systemd journal. IsJournalStream decides from
 * a "device:inode" value whether a file descriptor is the journal's stream. JournalLine formats a
 * message and adds a syslog priority prefix only when the line goes to the journal. The stream
 * test builds each value from the real device and inode of a temporary file, so a matching row
 * really names that descriptor.
 */
#include "gateway/JournalLines.h"

#include <QTemporaryFile>
#include <QTest>
#include <sys/stat.h>

// Status lines for the journal: the priority systemd reads, only on the stream it gave us.
class TestJournalLines : public QObject {
    Q_OBJECT
private slots:
    void recognisesTheJournalsStream_data();
    void recognisesTheJournalsStream();
    void lineCarriesItsPriorityOnlyForTheJournal_data();
    void lineCarriesItsPriorityOnlyForTheJournal();
};

void TestJournalLines::recognisesTheJournalsStream_data() {
    QTest::addColumn<QString>("journalStream"); // %1 device, %2 inode of the stream
    QTest::addColumn<bool>("isJournal");
    // Both numbers match the open file, the only row that should be recognised.
    QTest::newRow("this stream") << "%1:%2" << true;
    // Inherited by a program whose output was sent elsewhere.
    QTest::newRow("another stream") << "%1:1%2" << false;
    // An empty value, as when the variable is unset, never matches.
    QTest::newRow("not under systemd") << "" << false;
    QTest::newRow("not a device and inode") << "journal" << false;
    // A third field makes the value malformed, even though its first two fields match.
    QTest::newRow("one number too many") << "%1:%2:0" << false;
}

void TestJournalLines::recognisesTheJournalsStream() {
    QFETCH(QString, journalStream);
    QFETCH(bool, isJournal);
    QTemporaryFile stream;
    QVERIFY(stream.open());
    struct stat status {};
    QCOMPARE(::fstat(stream.handle(), &status), 0);
    // Rows without a '%' are used as written. For "another stream", inode 42 becomes "142", so
    // only the inode differs.
    const QString value = journalStream.contains(u'%')
                              ? journalStream.arg(static_cast<qulonglong>(status.st_dev))
                                    .arg(static_cast<qulonglong>(status.st_ino))
                              : journalStream;
    // The value is handed over as bytes, as an environment variable would be.
    QCOMPARE(IsJournalStream(stream.handle(), value.toLatin1()), isJournal);
}

void TestJournalLines::lineCarriesItsPriorityOnlyForTheJournal_data() {
    QTest::addColumn<Gateway::StatusLevel>("level");
    QTest::addColumn<bool>("toJournal");
    QTest::addColumn<QByteArray>("line");
    using Level = Gateway::StatusLevel;
    // The prefixes are the syslog priorities: 3 for error, 4 for warning and 6 for info.
    QTest::newRow("error") << Level::Error << true << QByteArray("<3>8002: Invalid port number\n");
    QTest::newRow("warning") << Level::Warning << true
                             << QByteArray("<4>8002: Invalid port number\n");
    QTest::newRow("info") << Level::Info << true << QByteArray("<6>8002: Invalid port number\n");
    // Off the journal, even an error is written bare, with only the newline added.
    QTest::newRow("terminal") << Level::Error << false << QByteArray("8002: Invalid port number\n");
}

void TestJournalLines::lineCarriesItsPriorityOnlyForTheJournal() {
    QFETCH(Gateway::StatusLevel, level);
    QFETCH(bool, toJournal);
    QFETCH(QByteArray, line);
    QCOMPARE(JournalLine(level, QStringLiteral("8002: Invalid port number"), toJournal), line);
}

QTEST_GUILESS_MAIN(TestJournalLines)
#include "tst_journallines.moc"
