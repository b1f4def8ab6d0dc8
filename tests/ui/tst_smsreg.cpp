// Member registration: finding members, their accounts and services, the update and the message.
#include "KeyTyping.h"
#include "PickerTicks.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "support/IdleLink.h"
#include "ui/MemberSearch.h"
#include "ui/SMSMain.h"
#include "ui/SMSReg.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Upper bound in milliseconds for each wait on the window, so a test fails instead of hanging when
// the window never settles.
constexpr int WaitMs = 5000;
// Connection name for the test's own connection to the fixture file, kept apart from the window's
// connections and dropped in the destructor.
const QString Books = QStringLiteral("books");
// Log entry the fake dialogs are expected to record when the update asks before queuing the
// registration message.
const QString AskMessage = QStringLiteral("ask: Send SMS for registration information ?");

// A cooperative office with the registration window open on a fresh copy of the fixture, and a
// connection of the test's own to those books.
struct Desk {
    // Declared before file on purpose: members are built in declaration order, and file's
    // initializer calls store.dataDir().
    TestStore store;
    FakeDialogs dialogs;
    QString file = store.dataDir() + QStringLiteral("/coop.db");
    // Built in the constructor body, after the fixture exists and the extra member is inserted, so
    // that load() reads those rows.
    std::unique_ptr<SMSReg> window;

    // Writes the fixture, points the settings at it, and adds member 9, whose name holds an
    // apostrophe written as a doubled quote in SQL. The member has one active account. Only then
    // is the window created, loaded and shown active.
    Desk() {
        WriteCooperativeFile(file);
        store.setSettings(QStringLiteral("Zek"), file, QStringLiteral("Office"),
                          QStringLiteral("SQLite"));
        run(QStringLiteral("insert into MasterAc (Mcode, MemID, Name, Mobile, SMS, SMSBal, "
                           "SMSMini) values (9, '0009', 'D''Souza Maria', '9841000009', 0, 0, 0)"));
        run(QStringLiteral("insert into Acc (Accode, SubCode, MID, Name, Active) values (909, 21, "
                           "9, 'D''Souza Maria', 1)"));
        window = std::make_unique<SMSReg>(store.context());
        window->load();
        ShowActive(window.get());
    }
    // The window is destroyed before the test's connection is removed. Each QSqlDatabase handle
    // made in run() or member() is a temporary that is already gone by then.
    ~Desk() {
        window.reset();
        QSqlDatabase::removeDatabase(Books);
    }

    // Opens the Books connection lazily on the first call and reuses it afterwards. The result of
    // open() is not checked, so a failure shows up in RunStatement.
    void run(const QString& sql) {
        if (!QSqlDatabase::contains(Books)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Books);
            db.setDatabaseName(file);
            db.open();
        }
        RunStatement(QSqlDatabase::database(Books), sql);
    }
    // Returns the seven SMS columns of one MasterAc row joined with '|', in the order Mobile, SMS,
    // SMSBal, SMSMini, SMSAc, PerSMS, ASMS, for example "9841000005|1|1|0|0|1.5|0". It returns an
    // empty string when no row has that Mcode.
    QString member(qint64 mcode) {
        QSqlQuery row = RunQuery(QSqlDatabase::database(Books),
                                 QStringLiteral("select Mobile, SMS, SMSBal, SMSMini, SMSAc, "
                                                "PerSMS, ASMS from MasterAc where Mcode=?"),
                                 {mcode});
        QStringList values;
        if (row.next())
            for (int i = 0; i < 7; ++i)
                values.append(row.value(i).toString());
        return values.join(u'|');
    }

    template <typename Control> Control* find(const char* name) const {
        return FindControl<Control>(window.get(), name);
    }
    // Types into the search box and waits until the member found first is shown.
    bool search(const QString& text) {
        auto* box = find<QLineEdit>("TxtSearch");
        box->setFocus();
        // Selecting the whole box first makes the typed text replace the previous search instead
        // of extending it.
        box->selectAll();
        // The spy is made before typing, so a settled signal emitted while the keys are still
        // arriving is counted.
        QSignalSpy settled(window.get(), &SMSReg::settled);
        TypeKeys(box, text);
        // Both conditions are needed: a settled signal from an earlier keystroke may come while
        // the window is still busy with the later one.
        return QTest::qWaitFor([&] { return !window->busy() && settled.size() > 0; }, WaitMs);
    }
    // Clicks CmdUpdate and waits for one settled signal. It returns false if none comes within
    // WaitMs.
    bool update() {
        QSignalSpy settled(window.get(), &SMSReg::settled);
        QTest::mouseClick(find<QPushButton>("CmdUpdate"), Qt::LeftButton);
        return settled.wait(WaitMs);
    }
    QStringList found() const { return ItemTexts(find<QListWidget>("LstSearch")); }
    // Reads the message queue through store.db(), the store's own connection, not Books. Each row
    // is Mobile, Msg, Name, Send, ordered by SN.
    QList<QVariantList> queued() const {
        QSqlQuery rows = RunQuery(store.db(), QStringLiteral("select Mobile, Msg, Name, Send from "
                                                             "Send order by SN"));
        QList<QVariantList> out;
        while (rows.next())
            out.append({rows.value(0), rows.value(1), rows.value(2), rows.value(3)});
        return out;
    }
};

} // namespace

class TestSmsReg : public QObject {
    Q_OBJECT
private slots:
    void displayName_data();
    void displayName();
    void textSearch_data();
    void textSearch();
    void numericText_data();
    void numericText();
    void windowAsTheOperatorSeesIt();
    void searchesByNumberAndByName_data();
    void searchesByNumberAndByName();
    void digitsThenALetterKeepTheNumericSearch();
    void memberIsShownWithAccountsAndServices();
    void memberWithoutAccountsCannotBeUpdated();
    void updateStoresTheChoiceAndQueuesTheMessage();
    void updateWithoutUseAsksNothing();
    void nameWithAnApostropheIsRegistered();
    void mainWindowOpensItOnce();
};

// Traced rule: the leading number is read with blanks skipped, padded to four digits and followed
// by a blank. Then as many leading characters as that number has digits are dropped from the name.
// For "0012 Sita" the value is 12, which has two digits, so "00" is dropped and the result is
// "0012 " + "12 Sita". For "1 2 Gita" the value is 12, "1 " is dropped, and the result is "0012 2
// Gita".
void TestSmsReg::displayName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a plain name") << "Ram Bahadur"
                                  << "Ram Bahadur";
    QTest::newRow("a member number") << "12 Ram Bahadur"
                                     << "0012  Ram Bahadur";
    QTest::newRow("number without a blank") << "7Bishnu"
                                            << "0007 Bishnu";
    QTest::newRow("five digits") << "12345 Hari"
                                 << "12345  Hari";
    QTest::newRow("leading zeros are not counted") << "0012 Sita"
                                                   << "0012 12 Sita";
    QTest::newRow("blank inside the number") << "1 2 Gita"
                                             << "0012 2 Gita";
}

void TestSmsReg::displayName() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(MemberDisplayName(name), shown);
}

// Matching ignores case, blanks, apostrophes and '#'. "ram' s#s" reduces to "RAMSS", which only
// "Ram's Shop" (reduced to "RAMSSHOP") starts with. Results keep the order of the input list.
void TestSmsReg::textSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("name part in any case") << "ram" << QStringList{"Ram Bahadur", "Ram's Shop"};
    QTest::newRow("blanks, apostrophes and # ignored") << "ram' s#s" << QStringList{"Ram's Shop"};
    QTest::newRow("after the number's digits") << "bish" << QStringList{"7 Bishnu Shrestha"};
    QTest::newRow("digits compare from the start") << "0007b" << QStringList{"7 Bishnu Shrestha"};
    QTest::newRow("no match") << "xyz" << QStringList{};
}

void TestSmsReg::textSearch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    const QList<MemberName> members{{1, QStringLiteral("Ram Bahadur")},
                                    {2, QStringLiteral("Sita Kumari")},
                                    {7, QStringLiteral("7 Bishnu Shrestha")},
                                    {9, QStringLiteral("Ram's Shop")}};
    QStringList names;
    for (const MemberName& member : MatchMembersByText(members, typed))
        names.append(member.name);
    QCOMPARE(names, found);
}

// A sign, a decimal point and surrounding blanks are accepted. A blank between digits is not,
// although MemberDisplayName reads "1 2" as the number 12.
void TestSmsReg::numericText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("digits") << "12" << true;
    QTest::newRow("decimal") << "1.5" << true;
    QTest::newRow("signed, blanks around") << " -3 " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("digits and a letter") << "12a" << false;
    QTest::newRow("blank inside") << "1 2" << false;
}

void TestSmsReg::numericText() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(IsNumericText(text), numeric);
}

// The starting state: nothing is chosen, so update and the two dependent boxes are off, LstMCode
// is hidden and the result list is empty. Equal minimum and maximum sizes mean the window cannot
// be resized.
void TestSmsReg::windowAsTheOperatorSeesIt() {
    Desk desk;
    QCOMPARE(desk.window->windowTitle(), QStringLiteral("Customer Registration for Telvora"));
    QVERIFY(!desk.find<QPushButton>("CmdUpdate")->isEnabled());
    QVERIFY(!desk.find<QCheckBox>("ChAC")->isEnabled());
    QVERIFY(!desk.find<QCheckBox>("ChRecharge")->isEnabled());
    QVERIFY(!desk.find<QListWidget>("LstMCode")->isVisible());
    QCOMPARE(desk.found(), QStringList{});
    QCOMPARE(desk.window->minimumSize(), desk.window->maximumSize());
}

// Results appear in display form, so member 7 reads "0007  Bishnu Shrestha". "dsouza" finds
// "D'Souza Maria" because the apostrophe is ignored.
void TestSmsReg::searchesByNumberAndByName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("a member number") << "7" << QStringList{"0007  Bishnu Shrestha"};
    QTest::newRow("a name in small letters") << "ram" << QStringList{"Ram Bahadur"};
    QTest::newRow("a name with an apostrophe") << "dsouza" << QStringList{"D'Souza Maria"};
    QTest::newRow("the name after the number") << "bishnu" << QStringList{"0007  Bishnu Shrestha"};
}

void TestSmsReg::searchesByNumberAndByName() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Desk desk;
    QVERIFY(desk.search(typed));
    QCOMPARE(desk.found(), found);
    // The first match is selected at once, and no dialog is raised during a search.
    QCOMPARE(desk.find<QListWidget>("LstSearch")->currentRow(), 0);
    QCOMPARE(desk.dialogs.log(), QStringList{});
}

void TestSmsReg::digitsThenALetterKeepTheNumericSearch() {
    Desk desk;
    QVERIFY(desk.search(QStringLiteral("7")));
    QVERIFY(desk.window->numericSearch());
    // The letter follows a numeric text: still the search by number ("Name like '7 b%'").
    QVERIFY(desk.search(QStringLiteral("7 b")));
    QVERIFY(desk.window->numericSearch());
    QCOMPARE(desk.found(), QStringList{"0007  Bishnu Shrestha"});
    // The next letter follows "7 b", which is not a number: the search by name, which compares
    // "7BI" with the name after the member's four digits.
    QVERIFY(desk.search(QStringLiteral("7 bi")));
    QVERIFY(!desk.window->numericSearch());
    QCOMPARE(desk.found(), QStringList{});
}

// The Ram Bahadur fixture member has one account, 101. It is listed padded to five digits with its
// type, and accountList() returns the bare code. Because all four boxes come up checked, the
// stored registration is shown as in use.
void TestSmsReg::memberIsShownWithAccountsAndServices() {
    Desk desk;
    QVERIFY(desk.search(QStringLiteral("ram")));
    QCOMPARE(ItemTexts(desk.find<QListWidget>("LstDetails")),
             QStringList{"00101   Saving Deposit"});
    QCOMPARE(desk.window->accountList(), QStringLiteral("101"));
    QCOMPARE(desk.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000001"));
    QCOMPARE(desk.find<QLineEdit>("TxtPerSMS")->text(), QStringLiteral("1.50"));
    QCOMPARE(desk.find<QLineEdit>("TxtAnual")->text(), QStringLiteral("100.00"));
    for (const char* box : {"ChUse", "ChBal", "ChMini", "ChAC"})
        QVERIFY2(desk.find<QCheckBox>(box)->isChecked(), box);
    QVERIFY(desk.find<QPushButton>("CmdUpdate")->isEnabled());
}

// A member with no accounts shows a mobile of "0" and a per-SMS charge of "0.00", and cannot be
// updated.
void TestSmsReg::memberWithoutAccountsCannotBeUpdated() {
    Desk desk;
    QVERIFY(desk.search(QStringLiteral("kamala")));
    QCOMPARE(ItemTexts(desk.find<QListWidget>("LstDetails")), QStringList{});
    QCOMPARE(desk.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("0"));
    QCOMPARE(desk.find<QLineEdit>("TxtPerSMS")->text(), QStringLiteral("0.00"));
    QVERIFY(!desk.find<QCheckBox>("ChUse")->isChecked());
    QVERIFY(!desk.find<QPushButton>("CmdUpdate")->isEnabled());
}

// Trace: ChMini is clicked, the charge is typed as "1.5" and the annual box gets "abc". The stored
// row ends with SMSMini 0, PerSMS 1.5 and ASMS 0, so the non-numeric annual text is stored as 0.
// One Send row is queued with the mobile as a number, all six accounts in the message, and Send 0.
void TestSmsReg::updateStoresTheChoiceAndQueuesTheMessage() {
    Desk desk;
    QVERIFY(desk.search(QStringLiteral("krishna")));
    ClickBox(desk.find<QCheckBox>("ChMini"));
    auto* perSms = desk.find<QLineEdit>("TxtPerSMS");
    perSms->setFocus();
    perSms->selectAll();
    TypeKeys(perSms, QStringLiteral("1.5"));
    desk.find<QLineEdit>("TxtAnual")->setText(QStringLiteral("abc"));
    // Answers the fake dialogs give, in order. true answers the confirmation question with yes.
    desk.dialogs.answers = {true};
    QVERIFY(desk.update());
    QCOMPARE(desk.dialogs.log(), QStringList{AskMessage});
    QCOMPARE(desk.member(5), QStringLiteral("9841000005|1|1|0|0|1.5|0"));
    QCOMPARE(desk.queued(),
             (QList<QVariantList>{{9841000005.0,
                                   QStringLiteral("Dear Sir/Madam \r\nA/C: 501, 502, 503, 504, "
                                                  "505, 611\r\nType BAL or MST <Space> A/C and "
                                                  "send.\r\nThanks !"),
                                   QStringLiteral("Krishna Thapa"), 0}}));
    // After an update the button stays disabled until a member is chosen again.
    QVERIFY(!desk.find<QPushButton>("CmdUpdate")->isEnabled());
    // Chosen again: the stored charge shows with two decimals.
    QVERIFY(desk.search(QStringLiteral("krishn")));
    QCOMPARE(perSms->text(), QStringLiteral("1.50"));
    QVERIFY(desk.find<QPushButton>("CmdUpdate")->isEnabled());
}

// With ChUse cleared and the mobile emptied, no question is asked and nothing is queued. The row
// stores Mobile 0 and SMS 0, and SMSMini stays 1.
void TestSmsReg::updateWithoutUseAsksNothing() {
    Desk desk;
    QVERIFY(desk.search(QStringLiteral("sita")));
    ClickBox(desk.find<QCheckBox>("ChUse"));
    desk.find<QLineEdit>("TxtMobile")->clear();
    QVERIFY(desk.update());
    QCOMPARE(desk.dialogs.log(), QStringList{});
    QCOMPARE(desk.member(2), QStringLiteral("0|0|0|1|0|0|0"));
    QCOMPARE(desk.queued(), QList<QVariantList>{});
}

// The apostrophe has to survive three places: the search box, the stored MasterAc update, and the
// Name written to the Send row.
void TestSmsReg::nameWithAnApostropheIsRegistered() {
    Desk desk;
    QVERIFY(desk.search(QStringLiteral("d'souza")));
    QCOMPARE(desk.find<QLineEdit>("TxtSearch")->text(), QStringLiteral("d'souza"));
    ClickBox(desk.find<QCheckBox>("ChUse"));
    ClickBox(desk.find<QCheckBox>("ChBal"));
    desk.dialogs.answers = {true};
    QVERIFY(desk.update());
    // Member 9 was inserted with all flags at 0, so clicking ChUse and ChBal turns them on and
    // gives SMS 1 and SMSBal 1.
    QCOMPARE(desk.member(9), QStringLiteral("9841000009|1|1|0|0|0|0"));
    QCOMPARE(desk.queued().value(0).value(2), QVariant(QStringLiteral("D'Souza Maria")));
}

// Triggering MnuCustomer a second time must not add a second registration window. The first one
// stays the only SMSReg child and is not modal.
void TestSmsReg::mainWindowOpensItOnce() {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway(store.context(), std::make_unique<IdleLink>());
    SMSMain main(store.context(), gateway);
    main.show();
    auto* item = main.findChild<QAction*>(QStringLiteral("MnuCustomer"));
    item->trigger();
    QPointer<SMSReg> first = main.findChild<SMSReg*>();
    QVERIFY(first && first->isVisible() && !first->isModal());
    item->trigger();
    QCOMPARE(main.findChildren<SMSReg*>(), QList<SMSReg*>{first.data()});
}

QTEST_MAIN(TestSmsReg)
#include "tst_smsreg.moc"
