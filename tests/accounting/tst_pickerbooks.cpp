/*
 * Checks the member and student pickers against fixture books on every engine: the member list
 * with its filters and totals, the classes and students of the school books, a member's service
 * settings and their update, and lookup by member number. Each test runs through onBooks, which
 * opens a fresh store on the chosen books, runs the test inside a transaction and always rolls it
 * back, so rows a test inserts never reach the next test. The expected member rows are worked out
 * by hand from the fixture entries, each as code, name, mobile, debit, credit, balance and status
 * text.
 */
#include "accounting/AccountingConnection.h"
#include "accounting/MemberList.h"
#include "accounting/MemberServices.h"
#include "accounting/StudentList.h"
#include "base/AppError.h"
#include "base/Numbers.h"
#include "base/Sql.h"
#include "support/AccountingFixtures.h"
#include "support/TestStore.h"

#include <QTest>
#include <memory>

using Books = AccountingFixtures::Books;
using Rows = QList<QStringList>;

// Registers MemberListFilter so that it can be a QTest data column type.
Q_DECLARE_METATYPE(MemberListFilter)

class TestPickerBooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void memberList_data();
    void memberList();
    void groupedTotalsEqualEachMembersOwnSums();
    void memberWithoutEntriesIsNil();
    void nullSumsStopTheListAfterTheRowsBefore();
    void studentsOfTheTickedClasses_data();
    void studentsOfTheTickedClasses();
    void classWithAnApostrophe();
    void memberServices_data();
    void memberServices();
    void updateWritesTheChoice();
    void membersFoundByNumber_data();
    void membersFoundByNumber();

private:
    // Runs fn with the books of the engine open; changes made in fn are rolled back after.
    template <typename Fn> void onBooks(const QString& engine, Books books, Fn&& fn);

    std::unique_ptr<AccountingFixtures> fixtures_;
};

namespace {

// Builds one expected member list row in the order the list gives it: code, name, mobile, debit,
// credit, balance and status.
QStringList Row(const char* mcode, const char* name, const char* mobile, const char* debit,
                const char* credit, const char* balance, const char* status) {
    return {QString::fromLatin1(mcode), QString::fromLatin1(name),   QString::fromLatin1(mobile),
            QString::fromLatin1(debit), QString::fromLatin1(credit), QString::fromLatin1(balance),
            QString::fromLatin1(status)};
}

// All three totals are 0.00 and the status is Dr/Cr, as rows read when the third filter flag is
// off.
QStringList Plain(const char* mcode, const char* name, const char* mobile) {
    return Row(mcode, name, mobile, "0.00", "0.00", "0.00", "Dr/Cr");
}

// Totals worked out from the fixture's entries, every account of the member:
// Ram 101 (C500 C1000 D200 C5000), 102 (C1000), 103 (C2000): Dr 200, Cr 9500.
// Sita 201 (C800), 202 (C500). Gita 401 (C300). Bishnu 701 (C250).
// Krishna 501 (C700 D700), 502 (0/0), 504 (C100 D300), 505 (Null/C100), loan 611 (D20000
// C20000): Dr 21000, Cr 20900. Maya 602 (C1234.5), loan 601 (D100000 C10000).
const QStringList Ram = Row("1", "Ram Bahadur", "9841000001", "200.00", "9500.00", "9300.00", "Cr");
// Credits of 800 and 500 give 1300.00 Cr with no debits.
const QStringList Sita = Row("2", "Sita Kumari", "9841000002", "0.00", "1300.00", "1300.00", "Cr");
const QStringList Gita = Row("4", "Gita Devi", "9841000004", "0.00", "300.00", "300.00", "Cr");
// 21000 debit less 20900 credit leaves 100.00, on the debit side.
const QStringList Krishna =
    Row("5", "Krishna Thapa", "9841000005", "21000.00", "20900.00", "100.00", "Dr");
// 100000 debit less 11234.50 credit gives 88765.50 Dr.
const QStringList Maya =
    Row("6", "Maya Gurung", "9841000006", "100000.00", "11234.50", "88765.50", "Dr");
// The fixture name itself begins with "7", and the list shows it unchanged.
const QStringList Bishnu =
    Row("7", "7 Bishnu Shrestha", "9841000007", "0.00", "250.00", "250.00", "Cr");

// The first callback always answers false, and the second collects each row in the order
// ReadMemberList hands them over.
Rows ReadAll(const AccountingSession& session, const MemberListFilter& filter) {
    Rows rows;
    ReadMemberList(
        session, filter, [] { return false; }, [&](QStringList row) { rows.append(row); });
    return rows;
}

// Runs a statement whose result is not needed.
void Run(const AccountingSession& session, const QString& sql) {
    session.run(sql);
}

// Member 20 with a usable number and one account (2001) without entries, listed by memId.
void AddMember(const AccountingSession& session, const QString& memId) {
    // memId is bound as text, so leading zeros as in "0020" and letters as in "0003a" are kept as
    // written.
    session.run(QStringLiteral("insert into MasterAc (Mcode, MemID, Name, Mobile) values (20, ?, "
                               "'Naya Sadasya', '9841000020')"),
                {memId});
    // Account 2001 gets no Master entries here; a test that needs one adds it itself.
    Run(session, QStringLiteral("insert into Acc (Accode, SubCode, MID, Name, Active) values "
                                "(2001, 21, 20, 'Naya Sadasya', 1)"));
}

} // namespace

void TestPickerBooks::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

template <typename Fn> void TestPickerBooks::onBooks(const QString& engine, Books books, Fn&& fn) {
    TestStore store;
    // The login passed to use() depends on the books: "SMS" for School, "Zek" for any other.
    fixtures_->use(store.db(), engine, books, books == Books::School ? "SMS" : "Zek");
    // Settings must be read before the context's connection name and configuration are used below.
    QVERIFY(store.context().readSettings());
    const QString name = store.context().accountingConnection;
    WithAccounting(store.config(), name, [&](const AccountingSession& session) {
        // The transaction is begun on the connection with the same name that WithAccounting was
        // given.
        const QSqlDatabase db = NamedConnection(name);
        BeginTransaction(db);
        // On any exception the changes are rolled back and the exception is rethrown; a normal
        // return rolls back as well, so no test leaves rows behind.
        try {
            fn(session);
        } catch (...) {
            RollbackTransaction(db);
            throw;
        }
        RollbackTransaction(db);
    });
    // Released after WithAccounting returns, so the next call opens a fresh connection.
    ReleaseAccountingConnection(name);
}

void TestPickerBooks::memberList_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<MemberListFilter>("filter");
    QTest::addColumn<Rows>("rows");
    // With the third flag set, members 3 and 8 are left out; the rows further down show their
    // mobiles are "+9779841000003" and empty.
    AddEngineRows("valid numbers with their totals", MemberListFilter{false, false, true},
                  Rows{Ram, Sita, Gita, Krishna, Maya, Bishnu});
    AddEngineRows("share holders", MemberListFilter{true, false, true}, Rows{Ram, Sita});
    AddEngineRows("depositors", MemberListFilter{false, true, true},
                  Rows{Ram, Sita, Gita, Krishna, Maya, Bishnu});
    // Without totals every row reads 0.00, 0.00, 0.00 and Dr/Cr, and all eight members appear,
    // including member 8 with no mobile.
    AddEngineRows(
        "every member without totals", MemberListFilter{false, false, false},
        Rows{Plain("1", "Ram Bahadur", "9841000001"), Plain("2", "Sita Kumari", "9841000002"),
             Plain("3", "Hari Prasad", "+9779841000003"), Plain("4", "Gita Devi", "9841000004"),
             Plain("5", "Krishna Thapa", "9841000005"), Plain("6", "Maya Gurung", "9841000006"),
             Plain("7", "7 Bishnu Shrestha", "9841000007"), Plain("8", "Kamala Rai", "")});
    // Member 8 is absent here although the unfiltered list above includes it.
    AddEngineRows(
        "share and deposit holders of any number", MemberListFilter{true, true, false},
        Rows{Plain("1", "Ram Bahadur", "9841000001"), Plain("2", "Sita Kumari", "9841000002"),
             Plain("3", "Hari Prasad", "+9779841000003"), Plain("4", "Gita Devi", "9841000004"),
             Plain("5", "Krishna Thapa", "9841000005"), Plain("6", "Maya Gurung", "9841000006"),
             Plain("7", "7 Bishnu Shrestha", "9841000007")});
}

void TestPickerBooks::memberList() {
    QFETCH(QString, engine);
    QFETCH(MemberListFilter, filter);
    QFETCH(Rows, rows);
    onBooks(engine, Books::Cooperative,
            [&](const AccountingSession& session) { QCOMPARE(ReadAll(session, filter), rows); });
}

// The one grouped query gives each member what the member's own query gives.
void TestPickerBooks::groupedTotalsEqualEachMembersOwnSums() {
    for (const QString& engine : AccountingFixtures::engines())
        onBooks(engine, Books::Cooperative, [&](const AccountingSession& session) {
            // Each listed member's totals are summed again with a query of its own and passed to
            // MemberRow, which must format them into exactly the listed row.
            for (const QStringList& row : ReadAll(session, {})) {
                QSqlQuery own = session.run(
                    QStringLiteral(
                        "Select Acc.MID,Sum(Master.Debit) as Dr,Sum(Master.Credit) as Cr "
                        "from Acc Inner Join Master on Acc.Accode=Master.Code Where "
                        "Acc.MID=? Group by Acc.MID"),
                    {row.at(0).toInt()});
                double debit = 0;
                double credit = 0;
                // When there are no entries no row comes back; that, or a null MID, leaves both
                // sums at 0.
                if (own.next() && !own.value(0).isNull()) {
                    debit = own.value(1).toDouble();
                    credit = own.value(2).toDouble();
                }
                QCOMPARE(row, MemberRow(row.at(0), row.at(1), row.at(2), debit, credit));
            }
        });
}

void TestPickerBooks::memberWithoutEntriesIsNil() {
    for (const QString& engine : AccountingFixtures::engines())
        onBooks(engine, Books::Cooperative, [&](const AccountingSession& session) {
            // The new member has an account but no Master entries, so its sums stay zero and the
            // status reads Nil; as member 20 it is expected last.
            AddMember(session, QStringLiteral("0020"));
            const Rows rows = ReadAll(session, {});
            QCOMPARE(rows.last(),
                     Row("20", "Naya Sadasya", "9841000020", "0.00", "0.00", "0.00", "Nil"));
        });
}

void TestPickerBooks::nullSumsStopTheListAfterTheRowsBefore() {
    for (const QString& engine : AccountingFixtures::engines())
        onBooks(engine, Books::Cooperative, [&](const AccountingSession& session) {
            AddMember(session, QStringLiteral("0003a"));
            // The account's only entry has a NULL debit, so the member's debit sum is NULL;
            // reading it must throw AppError with InvalidUseOfNull.
            Run(session, QStringLiteral("insert into Master (SN, Code, Debit, Credit) values "
                                        "(99001, 2001, NULL, 5)"));
            Rows rows;
            try {
                ReadMemberList(
                    session, {}, [] { return false; }, [&](QStringList row) { rows.append(row); });
                // Reached only if the read finished without throwing.
                QFAIL("a Null sum was read as a number");
            } catch (const AppError& error) {
                QCOMPARE(error.number(), ErrorNumber::InvalidUseOfNull);
            }
            // The two rows before the failing member were already delivered, so rows are handed
            // over one at a time, not after the whole read.
            QCOMPARE(rows, (Rows{Ram, Sita}));
        });
}

void TestPickerBooks::studentsOfTheTickedClasses_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<Rows>("students");
    // Expected student rows are ID, phone, first and last name joined by a space, and class.
    const QStringList elina{"5", "9851000005", "Elina Tamang", "Ten"};
    const QStringList laxmi{"12", "9851000012", "Laxmi Bhandari", "Eleven"};
    // Januka Adhikari of Ten has a land line: left out.
    AddEngineRows("one class", QStringList{"Ten"}, Rows{elina});
    // Ordered by class name and then by student name, so Eleven comes before Ten.
    AddEngineRows("two classes, by class then name", QStringList{"Ten", "Eleven"},
                  Rows{laxmi, elina});
    // A class with no students gives an empty list, not an error.
    AddEngineRows("a class nobody is in", QStringList{"Nine"}, Rows{});
}

void TestPickerBooks::studentsOfTheTickedClasses() {
    QFETCH(QString, engine);
    QFETCH(QStringList, classes);
    QFETCH(Rows, students);
    onBooks(engine, Books::School, [&](const AccountingSession& session) {
        // ReadClasses returns the fixture's classes in alphabetical order, whichever classes are
        // asked for.
        QCOMPARE(ReadClasses(session), (QStringList{"Eleven", "Five", "Nursery", "Ten", "Twelve"}));
        QCOMPARE(ReadStudents(session, classes), students);
    });
}

void TestPickerBooks::classWithAnApostrophe() {
    for (const QString& engine : AccountingFixtures::engines())
        onBooks(engine, Books::School, [&](const AccountingSession& session) {
            // The class name is bound rather than spliced in, then passed back to ReadStudents, so
            // the apostrophe must survive both the class listing and the filter.
            session.run(
                QStringLiteral("insert into Details (SID, Phone, FName, LName, Class) values "
                               "(40, '9851000040', 'Om', 'Karki', ?)"),
                {QStringLiteral("Children's Class")});
            QVERIFY(ReadClasses(session).contains(QStringLiteral("Children's Class")));
            QCOMPARE(ReadStudents(session, {QStringLiteral("Children's Class")}),
                     (Rows{{"40", "9851000040", "Om Karki", "Children's Class"}}));
        });
}

void TestPickerBooks::memberServices_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qint64>("mcode");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("flags"); // use, balance, statement, transfer
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("charges");
    // 102 is a share account and 103 is closed: neither is listed.
    AddEngineRows("enrolled with charges", qint64(1), QStringList{"00101   Saving Deposit"},
                  QStringLiteral("101"), QStringLiteral("1111"), QStringLiteral("9841000001"),
                  QStringLiteral("1.50 100.00"));
    // Accounts are listed as the code padded to five digits, three spaces and the account name;
    // codes are compared sorted and joined with ", ".
    AddEngineRows("a loan besides the deposit", qint64(6),
                  QStringList{"00601   Business Loan", "00602   Saving Deposit"},
                  QStringLiteral("601, 602"), QStringLiteral("1100"), QStringLiteral("9841000006"),
                  QStringLiteral("0.00 0.00"));
    // With no accounts and Null service columns, the flags read 0000, the mobile reads "0" and
    // both charges read 0.00.
    AddEngineRows("no accounts, Null columns", qint64(8), QStringList{}, QString(),
                  QStringLiteral("0000"), QStringLiteral("0"), QStringLiteral("0.00 0.00"));
}

void TestPickerBooks::memberServices() {
    QFETCH(QString, engine);
    QFETCH(qint64, mcode);
    QFETCH(QStringList, accounts);
    QFETCH(QString, codes);
    QFETCH(QString, flags);
    QFETCH(QString, mobile);
    QFETCH(QString, charges);
    onBooks(engine, Books::Cooperative, [&](const AccountingSession& session) {
        const MemberServices member = ReadMemberServices(session, mcode);
        // Accounts and codes are sorted before comparison, so the order ReadMemberServices returns
        // them in does not matter.
        QStringList listed = member.accounts;
        listed.sort();
        QCOMPARE(listed, accounts);
        QStringList sortedCodes = member.accountCodes;
        sortedCodes.sort();
        QCOMPARE(sortedCodes.join(QStringLiteral(", ")), codes);
        // The four flags are packed into a string of 1s and 0s in the order use, balance,
        // statement, transfer.
        const auto bit = [](bool on) { return on ? u'1' : u'0'; };
        QCOMPARE(QString{bit(member.use)} + bit(member.balance) + bit(member.statement) +
                     bit(member.transfer),
                 flags);
        QCOMPARE(member.mobile, mobile);
        // Money gives two decimals, so a charge of 1.5 compares as "1.50".
        QCOMPARE(Money(member.perSms) + u' ' + Money(member.annual), charges);
    });
}

void TestPickerBooks::updateWritesTheChoice() {
    for (const QString& engine : AccountingFixtures::engines())
        onBooks(engine, Books::Cooperative, [&](const AccountingSession& session) {
            UpdateMemberServices(
                session, {4, QStringLiteral("9841000044"), true, true, false, true, 1.5, 250});
            const MemberServices gita = ReadMemberServices(session, 4);
            QVERIFY(gita.use && gita.balance && !gita.statement && gita.transfer);
            QCOMPARE(gita.mobile, QStringLiteral("9841000044"));
            QCOMPARE(gita.perSms, 1.5);
            QCOMPARE(gita.annual, 250.0);
            // The others are untouched; Recharge is never written.
            QSqlQuery rows = session.run(
                QStringLiteral("Select Mcode, Recharge, Mobile from MasterAc order by Mcode"));
            QStringList seen;
            while (rows.next())
                seen.append(rows.value(0).toString() + u':' + rows.value(1).toString() + u':' +
                            rows.value(2).toString());
            // Ordered by Mcode, index 3 is member 4: its mobile has changed while Recharge still
            // reads 0.
            QCOMPARE(seen.at(3), QStringLiteral("4:0:9841000044"));
            // Member 5 is unchanged, so the update reaches only the given Mcode.
            QCOMPARE(seen.at(4), QStringLiteral("5:0:9841000005"));
        });
}

void TestPickerBooks::membersFoundByNumber_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // The typed number is matched as a member code, and the name is shown exactly as the fixture
    // stores it.
    AddEngineRows("the member number", QStringLiteral("7"), QStringList{"7:7 Bishnu Shrestha"});
    // The fixture's members are numbered 1 to 8, so "12" finds nobody and the list is empty.
    AddEngineRows("no such number", QStringLiteral("12"), QStringList{});
}

void TestPickerBooks::membersFoundByNumber() {
    QFETCH(QString, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    onBooks(engine, Books::Cooperative, [&](const AccountingSession& session) {
        QStringList names;
        for (const MemberName& member : FindMembersByNumber(session, typed))
            names.append(QString::number(member.mcode) + u':' + member.name);
        QCOMPARE(names, found);
    });
}

QTEST_GUILESS_MAIN(TestPickerBooks)
#include "tst_pickerbooks.moc"
