/*
 * Tests the report list helpers the pickers build on: filling a QTreeWidget, the find-next search
 * that bolds and colours each found cell and asks whether to go on, the tab-separated clipboard
 * text, copying with its notice and spreadsheet start, and picking out usable or ticked mobiles.
 * FakeDialogs records each message box shown and answers it from a scripted list or its otherwise
 * value. FillMembers gives most tests the same three rows, so the expected cells are fixed. PATH
 * is saved in init and restored in cleanup because the copy tests replace it with a temporary
 * directory.
 */
#include "FakeDialogs.h"
#include "ui/CheckedMobiles.h"
#include "ui/ListExport.h"
#include "ui/ReportList.h"
#include "ui/SearchListView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class TestReportList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchAsksForEachFind_data();
    void searchAsksForEachFind();
    void searchMarksTheFoundCell();
    void noStopsTheSearch();
    void emptySearchOnlyRemovesMarks();
    void clipboardText_data();
    void clipboardText();
    void emptyListExportsTheHeaderAndOpensSpreadsheet();
    void exportWithoutSpreadsheetStillGivesNotice();
    void validMobiles_data();
    void validMobiles();
    void checkedMobilesOfTickedRowsOnly();

private:
    // PATH saved in init; the copy tests replace it with a temporary directory.
    QByteArray path_;
};

namespace {

// Members: code, name, mobile.
const QList<QStringList> Members{
    {QStringLiteral("101"), QStringLiteral("Ram Thapa"), QStringLiteral("9841000001")},
    {QStringLiteral("102"), QStringLiteral("Sita 101"), QStringLiteral("9851000002")},
    {QStringLiteral("201"), QStringLiteral("Hari"), QStringLiteral("9741000003")},
};

// After this, rows 0 to 2 hold codes 101, 102 and 201 with their names and mobiles in columns 1
// and 2.
void FillMembers(QTreeWidget& list) {
    SetUpReportList(&list);
    ResetReportList(&list,
                    {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Mobile")});
    AddReportRows(&list, Members);
}

// Every marked cell as "row,column".
QStringList Marked(const QTreeWidget& list) {
    QStringList cells;
    // Bold is the mark the search leaves on a found cell; scanning rows outer and columns inner
    // gives the order the search visits them.
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        for (int column = 0; column < list.columnCount(); ++column)
            if (list.topLevelItem(row)->font(column).bold())
                cells.append(QString::number(row) + u',' + QString::number(column));
    return cells;
}

// A stand-in spreadsheet program that leaves a file behind when it runs.
void WriteFakeSpreadsheet(const QString& dir) {
    // Running the script creates a file named started, so a test can tell whether and when the
    // program ran.
    QFile script(dir + QStringLiteral("/localc"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The directory is single-quoted in the script so a path with spaces still works.
    script.write("#!/bin/sh\nexec /usr/bin/touch '" + QFile::encodeName(dir) + "/started'\n");
    script.close();
    // Owner execute permission lets the program be run when found on PATH.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

void TestReportList::init() {
    path_ = qgetenv("PATH");
}

void TestReportList::cleanup() {
    qputenv("PATH", path_);
}

void TestReportList::searchAsksForEachFind_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("finds"); // "row,column" in the order asked
    // Code 101 begins with "101" and "Sita 101" contains it; row 2's code 201 does not count.
    QTest::newRow("own text prefix and cell: asked twice") << "101" << QStringList{"0,0", "1,1"};
    // Code 201 contains "01" but does not begin with it, so only mobile 9841000001 and name "Sita
    // 101" are found.
    QTest::newRow("own text must begin with it, cells contain it")
        << "01" << QStringList{"0,2", "1,1"};
    QTest::newRow("cells contain it, any case") << "THA" << QStringList{"0,1"};
    // Every cell holding "10" is found, the code column counting only where it begins with it.
    QTest::newRow("row by row, cell by cell")
        << "10" << QStringList{"0,0", "0,2", "1,0", "1,1", "1,2", "2,2"};
    QTest::newRow("nothing found") << "zzz" << QStringList{};
    // A space is not trimmed, so the two names containing one are found.
    QTest::newRow("blank is searched as typed") << " " << QStringList{"0,1", "1,1"};
}

void TestReportList::searchAsksForEachFind() {
    QFETCH(QString, text);
    QFETCH(QStringList, finds);
    FakeDialogs dialogs;
    // With no scripted answers, otherwise answers every question yes, so the search goes on to the
    // last find.
    dialogs.otherwise = true;
    QTreeWidget list;
    FillMembers(list);
    // At each question: the cell marked since the last one, and whether its row is selected.
    QStringList asked;
    QStringList before;
    dialogs.onShow = [&](const FakeDialogs::Shown&) {
        const QStringList marks = Marked(list);
        for (const QString& cell : marks)
            if (!before.contains(cell))
                asked.append(cell);
        // Keeping the previous marks lets each question add only the newly marked cell.
        before = marks;
        // The current row must be the row of the cell just marked.
        QCOMPARE(QString::number(list.currentIndex().row()), asked.last().section(u',', 0, 0));
    };
    SearchListView(&list, text, SearchOrange());
    QCOMPARE(asked, finds);
    // Each question is an information box whose default button is Yes.
    for (const FakeDialogs::Shown& box : dialogs.shown) {
        QCOMPARE(box.text, QStringLiteral("Record found. Find next ?"));
        QCOMPARE(box.icon, Dialogs::Icon::Information);
        QVERIFY(box.yesIsDefault);
    }
    // Marks stay after the search ends: every found cell is still bold.
    QCOMPARE(Marked(list), finds);
}

// The found cell gets the given colour and bold font, only that cell, and its row becomes current
// and selected.
void TestReportList::searchMarksTheFoundCell() {
    FakeDialogs dialogs;
    QTreeWidget list;
    FillMembers(list);
    dialogs.onShow = [&](const FakeDialogs::Shown&) {
        QTreeWidgetItem* row = list.topLevelItem(1);
        QCOMPARE(list.currentItem(), row);
        QVERIFY(row->isSelected());
        QCOMPARE(row->foreground(1).color(), SearchRed());
        QVERIFY(row->font(1).bold());
        QVERIFY(!row->font(0).bold());
    };
    SearchListView(&list, QStringLiteral("sita"), SearchRed());
    // Only one cell contains "sita", so one question.
    QCOMPARE(dialogs.shown.size(), 1);
}

void TestReportList::noStopsTheSearch() {
    FakeDialogs dialogs;
    // The second answer, no, ends the search; the third is left unused.
    dialogs.answers = {true, false, true};
    QTreeWidget list;
    FillMembers(list);
    SearchListView(&list, QStringLiteral("10"), SearchRed());
    // With "10" the finds are 0,0 then 0,2; answering no at 0,2 stops before row 1.
    QCOMPARE(Marked(list), (QStringList{"0,0", "0,2"}));
    QCOMPARE(dialogs.answers, QList<bool>{true});
}

// An empty text removes earlier bold marks and colours and asks nothing.
void TestReportList::emptySearchOnlyRemovesMarks() {
    FakeDialogs dialogs;
    dialogs.otherwise = true;
    QTreeWidget list;
    FillMembers(list);
    SearchListView(&list, QStringLiteral("Hari"), SearchRed());
    QCOMPARE(Marked(list), QStringList{"2,1"});
    dialogs.shown.clear();
    SearchListView(&list, QString(), SearchRed());
    QVERIFY(Marked(list).isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
    // The foreground role is reset to an empty QVariant, not just a default colour.
    QCOMPARE(list.topLevelItem(2)->data(1, Qt::ForegroundRole), QVariant());
}

// The cases show join replacing CR LF inside cells other than the first with one space, e.g. "Dear
// member,\r\nBal: 10" becomes "Dear member, Bal: 10".
void TestReportList::clipboardText_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("text");
    const QStringList header{"SN", "Message"};
    // An empty list still gives the header followed by CR LF.
    QTest::newRow("empty list") << QList<QStringList>{} << true << "SN\tMessage\r\n";
    QTest::newRow("rows joined by CR LF, none after the last")
        << QList<QStringList>{{"1", "Hi"}, {"2", "Bye"}} << false
        << "SN\tMessage\r\n1\tHi\r\n2\tBye";
    QTest::newRow("line breaks in cells joined")
        << QList<QStringList>{{"1", "Dear member,\r\nBal: 10"}} << true
        << "SN\tMessage\r\n1\tDear member, Bal: 10";
    QTest::newRow("line breaks kept")
        << QList<QStringList>{{"1", "a\r\nb"}} << false << "SN\tMessage\r\n1\ta\r\nb";
    QTest::newRow("own text taken unchanged")
        << QList<QStringList>{{"1\r\n", "a"}} << true << "SN\tMessage\r\n1\r\n\ta";
    // A bare LF is left as it is, even with join.
    QTest::newRow("lone line feed stays")
        << QList<QStringList>{{"1", "a\nb"}} << true << "SN\tMessage\r\n1\ta\nb";
}

void TestReportList::clipboardText() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, join);
    QFETCH(QString, text);
    QCOMPARE(ListClipboardText({QStringLiteral("SN"), QStringLiteral("Message")}, rows, join),
             text);
}

// PATH holds only the temporary directory, so the script written there is the program that gets
// started.
void TestReportList::emptyListExportsTheHeaderAndOpensSpreadsheet() {
    QTemporaryDir bin;
    WriteFakeSpreadsheet(bin.path());
    qputenv("PATH", QFile::encodeName(bin.path()));
    FakeDialogs dialogs;
    QTreeWidget list;
    SetUpReportList(&list);
    ResetReportList(&list, {QStringLiteral("SN"), QStringLiteral("Mobile No")});
    dialogs.onShow = [&](const FakeDialogs::Shown&) {
        // The clipboard is ready before the notice, and the spreadsheet starts after it.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("SN\tMobile No\r\n"));
        QVERIFY(!QFile::exists(bin.filePath(QStringLiteral("started"))));
    };
    CopyListToClipboard(&list, true);
    QCOMPARE(dialogs.log(), QStringList{"info: Press [CTRL+V] key to paste the data."});
    // The script starts after the notice, so the test waits up to three seconds for its file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin.filePath(QStringLiteral("started"))), 3000);
}

// PATH holds an empty directory, so no program can be found; the clipboard is still filled and the
// same notice shown.
void TestReportList::exportWithoutSpreadsheetStillGivesNotice() {
    QTemporaryDir bin;
    qputenv("PATH", QFile::encodeName(bin.path()));
    FakeDialogs dialogs;
    QTreeWidget list;
    FillMembers(list);
    CopyListToClipboard(&list, false);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Code\tName\tMobile\r\n101\tRam Thapa\t9841000001\r\n"
                            "102\tSita 101\t9851000002\r\n201\tHari\t9741000003"));
    QCOMPARE(dialogs.log(), QStringList{"info: Press [CTRL+V] key to paste the data."});
}

// Usable means ten digits beginning with 98; everything else is dropped.
void TestReportList::validMobiles_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("joined");
    QTest::newRow("ten digits from 98") << QStringList{"9841000001"} << "9841000001";
    QTest::newRow("nine digits") << QStringList{"984100000"} << "";
    QTest::newRow("from 97") << QStringList{"9741000001"} << "";
    // The number with a country prefix is rejected rather than shortened.
    QTest::newRow("country prefix") << QStringList{"+9779841000001"} << "";
    // Usable numbers keep their input order and are joined by commas; the nine-digit one is
    // dropped.
    QTest::newRow("mixed, in order")
        << QStringList{"9851000002", "984100000", "9841000001"} << "9851000002,9841000001";
    QTest::newRow("none") << QStringList{} << "";
}

void TestReportList::validMobiles() {
    QFETCH(QStringList, numbers);
    QFETCH(QString, joined);
    QCOMPARE(JoinValidMobiles(numbers), joined);
}

// Only rows ticked in column 0 are read, taking the mobile from column 2.
void TestReportList::checkedMobilesOfTickedRowsOnly() {
    QTreeWidget list;
    FillMembers(list);
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        list.topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(CollectCheckedMobiles(&list, 2), QString());
    list.topLevelItem(1)->setCheckState(0, Qt::Checked);
    list.topLevelItem(2)->setCheckState(0, Qt::Checked);
    // Row 2 is ticked but its 9741000003 starts with 97, so only 9851000002 is returned.
    QCOMPARE(CollectCheckedMobiles(&list, 2), QStringLiteral("9851000002"));
    list.topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Ticking row 0 last still puts its number first, so the result follows row order, not tick
    // order.
    QCOMPARE(CollectCheckedMobiles(&list, 2), QStringLiteral("9841000001,9851000002"));
}

QTEST_MAIN(TestReportList)
#include "tst_reportlist.moc"
