#include "FakeDialogs.h"
#include "SmsRig.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "fixtures/LoanFixture.h"
#include "gateway/Gateway.h"
#include "support/IdleLink.h"
#include "support/TestStore.h"
#include "ui/LoanAgeingForm.h"
#include "ui/SMS.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

const QString Caption = QStringLiteral("Telvora: Loan Reports");
const QString Today = QStringLiteral("2068/12/02"); // the test clock's 2012-03-15
const QString Notice = QStringLiteral("info: Message will be sent after divice connected.");

// The loan fixture as an SQLite file, with `generated` further loans.
void WriteLoanBooks(const QString& path, int generated) {
    const QString name = QStringLiteral("write ") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        CreateLoanFixture(db, generated);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Changes to a books file, undone when the test ends.
class BooksFileChange {
public:
    BooksFileChange(const QString& path, const QString& change, const QString& undo)
        : path_(path), undo_(undo) {
        run(change);
    }
    ~BooksFileChange() { run(undo_); }
    BooksFileChange(const BooksFileChange&) = delete;
    BooksFileChange& operator=(const BooksFileChange&) = delete;

private:
    void run(const QString& sql) {
        const QString name = QStringLiteral("change ") + path_;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path_);
            db.open();
            RunStatement(db, sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString path_;
    QString undo_;
};

// Every row of the report: its cells joined by ";".
QStringList Rows(const QTreeWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        QStringList cells;
        for (int column = 0; column < item->columnCount(); ++column)
            cells.append(item->text(column));
        rows.append(cells.join(u';'));
    }
    return rows;
}

QStringList Codes(const QTreeWidget* list) {
    QStringList codes;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        codes.append(list->topLevelItem(row)->text(0));
    return codes;
}

// A store whose settings reach a books file, a gateway, fake message boxes and the loan report
// window, opened and shown.
struct LoanFormRig {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway{store.context(), std::make_unique<IdleLink>()};
    std::unique_ptr<LoanAgeingForm> window;

    explicit LoanFormRig(const QString& books) {
        store.context().StrToday = Today;
        store.setSettings(QStringLiteral("Zek"), books, QStringLiteral("Office"),
                          QStringLiteral("SQLite"));
        gateway.SetTimerInterval(Gateway::StartInterval);
        window = std::make_unique<LoanAgeingForm>(store.context(), gateway);
        QSignalSpy loaded(window.get(), &LoanAgeingForm::loaded);
        window->load();
        QVERIFY(loaded.wait(5000));
        QVERIFY(ShowActive(window.get()));
    }

    template <typename Control> Control* find(const char* name) const {
        return FindControl<Control>(window.get(), name);
    }
    QTreeWidget* list() const { return find<QTreeWidget>("ListView1"); }

    // Clicks Show and waits for the report's end.
    bool show(const QString& asOf, bool validOnly) {
        find<QCheckBox>("ChValid")->setChecked(validOnly);
        find<QLineEdit>("TxtCDate")->setText(asOf);
        QSignalSpy ended(window.get(), &LoanAgeingForm::reportEnded);
        QTest::mouseClick(find<QPushButton>("CmdShow"), Qt::LeftButton);
        return ended.wait(10000);
    }

    // Types into a search box, waits for its list to hold what the books give, then leaves it.
    void choose(const char* box, const QString& typed, const char* list, int items) {
        auto* edit = find<QLineEdit>(box);
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QTRY_COMPARE_WITH_TIMEOUT(find<QListWidget>(list)->count(), items, 3000);
    }

    // 622 by its name and alias: the list offers both of Sita Kumari's loans for the name; with
    // the alias pasted after it (a keyboard has no separator) it offers none, as it searches
    // names alone, and the box keeps the text.
    void choose622() {
        choose("TxtName", QStringLiteral("Sita"), "LstName", 2);
        auto* name = find<QLineEdit>("TxtName");
        name->end(false); // the box selected its text when it got the focus
        name->insert(QStringLiteral(" Kumari \u0192 SK-622"));
        QTRY_COMPARE_WITH_TIMEOUT(find<QListWidget>("LstName")->count(), 0, 3000);
    }

    void tickAll() { find<QCheckBox>("Check1")->setChecked(true); }
};

// The plain list (no computation) of every loan account that owes something, in the order of
// name and alias, with each member's mobile number: 623's has the country prefix and 628's member
// none (a single blank).
const QStringList PlainCodes{"627", "624", "623", "628", "625", "632",
                             "601", "626", "621", "629", "622", "630"};
const QString ValidOfPlain = QStringLiteral("9841000007,9841000004,9841000005,9841000005,"
                                            "9841000006,9841000006,9841000001,9841000001,"
                                            "9841000002,9841000002");

// 622 as of 2068/08/15: 133 days from 2068/04/05, lent 60,000, outstanding 45,000, ageing due
// 20,000, interest 2,027, penal 79 (the ageing tests work these out).
const QString Row622 = QStringLiteral("622;9841000002;Sita Kumari \u0192 SK-622 [IR=12%];133;"
                                      "60000.00;45000.00;20000.00;2027.00;79.00");
const QString Reminder622 = QStringLiteral("Loan Details: 68/08/15\r\nLoan: 45000.00\r\nPBL: "
                                           "20000.00\r\nINT: 2027.00\r\nPenal: 79.00\r\nPlz "
                                           "Clear in time.");

} // namespace

class TestLoanAgeingForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opens();
    void showsTheChosenAccount();
    void plainListOfEveryLoan();
    void computedReportCountsInTheCaption();
    void problemNamesTheAccount();
    void cancelStopsTheReport();
    void searchListsSetTheIds();
    void sendQueuesReminders_data();
    void sendQueuesReminders();
    void submitHandsTheNumbersToTheMessagingWindow();
    void exportCopiesTheReport();

private:
    QTemporaryDir dir_;
    QString small_;
    QString large_;
};

void TestLoanAgeingForm::initTestCase() {
    small_ = dir_.filePath(QStringLiteral("loans.db"));
    large_ = dir_.filePath(QStringLiteral("many-loans.db"));
    WriteLoanBooks(small_, 0);
    WriteLoanBooks(large_, 2000);
}

void TestLoanAgeingForm::opens() {
    LoanFormRig rig(small_);
    QCOMPARE(rig.window->windowTitle(), Caption);
    QVERIFY(rig.window->isMaximized());
    QVERIFY(!(rig.window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(rig.find<QLineEdit>("TxtCDate")->text(), Today);
    QCOMPARE(rig.list()->headerItem()->text(8), QStringLiteral("Penal Rs."));
    QCOMPARE(rig.list()->columnCount(), 9);
    auto* groups = rig.find<QListWidget>("LstLGroup");
    QCOMPARE(groups->count(), 3);
    QVERIFY(!groups->isVisible());
    QVERIFY(rig.find<QCheckBox>("ChValid")->isChecked());
    QCOMPARE(rig.find<QLabel>("LblGcode")->text(), QStringLiteral("000"));
    QCOMPARE(rig.find<QLabel>("LblAccode")->text(), QStringLiteral("00"));
    QVERIFY(rig.dialogs.log().isEmpty());
}

// The account typed in full is looked up when the box is left (by the click on Show), and the
// report waits for it.
void TestLoanAgeingForm::showsTheChosenAccount() {
    LoanFormRig rig(small_);
    rig.find<QLineEdit>("TxtCDate")->setText(QStringLiteral("2068/08/15"));
    rig.choose622();
    QSignalSpy ended(rig.window.get(), &LoanAgeingForm::reportEnded);
    QTest::mouseClick(rig.find<QPushButton>("CmdShow"), Qt::LeftButton);
    QVERIFY(ended.wait(5000));
    QCOMPARE(rig.find<QLabel>("LblAccode")->text(), QStringLiteral("622"));
    QCOMPARE(Rows(rig.list()), QStringList{Row622});
    QCOMPARE(rig.window->windowTitle(), Caption);
    auto* bar = rig.find<QProgressBar>("ProgressBar1");
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->maximum(), 1);
    QVERIFY(rig.dialogs.log().isEmpty());
}

void TestLoanAgeingForm::plainListOfEveryLoan() {
    LoanFormRig rig(small_);
    QVERIFY(rig.show(QStringLiteral("2068/08/15"), false));
    QCOMPARE(Codes(rig.list()), PlainCodes);
    QCOMPARE(Rows(rig.list()).at(3),
             QStringLiteral("628; ;Kamala Rai \u0192 KR-628;0;0.00;0.00;0.00;0.00;0.00"));
    QCOMPARE(rig.window->windowTitle(), Caption);
    QCOMPARE(rig.find<QProgressBar>("ProgressBar1")->value(), PlainCodes.size());
}

// Only computed rows count: the caption counts them while the report runs; it is the window's own
// again at the end.
void TestLoanAgeingForm::computedReportCountsInTheCaption() {
    LoanFormRig rig(small_);
    QStringList captions;
    connect(rig.window.get(), &QWidget::windowTitleChanged, this,
            [&](const QString& title) { captions.append(title); });
    QVERIFY(rig.show(QStringLiteral("2068/08/15"), true));
    const QStringList rows = Rows(rig.list());
    QVERIFY(rows.contains(Row622));
    QVERIFY(!captions.isEmpty());
    QCOMPARE(captions.last(), Caption);
    QCOMPARE(captions.at(captions.size() - 2),
             QStringLiteral("Searching... ") + QString::number(rows.size()));
    for (const QString& row : rows)
        QVERIFY2(row.section(u';', 1, 1).startsWith(QStringLiteral("98")), qPrintable(row));
}

// 622's schedule never ends with a payment of 0: the report stops there, names the account's
// name, keeps the rows listed before it and its "Searching..." caption.
void TestLoanAgeingForm::problemNamesTheAccount() {
    BooksFileChange change(small_,
                           QStringLiteral("update Amortization set Payment=0 where Accode=622"),
                           QStringLiteral("update Amortization set Payment=5000 where Accode=622"));
    LoanFormRig rig(small_);
    QVERIFY(rig.show(QStringLiteral("2068/08/15"), true));
    QCOMPARE(rig.dialogs.log(),
             QStringList{QStringLiteral("critical: Problem found in Loan A/C=Sita Kumari")});
    const QStringList codes = Codes(rig.list());
    QVERIFY(!codes.isEmpty());
    QVERIFY(!codes.contains(QStringLiteral("622")));
    QCOMPARE(rig.window->windowTitle(),
             QStringLiteral("Searching... ") + QString::number(codes.size()));
    QVERIFY(rig.find<QPushButton>("CmdShow")->isEnabled());
}

// Cancel ends the report at once: its end comes within 100 ms and no row follows it.
void TestLoanAgeingForm::cancelStopsTheReport() {
    LoanFormRig rig(large_);
    rig.find<QCheckBox>("ChValid")->setChecked(true);
    rig.find<QLineEdit>("TxtCDate")->setText(QStringLiteral("2069/03/15"));
    QSignalSpy ended(rig.window.get(), &LoanAgeingForm::reportEnded);
    QTest::mouseClick(rig.find<QPushButton>("CmdShow"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.list()->topLevelItemCount() > 0, 5000);
    QVERIFY(rig.window->running());
    QVERIFY(rig.find<QPushButton>("CmdCancel")->isEnabled());
    QVERIFY(!rig.find<QPushButton>("CmdShow")->isEnabled());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(rig.find<QPushButton>("CmdCancel"), Qt::LeftButton);
    QVERIFY(ended.count() == 1 || ended.wait(100));
    QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    const int rows = rig.list()->topLevelItemCount();
    QTest::qWait(300);
    QCOMPARE(rig.list()->topLevelItemCount(), rows);
    QVERIFY(rig.find<QProgressBar>("ProgressBar1")->value() <
            rig.find<QProgressBar>("ProgressBar1")->maximum());
    QCOMPARE(rig.window->windowTitle(), Caption);
    QVERIFY(rig.find<QPushButton>("CmdShow")->isEnabled());
    QVERIFY(rig.dialogs.log().isEmpty());
}

// A group typed in part becomes the first group it begins, and its id is written with four
// digits; the account list then holds that group's loans only.
void TestLoanAgeingForm::searchListsSetTheIds() {
    LoanFormRig rig(small_);
    rig.choose("TxtLGroup", QStringLiteral("wo"), "LstLGroup", 1);
    QVERIFY(rig.find<QListWidget>("LstLGroup")->isVisible());
    rig.choose("TxtName", QStringLiteral("Gita"), "LstName", 1);
    QCOMPARE(rig.find<QLineEdit>("TxtLGroup")->text(), QStringLiteral("Women Group"));
    QVERIFY(!rig.find<QListWidget>("LstLGroup")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(rig.find<QLabel>("LblGcode")->text(), QStringLiteral("0003"), 3000);
    rig.find<QLineEdit>("TxtCDate")->setFocus();
    QCOMPARE(rig.find<QLineEdit>("TxtName")->text(), QStringLiteral("Gita Devi \u0192 GD-624"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.find<QLabel>("LblAccode")->text(), QStringLiteral("624"), 3000);
}

void TestLoanAgeingForm::sendQueuesReminders_data() {
    QTest::addColumn<bool>("validOnly");
    QTest::addColumn<bool>("only622");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QStringList>("mobiles");
    QTest::addColumn<QString>("first");
    QTest::newRow("a computed row")
        << true << true << true << QStringList{"9841000002"} << Reminder622;
    QTest::newRow("the plain list: invalid numbers are skipped")
        << false << false << true << ValidOfPlain.split(u',')
        << QStringLiteral(
               "Loan Details: 68/08/15\r\nLoan: 0.00\r\nPBL: 0.00\r\nINT: 0.00\r\nPenal: "
               "0.00\r\nPlz Clear in time.");
    QTest::newRow("nothing ticked") << false << false << false << QStringList{} << QString();
}

// The reminders of the ticked rows go into Send in list order while the timer is stopped; the
// notice follows and the timer goes on at 100 ms.
void TestLoanAgeingForm::sendQueuesReminders() {
    QFETCH(bool, validOnly);
    QFETCH(bool, only622);
    QFETCH(bool, tick);
    QFETCH(QStringList, mobiles);
    QFETCH(QString, first);
    LoanFormRig rig(small_);
    if (only622)
        rig.choose622();
    QVERIFY(rig.show(QStringLiteral("2068/08/15"), validOnly));
    if (tick)
        rig.tickAll();
    QList<int> timerAtNotice;
    rig.dialogs.onShow = [&](const FakeDialogs::Shown&) {
        timerAtNotice.append(rig.gateway.timerInterval());
    };
    rig.find<QPushButton>("CmdSend")->click();
    QCOMPARE(rig.dialogs.log(), QStringList{Notice});
    QCOMPARE(timerAtNotice, QList<int>{0});
    QCOMPARE(rig.gateway.timerInterval(), Gateway::QueueingInterval);
    QSqlQuery query = RunQuery(rig.store.db(), QStringLiteral("select Mobile, Msg, Date, Time, "
                                                              "Name, Send from Send order by SN"));
    QStringList queued;
    bool firstSeen = false;
    while (query.next()) {
        queued.append(QString::number(query.value(0).toLongLong()));
        if (!firstSeen) {
            QCOMPARE(query.value(1).toString(), first);
            firstSeen = true;
        }
        QCOMPARE(query.value(2).toString(), QStringLiteral("03/15/12"));
        QCOMPARE(query.value(3).toString(), QStringLiteral("10:20:30"));
        QCOMPARE(query.value(4).toString(), QStringLiteral("..."));
        QCOMPARE(query.value(5).toInt(), 0);
    }
    QCOMPARE(queued, mobiles);
}

// From the messaging window's "From Ageing Loan": the ticked valid numbers go to its Mobile No and
// the report closes.
void TestLoanAgeingForm::submitHandsTheNumbersToTheMessagingWindow() {
    SmsRig sms;
    sms.store.context().StrToday = Today;
    sms.store.setSettings(QStringLiteral("Zek"), small_, QStringLiteral("Office"),
                          QStringLiteral("SQLite"));
    sms.window->findChild<QAction*>(QStringLiteral("MnuAgeingLoan"))->trigger();
    QPointer<LoanAgeingForm> form = sms.window->findChild<LoanAgeingForm*>();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(FindControl<QLineEdit>(form, "TxtCDate")->text(), Today, 5000);
    FindControl<QCheckBox>(form, "ChValid")->setChecked(false);
    QSignalSpy ended(form.data(), &LoanAgeingForm::reportEnded);
    FindControl<QPushButton>(form, "CmdShow")->click();
    QVERIFY(ended.wait(5000));
    FindControl<QCheckBox>(form, "Check1")->setChecked(true);
    FindControl<QPushButton>(form, "CmdApply")->click();
    QCOMPARE(sms.find<QLineEdit>("TxtMobile")->text(), ValidOfPlain);
    QTRY_VERIFY_WITH_TIMEOUT(!form, 2000);
}

void TestLoanAgeingForm::exportCopiesTheReport() {
    LoanFormRig rig(small_);
    QVERIFY(rig.show(QStringLiteral("2068/08/15"), false));
    rig.window->findChild<QAction*>(QStringLiteral("MnuExportTo"))->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("SN\tMobileNo\tName\tADays\tLoan Issued\tLoan "
                                           "Due\tAgeing Due\tInterest Rs.\tPenal Rs."));
    QCOMPARE(lines.at(1), QStringLiteral("627\t9841000007\tBishnu Shrestha \u0192 "
                                         "BS-627\t0\t0.00\t0.00\t0.00\t0.00\t0.00"));
    QCOMPARE(rig.dialogs.log().first(),
             QStringLiteral("info: Press [CTRL+V] key to paste the data."));
}

QTEST_MAIN(TestLoanAgeingForm)
#include "tst_loanageingform.moc"
