/*
 * Drives the key-person window, which adds, edits and deletes rows in KeyPerson and can queue a
 * registration message in Send when a report user is saved and the operator agrees. The button
 * captions show the mode: browsing (Add, Edit, Delete), adding (Cancel, with CmdDelete as Save)
 * and editing (Cancel, with CmdDelete as Update). Because of this, Rig.add saves by clicking
 * CmdDelete. Each test seeds the store, opens the window and then checks the dialog log, the
 * stored rows, the captions and which buttons are enabled.
 */
#include "FakeDialogs.h"
#include "KeyTyping.h"
#include "TabOrder.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "store/KeyPersons.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"
#include "ui/KeyPerson.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// The text expected in the Msg column of the queued row, with CRLF line breaks.
const QString Registration = QStringLiteral(
    "DTR Service.\r\nType DTR 2068.05.01 A or B or C or D or L or S (any one) and send us.\r\n"
    "Thanks !");

struct Rig {
    TestStore store;
    FakeDialogs dialogs;
    std::unique_ptr<KeyPerson> window;

    void open() {
        window = std::make_unique<KeyPerson>(store.context());
        window->load();
        // A QVERIFY failure here only returns from open(), but it is still recorded against the
        // running test.
        QVERIFY(ShowActive(window.get()));
    }
    template <typename Control> Control* find(const char* name) const {
        return FindControl<Control>(window.get(), name);
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString caption(const char* name) const { return button(name)->text(); }
    QStringList entries() const {
        QStringList out;
        auto* list = find<QListWidget>("List1");
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
    void choose(int row) {
        auto* list = find<QListWidget>("List1");
        QListWidgetItem* item = list->item(row);
        // A real click, unlike setting the current item, goes through the list's click handling,
        // which fills the editor.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    // Adds as the operator does: Add, the three boxes, the report box, Save.
    void add(const QString& name, const QString& post, const QString& mobile, bool used) {
        click("CmdAdd");
        TypeKeys(find<QLineEdit>("TxtName"), name);
        TypeKeys(find<QLineEdit>("TxtPost"), post);
        TypeKeys(find<QLineEdit>("TxtMobile"), mobile);
        find<QCheckBox>("ChUsed")->setChecked(used);
        // While adding, CmdDelete is captioned Save.
        click("CmdDelete");
    }
    QStringList people() const {
        // Used reads back as 0 or 1.
        return RowTexts(store.db(), "select SN,Name,Post,Mobile,Used from KeyPerson order by SN");
    }
    QStringList queued() const {
        return RowTexts(store.db(), "select SN,Mobile,Msg,Date,Time,Name,Send,Status,ReceiveID "
                                    "from Send order by SN");
    }
};

} // namespace

class TestKeyPerson : public QObject {
    Q_OBJECT
private slots:
    void windowAsTheOperatorSeesIt();
    void firstKeyPersonIsNumberOne();
    void enabledUserIsOfferedTheRegistrationMessage();
    void refusals_data();
    void refusals();
    void typingFilters();
    void modesFollowTheButtons();
    void editAndUpdate();
    void deleteAsksFirst();
    void deleteWithNobodyShownDoesNothing();
    void failedQueueingKeepsThePersonAndTheMode();
};

void TestKeyPerson::windowAsTheOperatorSeesIt() {
    Rig rig;
    rig.open();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Key Person Setting"));
    QCOMPARE(rig.window->minimumSize(), rig.window->maximumSize());
    QCOMPARE(rig.caption("CmdAdd"), QStringLiteral("&Add"));
    QCOMPARE(rig.caption("CmdEdit"), QStringLiteral("&Edit"));
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Delete"));
    QVERIFY(rig.button("CmdAdd")->isEnabled());
    QVERIFY(!rig.button("CmdEdit")->isEnabled());
    QVERIFY(!rig.button("CmdDelete")->isEnabled());
    QCOMPARE(rig.find<QCheckBox>("ChUsed")->text(),
             QStringLiteral("Daily Transaction Report (DTR) User."));
    QCOMPARE(rig.find<QLabel>("Label1(2)")->text(), QStringLiteral("Mobile No"));
    QCOMPARE(rig.find<QLineEdit>("TxtName")->maxLength(), 40);
    QCOMPARE(rig.find<QLineEdit>("TxtPost")->maxLength(), 40);
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->maxLength(), 10);
    // The serial number shows 0 while nobody is chosen.
    QCOMPARE(rig.find<QLabel>("LblSN")->text(), QStringLiteral("0"));
    QCOMPARE(TabOrder(rig.find<QListWidget>("List1")),
             (QStringList{"List1", "TxtName", "TxtPost", "TxtMobile", "ChUsed", "CmdAdd"}));
}

void TestKeyPerson::firstKeyPersonIsNumberOne() {
    Rig rig;
    rig.open();
    rig.add("Shyam Karki", "Manager", "9841000010", false);
    QCOMPARE(rig.dialogs.log(), QStringList{}); // not a report user: nothing is offered
    QCOMPARE(rig.people(), QStringList{"1|Shyam Karki|Manager|9841000010|0"});
    // The first person gets serial 1, and the list shows it padded to three digits before the
    // name.
    QCOMPARE(rig.entries(), QStringList{"001 Shyam Karki"});
    // The number is not reported as a key person because Used was left off; the next test shows it
    // is once Used is set.
    QVERIFY(!IsKeyPerson(rig.store.db(), "9841000010"));
    // Back to browsing.
    QCOMPARE(rig.caption("CmdAdd"), QStringLiteral("&Add"));
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Delete"));
    QVERIFY(!rig.button("CmdDelete")->isEnabled());
    QVERIFY(rig.find<QListWidget>("List1")->isEnabled());
}

void TestKeyPerson::enabledUserIsOfferedTheRegistrationMessage() {
    Rig rig;
    rig.open();
    // One Yes answer is queued; the second add below has none left and is taken as No.
    rig.dialogs.answers = {true};
    rig.add("Shyam", "Manager", "9841000010", true);
    QCOMPARE(rig.dialogs.log(), QStringList{"ask: Send SMS for registration information ?"});
    QCOMPARE(rig.dialogs.shown[0].icon, Dialogs::Icon::Question);
    // No is the default button of the question.
    QVERIFY(!rig.dialogs.shown[0].yesIsDefault);
    QCOMPARE(rig.people(), QStringList{"1|Shyam|Manager|9841000010|1"});
    QVERIFY(IsKeyPerson(rig.store.db(), "9841000010"));
    // One queued row with Send at 0 and null Status and ReceiveID.
    QCOMPARE(rig.queued(),
             QStringList{"1|9841000010|" + Registration + "|03/15/12|10:20:30|...|0|null|null"});
    // No: stored all the same, nothing queued.
    rig.add("Laxmi", "Accountant", "9841000011", true);
    QCOMPARE(rig.people().size(), 2);
    QCOMPARE(rig.queued().size(), 1);
}

void TestKeyPerson::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("box");
    QTest::newRow("name of blanks") << "   "
                                    << "Manager"
                                    << "9841000010"
                                    << "critical: Enter Name of key person.";
    QTest::newRow("no post") << "Shyam"
                             << " "
                             << "9841000010"
                             << "plain: Enter post of key person.";
    QTest::newRow("nine digits") << "Shyam"
                                 << "Manager"
                                 << "984100001"
                                 << "critical: Enter Valid mobile number.";
    QTest::newRow("begins with 97") << "Shyam"
                                    << "Manager"
                                    << "9741000010"
                                    << "critical: Enter Valid mobile number.";
}

void TestKeyPerson::refusals() {
    QFETCH(QString, name);
    QFETCH(QString, post);
    QFETCH(QString, mobile);
    QFETCH(QString, box);
    Rig rig;
    rig.open();
    // Used is set, yet each refusal comes before the question, so the log holds only the refusal.
    rig.add(name, post, mobile, true);
    QCOMPARE(rig.dialogs.log(), QStringList{box});
    QVERIFY(rig.people().isEmpty());
    // After a refusal the window stays in adding mode.
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Save")); // still adding
}

void TestKeyPerson::typingFilters() {
    Rig rig;
    rig.open();
    rig.click("CmdAdd");
    auto* name = rig.find<QLineEdit>("TxtName");
    TypeKeys(name, "Ram's \"[B]\"");
    // The name box drops quotes and the opening bracket.
    QCOMPARE(name->text(), QStringLiteral("Rams B]"));
    auto* mobile = rig.find<QLineEdit>("TxtMobile");
    TypeKeys(mobile, "98-41.0a1\b2");
    // The mobile box takes digits only: minus, point and letter are dropped from "98-41.0a1", then
    // backspace erases the last 1 and 2 is added, giving "984102".
    QCOMPARE(mobile->text(), QStringLiteral("984102"));
    // Focus selects the whole text, so typing replaces it.
    QTest::mouseClick(name, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(name->selectedText(), QStringLiteral("Rams B]"), 1000);
}

void TestKeyPerson::modesFollowTheButtons() {
    Rig rig;
    AddKeyPerson(rig.store.db(), {0, "Shyam", "Manager", "9841000010", true});
    rig.open();
    rig.click("CmdAdd");
    QCOMPARE(rig.caption("CmdAdd"), QStringLiteral("&Cancel"));
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Save"));
    QVERIFY(rig.button("CmdDelete")->isEnabled());
    QVERIFY(!rig.find<QListWidget>("List1")->isEnabled());
    QVERIFY(rig.find<QLineEdit>("TxtName")->hasFocus());
    TypeKeys(rig.find<QLineEdit>("TxtName"), "kept");
    rig.click("CmdAdd"); // Cancel
    QCOMPARE(rig.caption("CmdAdd"), QStringLiteral("&Add"));
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Delete"));
    QVERIFY(!rig.button("CmdDelete")->isEnabled());
    // Cancel leaves the typed text in the box.
    QCOMPARE(rig.find<QLineEdit>("TxtName")->text(), QStringLiteral("kept"));

    rig.choose(0);
    // Choosing a row fills every box, including the serial label and the check box.
    QCOMPARE(rig.find<QLabel>("LblSN")->text(), QStringLiteral("1"));
    QCOMPARE(rig.find<QLineEdit>("TxtName")->text(), QStringLiteral("Shyam"));
    QCOMPARE(rig.find<QLineEdit>("TxtMobile")->text(), QStringLiteral("9841000010"));
    QVERIFY(rig.find<QCheckBox>("ChUsed")->isChecked());
    QVERIFY(rig.button("CmdEdit")->isEnabled());
    QVERIFY(rig.button("CmdDelete")->isEnabled());
    rig.click("CmdEdit");
    QCOMPARE(rig.caption("CmdEdit"), QStringLiteral("&Cancel"));
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Update"));
    QVERIFY(!rig.button("CmdAdd")->isEnabled());
    rig.click("CmdEdit"); // Cancel
    QCOMPARE(rig.caption("CmdEdit"), QStringLiteral("&Edit"));
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Delete"));
    QVERIFY(rig.button("CmdAdd")->isEnabled());
    QVERIFY(rig.find<QListWidget>("List1")->isEnabled());
}

void TestKeyPerson::editAndUpdate() {
    Rig rig;
    AddKeyPerson(rig.store.db(), {0, "Shyam", "Manager", "9841000010", false});
    rig.open();
    rig.choose(0);
    rig.click("CmdEdit");
    auto* post = rig.find<QLineEdit>("TxtPost");
    post->selectAll();
    TypeKeys(post, "Chairman");
    rig.find<QCheckBox>("ChUsed")->setChecked(true);
    // Turning Used on while editing also brings the question; with no answer queued it is taken as
    // No.
    rig.click("CmdDelete"); // Update
    QCOMPARE(rig.dialogs.log(), QStringList{"ask: Send SMS for registration information ?"});
    QCOMPARE(rig.people(), QStringList{"1|Shyam|Chairman|9841000010|1"});
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Delete"));
    // After the update nobody is chosen, so Edit and Delete are disabled.
    QVERIFY(!rig.button("CmdDelete")->isEnabled());
    QCOMPARE(rig.caption("CmdEdit"), QStringLiteral("&Edit"));
    QVERIFY(!rig.button("CmdEdit")->isEnabled());
    QVERIFY(rig.button("CmdAdd")->isEnabled());
}

void TestKeyPerson::deleteAsksFirst() {
    Rig rig;
    AddKeyPerson(rig.store.db(), {0, "Shyam", "Manager", "9841000010", true});
    AddKeyPerson(rig.store.db(), {0, "Laxmi", "Accountant", "9841000011", false});
    rig.open();
    rig.choose(1);
    // With no answer queued, the question is answered No and nothing is deleted.
    rig.click("CmdDelete"); // No
    QCOMPARE(rig.people().size(), 2);
    rig.dialogs.answers = {true};
    rig.click("CmdDelete");
    QCOMPARE(rig.dialogs.log(), (QStringList{"ask: Are you sure to delete the record ?",
                                             "ask: Are you sure to delete the record ?"}));
    QCOMPARE(rig.people(), QStringList{"1|Shyam|Manager|9841000010|1"});
    QCOMPARE(rig.entries(), QStringList{"001 Shyam"});
}

void TestKeyPerson::deleteWithNobodyShownDoesNothing() {
    Rig rig;
    AddKeyPerson(rig.store.db(), {0, "Shyam", "Manager", "9841000010", true});
    rig.open();
    // Calling the slot directly gets past the disabled button; with nobody chosen it asks nothing
    // and deletes nothing.
    rig.window->CmdDelete_Click();
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(rig.people().size(), 1);
}

// The person stays stored; the list is not refreshed and the window stays in adding mode.
void TestKeyPerson::failedQueueingKeepsThePersonAndTheMode() {
    Rig rig;
    rig.open();
    // Without the Send table, queueing fails after the person is already stored.
    RunStatement(rig.store.db(), "drop table Send");
    rig.dialogs.answers = {true};
    rig.add("Shyam", "Manager", "9841000010", true);
    QCOMPARE(rig.dialogs.shown.size(), 2);
    QCOMPARE(rig.dialogs.shown[1].kind, QStringLiteral("critical"));
    // The error box begins with the error number, and the full text is printed if the check fails.
    QVERIFY2(rig.dialogs.shown[1].text.startsWith("3146: "), qPrintable(rig.dialogs.shown[1].text));
    QCOMPARE(rig.people().size(), 1);
    QCOMPARE(rig.entries(), QStringList{});
    QCOMPARE(rig.caption("CmdDelete"), QStringLiteral("&Save"));
}

QTEST_MAIN(TestKeyPerson)
#include "tst_keyperson.moc"
