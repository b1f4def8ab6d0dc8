/*
 * Checks ChooseReply, which takes a message body and its sender and returns the reply text, or an
 * empty string when there is none. useBooks writes one Settings row naming the login type and a
 * SQLite books file made in initTestCase, plus two key persons, one enabled and one not. Each test
 * uses a fresh TestStore and compares ChooseReply's result with answers from CooperativeAnswers or
 * with the constants below.
 */
#include "autoreply/ReplyDispatch.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "support/CooperativeAnswers.h"
#include "support/TestStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Member = QStringLiteral("9841000001");
const QString Manager = QStringLiteral("9841000010");    // key person, enabled
const QString Accountant = QStringLiteral("9841000011"); // key person, not enabled

// Same text as the category A report for 2068/05/03 in the daily-report test, so DTR requests for
// that date can be checked here.
const QString Report0503 =
    QStringLiteral("Report on: 2068/05/03\r\nCAS:\r\n  Dr: 150.00\r\n  Cr: 0.00");
const QString Dues1 = QStringLiteral(
    "Bill Rs: 10000.00\r\nPaid Rs: 10000.00\r\nDues Rs: 0.00\r\nThanks for your kind coop.");

} // namespace

class TestReplyDispatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void replies_data();
    void replies();
    void loginTypeIsReadAfresh();
    void unreachableBooksRaise();

private:
    void useBooks(const QSqlDatabase& store, const QString& login) const;

    // Holds coop.db and school.db for the whole run; the directory goes when the test object is
    // destroyed.
    QTemporaryDir dir_;
};

void TestReplyDispatch::initTestCase() {
    WriteCooperativeFile(dir_.filePath(QStringLiteral("coop.db")));
    WriteSchoolFile(dir_.filePath(QStringLiteral("school.db")));
}

// Settings for the login type, on the books it reads; the two key persons of the office.
void TestReplyDispatch::useBooks(const QSqlDatabase& store, const QString& login) const {
    const bool school = login == QStringLiteral("SMS");
    // Clears any earlier Settings row so only this login's row is read.
    RunStatement(store, QStringLiteral("delete from Settings"));
    RunStatement(
        store,
        QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                       "Password, Office, Exam, Engine) values (?, '-', ?, '-', '', "
                       "'Office', 2, 'SQLite')"),
        {login, dir_.filePath(school ? QStringLiteral("school.db") : QStringLiteral("coop.db"))});
    // KeyPerson rows are only added, never cleared, so each test calls useBooks once on its own
    // fresh store.
    RunStatement(store,
                 QStringLiteral("insert into KeyPerson (SN, [Name], Post, Mobile, Used) "
                                "values (1, 'M', 'Manager', ?, 1), "
                                "(2, 'A', 'Accountant', ?, 0)"),
                 {Manager, Accountant});
}

void TestReplyDispatch::replies_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("reply");
    const QString zek = QStringLiteral("Zek");
    const QString none;

    // The command is matched in any case, and the code may follow with no blank, with blanks
    // inside it, on the next line or with words after it; each form gives the same reply for
    // member 101.
    QTest::newRow("BAL in lower case") << zek << "bal 101" << Member << Balance101;
    QTest::newRow("BAL without a blank") << zek << "BAL101" << Member << Balance101;
    QTest::newRow("blanks inside the code") << zek << "BAL 1 01" << Member << Balance101;
    QTest::newRow("code on the next line") << zek << "BAL\r\n101" << Member << Balance101;
    QTest::newRow("text after the code") << zek << "BAL 101 please" << Member << Balance101;
    // U+0967 and U+0966 are the Devanagari digits one and zero, so the code reads 101; the MST row
    // shows ASCII and Devanagari digits may be mixed.
    QTest::newRow("BAL in Devanagari digits")
        << zek << QStringLiteral("BAL \u0967\u0966\u0967") << Member << Balance101;
    QTest::newRow("MST in mixed digits")
        << zek << QStringLiteral("MST 1\u0966\u0967") << Member << Statement101;
    QTest::newRow("MST") << zek << "Mst 101" << Member << Statement101;
    // A missing or zero code, or one made of letters, gives no reply.
    QTest::newRow("BAL alone") << zek << "BAL" << Member << none;
    QTest::newRow("BAL 0") << zek << "BAL 0" << Member << none;
    QTest::newRow("BAL with words") << zek << "BAL abc" << Member << none;
    // The command must start the body and must have no blank inside it.
    QTest::newRow("blank before the command") << zek << " BAL 101" << Member << none;
    QTest::newRow("command split by a blank") << zek << "B AL 101" << Member << none;
    // RCH and the school command FD get no reply under the cooperative login.
    QTest::newRow("RCH") << zek << "RCH 1234" << Member << none;
    QTest::newRow("a school command") << zek << "FD 1" << Member << none;

    // DTR is answered only for an enabled key person; the dotted date is read as 2068/05/03 even
    // with no blanks around it, in lower case or with a blank inside it.
    QTest::newRow("DTR from an enabled key person")
        << zek << "DTR 2068.05.01 A" << Manager << Report0501;
    QTest::newRow("DTR compact, lower case") << zek << "dtr2068.05.03a" << Manager << Report0503;
    QTest::newRow("DTR with blanks inside the date")
        << zek << "DTR 2068. 05.03 A" << Manager << Report0503;
    QTest::newRow("DTR from a key person not enabled")
        << zek << "DTR 2068.05.01 A" << Accountant << none;
    QTest::newRow("DTR from a member") << zek << "DTR 2068.05.01 A" << Member << none;

    // Under SMS the school command FD is answered and BAL is not; the Cable and N/A logins answer
    // nothing.
    QTest::newRow("school FD") << "SMS"
                               << "fd 1" << Member << Dues1;
    QTest::newRow("school FD without a blank") << "SMS"
                                               << "FD1" << Member << Dues1;
    QTest::newRow("school id 0") << "SMS"
                                 << "FD 0" << Member << none;
    QTest::newRow("school BAL") << "SMS"
                                << "BAL 101" << Member << none;
    QTest::newRow("cable") << "Cable"
                           << "BAL 101" << Member << none;
    QTest::newRow("no accounting") << "N/A"
                                   << "BAL 101" << Member << none;
}

void TestReplyDispatch::replies() {
    QFETCH(QString, login);
    QFETCH(QString, body);
    QFETCH(QString, sender);
    QFETCH(QString, reply);
    TestStore store;
    useBooks(store.db(), login);
    QCOMPARE(ChooseReply(store.replies(), body, sender), reply);
}

// The login type saved in the settings counts from the next message, whatever was read before.
void TestReplyDispatch::loginTypeIsReadAfresh() {
    TestStore store;
    useBooks(store.db(), QStringLiteral("Zek"));
    QCOMPARE(ChooseReply(store.replies(), QStringLiteral("BAL 101"), Member), Balance101);
    RunStatement(store.db(), QStringLiteral("update Settings set Login='Cable'"));
    // Only the Login column changed, yet the same message now gets no reply.
    QCOMPARE(ChooseReply(store.replies(), QStringLiteral("BAL 101"), Member), QString());
}

void TestReplyDispatch::unreachableBooksRaise() {
    TestStore store;
    useBooks(store.db(), QStringLiteral("Zek"));
    // Points the books at a file that does not exist, so a message that needs them throws instead
    // of answering empty.
    RunStatement(store.db(),
                 QStringLiteral("update Settings set [Database]='/nonexistent/coop.db'"));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             ChooseReply(store.replies(), QStringLiteral("BAL 101"), Member));
    // A message that asks for nothing does not need the books.
    QCOMPARE(ChooseReply(store.replies(), QStringLiteral("Hello"), Member), QString());
}

QTEST_GUILESS_MAIN(TestReplyDispatch)
#include "tst_replydispatch.moc"
