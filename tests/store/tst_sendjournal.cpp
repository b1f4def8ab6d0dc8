/*
 * Tests the send journal, a file of lines written around each piece of a text sent to the modem,
 * which a new journal on the same folder reads back to say what each unfinished row came to. Play
 * turns short step strings into textGoing, accepted, notGone, recorded and clear calls. Text
 * prints a record as one string and Settled collects the rows that load returns, so each case
 * compares plain string lists. crashPoints plays its steps on one journal, destroys it, and loads
 * through a new one, as a restart after a crash would. The other tests cover a half-written line,
 * the kept number and digest, the file's permissions and the error raised when the journal path
 * cannot be written.
 */
#include "base/AppError.h"
#include "store/SendJournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Number that every textGoing call made by Play sends to.
const QString Number = QStringLiteral("9841000001");
// Time passed to accepted; a row settled as sent is expected to carry it as its stamp.
const QDateTime Accepted(QDate(2013, 4, 16), QTime(11, 22, 33));

// A record as the tests compare it: "sn state pieces [MM/dd/yy HH:mm:ss]".
QString Text(const SendRecord& record) {
    // Indexed by the integer value of record.state, so the expected strings rely on 0, 1 and 2
    // naming sent, failed and waiting.
    static const char* const states[] = {"sent", "failed", "waiting"};
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(record.sn)
                       .arg(QLatin1String(states[static_cast<int>(record.state)]))
                       .arg(record.pieces);
    // Only stamped rows get the time; in the cases below only sent rows have one.
    if (record.stamp)
        text += u' ' + record.stamp->toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
    return text;
}

// Keeps only the record part of each open row, in the order load returns them.
QStringList Settled(const SendJournal& journal) {
    QStringList out;
    for (const SendJournal::OpenRow& row : journal.load())
        out << Text(row.record);
    return out;
}

// The journal's own lines for the steps: "T sn piece pieces", "A sn piece", "N sn piece",
// "R sn", "clear".
void Play(SendJournal& journal, const QStringList& steps) {
    for (const QString& step : steps) {
        // Fields are split on single spaces: T needs four, A and N three, R two; any other first
        // word falls through to clear.
        const QStringList f = step.split(u' ');
        if (f.at(0) == QLatin1String("T"))
            journal.textGoing(f.at(1).toInt(), f.at(2).toInt(), f.at(3).toInt(), Number,
                              QStringLiteral("body"));
        else if (f.at(0) == QLatin1String("A"))
            journal.accepted(f.at(1).toInt(), f.at(2).toInt(), Accepted);
        else if (f.at(0) == QLatin1String("N"))
            journal.notGone(f.at(1).toInt(), f.at(2).toInt());
        else if (f.at(0) == QLatin1String("R"))
            journal.recorded(f.at(1).toInt());
        else
            journal.clear();
    }
}

} // namespace

// Each slot makes its own temporary folder, so no journal file carries over from one test to the
// next.
class TestSendJournal : public QObject {
    Q_OBJECT
private slots:
    void crashPoints_data();
    void crashPoints();
    void lineCutShortByACrash();
    void keepsTheRowsIdentity();
    void newFileIsOwnerOnly();
    void unwritableJournalNamesItsFile();
};

// What the journal's lines say of each row at the next start, at each point a crash can come.
void TestSendJournal::crashPoints_data() {
    // Each row gives the steps played before the crash and the rows a restart must see; for
    // example "T 7 1 3" then "A 7 1" means piece 1 of 3 was taken, so row 7 waits with 1 piece
    // done and no stamp.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("settled");
    // Formatted as Text formats stamps, so the strings compare equal.
    const QString at = Accepted.toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
    QTest::newRow("nothing written") << QStringList{} << QStringList{};
    QTest::newRow("before the text: its line written, the text maybe typed")
        << QStringList{"T 7 1 1"} << QStringList{"7 failed 0"};
    QTest::newRow("after the modem accepted, before the row was marked")
        << QStringList{"T 7 1 1", "A 7 1"} << QStringList{"7 sent 1 " + at};
    QTest::newRow("row marked") << QStringList{"T 7 1 1", "A 7 1", "R 7"} << QStringList{};
    QTest::newRow("all rows marked") << QStringList{"T 7 1 1", "A 7 1", "clear"} << QStringList{};
    QTest::newRow("first of three pieces taken")
        << QStringList{"T 7 1 3", "A 7 1"} << QStringList{"7 waiting 1"};
    QTest::newRow("second piece typed, no answer")
        << QStringList{"T 7 1 3", "A 7 1", "T 7 2 3"} << QStringList{"7 failed 1"};
    QTest::newRow("second piece kept back")
        << QStringList{"T 7 1 3", "A 7 1", "T 7 2 3", "N 7 2"} << QStringList{"7 waiting 1"};
    QTest::newRow("resumed at the third piece, taken")
        << QStringList{"T 7 3 3", "A 7 3"} << QStringList{"7 sent 3 " + at};
    // Announcing piece 2 counts piece 1 as done, hence pieces 1, but the answer names piece 1, not
    // the open piece 2, so the row stays failed.
    QTest::newRow("an answer for another piece counts for nothing")
        << QStringList{"T 7 2 2", "A 7 1"} << QStringList{"7 failed 1"};
    // Row 9 is marked and drops out; 4 has only its announcement, so it failed with 0 pieces; 5
    // was kept back, so it waits; 4 comes before 5 because it began first.
    QTest::newRow("rows in the order they began")
        << QStringList{"T 9 1 1", "A 9 1", "T 4 1 1", "R 9", "T 5 1 1", "N 5 1"}
        << QStringList{"4 failed 0", "5 waiting 0"};
    // The mark closes the first attempt, so only the second attempt, which was taken, shows.
    QTest::newRow("a row tried again after its mark")
        << QStringList{"T 7 1 1", "N 7 1", "R 7", "T 7 1 1", "A 7 1"}
        << QStringList{"7 sent 1 " + at};
}

void TestSendJournal::crashPoints() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, settled);
    QTemporaryDir dir;
    {
        SendJournal journal(dir.path());
        Play(journal, steps);
    }
    QCOMPARE(Settled(SendJournal(dir.path())), settled);
}

// A crash in the middle of a line leaves it without its end: the call that wrote it never
// returned, so the text it announced was never typed.
void TestSendJournal::lineCutShortByACrash() {
    QTemporaryDir dir;
    SendJournal journal(dir.path());
    // Piece 1 of 2 is taken before the torn line is appended.
    Play(journal, {"T 7 1 2", "A 7 1"});
    QFile file(journal.path());
    QVERIFY(file.open(QIODevice::Append));
    // No line end, as when a crash cuts a write short.
    file.write("T 7 2 2 98410");
    file.close();
    // The torn announcement is expected to count for nothing, leaving the row as "A 7 1" left it.
    QCOMPARE(Settled(journal), QStringList{"7 waiting 1"});
}

void TestSendJournal::keepsTheRowsIdentity() {
    QTemporaryDir dir;
    SendJournal journal(dir.path());
    // Only announced, never answered, so the row stays open and load returns it.
    journal.textGoing(3, 1, 1, Number, QStringLiteral("Balance is Rs 10.00"));
    const QList<SendJournal::OpenRow> rows = journal.load();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().number, Number);
    QCOMPARE(rows.first().digest, SendJournal::digest(QStringLiteral("Balance is Rs 10.00")));
    // A body differing in one character must give a different digest.
    QVERIFY(rows.first().digest != SendJournal::digest(QStringLiteral("Balance is Rs 10.01")));
}

void TestSendJournal::newFileIsOwnerOnly() {
    QTemporaryDir dir;
    SendJournal journal(dir.path());
    // On a fresh folder, clear alone is expected to create the file.
    journal.clear();
    const auto permissions = QFile::permissions(journal.path());
    QVERIFY(permissions & QFile::WriteOwner);
    // Group and others may not read it, and others may not write it; group write is not checked.
    QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther)));
}

void TestSendJournal::unwritableJournalNamesItsFile() {
    QTemporaryDir dir;
    SendJournal journal(dir.path());
    // A directory at the journal's path makes every write to it fail.
    QVERIFY(QDir().mkdir(journal.path())); // a folder where the file should be
    try {
        journal.textGoing(1, 1, 1, Number, QStringLiteral("body"));
        QFAIL("a line was taken for written");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), ErrorNumber::StoreNotWritable);
        // Only the start of the description is checked: the message and the path in parentheses,
        // up to ": ".
        QVERIFY2(error.description().startsWith(QStringLiteral("Local store cannot be written (") +
                                                journal.path() + QStringLiteral("): ")),
                 qPrintable(error.description()));
    }
}

QTEST_GUILESS_MAIN(TestSendJournal)
#include "tst_sendjournal.moc"
