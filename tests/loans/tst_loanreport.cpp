/*
 * Checks the loan report functions against a fixture set of books that initTestCase opens once and
 * cleanupTestCase releases. Each data function adds its rows through AddEngineRows, which also
 * supplies the "engine" column that every test fetches first. Each test then calls opened() for
 * that engine, so the context is made, the year is set and the loan settings are loaded before any
 * report function runs. The cases cover choosing loan accounts, the group and loan search lists,
 * the member mobile look-up, one report row with or without computed figures, and the reminder
 * text built from such a row.
 */
#include "LoanBooks.h"
#include "loans/LoanReport.h"
#include "loans/LoanSettings.h"
#include "loans/Lookups.h"
#include "support/AccountingFixtures.h"

#include <QtTest>
#include <memory>

namespace {

// Fixed current date handed to every context, so results do not depend on the day the tests run.
const QString Today = QStringLiteral("2068/12/02");

// A report row as one text, its cells joined by ";".
QString Written(const std::optional<QStringList>& row) {
    // LoanReportRow gives no row for an account it leaves out; that case becomes the text "not
    // listed" so it can sit in the same expected column as real rows.
    return row ? row->join(u';') : QStringLiteral("not listed");
}

// Codes of the accounts in the order they were chosen, joined by commas; no accounts gives an
// empty text, which compares equal to the QString() the data rows expect.
QString Codes(const std::vector<ReportAccount>& accounts) {
    QStringList codes;
    for (const ReportAccount& account : accounts)
        codes.append(QString::number(account.code));
    return codes.join(u',');
}

} // namespace

class TestLoanReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void chosenAccounts_data();
    void chosenAccounts();
    void searchLists_data();
    void searchLists();
    void memberMobile_data();
    void memberMobile();
    void reportRow_data();
    void reportRow();
    void reminder_data();
    void reminder();

private:
    // Builds the context from the current state_, then replaces state_ with a new LoanState
    // holding only the year read from that context, and loads the loan settings last; each test
    // row therefore starts from the same state whatever the rows before it did.
    LoanContext opened(const QString& engine) {
        LoanContext ctx = LoanBooks::context(engine, state_, Today);
        state_ = LoanState();
        state_.currentYear = GetCurrentYear(ctx);
        LoadLoanSettings(ctx);
        return ctx;
    }

    // Owned here for the whole test case: made in initTestCase, destroyed in cleanupTestCase.
    std::unique_ptr<LoanBooks> books_;
    LoanState state_;
};

void TestLoanReport::initTestCase() {
    books_ = std::make_unique<LoanBooks>();
    // If the fixture books are not ready, the whole test case stops here with the fixture's own
    // error text.
    QVERIFY2(books_->ready(), qPrintable(books_->error()));
}

void TestLoanReport::cleanupTestCase() {
    books_.reset();
}

// Every loan account is in group 3 (Women Group). 611 is repaid in full and 631 has no entries,
// so neither owes anything; 101 is a saving account. The order is by name and alias: Bishnu,
// Gita, Hari, Kamala, Krishna KT-625 and KT-632, Maya MG and MG-626, Ram, Sita.
void TestLoanReport::chosenAccounts_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("group");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("codes");
    // The twelve loan accounts in the name and alias order given above; 611 and 631 are left out
    // because they owe nothing.
    const QString all = QStringLiteral("627,624,623,628,625,632,601,626,621,629,622,630");
    AddEngineRows("every group, every account", 0, 0LL, all);
    AddEngineRows("the group of every loan", 3, 0LL, all);
    // 0 for the group or the account means no filter, as the first row shows; group 1 holds no
    // loan account, so nothing comes back.
    AddEngineRows("a group without loans", 1, 0LL, QString());
    AddEngineRows("one account", 0, 622LL, QStringLiteral("622"));
    AddEngineRows("one account in its group", 3, 622LL, QStringLiteral("622"));
    // Both filters must match: 622 is in group 3, so asking for it with group 2 gives nothing.
    AddEngineRows("one account in another group", 2, 622LL, QString());
    // Asked for by code, an account still drops out when it owes nothing or is not a loan account.
    AddEngineRows("a repaid loan", 0, 611LL, QString());
    AddEngineRows("a loan without entries", 0, 631LL, QString());
    AddEngineRows("a saving account", 0, 101LL, QString());
}

void TestLoanReport::chosenAccounts() {
    QFETCH(QString, engine);
    QFETCH(int, group);
    QFETCH(qlonglong, account);
    QFETCH(QString, codes);
    LoanContext ctx = opened(engine);
    const std::vector<ReportAccount> chosen = ChooseLoanAccounts(ctx, group, account);
    QCOMPARE(Codes(chosen), codes);
    // Checked only for the rows that pick 622: its name joins the name and the alias with the
    // separator character, and member is 2, the member whose mobile the memberMobile rows give as
    // 9841000002.
    if (!chosen.empty() && account == 622) {
        QCOMPARE(chosen.front().name, QStringLiteral("Sita Kumari \u0192 SK-622"));
        QCOMPARE(chosen.front().member, 2);
    }
}

void TestLoanReport::searchLists_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("names");
    // Names are compared joined by "|"; an empty text lists every group.
    AddEngineRows("groups: any", QStringLiteral("groups"), QString(), 0,
                  QStringLiteral("Ward 1 Group|Ward 2 Group|Women Group"));
    // "wo" finds "Women Group", so the match ignores letter case.
    AddEngineRows("groups: small letters", QStringLiteral("groups"), QStringLiteral("wo"), 0,
                  QStringLiteral("Women Group"));
    AddEngineRows("groups: none", QStringLiteral("groups"), QStringLiteral("x"), 0, QString());
    AddEngineRows("loans: beginning", QStringLiteral("loans"), QStringLiteral("ka"), 0,
                  QStringLiteral("Kamala Rai \u0192 KR-628"));
    // The group argument narrows the loan list: "G" gives Gita Devi in group 3 and nothing in
    // group 1, which has no loans.
    AddEngineRows("loans: in their group", QStringLiteral("loans"), QStringLiteral("G"), 3,
                  QStringLiteral("Gita Devi \u0192 GD-624"));
    AddEngineRows("loans: another group", QStringLiteral("loans"), QStringLiteral("G"), 1,
                  QString());
    // Saving account holders are not offered in the loan list, even when the text matches.
    AddEngineRows("loans: a saving account's owner", QStringLiteral("loans"), QStringLiteral("7 B"),
                  0, QString());
}

void TestLoanReport::searchLists() {
    QFETCH(QString, engine);
    QFETCH(QString, list);
    QFETCH(QString, text);
    QFETCH(int, group);
    QFETCH(QString, names);
    LoanContext ctx = opened(engine);
    // The "list" column picks which of the two search functions runs; any value other than
    // "groups" means the loan list.
    const QStringList found = list == QStringLiteral("groups") ? LoanGroupNames(ctx, text)
                                                               : LoanAccountNames(ctx, text, group);
    QCOMPARE(found.join(u'|'), names);
}

// Read once for the report, a member's number is what the look-up by its code gives.
void TestLoanReport::memberMobile_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("member");
    QTest::addColumn<QString>("mobile");
    AddEngineRows("a number", 2LL, QStringLiteral("9841000002"));
    AddEngineRows("with the country prefix", 3LL, QStringLiteral("+9779841000003"));
    // A Null mobile is read as a single blank, not an empty text.
    AddEngineRows("Null: a single blank", 8LL, QStringLiteral(" "));
    // An unknown member and member 0 both give an empty text.
    AddEngineRows("no such member", 99LL, QString());
    AddEngineRows("member 0", 0LL, QString());
}

void TestLoanReport::memberMobile() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, member);
    QFETCH(QString, mobile);
    LoanContext ctx = opened(engine);
    QCOMPARE(MemberMobile(ctx, member), mobile);
    // The generic field look-up on MasterAc by Mcode must return the same text, including the
    // blank for a Null mobile.
    QCOMPARE(GetFieldValue(ctx, member, QStringLiteral("MasterAc"), QStringLiteral("Mobile"),
                           QStringLiteral("Mcode")),
             mobile);
}

// 622's figures are those of the ageing tests: 133 days, lent 60,000, outstanding 45,000, due
// 20,000, interest 2,027, penal 79. 628's member has no mobile (a single blank); 623's member
// has one with the country prefix; 621 is paid on time.
void TestLoanReport::reportRow_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<bool>("validOnly");
    QTest::addColumn<QString>("row");
    // With validOnly the figures are computed and the rate is added to the name as [IR=12%]; the
    // cells are code, mobile, name, days, lent, outstanding, due, interest and penal, amounts with
    // two decimals.
    AddEngineRows("computed", 622LL, QStringLiteral("2068/08/15"), true,
                  QStringLiteral("622;9841000002;Sita Kumari \u0192 SK-622 [IR=12%];133;60000.00;"
                                 "45000.00;20000.00;2027.00;79.00"));
    // Without validOnly the row keeps the code, mobile and plain name, but every figure is zero.
    AddEngineRows("plain", 622LL, QStringLiteral("2068/08/15"), false,
                  QStringLiteral("622;9841000002;Sita Kumari \u0192 SK-622;0;0.00;0.00;0.00;0.00;"
                                 "0.00"));
    // With validOnly, 628 (blank mobile), 623 (mobile with the country prefix) and 621 (nothing
    // overdue) give no row; without it the first two are still written.
    AddEngineRows("no mobile", 628LL, QStringLiteral("2068/07/15"), true,
                  QStringLiteral("not listed"));
    AddEngineRows("no mobile, plain", 628LL, QStringLiteral("2068/07/15"), false,
                  QStringLiteral("628; ;Kamala Rai \u0192 KR-628;0;0.00;0.00;0.00;0.00;0.00"));
    AddEngineRows("country prefix", 623LL, QStringLiteral("2068/04/15"), true,
                  QStringLiteral("not listed"));
    AddEngineRows("country prefix, plain", 623LL, QStringLiteral("2068/04/15"), false,
                  QStringLiteral("623;+9779841000003;Hari Prasad \u0192 HP-623;0;0.00;0.00;0.00;"
                                 "0.00;0.00"));
    AddEngineRows("nothing overdue", 621LL, QStringLiteral("2068/11/15"), true,
                  QStringLiteral("not listed"));
}

void TestLoanReport::reportRow() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, asOf);
    QFETCH(bool, validOnly);
    QFETCH(QString, row);
    LoanContext ctx = opened(engine);
    const std::vector<ReportAccount> chosen = ChooseLoanAccounts(ctx, 0, account);
    // The report is built from one account chosen by code with no group filter, so exactly one
    // must come back.
    QCOMPARE(chosen.size(), 1u);
    QCOMPARE(Written(LoanReportRow(ctx, chosen.front(), asOf, validOnly)), row);
}

void TestLoanReport::reminder_data() {
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("text");
    // The first five cells of a report row; the reminder shows none of them, only the as-of date
    // and the four amounts after them, in the order outstanding, due, interest, penal.
    const QStringList head{QStringLiteral("622"), QStringLiteral("9841000002"),
                           QStringLiteral("Sita"), QStringLiteral("10"),
                           QStringLiteral("60000.00")};
    // The as-of date is written with a two-digit year, and lines are separated by CR LF.
    QTest::newRow("the six lines")
        << "2068/12/02" << head + QStringList{"45000.00", "5000.00", "1200.00", "35.00"}
        << "Loan Details: 68/12/02\r\nLoan: 45000.00\r\nPBL: 5000.00\r\nINT: 1200.00\r\nPenal: "
           "35.00\r\nPlz Clear in time.";
    QTest::newRow("a plain row's zeros")
        << "2069/01/15" << head + QStringList{"0.00", "0.00", "0.00", "0.00"}
        << "Loan Details: 69/01/15\r\nLoan: 0.00\r\nPBL: 0.00\r\nINT: 0.00\r\nPenal: "
           "0.00\r\nPlz Clear in time.";
    // Amounts are read by their leading digits: "45000.75" gives 45000, "12 rupees" gives 12, an
    // empty cell gives 0, and "-35.00", whose first character is not a digit, gives 0.
    QTest::newRow("amounts by their leading digits")
        << "2068/12/02" << head + QStringList{"45000.75", "12 rupees", "", "-35.00"}
        << "Loan Details: 68/12/02\r\nLoan: 45000.00\r\nPBL: 12.00\r\nINT: 0.00\r\nPenal: "
           "0.00\r\nPlz Clear in time.";
}

void TestLoanReport::reminder() {
    QFETCH(QString, asOf);
    QFETCH(QStringList, row);
    QFETCH(QString, text);
    QCOMPARE(ReminderText(asOf, row), text);
}

QTEST_GUILESS_MAIN(TestLoanReport)
#include "tst_loanreport.moc"
