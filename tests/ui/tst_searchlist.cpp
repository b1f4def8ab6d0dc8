/*
 * Tests the search-list helpers against a fixed list of five names. They cover a prefix lookup
 * that ignores blanks and letter case, checked on a plain string list and on a list widget so the
 * two must agree. They also cover showing a list with its match made current, reading the current
 * item's text, and moving the current row with arrow keys. Each test fills its own hidden
 * QListWidget through Fill, so no state carries from one data row to the next.
 */
#include "ui/SearchList.h"

#include <QListWidget>
#include <QtTest>

class TestSearchList : public QObject {
    Q_OBJECT
private slots:
    void findPrefix_data();
    void findPrefix();
    void showListMatch_data();
    void showListMatch();
    void selectedListText();
    void moveListSelection_data();
    void moveListSelection();
};

namespace {

// The order is what the lookup rows rely on. Typed "ab c" becomes "abc" once blanks are dropped,
// and "A BCD" (row 1) is the first item whose blank-free, lower-cased text starts with it, ahead
// of "ABC" at row 2. "bUs" matches both "Business" and "business loan", and the first, 3, is
// returned.
const QStringList Groups{QStringLiteral("Agriculture"), QStringLiteral("A BCD"),
                         QStringLiteral("ABC"), QStringLiteral("Business"),
                         QStringLiteral("business loan")};

void Fill(QListWidget& list, const QStringList& items) {
    list.addItems(items);
    // The list starts hidden so the tests can tell that ShowListMatch and the arrow keys make it
    // visible, and that a key MoveListSelection ignores leaves it hidden.
    list.setVisible(false);
}

} // namespace

void TestSearchList::findPrefix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    // Text made only of blanks and empty text both give -1: once blanks are dropped nothing is
    // left to match.
    QTest::newRow("two blanks") << "  " << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blanks ignored on both sides") << "ab c" << 1;
    // "abcde" is longer than every item that starts with "abc", so no item can start with it.
    QTest::newRow("longer than the item") << "ABCDE" << -1;
    QTest::newRow("capitals ignored") << "bUs" << 3;
    QTest::newRow("first of several") << "a" << 0;
    QTest::newRow("whole item without blanks") << "businessloan" << 4;
    QTest::newRow("no match") << "z" << -1;
}

void TestSearchList::findPrefix() {
    QFETCH(QString, typed);
    QFETCH(int, index);
    // The same data row is checked on the string-list and the widget variant, so both lookups must
    // give the same index.
    QCOMPARE(FindPrefix(typed, Groups), index);
    QListWidget list;
    Fill(list, Groups);
    QCOMPARE(FindListPrefix(typed, &list), index);
}

void TestSearchList::showListMatch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");
    QTest::newRow("match") << "abc" << 1;
    QTest::newRow("no match leaves none current") << "xyz" << -1;
}

void TestSearchList::showListMatch() {
    QFETCH(QString, typed);
    QFETCH(int, current);
    QListWidget list;
    Fill(list, Groups);
    // Row 4 is made current first, so the "no match" row proves that ShowListMatch clears the
    // current row rather than leaving the old one.
    list.setCurrentRow(4);
    ShowListMatch(&list, typed);
    QVERIFY(list.isVisible());
    QCOMPARE(list.currentRow(), current);
    // With no current row the helper gives a null QString; otherwise it gives the text at the
    // current row.
    QCOMPARE(SelectedListText(&list), current < 0 ? QString() : Groups.at(current));
}

void TestSearchList::selectedListText() {
    QListWidget list;
    Fill(list, Groups);
    // A freshly filled list has no current row, so there is no text yet.
    QCOMPARE(SelectedListText(&list), QString());
    list.setCurrentRow(3);
    QCOMPARE(SelectedListText(&list), QStringLiteral("Business"));
}

void TestSearchList::moveListSelection_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("shown");
    // The arrow keys clamp at both ends. Up with no current row stays at -1, Down with none goes
    // to 0, and Down in an empty list stays at -1. Each arrow key shows the list, while Key_Right
    // changes neither the row nor the visibility.
    QTest::newRow("up with none current") << 5 << -1 << int(Qt::Key_Up) << -1 << true;
    QTest::newRow("up on the first") << 5 << 0 << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("up") << 5 << 3 << int(Qt::Key_Up) << 2 << true;
    QTest::newRow("down with none current") << 5 << -1 << int(Qt::Key_Down) << 0 << true;
    QTest::newRow("down") << 5 << 1 << int(Qt::Key_Down) << 2 << true;
    QTest::newRow("down on the last") << 5 << 4 << int(Qt::Key_Down) << 4 << true;
    QTest::newRow("down in an empty list") << 0 << -1 << int(Qt::Key_Down) << -1 << true;
    QTest::newRow("other key") << 5 << 2 << int(Qt::Key_Right) << 2 << false;
}

void TestSearchList::moveListSelection() {
    QFETCH(int, items);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QFETCH(bool, shown);
    QListWidget list;
    // mid(0, items) takes the first items names, so 0 gives an empty list and 5 the whole list.
    Fill(list, Groups.mid(0, items));
    list.setCurrentRow(from);
    MoveListSelection(key, &list);
    QCOMPARE(list.currentRow(), to);
    QCOMPARE(list.isVisible(), shown);
}

QTEST_MAIN(TestSearchList)
#include "tst_searchlist.moc"
