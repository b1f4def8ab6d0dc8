/*
 * Tests the compose side of the messaging window. detectError and MobileNoKeyFilter are checked
 * directly through data tables. The window itself is driven through an SmsRig by typing into its
 * boxes and pressing Send. Results are read from the fake dialogs' log, the gateway's timer
 * interval, the Send rows and the text left in the boxes. Each window test builds its own rig, so
 * the store, timer and dialogs start fresh every time.
 */
#include "KeyTyping.h"
#include "SmsRig.h"
#include "ui/KeyPress.h"
#include "ui/MobileNumberText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using Rows = QList<QVariantList>;

class TestCompose : public QObject {
    Q_OBJECT
private slots:
    void detectError_data();
    void detectError();
    void mobileNoKeyFilter_data();
    void mobileNoKeyFilter();

    void mobileNoTyping_data();
    void mobileNoTyping();
    void pastedTextIsCleanedWhenFocusMoves();
    void anotherWindowTakingFocusLeavesTheTextAlone();
    void sendRules_data();
    void sendRules();
    void longTextsAreCutIntoPieces_data();
    void longTextsAreCutIntoPieces();
    void rowValues();
    void messageCountAsTyped_data();
    void messageCountAsTyped();
    void textIsStoredAsTyped();
    void sentToKeepsNoQuotes();
    void failureWhileQueueingKeepsTheBoxesAndQueuesNothing();
};

// The rows fix how detectError cleans: runs of digits joined by single commas, blanks inside a run
// removed, letters splitting a run, and leading or trailing separators dropped.
void TestCompose::detectError_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("one number") << "9841000001"
                                << "9841000001";
    QTest::newRow("pasted with country prefix") << "+977 9841000001, ,9841000002,"
                                                << "9779841000001,9841000002";
    QTest::newRow("blanks inside a run vanish") << "98 41 000001"
                                                << "9841000001";
    QTest::newRow("letters end runs") << "98410a00001"
                                      << "98410,00001";
    QTest::newRow("leading non-digits dropped") << ",,-9841000001"
                                                << "9841000001";
    QTest::newRow("only non-digits") << "+-, ,"
                                     << "";
    QTest::newRow("empty") << ""
                           << "";
    // A last run made only of zeros loses one character ("000" becomes "00"), but "10" is kept
    // whole.
    QTest::newRow("last run of zeros loses a character") << "9841000001,000"
                                                         << "9841000001,00";
    QTest::newRow("last run ending in zero is kept") << "9841000001,10"
                                                     << "9841000001,10";
}

void TestCompose::detectError() {
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    // The scope operator picks the free function; inside the class, the slot of the same name
    // would hide it.
    QCOMPARE(::detectError(text), cleaned);
}

// MobileNoKeyFilter returns the key to let through, or 0 to drop it. Minus comes back as Comma.
void TestCompose::mobileNoKeyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("result");
    QTest::newRow("digit") << int('5') << "98" << 2 << int('5');
    QTest::newRow("backspace") << KeyCode::Backspace << "98" << 2 << KeyCode::Backspace;
    QTest::newRow("comma after digits") << KeyCode::Comma << "98" << 2 << KeyCode::Comma;
    QTest::newRow("minus becomes comma") << KeyCode::Minus << "98" << 2 << KeyCode::Comma;
    // A comma is refused at caret 0, and when the character just before or just after the caret is
    // already a comma.
    QTest::newRow("comma at the start") << KeyCode::Comma << "98" << 0 << 0;
    QTest::newRow("minus at the start") << KeyCode::Minus << "" << 0 << 0;
    QTest::newRow("comma after a comma") << KeyCode::Comma << "98," << 3 << 0;
    QTest::newRow("comma before a comma") << KeyCode::Comma << "98,41" << 2 << 0;
    QTest::newRow("minus before a comma") << KeyCode::Minus << "98,41" << 2 << 0;
    QTest::newRow("comma between digits") << KeyCode::Comma << "9841" << 2 << KeyCode::Comma;
    // A blank, a plus sign, a letter and Enter are all dropped.
    QTest::newRow("blank") << int(' ') << "98" << 2 << 0;
    QTest::newRow("plus") << int('+') << "" << 0 << 0;
    QTest::newRow("letter") << int('a') << "98" << 2 << 0;
    QTest::newRow("enter") << KeyCode::Enter << "98" << 2 << 0;
}

void TestCompose::mobileNoKeyFilter() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, result);
    QCOMPARE(MobileNoKeyFilter(key, text, caret), result);
}

// Real key presses run the filter inside the line edit. For example, in "98,,-41" the second ','
// and the '-' both follow a comma, so "98,41" remains.
void TestCompose::mobileNoTyping_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::newRow("two numbers with minus") << "" << 0 << "9841000001-9841000002"
                                            << "9841000001,9841000002";
    QTest::newRow("comma at the very start refused") << "" << 0 << ",98"
                                                     << "98";
    QTest::newRow("comma next to a comma refused") << "" << 0 << "98,,-41"
                                                   << "98,41";
    QTest::newRow("comma before an existing comma refused") << "98,41" << 2 << ","
                                                            << "98,41";
    QTest::newRow("comma after an existing comma refused") << "98,41" << 3 << "-"
                                                           << "98,41";
    QTest::newRow("blank, plus, letters, enter dropped") << "" << 0 << "+98 41a\r"
                                                         << "9841";
    QTest::newRow("backspace") << "9841" << 4 << "\b\b"
                               << "98";
}

void TestCompose::mobileNoTyping() {
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    SmsRig rig;
    auto* mobile = rig.find<QLineEdit>("TxtMobile");
    mobile->setText(before);
    mobile->setCursorPosition(caret);
    TypeKeys(mobile, keys);
    QCOMPARE(mobile->text(), after);
}

// Tabbing out applies detectError's cleaning, giving the same result as its "pasted with country
// prefix" row.
void TestCompose::pastedTextIsCleanedWhenFocusMoves() {
    SmsRig rig;
    auto* mobile = rig.find<QLineEdit>("TxtMobile");
    mobile->setFocus();
    mobile->setText(QStringLiteral("+977 9841000001, ,9841000002,"));
    QTest::keyClick(mobile, Qt::Key_Tab);
    QVERIFY(!mobile->hasFocus());
    QCOMPARE(mobile->text(), QStringLiteral("9779841000001,9841000002"));
}

// detectError would trim this text to "...,00", so the unchanged text shows that cleaning follows
// a Tab within the window but not a change of active window.
void TestCompose::anotherWindowTakingFocusLeavesTheTextAlone() {
    SmsRig rig;
    auto* mobile = rig.find<QLineEdit>("TxtMobile");
    mobile->setFocus();
    mobile->setText(QStringLiteral("9841000001,000"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, 2000));
    QCOMPARE(mobile->text(), QStringLiteral("9841000001,000"));
}

// 200 is the interval the rig starts with, as every row that queues nothing shows. timerAtBox
// records the interval while each box is open.
void TestCompose::sendRules_data() {
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("boxes");     // every message box, in order
    QTest::addColumn<QList<int>>("timerAtBox"); // the main timer's interval while each was open
    QTest::addColumn<Rows>("rows");             // Mobile, Msg of Send
    QTest::addColumn<int>("interval");          // afterwards
    const QString ask = QStringLiteral(
        "ask: Message will be sent when divice is connected.\r\n\r\nAre you sure to send ?");
    const QString notice = QStringLiteral("info: Message will be sent after divice connected.");
    const QList<bool> yes{true};
    QTest::newRow("no number") << ""
                               << "Hi" << yes << QStringList{"critical: Enter Mobile no."}
                               << QList<int>{200} << Rows{} << 200;
    QTest::newRow("blanks only") << "   "
                                 << "Hi" << yes << QStringList{"critical: Enter Mobile no."}
                                 << QList<int>{200} << Rows{} << 200;
    // A single number starting with 97 is refused, while 12 and a leading 0 pass, as the later
    // rows show.
    QTest::newRow("single from 97")
        << "9741000001"
        << "Hi" << yes << QStringList{"critical: Enter GSM mobile number only."} << QList<int>{200}
        << Rows{} << 200;
    QTest::newRow("single of nine digits")
        << "984100000"
        << "Hi" << yes << QStringList{"critical: Enter GSM mobile number in 10 Digits."}
        << QList<int>{200} << Rows{} << 200;
    QTest::newRow("single without text")
        << "9841000001"
        << "   " << yes << QStringList{"critical: Type Text as message in the text box."}
        << QList<int>{200} << Rows{} << 200;
    // Yes brings the question and then the notice, with the timer still at 200 for both;
    // afterwards it is 100.
    QTest::newRow("single, Yes") << "9841000001"
                                 << "Hi" << yes << QStringList{ask, notice} << QList<int>{200, 200}
                                 << Rows{{9841000001.0, "Hi"}} << 100;
    QTest::newRow("single, No") << "9841000001"
                                << "Hi" << QList<bool>{false} << QStringList{ask} << QList<int>{200}
                                << Rows{} << 200;
    QTest::newRow("single from 12 accepted")
        << "1234567890"
        << "Hi" << yes << QStringList{ask, notice} << QList<int>{200, 200}
        << Rows{{1234567890.0, "Hi"}} << 100;
    // The leading zero is lost because Mobile is stored as a number: 0984100000 becomes
    // 984100000.0.
    QTest::newRow("single with leading zero")
        << "0984100000"
        << "Hi" << yes << QStringList{ask, notice} << QList<int>{200, 200}
        << Rows{{984100000.0, "Hi"}} << 100;
    // With several numbers no question is asked, invalid numbers are skipped silently, and the
    // timer reads 0 while the notice is open.
    QTest::newRow("many: only the valid one, no question")
        << "9841000001,98410,9741000001"
        << "Hi" << yes << QStringList{notice} << QList<int>{0} << Rows{{9841000001.0, "Hi"}} << 100;
    QTest::newRow("many, in order") << "9851000002,9841000001"
                                    << "Hi" << yes << QStringList{notice} << QList<int>{0}
                                    << Rows{{9851000002.0, "Hi"}, {9841000001.0, "Hi"}} << 100;
    // Even when no number qualifies, the notice still shows and the timer moves to 100, with no
    // rows queued.
    QTest::newRow("many, none qualifies")
        << "98410,12345"
        << "Hi" << yes << QStringList{notice} << QList<int>{0} << Rows{} << 100;
    // Blank text is refused for several numbers too, and the timer stays untouched.
    QTest::newRow("many without text")
        << "9841000001,9851000002"
        << " " << yes << QStringList{"critical: Type Text as message in the text box."}
        << QList<int>{200} << Rows{} << 200;
}

void TestCompose::sendRules() {
    QFETCH(QString, mobile);
    QFETCH(QString, text);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, timerAtBox);
    QFETCH(Rows, rows);
    QFETCH(int, interval);
    SmsRig rig;
    rig.dialogs.answers = answers;
    QList<int> timer;
    // The hook runs as each box opens, so it records the interval in force while that box is
    // showing.
    rig.dialogs.onShow = [&](const FakeDialogs::Shown&) {
        timer.append(rig.gateway.timerInterval());
    };
    rig.find<QLineEdit>("TxtMobile")->setText(mobile);
    rig.find<QLineEdit>("TxtName")->setText(QStringLiteral("Members"));
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(text);
    rig.find<QPushButton>("CmdSend")->click();

    QCOMPARE(rig.dialogs.log(), boxes);
    QCOMPARE(timer, timerAtBox);
    QCOMPARE(rig.sendRows(QStringLiteral("Mobile, Msg")), rows);
    QCOMPARE(rig.gateway.timerInterval(), interval);
    // The boxes are cleared only when the run ends with the notice; otherwise they keep what was
    // typed.
    const bool emptied =
        boxes.last() == QStringLiteral("info: Message will be sent after divice connected.");
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), emptied ? QString() : mobile);
    QCOMPARE(rig.find<QLineEdit>("TxtName")->text(),
             emptied ? QString() : QStringLiteral("Members"));
    QCOMPARE(rig.find<QPlainTextEdit>("TxtMsg")->toPlainText(), emptied ? QString() : text);
    // Every table row expects at least one box, so first() has an element to return. A question
    // must carry the question icon and default to No.
    const auto& question = rig.dialogs.shown.first();
    if (question.kind == QStringLiteral("ask")) {
        QCOMPARE(question.icon, Dialogs::Icon::Question);
        QVERIFY(!question.yesIsDefault);
    }
}

// Text is cut into pieces of 100 characters. A typed U+00FF also cuts, and empty pieces are not
// queued.
void TestCompose::longTextsAreCutIntoPieces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    const QString a(100, u'a');
    const QString b(100, u'b');
    QTest::newRow("100 characters") << a << QStringList{a};
    QTest::newRow("101 characters") << a + u'c' << QStringList{a, "c"};
    QTest::newRow("250 characters")
        << a + b + QString(50, u'c') << QStringList{a, b, QString(50, u'c')};
    QTest::newRow("350 characters")
        << a + b + a + QString(50, u'c') << QStringList{a, b, a, QString(50, u'c')};
    QTest::newRow("typed separator cuts too")
        << QStringLiteral("one\u00fftwo") << QStringList{"one", "two"};
    QTest::newRow("empty pieces not queued")
        << QStringLiteral("\u00ffone\u00ff\u00ff") << QStringList{"one"};
}

void TestCompose::longTextsAreCutIntoPieces() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    SmsRig rig;
    // This earlier row takes serial 1, so the new rows must continue from 2.
    rig.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("earlier"));
    rig.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000001,9851000002"));
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(text);
    // Two numbers mean no question is asked, so no answers need scripting.
    rig.window->CmdSend_Click();
    Rows expected{{1, 9841000009.0, "earlier"}};
    int serial = 2;
    // All pieces for the first number come before those for the second. For 250 characters,
    // serials 2–4 go to 9841000001 and 5–7 to 9851000002.
    for (const double mobile : {9841000001.0, 9851000002.0})
        for (const QString& piece : pieces)
            expected.append({serial++, mobile, piece});
    QCOMPARE(rig.sendRows(QStringLiteral("SN, Mobile, Msg")), expected);
}

void TestCompose::messageCountAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("count");
    const QString ka = QStringLiteral("\u0915");
    QTest::newRow("nothing yet") << QString() << QString();
    QTest::newRow("short") << QStringLiteral("Meeting at 2") << QStringLiteral("1 message");
    // Pieces of 100, each signed: 100 + CR LF + "From: Bank" fits one message.
    QTest::newRow("250 GSM characters") << QString(250, u'a') << QStringLiteral("3 messages");
    // A UCS2 message holds 70 characters: 58 + 2 (CR LF) + 10 ("From: Bank") = 70 fits one
    // message, and 59 makes 71, which needs two.
    QTest::newRow("Nepali that fits with the signature")
        << ka.repeated(58) << QStringLiteral("1 message (UCS2)");
    QTest::newRow("Nepali one over") << ka.repeated(59) << QStringLiteral("2 messages (UCS2)");
    // Five runs of 49 letters plus a blank make 250 characters, and the count expected is five
    // messages, one per run.
    QTest::newRow("Nepali, 250 characters at blanks")
        << (ka.repeated(49) + u' ').repeated(5) << QStringLiteral("5 messages (UCS2)");
}

// Beside Text Message, as the operator types: the messages the sender will make of the text,
// signature included.
void TestCompose::messageCountAsTyped() {
    QFETCH(QString, text);
    QFETCH(QString, count);
    SmsRig rig;
    // The signature is set before typing, so the count includes it.
    rig.store.context().config.StrOffice = QStringLiteral("From: Bank");
    auto* box = rig.find<QPlainTextEdit>("TxtMsg");
    // Setting "x" first means the test text, even the empty row's, arrives as a change from
    // different content before the label is read.
    box->setPlainText(QStringLiteral("x"));
    box->setPlainText(text);
    QCOMPARE(rig.find<QLabel>("LblCount")->text(), count);
}

void TestCompose::rowValues() {
    SmsRig rig;
    rig.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000001"));
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(QStringLiteral("Meeting at 2\nBring book"));
    // A single number brings the question, and it is answered Yes.
    rig.dialogs.answers = {true};
    rig.window->CmdSend_Click();
    // A typed LF is stored as CR LF. Date and time come from the rig's fixed clock (2012-03-15
    // 10:20:30), Name is "..." when Sent to is empty, and the last column is 1 because Status is
    // null.
    QCOMPARE(
        rig.sendRows(QStringLiteral("SN, Mobile, Msg, Date, Time, Name, Send, Status is null")),
        (Rows{{1, 9841000001.0, QStringLiteral("Meeting at 2\r\nBring book"),
               QStringLiteral("03/15/12"), QStringLiteral("10:20:30"), QStringLiteral("..."), 0,
               1}}));
}

// The apostrophe that broke the hand-built statement is stored like any other character.
void TestCompose::textIsStoredAsTyped() {
    SmsRig rig;
    // The trailing comma sends this entry down the several-numbers path, so only the notice
    // appears.
    rig.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000001,"));
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(QStringLiteral("Don't miss the AGM'); --"));
    rig.window->CmdSend_Click();
    QCOMPARE(rig.sendRows(QStringLiteral("Msg")),
             Rows{{QStringLiteral("Don't miss the AGM'); --")}});
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Message will be sent after divice connected."});
}

// The apostrophe, the double quotes and '[' are dropped while ']' and the blank stay, so "Ram's
// \"[group]\"" becomes "Rams group]".
void TestCompose::sentToKeepsNoQuotes() {
    SmsRig rig;
    auto* name = rig.find<QLineEdit>("TxtName");
    TypeKeys(name, QStringLiteral("Ram's \"[group]\""));
    QCOMPARE(name->text(), QStringLiteral("Rams group]"));
}

void TestCompose::failureWhileQueueingKeepsTheBoxesAndQueuesNothing() {
    SmsRig rig;
    // The trigger compares with the number 9851000002, matching the Mobile value stored as a
    // double, so only the second insert aborts.
    RunStatement(rig.store.db(),
                 QStringLiteral("create trigger Full before insert on Send when new.Mobile = "
                                "9851000002 begin select raise(abort, 'disk full'); end"));
    rig.find<QLineEdit>("TxtMobile")->setText(QStringLiteral("9841000001,9851000002"));
    rig.find<QPlainTextEdit>("TxtMsg")->setPlainText(QStringLiteral("Hi"));
    rig.window->CmdSend_Click();
    QCOMPARE(rig.dialogs.log(), QStringList{"critical: 3146: disk full"});
    // No row is left, so the first number's insert did not stay either.
    QCOMPARE(rig.sendRows(QStringLiteral("SN")), Rows{});
    // The timer is already at 100 even though queueing failed, and both boxes keep their text.
    QCOMPARE(rig.gateway.timerInterval(), 100);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000001,9851000002"));
    QCOMPARE(rig.find<QPlainTextEdit>("TxtMsg")->toPlainText(), QStringLiteral("Hi"));
}

// QTEST_MAIN supplies main with the application object the widgets need, and the moc include is
// required because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestCompose)
#include "tst_compose.moc"
