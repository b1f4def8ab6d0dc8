/*
 * A Qt Test suite for the mailbox tabs of the messaging window, driven through `SmsRig`, which
 * supplies the store, gateway, fake message boxes and window. Each test builds a fresh rig, puts
 * rows into the `Receive` or `Send` table, brings a tab to the front, then clicks rows, presses
 * keys or calls button slots. It then compares list texts, editors, the current serial, the
 * clipboard and the log of shown boxes. `init` and `cleanup` swap `PATH` around every test, and
 * `displayDate` checks the free function `DisplayDate` with no window at all.
 */
#include "KeyTyping.h"
#include "SmsRig.h"
#include "ui/MailboxRows.h"
#include "ui/SearchListView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is one test; a slot ending in `_data` supplies the rows for the slot of the
// same name. QtTest calls `init` before and `cleanup` after every test function.
class TestMailboxes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void displayDate_data();
    void displayDate();
    void listsShowTheirMessages_data();
    void listsShowTheirMessages();
    void rowClickShowsTheMessage();
    void tabSwitchesClearTheCurrentRow();
    void replyToReceivedMessage();
    void replyToReceivedMessageWithoutNumberDoesNothing();
    void doubleClickReplies();
    void replyFromSentTakesTheEditedText();
    void replyAndDeleteWantARow();
    void deleteWithdrawsTheDraftAndReloads();
    void deleteActsOnTheRowChosenWithTheKeys_data();
    void deleteActsOnTheRowChosenWithTheKeys();
    void rowsAreOneLineHighWhateverTheFirstHolds();
    void openReceivedTabShowsMessagesThatArrive();
    void exportJoinsLineBreaks();
    void searchMarksInRedOnEnter();

private:
    // Holds the caller's `PATH` from `init` until `cleanup` puts it back; it is a `QByteArray`
    // because that is what `qgetenv` returns.
    QByteArray path_;
};

namespace {

// Indexes into the `XTab1` tab widget, in its order: the tests compare `currentIndex()` with them
// after a reply.
constexpr int NewTab = 0;
constexpr int ReceivedTab = 1;
constexpr int SentTab = 2;
constexpr int DraftTab = 3;

// Adds one `Receive` row with the time fixed at 09:15:00 and `SendID` 0. The name column gets the
// mobile's text. `mobile` is a `QVariant` so a test can store a double such as 9841000001.0, the
// integer 0, or a null, which shows as an empty mobile. The default date 03/14/12 is shown as
// 03/14/2012.
void InsertReceive(const QSqlDatabase& db, int sn, const QVariant& mobile, const QString& msg,
                   const QString& date = QStringLiteral("03/14/12")) {
    RunStatement(db,
                 QStringLiteral("insert into Receive (SN, Mobile, Msg, [Date], [Time], [Name], "
                                "SendID) values (?, ?, ?, ?, '09:15:00', ?, 0)"),
                 {sn, mobile, msg, date, mobile.toString()});
}

// Joins each row's cells with "|". It reads the list's column count, not the item's, so a short
// item yields empty trailing parts and the text still lines up with the header captions.
QStringList RowTexts(const QTreeWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells.append(list->topLevelItem(row)->text(column));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

} // namespace

void TestMailboxes::init() {
    // No spreadsheet program starts from these tests.
    path_ = qgetenv("PATH");
    // Any program looked up on the path now fails to start; `cleanup` must restore the saved
    // value, or every later test runs with this one.
    qputenv("PATH", "/nonexistent");
}

void TestMailboxes::cleanup() {
    qputenv("PATH", path_);
}

// Two-digit years are read as 20xx: "00" gives 2000 and "99" gives 2099. Single-digit month and
// day are padded to two digits, and four-digit years are kept. An impossible day such as 02/30, a
// word, or an empty string comes back unchanged.
void TestMailboxes::displayDate_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two-digit year") << "03/15/12"
                                    << "03/15/2012";
    QTest::newRow("year 00") << "01/01/00"
                             << "01/01/2000";
    QTest::newRow("year 99") << "12/31/99"
                             << "12/31/2099";
    QTest::newRow("single digits") << "3/5/12"
                                   << "03/05/2012";
    QTest::newRow("four-digit year kept") << "03/15/2012"
                                          << "03/15/2012";
    QTest::newRow("no such day") << "02/30/12"
                                 << "02/30/12";
    QTest::newRow("not a date") << "yesterday"
                                << "yesterday";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMailboxes::displayDate() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(DisplayDate(stored), shown);
}

// Each row gives the tab, the object name of its list, the header captions joined by "|", and the
// expected rows. `Send` rows are numbered in insertion order, so the sent message is SN 2. The
// Draft list holds only the two unsent rows, with the status passed to `insertSend` or "Draft" by
// default.
void TestMailboxes::listsShowTheirMessages_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("received") << ReceivedTab << "ListView1"
                              << "SN|Mobile No|Message|Date|Time"
                              << QStringList{"1|9841000001|BAL 101|03/14/2012|09:15:00",
                                             "2|0|hello|07/04/2099|09:15:00"};
    QTest::newRow("sent") << SentTab << "ListView2"
                          << "SN|Mobile No|Message|Date|Time"
                          << QStringList{"2|9851000002|Sent one|03/15/2012|10:00:00"};
    QTest::newRow("draft") << DraftTab << "ListView3"
                           << "SN|Mobile No|Message|Date|Time|Status"
                           << QStringList{"1|9841000001|Waiting|03/15/2012|10:00:00|Draft",
                                          "3|9861000003|Failed|03/15/2012|10:00:00|Error"};
}

void TestMailboxes::listsShowTheirMessages() {
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QString, captions);
    QFETCH(QStringList, rows);
    SmsRig rig;
    // Inserted out of order: SN 2 comes first here but is listed second, so the list is ordered by
    // SN. The integer mobile 0 shows as "0", and its year 99 shows as 2099.
    InsertReceive(rig.store.db(), 2, 0, QStringLiteral("hello"), QStringLiteral("07/04/99"));
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101"));
    rig.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("Waiting"));
    rig.store.insertSend(QStringLiteral("9851000002"), QStringLiteral("Sent one"), true);
    rig.store.insertSend(QStringLiteral("9861000003"), QStringLiteral("Failed"), false,
                         QStringLiteral("Error"));
    rig.showTab(tab);
    // `find` takes a C string, hence the Latin-1 conversion of the fetched name.
    auto* shown = rig.find<QTreeWidget>(list.toLatin1().constData());
    QStringList headers;
    for (int column = 0; column < shown->columnCount(); ++column)
        headers.append(shown->headerItem()->text(column));
    QCOMPARE(headers.join(u'|'), captions);
    QCOMPARE(RowTexts(shown), rows);
    // Only the list in front holds rows.
    for (const char* other : {"ListView1", "ListView2", "ListView3"})
        if (list != QLatin1String(other))
            QCOMPARE(rig.find<QTreeWidget>(other)->topLevelItemCount(), 0);
}

// Choosing a row sets the current serial to its SN and enables Reply. The stored CRLF pair comes
// back from the text box as a single line break.
void TestMailboxes::rowClickShowsTheMessage() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101\r\nplease"));
    rig.showTab(ReceivedTab);
    rig.clickRow("ListView1", 0);
    QCOMPARE(rig.window->currentSerial(), 1);
    QCOMPARE(rig.find<QPlainTextEdit>("TxtRText")->toPlainText(),
             QStringLiteral("BAL 101\nplease"));
    QVERIFY(rig.find<QPushButton>("CmdReply")->isEnabled());
}

// Leaving the Received tab and coming back drops the chosen row: serial 0, Reply disabled and the
// message box empty. A fresh click chooses row 1 again before the New tab is shown.
void TestMailboxes::tabSwitchesClearTheCurrentRow() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101"));
    rig.store.insertSend(QStringLiteral("9851000002"), QStringLiteral("Sent one"), true);
    rig.showTab(ReceivedTab);
    rig.clickRow("ListView1", 0);
    rig.showTab(SentTab);
    rig.showTab(ReceivedTab);
    QCOMPARE(rig.window->currentSerial(), 0);
    QVERIFY(!rig.find<QPushButton>("CmdReply")->isEnabled());
    QCOMPARE(rig.find<QPlainTextEdit>("TxtRText")->toPlainText(), QString());
    rig.clickRow("ListView1", 0);
    rig.showTab(NewTab);
    QCOMPARE(rig.window->currentSerial(), 1); // the New tab loads nothing and clears nothing
}

// Reply moves to the New tab with the sender's number in Mobile No. It also empties the name and
// message typed earlier, and shows no box.
void TestMailboxes::replyToReceivedMessage() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101"));
    rig.find<QLineEdit>("TxtName")->setText(QStringLiteral("old name"));
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(QStringLiteral("old text"));
    rig.showTab(ReceivedTab);
    rig.clickRow("ListView1", 0);
    QTest::mouseClick(rig.find<QPushButton>("CmdReply"), Qt::LeftButton);
    QCOMPARE(rig.find<QTabWidget>("XTab1")->currentIndex(), NewTab);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000001"));
    QCOMPARE(rig.find<QLineEdit>("TxtName")->text(), QString());
    QCOMPARE(rig.find<QPlainTextEdit>("TxtMsg")->toPlainText(), QString());
    QVERIFY(rig.dialogs.shown.isEmpty());
}

// The received row has a null mobile, so Reply leaves the tab, the typed number and the box log as
// they were.
void TestMailboxes::replyToReceivedMessageWithoutNumberDoesNothing() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, QVariant(), QStringLiteral("from nowhere"));
    rig.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000001"));
    rig.showTab(ReceivedTab);
    rig.clickRow("ListView1", 0);
    rig.find<QPushButton>("CmdReply")->click();
    QCOMPARE(rig.find<QTabWidget>("XTab1")->currentIndex(), ReceivedTab);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000001"));
    QVERIFY(rig.dialogs.shown.isEmpty());
}

// A single click first makes the row current; the double click at the same point then replies
// exactly as the button does.
void TestMailboxes::doubleClickReplies() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101"));
    rig.showTab(ReceivedTab);
    auto* list = rig.find<QTreeWidget>("ListView1");
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(rig.find<QTabWidget>("XTab1")->currentIndex(), NewTab);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000001"));
}

// The reply carries the text as edited in the Sent tab's box, not the stored "Meeting on Sunday".
// The name box is still cleared.
void TestMailboxes::replyFromSentTakesTheEditedText() {
    SmsRig rig;
    rig.store.insertSend(QStringLiteral("9851000002"), QStringLiteral("Meeting on Sunday"), true);
    rig.find<QLineEdit>("TxtName")->setText(QStringLiteral("old name"));
    rig.showTab(SentTab);
    rig.clickRow("ListView2", 0);
    auto* text = rig.find<QPlainTextEdit>("TxtStext");
    QCOMPARE(text->toPlainText(), QStringLiteral("Meeting on Sunday"));
    text->setPlainText(QStringLiteral("Meeting on Monday\nat 2"));
    rig.find<QPushButton>("CmdReplySent")->click();
    QCOMPARE(rig.find<QTabWidget>("XTab1")->currentIndex(), NewTab);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9851000002"));
    QCOMPARE(rig.find<QLineEdit>("TxtName")->text(), QString());
    QCOMPARE(rig.find<QPlainTextEdit>("TxtMsg")->toPlainText(),
             QStringLiteral("Meeting on Monday\nat 2"));
}

// The slots are called directly with no row chosen. Both reply buttons show the same critical
// text, and Delete shows its own.
void TestMailboxes::replyAndDeleteWantARow() {
    SmsRig rig;
    rig.window->CmdReply_Click();
    rig.window->CmdReplySent_Click();
    rig.window->CmdDelete_Click();
    QCOMPARE(rig.dialogs.log(),
             (QStringList{"critical: Select Record to reply.", "critical: Select Record to reply.",
                          "critical: Select Record to delete."}));
}

// Deleting the chosen draft (SN 2, the second row) removes it from `Send` and reloads the list.
// The remaining SNs are not renumbered (1 and 3), and the current serial returns to 0, so Delete
// is disabled again.
void TestMailboxes::deleteWithdrawsTheDraftAndReloads() {
    SmsRig rig;
    rig.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("Keep"));
    rig.store.insertSend(QStringLiteral("9851000002"), QStringLiteral("Withdraw"));
    rig.store.insertSend(QStringLiteral("9861000003"), QStringLiteral("Failed"), false,
                         QStringLiteral("Error"));
    rig.showTab(DraftTab);
    rig.clickRow("ListView3", 1);
    rig.find<QPushButton>("CmdDelete")->click();
    QCOMPARE(RowTexts(rig.find<QTreeWidget>("ListView3")),
             (QStringList{"1|9841000001|Keep|03/15/2012|10:00:00|Draft",
                          "3|9861000003|Failed|03/15/2012|10:00:00|Error"}));
    QCOMPARE(rig.sendRows(QStringLiteral("SN")), (QList<QVariantList>{{1}, {3}}));
    QCOMPARE(rig.window->currentSerial(), 0);
    QVERIFY(!rig.find<QPushButton>("CmdDelete")->isEnabled());
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void TestMailboxes::deleteActsOnTheRowChosenWithTheKeys_data() {
    QTest::addColumn<bool>("deleteKey"); // the Delete key on the list, else the Delete button
    QTest::newRow("Delete button") << false;
    QTest::newRow("Delete key") << true;
}

// Clicked on the first row, moved down twice with the arrow keys: the third row goes.
void TestMailboxes::deleteActsOnTheRowChosenWithTheKeys() {
    QFETCH(bool, deleteKey);
    SmsRig rig;
    rig.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("First"));
    rig.store.insertSend(QStringLiteral("9851000002"), QStringLiteral("Second"));
    rig.store.insertSend(QStringLiteral("9861000003"), QStringLiteral("Third"));
    rig.showTab(DraftTab);
    rig.clickRow("ListView3", 0);
    auto* list = rig.find<QTreeWidget>("ListView3");
    // The arrow keys move the current row, and the current serial and draft text follow it: from
    // SN 1, two steps down reach SN 3, "Third".
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(rig.window->currentSerial(), 3);
    QCOMPARE(rig.find<QPlainTextEdit>("TxtDText")->toPlainText(), QStringLiteral("Third"));
    if (deleteKey)
        QTest::keyClick(list, Qt::Key_Delete);
    else
        rig.find<QPushButton>("CmdDelete")->click();
    // Either way only SN 3 is gone from the table and the list; rows 1 and 2 are untouched.
    QCOMPARE(rig.sendRows(QStringLiteral("SN")), (QList<QVariantList>{{1}, {2}}));
    QCOMPARE(RowTexts(list), (QStringList{"1|9841000001|First|03/15/2012|10:00:00|Draft",
                                          "2|9851000002|Second|03/15/2012|10:00:00|Draft"}));
}

void TestMailboxes::rowsAreOneLineHighWhateverTheFirstHolds() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0,
                  QStringLiteral("Dear Sir\r\nBAL\r\n101\r\nThanks"));
    InsertReceive(rig.store.db(), 2, 9851000002.0, QStringLiteral("MST 101"));
    rig.showTab(ReceivedTab);
    auto* list = rig.find<QTreeWidget>("ListView1");
    // One line of the list's font. A row drawn for the four-line first message must stay below two
    // lines, as must the one-line second row.
    const int line = list->fontMetrics().height();
    for (int row = 0; row < 2; ++row)
        QVERIFY2(
            list->visualItemRect(list->topLevelItem(row)).height() < 2 * line,
            qPrintable(QString::number(list->visualItemRect(list->topLevelItem(row)).height())));
    // The message itself keeps its lines.
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("Dear Sir\r\nBAL\r\n101\r\nThanks"));
}

// While the Received tab is in front, a message the gateway stores joins the list; the row
// chosen stays chosen.
void TestMailboxes::openReceivedTabShowsMessagesThatArrive() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101"));
    rig.showTab(ReceivedTab);
    rig.clickRow("ListView1", 0);
    InsertReceive(rig.store.db(), 2, 9851000002.0, QStringLiteral("MST 101"));
    // The signal is emitted by hand in place of the gateway. With the Received tab in front, the
    // list is read again and SN 1 stays current with Reply enabled.
    emit rig.gateway.messagesStored();
    auto* list = rig.find<QTreeWidget>("ListView1");
    QCOMPARE(RowTexts(list), (QStringList{"1|9841000001|BAL 101|03/14/2012|09:15:00",
                                          "2|9851000002|MST 101|03/14/2012|09:15:00"}));
    QCOMPARE(rig.window->currentSerial(), 1);
    QVERIFY(rig.find<QPushButton>("CmdReply")->isEnabled());
    // Another tab in front: nothing is read until the Received tab is chosen again.
    rig.showTab(SentTab);
    // Stored while the Sent tab is in front; the test expects it to appear only once the Received
    // tab is chosen again.
    InsertReceive(rig.store.db(), 3, 9861000003.0, QStringLiteral("BAL 301"));
    emit rig.gateway.messagesStored();
    rig.showTab(ReceivedTab);
    QCOMPARE(RowTexts(list).last(), QStringLiteral("3|9861000003|BAL 301|03/14/2012|09:15:00"));
}

// The exported text is a tab-separated header line and rows joined by CRLF. The CRLF inside the
// message becomes one space, "Dear member, Bal 10", so each record stays on one line.
void TestMailboxes::exportJoinsLineBreaks() {
    SmsRig rig;
    rig.store.insertSend(QStringLiteral("9851000002"), QStringLiteral("Dear member,\r\nBal 10"),
                         true);
    rig.showTab(SentTab);
    rig.find<QPushButton>("CmdExportSent")->click();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("SN\tMobile No\tMessage\tDate\tTime\r\n"
                            "1\t9851000002\tDear member, Bal 10\t03/15/2012\t10:00:00"));
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Press [CTRL+V] key to paste the data."});
}

void TestMailboxes::searchMarksInRedOnEnter() {
    SmsRig rig;
    InsertReceive(rig.store.db(), 1, 9841000001.0, QStringLiteral("BAL 101"));
    InsertReceive(rig.store.db(), 2, 9851000002.0, QStringLiteral("MST 101"));
    rig.showTab(ReceivedTab);
    auto* list = rig.find<QTreeWidget>("ListView1");
    auto* search = rig.find<QLineEdit>("TxtReceived");
    QStringList found;
    // The box callback checks that the current row's message column is painted in the search
    // colour and records its SN.
    rig.dialogs.otherwise = true;
    rig.dialogs.onShow = [&](const FakeDialogs::Shown& box) {
        QCOMPARE(box.text, QStringLiteral("Record found. Find next ?"));
        QTreeWidgetItem* row = list->currentItem();
        QCOMPARE(row->foreground(2).color(), SearchRed());
        found.append(row->text(0));
    };
    // The quotes and the bracket never reach the box, so the typed keys leave "mst 101" and no
    // search runs before Enter.
    TypeKeys(search, QStringLiteral("'mst\" 1[01"));
    QCOMPARE(search->text(), QStringLiteral("mst 101"));
    QVERIFY(found.isEmpty());
    // Enter starts the search. Only "MST 101" (SN 2) contains "mst 101" regardless of case; "BAL
    // 101" does not, so exactly one match is reported.
    TypeKeys(search, QStringLiteral("\r"));
    QCOMPARE(found, QStringList{"2"});
}

// The `moc` include is needed because the `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestMailboxes)
#include "tst_mailboxes.moc"
