/*
 * Tests the messaging window SMS as it opens, through SmsRig or from SMSMain's menu. The tests
 * check its tabs and the two options that lock or unlock TxtMobile, and the browse menu chosen by
 * the login type in the settings. They also check the pickers opened from the data menu, the focus
 * rules, and how it copes with an accounting database that is missing or never answers. Tests that
 * need the main window or their own settings build TestStore, FakeDialogs and a Gateway on an
 * IdleLink themselves.
 */
#include "KeyTyping.h"
#include "SmsRig.h"
#include "base/Sql.h"
#include "support/LatencyProbe.h"
#include "support/SilentServer.h"
#include "ui/GetKeyPerson.h"
#include "ui/LedgerDetails.h"
#include "ui/SMSMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

class TestSmsWindow : public QObject {
    Q_OBJECT
private slots:
    void windowAsTheOperatorSeesIt();
    void optionsLockAndUnlockMobileNo();
    void browseOffersTheLoginTypesMenu_data();
    void browseOffersTheLoginTypesMenu();
    void browseWithoutConfigurationOpensGroupPicker();
    void dataMenuItemsOpenTheirPickers();
    void tabInTextMessageMovesFocusOn();
    void opensWithFocusInMobileNoOverTheMainWindow();
    void pickersReplaceMobileNo();
    void failingAccountingConnectionStillOpensWindow();
    void silentAccountingServerDoesNotHoldUpTheWindow();
    void mainWindowOpensOneMessagingWindow();
};

void TestSmsWindow::windowAsTheOperatorSeesIt() {
    SmsRig rig;
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Telvora"));
    auto* tabs = rig.find<QTabWidget>("XTab1");
    QCOMPARE(tabs->tabText(0), QStringLiteral("..::  New  ::.."));
    QCOMPARE(tabs->tabText(1), QStringLiteral("..:: Received ::.."));
    QCOMPARE(tabs->tabText(2), QStringLiteral("..::  Sent  ::.."));
    QCOMPARE(tabs->tabText(3), QStringLiteral("..::  Draft  ::.."));
    QCOMPARE(tabs->currentIndex(), 0);
    // At start Option1 is chosen: browse is disabled and the mobile number can be typed.
    QVERIFY(rig.find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!rig.find<QPushButton>("CmdBrowse")->isEnabled());
    QVERIFY(!rig.find<QLineEdit>("TxtMobile")->isReadOnly());
    QCOMPARE(rig.window->minimumSize(), rig.window->maximumSize());
}

// Option2 enables browse and stops keys reaching TxtMobile. Going back to Option1 leaves browse
// enabled, and typed "98-41" is stored as "98,41", with the '-' turned into a comma.
void TestSmsWindow::optionsLockAndUnlockMobileNo() {
    SmsRig rig;
    auto* mobile = rig.find<QLineEdit>("TxtMobile");
    auto* browse = rig.find<QPushButton>("CmdBrowse");
    QTest::mouseClick(rig.find<QRadioButton>("Option2"), Qt::LeftButton);
    QVERIFY(browse->isEnabled());
    TypeKeys(mobile, QStringLiteral("98-41"));
    QCOMPARE(mobile->text(), QString());
    QTest::mouseClick(rig.find<QRadioButton>("Option1"), Qt::LeftButton);
    QVERIFY(browse->isEnabled());
    TypeKeys(mobile, QStringLiteral("98-41"));
    QCOMPARE(mobile->text(), QStringLiteral("98,41"));
}

// Each login type maps to at most one popup. Cable and "N/A" expect none, and MnuCable has no
// actions.
void TestSmsWindow::browseOffersTheLoginTypesMenu_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("menu");
    QTest::newRow("cooperative") << "Zek"
                                 << "MnuZEK";
    QTest::newRow("school") << "sms"
                            << "MnuSchool";
    QTest::newRow("cable") << "Cable"
                           << "";
    QTest::newRow("no accounting database") << "N/A"
                                            << "";
}

void TestSmsWindow::browseOffersTheLoginTypesMenu() {
    QFETCH(QString, login);
    QFETCH(QString, menu);
    SmsRig rig;
    rig.store.setSettings(login, QStringLiteral("acc"), QStringLiteral("Office"));
    QSignalSpy wanted(rig.window.get(), &SMS::pickerWanted);
    // Called directly rather than clicked, because the button is disabled under the default
    // Option1.
    rig.window->CmdBrowse_Click();
    QStringList shown;
    for (const char* name : {"MnuZEK", "MnuSchool", "MnuCable"}) {
        auto* popup = rig.find<QMenu>(name);
        if (popup->isVisible())
            shown.append(QString::fromLatin1(name));
        // Each popup is closed after it is checked so that none is left open when the rig is torn
        // down.
        popup->close();
    }
    QCOMPARE(shown, menu.isEmpty() ? QStringList{} : QStringList{menu});
    // Showing a menu must neither ask for an outside picker nor raise a dialog.
    QVERIFY(wanted.isEmpty());
    QVERIFY(rig.dialogs.shown.isEmpty());
}

// With SmsRig's default settings left unchanged, browse opens GetKeyPerson as a child of the
// window instead of a menu.
void TestSmsWindow::browseWithoutConfigurationOpensGroupPicker() {
    SmsRig rig;
    QSignalSpy wanted(rig.window.get(), &SMS::pickerWanted);
    rig.window->CmdBrowse_Click();
    auto* picker = rig.window->findChild<GetKeyPerson*>();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QVERIFY(wanted.isEmpty());
}

// Each item opens its picker, once; the loan report is left to whoever listens for it.
void TestSmsWindow::dataMenuItemsOpenTheirPickers() {
    SmsRig rig;
    QSignalSpy wanted(rig.window.get(), &SMS::pickerWanted);
    // Object name of the active window, or empty if no window is active.
    const auto active = [] {
        QWidget* window = QApplication::activeWindow();
        return window ? window->objectName() : QString();
    };
    const auto open = [&](const char* item, const char* window) {
        rig.find<QAction>(item)->trigger();
        // Retries for up to two seconds, since the picker becomes the active window only after the
        // event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(active(), QString::fromLatin1(window), 2000);
    };
    open("MnuMembers", "LedgerDetails");
    open("MnuBrowse", "StudentBrowse");
    open("MnuKeyPerson", "GetKeyPerson");
    QPointer<LedgerDetails> members = rig.window->findChild<LedgerDetails*>();
    QVERIFY(members->isMaximized());
    QVERIFY(!members->isModal());
    // A second trigger reuses the open LedgerDetails instead of making another.
    open("MnuMembers", "LedgerDetails");
    QCOMPARE(rig.window->findChildren<LedgerDetails*>(), QList<LedgerDetails*>{members.data()});
    QVERIFY(!rig.find<QAction>("MnuKeyPerson1")->isEnabled());
    // The ageing loan item creates no window here. It emits pickerWanted once with
    // Picker::AgeingLoan.
    rig.find<QAction>("MnuAgeingLoan")->trigger();
    QCOMPARE(wanted.size(), 1);
    QCOMPARE(wanted.first().first().value<SMS::Picker>(), SMS::Picker::AgeingLoan);
    QVERIFY(rig.find<QMenu>("MnuCable")->actions().isEmpty());
    // The pickers belong to the messaging window and close with it.
    rig.window.reset();
    QVERIFY(members.isNull());
}

// Tab in TxtMsg inserts no character and passes focus to the next control, CmdSend.
void TestSmsWindow::tabInTextMessageMovesFocusOn() {
    SmsRig rig;
    auto* text = rig.find<QPlainTextEdit>("TxtMsg");
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Hello"));
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(text->toPlainText(), QStringLiteral("Hello"));
    QVERIFY(!text->hasFocus());
    QCOMPARE(QApplication::focusWidget(), rig.find<QPushButton>("CmdSend"));
}

void TestSmsWindow::opensWithFocusInMobileNoOverTheMainWindow() {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway(store.context(), std::make_unique<IdleLink>());
    SMSMain main(store.context(), gateway);
    // The main window is moved off its default place so the centring check below is meaningful.
    // The messaging window's centre must be within two pixels of the main window's on each axis.
    main.move(300, 240);
    QVERIFY(ShowActive(&main));
    main.findChild<QAction*>(QStringLiteral("MnuTelvora"))->trigger();
    auto* sms = main.findChild<SMS*>();
    QVERIFY(QTest::qWaitForWindowExposed(sms, 2000));
    // The control that has the keys whenever the window is the active one.
    QCOMPARE(sms->focusWidget(), FindControl<QLineEdit>(sms, "TxtMobile"));
    const QPoint offset = sms->geometry().center() - main.geometry().center();
    QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// setMobileNumbers replaces the text instead of appending, and an empty string clears it. The 5000
// numbers make 54,999 characters, which must be kept whole.
void TestSmsWindow::pickersReplaceMobileNo() {
    SmsRig rig;
    auto* mobile = rig.find<QLineEdit>("TxtMobile");
    mobile->setText(QStringLiteral("9841000001"));
    rig.window->setMobileNumbers(QStringLiteral("9851000002,9861000003"));
    QCOMPARE(mobile->text(), QStringLiteral("9851000002,9861000003"));
    rig.window->setMobileNumbers(QString());
    QCOMPARE(mobile->text(), QString());
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many.append(QString::number(9841000000LL + i));
    rig.window->setMobileNumbers(many.join(u','));
    QCOMPARE(mobile->text(), many.join(u','));
}

// The settings point at a file that does not exist. Loading must show one critical dialog starting
// with "3146: " within three seconds and still build the drafts list with its Status column at
// index 5.
void TestSmsWindow::failingAccountingConnectionStillOpensWindow() {
    TestStore store;
    store.setSettings(QStringLiteral("Zek"), store.dataDir() + QStringLiteral("/none.db"),
                      QStringLiteral("Office"), QStringLiteral("SQLite"));
    FakeDialogs dialogs;
    Gateway gateway(store.context(), std::make_unique<IdleLink>());
    SMS window(store.context(), gateway);
    window.load();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 3000);
    QCOMPARE(dialogs.shown.first().kind, QStringLiteral("critical"));
    QVERIFY(dialogs.shown.first().text.startsWith(QStringLiteral("3146: ")));
    auto* drafts = window.findChild<QTreeWidget*>(QStringLiteral("ListView3"));
    QCOMPARE(drafts->headerItem()->text(5), QStringLiteral("Status"));
}

// The SQL Server takes the login and never answers: the window opens and stays responsive while
// the login waits for its time limit; the failure is shown when it comes.
void TestSmsWindow::silentAccountingServerDoesNotHoldUpTheWindow() {
    using namespace std::chrono_literals;
    TestStore store;
    SilentServer server;
    QVERIFY(server.listening());
    RunStatement(store.db(),
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam) values ('Zek', ?, 'acc', 'sa', 'pw', "
                                "'Office', 0)"),
                 {QStringLiteral("127.0.0.1,") + QString::number(server.port())});
    FakeDialogs dialogs;
    Gateway gateway(store.context(), std::make_unique<IdleLink>());
    SMS window(store.context(), gateway);
    // The probe measures stalls of the event loop between start and stop. The worst stall must
    // stay under one second while the login waits up to eight.
    LatencyProbe probe;
    probe.start();
    window.load();
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 8000);
    probe.stop();
    QVERIFY2(probe.worst() < 1000ms, QByteArray::number(static_cast<int>(probe.worst().count())));
    // Exactly one connection is accepted, so the login is tried once.
    QCOMPARE(server.accepted(), 1);
    QVERIFY(dialogs.shown.first().text.startsWith(QStringLiteral("3146: ")));
}

void TestSmsWindow::mainWindowOpensOneMessagingWindow() {
    TestStore store;
    FakeDialogs dialogs;
    Gateway gateway(store.context(), std::make_unique<IdleLink>());
    SMSMain main(store.context(), gateway);
    main.show();
    auto* item = main.findChild<QAction*>(QStringLiteral("MnuTelvora"));
    item->trigger();
    QPointer<SMS> first = main.findChild<SMS*>();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(!first->isModal());
    QVERIFY(first->isWindow());
    // A minimized window must be restored by the next trigger, not duplicated.
    first->showMinimized();
    item->trigger();
    QCOMPARE(main.findChild<SMS*>(), first.data());
    QVERIFY(!first->isMinimized());
    // Closing destroys the window, which the QPointer shows by becoming null. The next trigger
    // then builds a new one.
    first->close();
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 1000);
    item->trigger();
    QVERIFY(main.findChild<SMS*>());
}

QTEST_MAIN(TestSmsWindow)
#include "tst_smswindow.moc"
