/*
 * Checks the key filters used by number and name boxes. NumericKeyFilter and QuoteKeyFilter map a
 * key code to itself when it is accepted and to 0 when it is dropped. The Install functions attach
 * them to a QLineEdit so that typed keys pass through them. The last tests cover selecting a box's
 * whole text when it gets focus, both by direct call and by mouse click.
 */
#include "KeyTyping.h"
#include "ui/KeyFilters.h"
#include "ui/KeyPress.h"
#include "ui/SelectTextOnFocus.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestKeyFilters : public QObject {
    Q_OBJECT
private slots:
    void numericKeyFilter_data();
    void numericKeyFilter();
    void quoteKeyFilter_data();
    void quoteKeyFilter();
    void typedThroughFilter_data();
    void typedThroughFilter();
    void enterIsDiscardedByNumericFilter();
    void controlKeysAreKeyPressesToo();
    void selectTextOnFocus();
    void clickIntoBoxSelectsItsText();
};

void TestKeyFilters::numericKeyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowPoint");
    QTest::addColumn<int>("result");
    // Digits and backspace always pass, and a point passes only once and only when allowPoint is
    // set; enter, minus, letters and blanks all become 0.
    QTest::newRow("digit") << int('7') << "12" << false << int('7');
    QTest::newRow("backspace") << KeyCode::Backspace << "1.5" << true << KeyCode::Backspace;
    QTest::newRow("first point allowed") << KeyCode::FullStop << "1" << true << KeyCode::FullStop;
    // The current text decides the case: "1.5" already holds a point, so another one is dropped.
    QTest::newRow("second point") << KeyCode::FullStop << "1.5" << true << 0;
    QTest::newRow("point not allowed") << KeyCode::FullStop << "1" << false << 0;
    QTest::newRow("enter") << KeyCode::Enter << "1" << true << 0;
    QTest::newRow("minus") << KeyCode::Minus << "" << true << 0;
    QTest::newRow("letter") << int('a') << "" << true << 0;
    QTest::newRow("blank") << int(' ') << "" << true << 0;
}

void TestKeyFilters::numericKeyFilter() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, allowPoint);
    QFETCH(int, result);
    QCOMPARE(NumericKeyFilter(key, text, allowPoint), result);
}

void TestKeyFilters::quoteKeyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // Only the apostrophe, the double quote and the opening bracket are dropped; the closing
    // bracket passes.
    QTest::newRow("apostrophe") << KeyCode::Apostrophe << 0;
    QTest::newRow("double quote") << KeyCode::DoubleQuote << 0;
    QTest::newRow("open bracket") << KeyCode::OpenBracket << 0;
    QTest::newRow("close bracket") << int(']') << int(']');
    QTest::newRow("letter") << int('x') << int('x');
    QTest::newRow("digit") << int('5') << int('5');
    QTest::newRow("backspace") << KeyCode::Backspace << KeyCode::Backspace;
    QTest::newRow("enter") << KeyCode::Enter << KeyCode::Enter;
}

void TestKeyFilters::quoteKeyFilter() {
    QFETCH(int, key);
    QFETCH(int, result);
    QCOMPARE(QuoteKeyFilter(key), result);
}

void TestKeyFilters::typedThroughFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    // TypeKeys sends each character as a key press, with "\b" as backspace; for example, "12\b3"
    // types 1 and 2, erases the 2 and adds 3, leaving "13".
    QTest::newRow("1 . 5") << "decimal"
                           << "1.5"
                           << "1.5";
    QTest::newRow("second point dropped") << "decimal"
                                          << "1.5.2"
                                          << "1.52";
    QTest::newRow("backspace passes") << "decimal"
                                      << "12\b3"
                                      << "13";
    QTest::newRow("letters and minus dropped") << "decimal"
                                               << "-1a b2"
                                               << "12";
    QTest::newRow("whole numbers only") << "whole"
                                        << "1.5"
                                        << "15";
    QTest::newRow("quotes dropped") << "quote"
                                    << "Ram's \"[shop]\""
                                    << "Rams shop]";
}

void TestKeyFilters::typedThroughFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QLineEdit box;
    if (filter == QStringLiteral("quote"))
        InstallQuoteKeyFilter(&box);
    else
        InstallNumericKeyFilter(&box, filter == QStringLiteral("decimal"));
    TypeKeys(&box, keys);
    QCOMPARE(box.text(), text);
}

void TestKeyFilters::enterIsDiscardedByNumericFilter() {
    QLineEdit box;
    InstallNumericKeyFilter(&box, true);
    QSignalSpy entered(&box, &QLineEdit::returnPressed);
    // "\r" arrives as Enter, which the filter drops, so returnPressed is never emitted.
    TypeKeys(&box, QStringLiteral("4\r"));
    QVERIFY(entered.isEmpty());
    QCOMPARE(box.text(), QStringLiteral("4"));
}

// Ctrl+V is a key press like any other: a digits-only box refuses it, a quote-filtered one pastes.
void TestKeyFilters::controlKeysAreKeyPressesToo() {
    QApplication::clipboard()->setText(QStringLiteral("123"));
    QLineEdit digits;
    InstallNumericKeyFilter(&digits, false);
    QTest::keyClick(&digits, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(digits.text(), QString());
    QLineEdit name;
    InstallQuoteKeyFilter(&name);
    QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name.text(), QStringLiteral("123"));
}

void TestKeyFilters::selectTextOnFocus() {
    QLineEdit box(QStringLiteral("2068/01/15"));
    // The cursor is placed mid-text so the check shows the whole text selected, not just the part
    // from the cursor.
    box.setCursorPosition(3);
    SelectTextOnFocus(&box);
    QCOMPARE(box.selectedText(), QStringLiteral("2068/01/15"));
    // Typing replaces the selection.
    TypeKeys(&box, QStringLiteral("9"));
    QCOMPARE(box.text(), QStringLiteral("9"));
}

void TestKeyFilters::clickIntoBoxSelectsItsText() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(QStringLiteral("Kathmandu"), &window);
    layout->addWidget(first);
    layout->addWidget(second);
    SelectTextWhenFocused(second);
    window.show();
    window.activateWindow();
    // Focus changes need an active window, so the test waits for it first.
    QVERIFY(QTest::qWaitForWindowActive(&window, 2000));
    // Focus starts on the first box so that the click moves focus into the second.
    first->setFocus();
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
    // The selection can come after the click is handled, so it is polled for up to a second.
    QTRY_COMPARE_WITH_TIMEOUT(second->selectedText(), QStringLiteral("Kathmandu"), 1000);
}

QTEST_MAIN(TestKeyFilters)
#include "tst_keyfilters.moc"
