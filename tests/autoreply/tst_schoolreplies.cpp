/*
 * Checks FunctAutoReply's school answers, each looked up by a numeric student id. FD answers with
 * bill, paid and dues sums, PF with a total, result, division and percentage, and RD with marks
 * subject by subject. Each test gives the shared fixtures a fresh TestStore with the school books
 * and the SMS login, plus an examination number in replies, then checks the text returned. Long RD
 * answers are checked after QueuedPieces cuts them into messages. Null sums or totals in the books
 * must raise rather than be read as zero.
 */
#include "autoreply/FunctAutoReply.h"
#include "base/AppError.h"
#include "base/Pieces.h"
#include "support/AccountingFixtures.h"
#include "support/TestStore.h"

#include <QTest>
#include <memory>

using Books = AccountingFixtures::Books;

class TestSchoolReplies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void replies_data();
    void replies();
    void longMarksGoOutInPiecesOf150_data();
    void longMarksGoOutInPiecesOf150();
    void nullValuesRaise_data();
    void nullValuesRaise();
    void otherLoginTypesDoNotAnswer_data();
    void otherLoginTypesDoNotAnswer();

private:
    // Built once in initTestCase and shared; each test points it at its own store.
    std::unique_ptr<AccountingFixtures> fixtures_;
};

namespace {

const QString Thanks = QStringLiteral("\r\nThanks for your kind coop.");
// The answer PF and RD give in place of results while a student owes money.
const QString Withheld = QStringLiteral("Result: Withheld\r\nContact A/C Section.");
// FD answer for a student with no billing rows: every sum is zero, not an empty reply.
const QString NoDues = QStringLiteral("Bill Rs: 0.00\r\nPaid Rs: 0.00\r\nDues Rs: 0.00") + Thanks;

} // namespace

void TestSchoolReplies::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

void TestSchoolReplies::replies_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("exam");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("id");
    QTest::addColumn<QString>("reply");
    const QString fd = QStringLiteral("FD");
    const QString pf = QStringLiteral("PF");
    const QString rd = QStringLiteral("RD");

    // Dues are bill minus paid: 10500 - 9000 gives 1500.00, and for an overpaid student 5000 -
    // 5100 gives -100.00.
    AddEngineRows("FD settled", 2, fd, 1.0,
                  QStringLiteral("Bill Rs: 10000.00\r\nPaid Rs: 10000.00\r\nDues Rs: 0.00") +
                      Thanks);
    AddEngineRows("FD with penalty owed", 2, fd, 2.0,
                  QStringLiteral("Bill Rs: 10500.00\r\nPaid Rs: 9000.00\r\nDues Rs: 1500.00") +
                      Thanks);
    AddEngineRows("FD overpaid", 2, fd, 3.0,
                  QStringLiteral("Bill Rs: 5000.00\r\nPaid Rs: 5100.00\r\nDues Rs: -100.00") +
                      Thanks);
    AddEngineRows("FD without billing rows", 2, fd, 4.0, NoDues);
    AddEngineRows("fd in lower case", 2, QStringLiteral("fd"), 4.0, NoDues);
    // The id is a double and is rounded half to even before the lookup: 2.4 and 2.5 both find
    // student 2, while 3.5 goes to 4, who has no billing rows.
    AddEngineRows("FD id rounded down", 2, fd, 2.4,
                  QStringLiteral("Bill Rs: 10500.00\r\nPaid Rs: 9000.00\r\nDues Rs: 1500.00") +
                      Thanks);
    AddEngineRows("FD id half to even below", 2, fd, 2.5,
                  QStringLiteral("Bill Rs: 10500.00\r\nPaid Rs: 9000.00\r\nDues Rs: 1500.00") +
                      Thanks);
    AddEngineRows("FD id half to even above", 2, fd, 3.5, NoDues);
    // An id of eleven digits finds no student and answers with zero sums, not an error.
    AddEngineRows("FD unknown student", 2, fd, 12345678901.0, NoDues);

    AddEngineRows("PF result", 2, pf, 1.0,
                  QStringLiteral("Student ID: 1\r\nGTotal: 402.5\r\nResult: PASS\r\n"
                                 "Div: Distinction\r\nPercent: 80.50%"));
    // Exam 1 in the settings selects the other examination for the same student, so total and
    // division differ.
    AddEngineRows("PF of the other examination", 1, pf, 1.0,
                  QStringLiteral("Student ID: 1\r\nGTotal: 380\r\nResult: PASS\r\nDiv: First\r\n"
                                 "Percent: 76.00%"));
    // A negative due, as for overpaid student 3, does not withhold the result.
    AddEngineRows("PF overpaid student", 2, QStringLiteral("pf"), 3.0,
                  QStringLiteral("Student ID: 3\r\nGTotal: 298\r\nResult: PASS\r\nDiv: Second\r\n"
                                 "Percent: 59.60%"));
    AddEngineRows("PF owing", 2, pf, 2.0, Withheld);
    // Any positive due withholds the result, even one of a single paisa.
    AddEngineRows("PF owing one paisa", 2, pf, 9.0, Withheld);
    // With no examination row PF answers nothing, while FD for the same student answers with zeros
    // and RD still answers with empty figures.
    AddEngineRows("PF without an examination row", 2, pf, 4.0, QString());

    // RD prints the percentage in shortest form (59.6%) where PF prints two decimals (59.60%);
    // graded subjects show their letter in place of marks.
    AddEngineRows("RD marks and grades in subject order", 2, rd, 3.0,
                  QStringLiteral("SID=3\r\nEnglish: 60, Nepali: 55, Mathematics: 48, Science: 70, "
                                 "Social Studies: 65, Computer: B, Drawing: B+, Total: 298, "
                                 "Div: Second, Percent: 59.6%"));
    // With no marked subjects the list still opens with a comma after the SID line, the total is 0
    // and the percent 0%.
    AddEngineRows("RD graded subjects only", 2, rd, 7.0,
                  QStringLiteral("SID=7\r\n, Rhymes: A, Drawing: B+, Colouring: A, Total: 0, "
                                 "Div: Promoted, Percent: 0%"));
    AddEngineRows("RD without an examination row", 2, rd, 4.0,
                  QStringLiteral("SID=4\r\n, Total: 0, Div: , Percent: 0%"));
    AddEngineRows("RD owing", 2, QStringLiteral("rd"), 2.0, Withheld);

    // A command other than FD, PF or RD gets an empty reply.
    AddEngineRows("other command", 2, QStringLiteral("XX"), 1.0, QString());
}

void TestSchoolReplies::replies() {
    QFETCH(QString, engine);
    QFETCH(int, exam);
    QFETCH(QString, command);
    QFETCH(double, id);
    QFETCH(QString, reply);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::School, QStringLiteral("SMS"), exam);
    QCOMPARE(FunctAutoReply(store.replies(), command, id, QStringLiteral("9800000000")), reply);
}

void TestSchoolReplies::longMarksGoOutInPiecesOf150_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("id");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("answer");
    AddEngineRows(
        "two messages, the second short", 1.0, 2,
        QStringLiteral("SID=1\r\nEnglish: 78, Nepali: 67.5, Mathematics: 92, Science: 85, "
                       "Social Studies: 80, Computer: A, Drawing: B+, Total: 402.5, "
                       "Div: Distinction, Percent: 80.5%"));
    AddEngineRows(
        "two messages", 5.0, 2,
        QStringLiteral("SID=5\r\nEnglish: 72, Nepali: 65, Compulsory Mathematics: 81, Science: 77, "
                       "Social Studies: 69, Health Population and Environment: 58, Optional "
                       "Mathematics: 90, Account: 84, Total: 596, Div: First, Percent: 74.5%"));
    AddEngineRows(
        "three messages", 12.0, 3,
        QStringLiteral("SID=12\r\nEnglish: 61, Nepali: 58, Mathematics: 80, Physics: 72, "
                       "Chemistry: 69, Biology: 74, Computer Science: 88, Social Studies and Life "
                       "Skills: 63, Environment Science: 77, Economics: 66, Health and Physical "
                       "Education: 81, Extra Curricular Activities: B+, Discipline and Conduct: A, "
                       "Total: 789, Div: First, Percent: 71.73%"));
    AddEngineRows(
        "four messages, none longer than 150", 6.0, 4,
        QStringLiteral("SID=6\r\nPhysics Theory: 55, Physics Practical: 24, Chemistry Theory: 61, "
                       "Chemistry Practical: 23, Biology Theory: 48, Biology Practical: 22, "
                       "English: 70, Nepali: 66, Mathematics: 75, Computer Science Theory: 58, "
                       "Computer Science Practical: 40, Environment Science: 62, Population "
                       "Studies: 59, Sociology: 71, Economics: 64, Business Studies: 68, Mass "
                       "Communication: 73, Extra Curricular Activities: A, Discipline and "
                       "Conduct: A+, Total: 939, Div: First, Percent: 69.56%"));
}

// Each message holds 150 characters of the answer, in order; only the last may be shorter.
void TestSchoolReplies::longMarksGoOutInPiecesOf150() {
    QFETCH(QString, engine);
    QFETCH(double, id);
    QFETCH(int, messages);
    QFETCH(QString, answer);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::School, QStringLiteral("SMS"));
    const QStringList pieces =
        QueuedPieces(FunctAutoReply(store.replies(), QStringLiteral("RD"), id, QString()));
    QCOMPARE(pieces.size(), messages);
    // Each piece is compared with the matching 150-character slice of the expected answer, so cut
    // points and order are both checked; mid yields the short remainder for the last piece.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        QCOMPARE(pieces[i], answer.mid(i * 150, 150));
}

void TestSchoolReplies::nullValuesRaise_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("id");
    // Ids 8 and 11 hold Null penalty sums or totals in the school books; FD and PF raise on the
    // penalty, PF and RD on the total.
    AddEngineRows("FD with a Null penalty sum", QStringLiteral("FD"), 8.0);
    AddEngineRows("PF with a Null penalty sum", QStringLiteral("PF"), 8.0);
    AddEngineRows("PF with a Null total", QStringLiteral("PF"), 11.0);
    AddEngineRows("RD with a Null total", QStringLiteral("RD"), 11.0);
}

void TestSchoolReplies::nullValuesRaise() {
    QFETCH(QString, engine);
    QFETCH(QString, command);
    QFETCH(double, id);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::School, QStringLiteral("SMS"));
    try {
        FunctAutoReply(store.replies(), command, id, QString());
        QFAIL("no error");
    } catch (const AppError& error) {
        // Only AppError with the InvalidUseOfNull number passes, so a Null is never taken as zero.
        QCOMPARE(error.number(), ErrorNumber::InvalidUseOfNull);
    }
}

void TestSchoolReplies::otherLoginTypesDoNotAnswer_data() {
    QTest::addColumn<QString>("login");
    QTest::newRow("cable") << QStringLiteral("Cable");
    QTest::newRow("none") << QStringLiteral("N/A");
}

void TestSchoolReplies::otherLoginTypesDoNotAnswer() {
    QFETCH(QString, login);
    TestStore store;
    // School books are set up but the login is Cable or N/A, so the login type alone stops the
    // answer.
    fixtures_->use(store.db(), QStringLiteral("SQLite"), Books::School, login);
    QCOMPARE(FunctAutoReply(store.replies(), QStringLiteral("FD"), 1, QString()), QString());
}

QTEST_GUILESS_MAIN(TestSchoolReplies)
#include "tst_schoolreplies.moc"
