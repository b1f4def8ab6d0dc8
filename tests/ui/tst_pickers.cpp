// The recipient pickers as an operator uses them from the messaging window: choose, tick,
// submit, send.
#include "KeyTyping.h"
#include "PickerTicks.h"
#include "SmsRig.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "store/KeyPersons.h"
#include "ui/GetKeyPerson.h"
#include "ui/LedgerDetails.h"
#include "ui/SearchListView.h"
#include "ui/StudentBrowse.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Picks which fixture file an Office writes: the cooperative books feed the member picker, the
// school books the student picker.
enum class FixtureBooks { Cooperative, School };
// Timeout in milliseconds for each wait on a picker's loaded signal or its class list filling; the
// waits for a picker to close use shorter fixed timeouts.
constexpr int WaitMs = 5000;
// Message typed before each send; Row expects it back unchanged in the queued Msg column.
const QString Text = QStringLiteral("Meeting on Sunday at 10");
// The single information notice each successful send is expected to log, compared verbatim against
// dialogs.log().
const QString WillBeSent = QStringLiteral("info: Message will be sent after divice connected.");

// The messaging window of an office whose books are a fresh copy of a fixture.
struct Office : SmsRig {
    // The fixture is written into the store's data directory before setSettings names it, so the
    // file exists before any menu opens the books; the default is the cooperative books.
    explicit Office(FixtureBooks books = FixtureBooks::Cooperative) {
        const bool school = books == FixtureBooks::School;
        file =
            store.dataDir() + (school ? QStringLiteral("/school.db") : QStringLiteral("/coop.db"));
        if (school)
            WriteSchoolFile(file);
        else
            WriteCooperativeFile(file);
        // Only the first argument differs between the two books; the other three are the same for
        // both.
        store.setSettings(school ? QStringLiteral("SMS") : QStringLiteral("Zek"), file,
                          QStringLiteral("Office"), QStringLiteral("SQLite"));
    }

    // Triggers the named menu action and returns the first Window child of the messaging window,
    // or null if none exists yet, so callers rely on the action opening the picker at once.
    template <typename Window> Window* open(const char* item) {
        find<QAction>(item)->trigger();
        return window->findChild<Window*>();
    }
    // Static so the plain SmsRig tests can use it too; FindControl finds the button by object name
    // inside in.
    static void click(QWidget* in, const char* name) {
        QTest::mouseClick(FindControl<QPushButton>(in, name), Qt::LeftButton);
    }
    // Sends what the picker handed over, as the operator would.
    void send() {
        // TxtMobile must already hold the numbers the picker handed over, since only the body is
        // set here.
        find<QPlainTextEdit>("TxtMsg")->setPlainText(Text);
        QTest::mouseClick(find<QPushButton>("CmdSend"), Qt::LeftButton);
    }
    // Columns are read as Mobile, Msg, Name in that order, matching the layout Row builds.
    QList<QVariantList> queued() const { return sendRows(QStringLiteral("Mobile, Msg, Name")); }

    QString file;
};

// Expected queued row for one number: the mobile as a double, Text as the message and "..." as the
// name.
QVariantList Row(double mobile) {
    return {mobile, Text, QStringLiteral("...")};
}

} // namespace

// Each slot builds its own Office or SmsRig, so the only state shared between slots is PATH, which
// init saves and cleanup restores.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void membersTickedSubmittedAndSent();
    void studentsTickedSubmittedAndSent();
    void keyPersonsTickedSubmittedAndSent();
    void memberPickerFailsWithoutBooks();
    void memberPickerSelectAllSearchAndCopy();
    void memberPickerPreviewsTheList();
    void escapeClosesWithoutHandingOver();
    void nothingTickedEmptiesMobileNo();
    void classFilterFollowsTheTicks();
    void classWithAnApostropheIsListed();

private:
    // PATH as it was before init, put back in cleanup so later tests see the original value.
    QByteArray path_;
};

void TestPickers::init() {
    // No spreadsheet program starts from these tests.
    path_ = qgetenv("PATH");
    // Any program looked up through PATH is searched for only in a directory that does not exist.
    qputenv("PATH", "/nonexistent");
}

void TestPickers::cleanup() {
    qputenv("PATH", path_);
}

// Member picker end to end: six members load, ticking rows 0, 2 and 4 and applying fills
// TxtMobile, and sending queues one row per number.
void TestPickers::membersTickedSubmittedAndSent() {
    Office office;
    QPointer<LedgerDetails> picker = office.open<LedgerDetails>("MnuMembers");
    // The spy exists before CmdShow is clicked so the loaded signal cannot be missed; wait returns
    // true once it fires.
    QSignalSpy loaded(picker.data(), &LedgerDetails::loaded);
    Office::click(picker, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    auto* list = FindControl<QTreeView>(picker, "ListView1");
    // Columns are code, name, mobile, debit, credit, balance and status; e.g. 9500.00 - 200.00
    // gives 9300.00 Cr, while 21000.00 debit against 20900.00 credit gives 100.00 Dr. Member 3 is
    // not listed.
    QCOMPARE(ListTexts(list),
             (QStringList{"1|Ram Bahadur|9841000001|200.00|9500.00|9300.00|Cr",
                          "2|Sita Kumari|9841000002|0.00|1300.00|1300.00|Cr",
                          "4|Gita Devi|9841000004|0.00|300.00|300.00|Cr",
                          "5|Krishna Thapa|9841000005|21000.00|20900.00|100.00|Dr",
                          "6|Maya Gurung|9841000006|100000.00|11234.50|88765.50|Dr",
                          "7|7 Bishnu Shrestha|9841000007|0.00|250.00|250.00|Cr"}));
    // Rows 0, 2 and 4 are Ram Bahadur, Gita Devi and Maya Gurung, whose mobiles end in 01, 04 and
    // 06.
    for (const int row : {0, 2, 4})
        TickRow(list, row);
    Office::click(picker, "CmdApply");
    // QPointer turns null once the picker is deleted, so this waits for it to close itself after
    // applying.
    QTRY_VERIFY_WITH_TIMEOUT(picker.isNull(), 1000);
    // Numbers are joined by commas in list order, with no spaces.
    QCOMPARE(office.find<QLineEdit>("TxtMobile")->text(),
             QStringLiteral("9841000001,9841000004,9841000006"));
    office.send();
    QCOMPARE(office.queued(),
             (QList<QVariantList>{Row(9841000001.0), Row(9841000004.0), Row(9841000006.0)}));
    // Exactly one notice: the numbers are queued and no other dialog appears.
    QCOMPARE(office.dialogs.log(), QStringList{WillBeSent});
}

// Student picker on the school books: ticking class Five filters the list, and ticking rows 0, 3
// and 6 then submitting hands over those three phones.
void TestPickers::studentsTickedSubmittedAndSent() {
    Office office(FixtureBooks::School);
    QPointer<StudentBrowse> picker = office.open<StudentBrowse>("MnuBrowse");
    auto* classes = FindControl<QListWidget>(picker, "List1");
    // The class list fills asynchronously and in alphabetical order.
    QTRY_COMPARE_WITH_TIMEOUT(ItemTexts(classes),
                              (QStringList{"Eleven", "Five", "Nursery", "Ten", "Twelve"}), WaitMs);
    // Index 1 is Five in that sorted list, so classFilter holds just that class.
    TickItem(classes, 1);
    QCOMPARE(picker->classFilter(), QStringList{"Five"});
    QSignalSpy loaded(picker.data(), &StudentBrowse::loaded);
    Office::click(picker, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    auto* list = FindControl<QTreeView>(picker, "ListView1");
    // Only Five students load; columns are SID, phone, full name and class.
    QCOMPARE(ListTexts(list),
             (QStringList{"1|9851000001|Aarati Shrestha|Five", "2|9851000002|Bikash Karki|Five",
                          "3|9851000003|Chandra Rai|Five", "4|9851000004|Dipesh Magar|Five",
                          "8|9851000008|Hema Joshi|Five", "9|9851000009|Ishan Basnet|Five",
                          "11|9851000011|Kiran Pandey|Five"}));
    // Rows 0, 3 and 6 are SIDs 1, 4 and 11, hence the three numbers queued below.
    for (const int row : {0, 3, 6})
        TickRow(list, row);
    Office::click(picker, "CmdSubmit");
    QTRY_VERIFY_WITH_TIMEOUT(picker.isNull(), 1000);
    office.send();
    QCOMPARE(office.queued(),
             (QList<QVariantList>{Row(9851000001.0), Row(9851000004.0), Row(9851000011.0)}));
    QCOMPARE(office.dialogs.log(), QStringList{WillBeSent});
}

// Without a configuration, Multiple and Browse open the key persons: numbered as listed, by
// name, those without a usable number left out.
void TestPickers::keyPersonsTickedSubmittedAndSent() {
    // Bad Number's mobile starts with 97 and is expected to be left out; the other three are added
    // in one order but listed by name.
    SmsRig rig;
    for (const auto& [name, mobile] :
         {std::pair{"Shyam Karki", "9841000010"}, std::pair{"Anita Rai", "9841000011"},
          std::pair{"Bad Number", "9741000012"}, std::pair{"Dev Lama", "9841000013"}})
        AddKeyPerson(rig.store.db(), {0, QString::fromLatin1(name), QStringLiteral("Staff"),
                                      QString::fromLatin1(mobile), false});
    // Option2 followed by CmdBrowse opens GetKeyPerson straight away, so findChild finds it
    // without waiting.
    QTest::mouseClick(rig.find<QRadioButton>("Option2"), Qt::LeftButton);
    QTest::mouseClick(rig.find<QPushButton>("CmdBrowse"), Qt::LeftButton);
    QPointer<GetKeyPerson> picker = rig.window->findChild<GetKeyPerson*>();
    QVERIFY(picker);
    // With key persons the class list holds only "Key Person" and is disabled, so no class can be
    // chosen.
    QCOMPARE(ItemTexts(FindControl<QListWidget>(picker, "List1")), QStringList{"Key Person"});
    QVERIFY(!FindControl<QListWidget>(picker, "List1")->isEnabled());
    // No loaded spy here: the list is compared right after the click, so it must fill
    // synchronously.
    Office::click(picker, "CmdShow");
    auto* list = FindControl<QTreeView>(picker, "ListView1");
    // Serial numbers follow name order, Anita, Dev, Shyam; 9741000012 is absent.
    QCOMPARE(ListTexts(list), (QStringList{"1|9841000011|Anita Rai", "2|9841000013|Dev Lama",
                                           "3|9841000010|Shyam Karki"}));
    // Clicking Check2 alone results in all three numbers being handed over, in list order.
    ClickBox(FindControl<QCheckBox>(picker, "Check2"));
    Office::click(picker, "CmdSubmit");
    QTRY_VERIFY_WITH_TIMEOUT(picker.isNull(), 1000);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(),
             QStringLiteral("9841000011,9841000013,9841000010"));
    // Sent by hand because rig is a plain SmsRig without Office::send.
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(Text);
    QTest::mouseClick(rig.find<QPushButton>("CmdSend"), Qt::LeftButton);
    QCOMPARE(rig.sendRows(QStringLiteral("Mobile, Msg, Name")),
             (QList<QVariantList>{Row(9841000011.0), Row(9841000013.0), Row(9841000010.0)}));
}

// With no books configured the member picker still emits loaded, but shows a critical message and
// leaves the list empty.
void TestPickers::memberPickerFailsWithoutBooks() {
    SmsRig rig;
    auto* picker = rig.find<QAction>("MnuMembers");
    picker->trigger();
    auto* window = rig.window->findChild<LedgerDetails*>();
    QSignalSpy loaded(window, &LedgerDetails::loaded);
    Office::click(window, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    QCOMPARE(rig.dialogs.log(),
             QStringList{"critical: 3146: Operation is not allowed when the object is closed"});
    QCOMPARE(ListTexts(FindControl<QTreeView>(window, "ListView1")), QStringList{});
}

// With ChShare ticked before loading, only members 1 and 2 are listed, as the clipboard text below
// shows.
void TestPickers::memberPickerSelectAllSearchAndCopy() {
    Office office;
    auto* picker = office.open<LedgerDetails>("MnuMembers");
    FindControl<QCheckBox>(picker, "ChShare")->setChecked(true);
    QSignalSpy loaded(picker, &LedgerDetails::loaded);
    Office::click(picker, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    auto* list = FindControl<QTreeView>(picker, "ListView1");
    // Check1 ticks every row; rows 0 and 1 are the whole list here.
    ClickBox(FindControl<QCheckBox>(picker, "Check1"));
    QVERIFY(ReportRowChecked(list, 0) && ReportRowChecked(list, 1));
    // Search: the quote keys are dropped, Enter finds "sita" in the name, marked orange.
    auto* search = FindControl<QLineEdit>(picker, "TxtSearch");
    // Names found, read from the current row's name column each time the find question shows.
    QStringList found;
    // Runs while the find question is showing, so the current row and its orange mark can be
    // checked while the search waits on that find.
    office.dialogs.onShow = [&](const FakeDialogs::Shown&) {
        const QModelIndex cell = list->currentIndex().siblingAtColumn(1);
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), SearchOrange());
        found.append(cell.data().toString());
    };
    TypeKeys(search, QStringLiteral("s'ita\r"));
    // A single find: only the second row's name contains "sita".
    QCOMPARE(found, QStringList{"Sita Kumari"});
    // Clearing shown and onShow keeps the search question out of the log checked below.
    office.dialogs.shown.clear();
    office.dialogs.onShow = {};
    // Ctrl+C: the list as it is, line breaks kept, for the spreadsheet.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // Header first, rows joined by CR LF with none after the last.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("MCode\tName\tMobile\tDebit\tCredit\tBalance\tStatus\r\n"
                            "1\tRam Bahadur\t9841000001\t200.00\t9500.00\t9300.00\tCr\r\n"
                            "2\tSita Kumari\t9841000002\t0.00\t1300.00\t1300.00\tCr"));
    // After the clear, the copy notice is the only dialog logged.
    QCOMPARE(office.dialogs.log(), QStringList{"info: Press [CTRL+V] key to paste the data."});
}

// CmdPrint opens a print preview as a child of the picker; the test waits for it to show, then
// closes it.
void TestPickers::memberPickerPreviewsTheList() {
    Office office;
    auto* picker = office.open<LedgerDetails>("MnuMembers");
    QSignalSpy loaded(picker, &LedgerDetails::loaded);
    Office::click(picker, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    Office::click(picker, "CmdPrint");
    auto* preview = picker->findChild<QPrintPreviewDialog*>();
    QVERIFY(preview);
    QTRY_VERIFY_WITH_TIMEOUT(preview->isVisible(), 2000);
    preview->close();
}

void TestPickers::escapeClosesWithoutHandingOver() {
    Office office;
    office.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000099"));
    QPointer<LedgerDetails> picker = office.open<LedgerDetails>("MnuMembers");
    // Waits until the picker is on screen before driving it with the mouse and keys.
    QVERIFY(QTest::qWaitForWindowExposed(picker, 2000));
    QSignalSpy loaded(picker.data(), &LedgerDetails::loaded);
    Office::click(picker, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    auto* list = FindControl<QTreeView>(picker, "ListView1");
    TickRow(list, 0);
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(picker.isNull(), 1000);
    // The number typed before the picker opened is still there, so the ticked row was not handed
    // over.
    QCOMPARE(office.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000099"));
}

// Submitting the key person picker with nothing ticked replaces TxtMobile's earlier number with an
// empty string.
void TestPickers::nothingTickedEmptiesMobileNo() {
    SmsRig rig;
    rig.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000099"));
    rig.find<QAction>("MnuKeyPerson")->trigger();
    QPointer<GetKeyPerson> picker = rig.window->findChild<GetKeyPerson*>();
    // The list is shown but no row is ticked before CmdSubmit.
    Office::click(picker, "CmdShow");
    Office::click(picker, "CmdSubmit");
    QTRY_VERIFY_WITH_TIMEOUT(picker.isNull(), 1000);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QString());
}

// The class filter follows the ticks both ways, for single items and for Check1 ticking or
// clearing them all.
void TestPickers::classFilterFollowsTheTicks() {
    Office office(FixtureBooks::School);
    auto* picker = office.open<StudentBrowse>("MnuBrowse");
    auto* classes = FindControl<QListWidget>(picker, "List1");
    QTRY_COMPARE_WITH_TIMEOUT(classes->count() > 0, true, WaitMs);
    // Items 3 and 0 are Ten and Eleven; the filter lists them in list order, not tick order.
    TickItem(classes, 3);
    TickItem(classes, 0);
    QCOMPARE(picker->classFilter(), (QStringList{"Eleven", "Ten"}));
    TickItem(classes, 3);
    TickItem(classes, 0);
    // Unticking both empties the filter, and CmdShow then shows a critical message instead of
    // loading.
    QCOMPARE(picker->classFilter(), QStringList{});
    Office::click(picker, "CmdShow");
    QCOMPARE(office.dialogs.log(), QStringList{"critical: Select Class from the list."});
    auto* all = FindControl<QCheckBox>(picker, "Check1");
    // Check1 ticks every class and a second click clears them all, including item 1.
    ClickBox(all);
    QCOMPARE(picker->classFilter(), (QStringList{"Eleven", "Five", "Nursery", "Ten", "Twelve"}));
    ClickBox(all);
    QCOMPARE(picker->classFilter(), QStringList{});
    QCOMPARE(classes->item(1)->checkState(), Qt::Unchecked);
}

// A class whose name holds an apostrophe is written straight into the school file, then must show
// in the class list and load its student with no dialog.
void TestPickers::classWithAnApostropheIsListed() {
    Office office(FixtureBooks::School);
    {
        // A separate named connection, closed and removed before the picker opens, so it does not
        // replace any other connection the window uses.
        QSqlDatabase books =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("school-writer"));
        books.setDatabaseName(office.file);
        QVERIFY(books.open());
        // The class is bound as a parameter, so the apostrophe reaches the file unchanged.
        RunStatement(books,
                     QStringLiteral("insert into Details (SID, Phone, FName, LName, Class) "
                                    "values (40, '9851000040', 'Om', 'Karki', ?)"),
                     {QStringLiteral("Children's")});
        books.close();
    }
    // Called after the scope ends so the QSqlDatabase object is already destroyed, as Qt requires
    // before removeDatabase.
    QSqlDatabase::removeDatabase(QStringLiteral("school-writer"));
    auto* picker = office.open<StudentBrowse>("MnuBrowse");
    auto* classes = FindControl<QListWidget>(picker, "List1");
    // "Children's" sorts before "Eleven", so it becomes item 0.
    QTRY_COMPARE_WITH_TIMEOUT(ItemTexts(classes).value(0), QStringLiteral("Children's"), WaitMs);
    TickItem(classes, 0);
    QSignalSpy loaded(picker, &StudentBrowse::loaded);
    Office::click(picker, "CmdShow");
    QVERIFY(loaded.wait(WaitMs));
    QCOMPARE(ListTexts(FindControl<QTreeView>(picker, "ListView1")),
             QStringList{"40|9851000040|Om Karki|Children's"});
    // An empty log means the apostrophe caused no error dialog.
    QCOMPARE(office.dialogs.log(), QStringList{});
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
